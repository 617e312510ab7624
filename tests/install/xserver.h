// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An X server of the test's own (Xvfb) with a window manager (openbox), so
// that a test can run a real program, find its windows and close them the
// way a user does. Both processes end with the object.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool isValid() const { return error_.isEmpty(); }
    QString errorString() const { return error_; }
    QString display() const { return display_; }

    // The given environment made to reach this server: DISPLAY set, no
    // Wayland and no offscreen platform.
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // Runs an X tool (xdotool, xprop) on this server to its end; false when
    // it fails or does not end within the time.
    bool tool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
              int timeoutMs = 20000) const;

    // Waits for a visible window of the process with exactly this title: its
    // id, or an empty string when none comes.
    QString waitForWindow(qint64 pid, const QString& title) const;

    // Gives the window the focus and presses Alt+F4: the window manager asks
    // the window to close, as a user's click on its close button does.
    bool requestClose(const QString& window) const;

    // Gives the window the focus and presses a key there.
    bool pressKey(const QString& window, const QString& key) const;

private:
    bool start();

    QTemporaryDir home_;
    QProcess xvfb_;
    QProcess windowManager_;
    QString display_;
    QString error_;
};
