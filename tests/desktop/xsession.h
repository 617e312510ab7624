// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <xcb/xcb.h>

#include <functional>

// An X server of the test's own (Xvfb on a display number it picks itself),
// optionally with the openbox window manager, and a connection to it through
// which the test reads what the server knows about windows; the X tools
// (xdotool, xprop) run against it too. The desktop tests and the
// installation test share it. Everything it starts is ended by process id
// when it goes.
class XSession {
public:
    enum class Manager { None, Openbox };

    // The screen is `screen` pixels large, 24 bits deep.
    explicit XSession(Manager manager, QSize screen = QSize(1600, 1200));
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when the server (and manager) are up; otherwise what went wrong.
    QString error() const { return error_; }
    QString display() const { return display_; }
    // The environment for a program to show its windows on this server: the
    // system's, or `base`, with DISPLAY set and no Wayland.
    QProcessEnvironment environment() const;
    QProcessEnvironment environment(QProcessEnvironment base) const;

    // Runs an X tool on this server to its end; false when it fails or does
    // not end within the time.
    bool tool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
              int timeoutMs = 20000) const;
    // Gives the client the focus and presses a key there, as a user does.
    bool pressKey(xcb_window_t client, const QString& key) const;

    // From now on, remembers every window mapped as a child of the root: a
    // top-level window without a manager, a frame with one.
    void watchMaps();
    QList<xcb_window_t> mappedSinceWatch();

    // A viewable client window of process `pid` with that title; 0 if none.
    xcb_window_t findClient(qint64 pid, const QString& title);
    xcb_window_t waitForClient(qint64 pid, const QString& title, int timeoutMs);
    // The child of the root that holds the client: its frame under a window
    // manager, the client itself without one.
    xcb_window_t topLevelOf(xcb_window_t window);
    // Where a child of the root has its top-left corner, border included.
    QPoint screenPosition(xcb_window_t topLevel);
    // A CARDINAL[] property, such as _NET_FRAME_EXTENTS; empty if not set.
    QVector<quint32> cardinals(xcb_window_t window, const char* property);
    // Asks the client to close, as a title bar's close button does.
    void close(xcb_window_t client);

    // Polls the condition, keeping up with the server's events, until it
    // holds or the time is up.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs);

private:
    bool startServer(QSize screen);
    bool startOpenbox();
    xcb_atom_t atom(const char* name);
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
    void readEvents();
    xcb_window_t searchClient(xcb_window_t parent, qint64 pid, const QString& title, int depth);

    QString error_;
    QString display_;
    QProcess server_;
    QProcess manager_;
    QTemporaryDir managerHome_;  // openbox keeps its cache in its HOME
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool watching_ = false;
    QList<xcb_window_t> mapped_;
};
