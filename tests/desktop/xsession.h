// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QVector>

#include <xcb/xcb.h>

#include <functional>

// An X server of the test's own (Xvfb on a display number it picks itself),
// optionally with the openbox window manager, and a connection to it through
// which the test reads what the server knows about windows. Everything it
// starts is ended by process id when it goes.
class XSession {
public:
    enum class Manager { None, Openbox };

    explicit XSession(Manager manager);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when the server (and manager) are up; otherwise what went wrong.
    QString error() const { return error_; }
    // The environment for a program to show its windows on this server.
    QProcessEnvironment environment() const;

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
    bool startServer();
    bool startOpenbox();
    xcb_atom_t atom(const char* name);
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type);
    void readEvents();
    xcb_window_t searchClient(xcb_window_t parent, qint64 pid, const QString& title, int depth);

    QString error_;
    QString display_;
    QProcess server_;
    QProcess manager_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    bool watching_ = false;
    QList<xcb_window_t> mapped_;
};
