// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/desktop/programrun.h"

#include <grp.h>
#include <unistd.h>

// In the child, between fork and exec.
void ProgramRun::Process::setupChildProcess()
{
    // Runs only in the forked child and only when it is root. Groups are dropped first, then the
    // gid, then the uid, because once setuid has left root the process can no longer change its
    // groups. Any failing call ends the child with 127, so the program is never exec'd with root
    // rights left.
    if (unprivileged && ::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(127);
}

ProgramRun::ProgramRun(const QString& folder, const QProcessEnvironment& environment, User user)
{
    // Set before start(), since setupChildProcess reads it in the child after fork.
    process_.unprivileged = user == User::Unprivileged;
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(folder);
    // Standard output is discarded; standard error stays in the pipe for errorOutput().
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral(MORVADEL_EXECUTABLE), QStringList());
    // The result is not checked; a failed start shows through pid() and isRunning().
    process_.waitForStarted(10000);
}

ProgramRun::~ProgramRun()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // SIGTERM first so the program may end cleanly; SIGKILL only if it has not ended after 5
    // seconds.
    process_.terminate();
    if (!process_.waitForFinished(5000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool ProgramRun::waitForExit(int timeoutMs)
{
    // A run that has already ended returns true at once, without waiting.
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(timeoutMs);
}

QByteArray ProgramRun::errorOutput()
{
    return process_.readAllStandardError();
}

void ProgramRun::killHard()
{
    process_.kill();
    process_.waitForFinished(5000);
}

QProcessEnvironment ProgramRun::offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
