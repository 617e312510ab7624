// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

// One run of the real program in a working folder of the test's choosing.
// The run is ended by its process id when the object goes, if still alive.
class ProgramRun {
public:
    // Unprivileged: run as user and group 65534 when the test runs as root,
    // so that permission bits count (the folder must be open to that user).
    enum class User { Current, Unprivileged };

    ProgramRun(const QString& folder, const QProcessEnvironment& environment,
               User user = User::Current);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    qint64 pid() const { return process_.processId(); }
    bool isRunning() const { return process_.state() == QProcess::Running; }
    // Waits for the program to end by itself; false on time-out.
    bool waitForExit(int timeoutMs);
    int exitCode() const { return process_.exitCode(); }
    bool crashed() const { return process_.exitStatus() == QProcess::CrashExit; }
    QByteArray errorOutput();
    void killHard();  // SIGKILL: no clean-up of any kind runs

    // The offscreen platform: the program runs with no display at all.
    static QProcessEnvironment offscreen();

private:
    class Process : public QProcess {
    public:
        bool unprivileged = false;

    protected:
        void setupChildProcess() override;
    };
    Process process_;
};
