// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/unprivileged.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

QString Unprivileged::run(const std::function<QString()>& piece)
{
#ifndef Q_OS_UNIX
    Q_UNUSED(piece);
    return QStringLiteral("child failed: POSIX only");
#else
    // channel[0] is the read end, kept by the parent, and channel[1] is the write end, kept by the
    // child.
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("child failed: no pipe");
    const pid_t child = ::fork();
    if (child < 0)
        return QStringLiteral("child failed: no fork");
    if (child == 0) {
        ::close(channel[0]);
        // Only root drops its rights. The group is set first, because after setuid the process can
        // no longer change its group. Exit code 2 marks a failed drop.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // The piece runs only in the child, so only its text and the files it writes reach the
        // parent.
        const QByteArray text = piece().toUtf8();
        qint64 done = 0;
        while (done < text.size()) {
            const ssize_t n =
                ::write(channel[1], text.constData() + done, size_t(text.size() - done));
            // Exit code 3 marks a write that failed.
            if (n <= 0)
                ::_exit(3);
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[4096];
    // Reads until end of file. This arrives only because the parent has already closed its own
    // write end, so the loop ends once the child exits.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, int(n));
    ::close(channel[0]);
    int status = 0;
    // The number reported is the raw waitpid status, not the exit code.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("child failed with status %1").arg(status);
    return QString::fromUtf8(text);
#endif
}

bool Unprivileged::openToAll(const QString& path)
{
#ifdef Q_OS_UNIX
    // 0777 lets user 65534 read, write and enter the path. Elsewhere, write access for others is
    // only added.
    return ::chmod(QFile::encodeName(path).constData(), 0777) == 0;
#else
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOther);
#endif
}
