// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/install/xserver.h"

#include <QDeadlineTimer>
#include <QThread>

// Runs start(); the only failure that leaves no message is Xvfb not printing a full display line
// within 15 s, so the generic text is stored then, and isValid() turns false on any failure.
XServer::XServer()
{
    if (!start() && error_.isEmpty())
        error_ = QStringLiteral("The X server did not start.");
}

XServer::~XServer()
{
    // The window manager is stopped before Xvfb, while its display still exists; each process gets
    // 5 s after terminate(), then is killed and reaped with Qt's default wait.
    for (QProcess* process : {&windowManager_, &xvfb_}) {
        // A process that never started, or that already exited, is skipped.
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

bool XServer::start()
{
    // Xvfb picks a free display itself and writes its number to our pipe.
    xvfb_.start(QStringLiteral("Xvfb"),
                {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1600x1200x24"});
    if (!xvfb_.waitForStarted()) {
        error_ = QStringLiteral("Cannot start Xvfb (./dev test installs it).");
        return false;
    }
    // With -displayfd 1, Xvfb writes the chosen display number and a newline to its stdout, which
    // may arrive in pieces, so bytes are gathered until the newline; "99\n" gives ":99".
    QByteArray number;
    while (!number.endsWith('\n')) {
        // Returns with error_ still empty; the constructor then supplies its generic message.
        if (!xvfb_.waitForReadyRead(15000))
            return false;
        number += xvfb_.readAllStandardOutput();
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    // openbox gets the same DISPLAY as every tool, and its own temporary HOME so it does not touch
    // the user's.
    QProcessEnvironment env = environment(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("HOME"), home_.path());  // openbox keeps its cache there
    windowManager_.setProcessEnvironment(env);
    windowManager_.start(QStringLiteral("openbox"), QStringList());
    if (!windowManager_.waitForStarted()) {
        error_ = QStringLiteral("Cannot start openbox (./dev test installs it).");
        return false;
    }
    // The window manager is in charge once it announces itself on the root.
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QByteArray check;
        // Until openbox sets this property on the root window, xprop's output has no "window id",
        // so the loop goes on.
        if (tool(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"}, &check)
            && check.contains("window id"))
            return true;
        if (windowManager_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    error_ = QStringLiteral("openbox did not take charge of the display.");
    return false;
}

// base is taken by value, and the changed copy is returned; dropping the two variables leaves
// DISPLAY as the only way to a display, so the program comes to this server.
QProcessEnvironment XServer::environment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("DISPLAY"), display_);
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return base;
}

bool XServer::tool(const QString& program, const QStringList& arguments, QByteArray* output,
                   int timeoutMs) const
{
    // Each call runs its own short-lived process, with the server's environment.
    QProcess process;
    process.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    process.start(program, arguments);
    // On timeout, the tool is killed and reaped, and output is left untouched.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    // Only standard output is returned; stderr is never read.
    if (output)
        *output = process.readAllStandardOutput();
    // Success needs a normal exit with code 0; a crash or a nonzero code gives false even though
    // output was filled.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString XServer::waitForWindow(qint64 pid, const QString& title) const
{
    // Asked again and again rather than with --sync: a search fails outright
    // when a window it looks at vanishes meanwhile, as the toolkit's short-lived
    // windows do while a program starts.
    const QStringList search{"search", "--onlyvisible",
                             "--pid",  QString::number(pid),
                             "--name", QLatin1Char('^') + title + QLatin1Char('$')};
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        QByteArray found;
        if (tool(QStringLiteral("xdotool"), search, &found) && !found.trimmed().isEmpty())
            return QString::fromLatin1(found).section(QLatin1Char('\n'), 0, 0).trimmed();
        QThread::msleep(50);
    }
    return QString();
}

bool XServer::requestClose(const QString& window) const
{
    // Closing depends on openbox acting on Alt+F4.
    return pressKey(window, QStringLiteral("alt+F4"));
}

bool XServer::pressKey(const QString& window, const QString& key) const
{
    // --sync waits until the window is active, so the key goes to it and not to the window focused
    // before; the key command names no window, and is skipped when activation fails.
    return tool(QStringLiteral("xdotool"), {"windowactivate", "--sync", window})
           && tool(QStringLiteral("xdotool"), {"key", key});
}
