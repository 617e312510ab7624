// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/desktop/xsession.h"

#include <QDeadlineTimer>
#include <QThread>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Ends a child process in two steps: terminate first, and kill only if it is still running five
// seconds later. A process that never started or has already ended is skipped, so the destructor
// can call this on a manager that was never launched.
void endByPid(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace

XSession::XSession(Manager manager, QSize screen)
{
    if (!startServer(screen))
        return;
    if (manager == Manager::Openbox)
        startOpenbox();
}

XSession::~XSession()
{
    // The connection closes before its server goes, and the manager ends before the server it runs
    // on.
    if (connection_)
        xcb_disconnect(connection_);
    endByPid(manager_);
    endByPid(server_);
}

bool XSession::startServer(QSize screen)
{
    // -displayfd: the server takes the first free display number and writes
    // it to our pipe once it accepts connections.
    server_.setProcessChannelMode(QProcess::SeparateChannels);
    // Only stdout is read, for the display number; Xvfb's messages go to the null device.
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0",
                   QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), "-nolisten",
                   "tcp"});
    if (!server_.waitForStarted(10000)) {
        error_ = "cannot start Xvfb: " + server_.errorString();
        return false;
    }
    QByteArray number;
    QDeadlineTimer deadline(20000);
    // The number may come in more than one read, so reading goes on until a newline or the
    // 20-second deadline. Each wait gets only the time left, so the total stays within 20 s. For
    // example, "3\n" trims to "3" and gives the display ":3".
    while (!number.contains('\n') && !deadline.hasExpired()
           && server_.waitForReadyRead(int(deadline.remainingTime())))
        number += server_.readAllStandardOutput();
    if (!number.contains('\n')) {
        error_ = QStringLiteral("Xvfb gave no display number");
        return false;
    }
    display_ = ':' + QString::fromLatin1(number.trimmed());
    // xcb_connect reports failure through xcb_connection_has_error, not by returning null. So
    // connection_ is set even on failure, and the destructor still disconnects it.
    connection_ = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection_)) {
        error_ = "cannot connect to " + display_;
        return false;
    }
    // Xvfb was started with screen 0 alone, so the first root is the only one.
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    return true;
}

bool XSession::startOpenbox()
{
    // Openbox sees this server like any client, with a HOME of its own in the temporary folder.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("HOME"), managerHome_.path());
    manager_.setProcessEnvironment(env);
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.setStandardErrorFile(QProcess::nullDevice());
    manager_.start(QStringLiteral("openbox"), QStringList());
    if (!manager_.waitForStarted(10000)) {
        error_ = "cannot start openbox: " + manager_.errorString();
        return false;
    }
    // Ready once it has announced itself on the root window.
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    if (!waitFor([&] { return !property(root_, check, XCB_ATOM_WINDOW).isEmpty(); }, 20000)) {
        error_ = QStringLiteral("openbox did not take over the screen");
        return false;
    }
    return true;
}

QProcessEnvironment XSession::environment() const
{
    return environment(QProcessEnvironment::systemEnvironment());
}

QProcessEnvironment XSession::environment(QProcessEnvironment base) const
{
    // Programs reach the server through DISPLAY alone. QT_QPA_PLATFORM makes Qt use X even when
    // the caller's session is Wayland, and XAUTHORITY is removed rather than pointed anywhere.
    base.insert(QStringLiteral("DISPLAY"), display_);
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    base.remove(QStringLiteral("WAYLAND_DISPLAY"));
    base.remove(QStringLiteral("XAUTHORITY"));
    return base;
}

bool XSession::tool(const QString& program, const QStringList& arguments, QByteArray* output,
                    int timeoutMs) const
{
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(program, arguments);
    // On timeout the tool is ended and no output is read. Success needs both a normal exit and
    // exit code 0.
    if (!process.waitForFinished(timeoutMs)) {
        endByPid(process);
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool XSession::pressKey(xcb_window_t client, const QString& key) const
{
    // With --sync, xdotool waits until the window is active. The key is sent only if activation
    // succeeded.
    return tool(QStringLiteral("xdotool"), {"windowactivate", "--sync", QString::number(client)})
           && tool(QStringLiteral("xdotool"), {"key", key});
}

xcb_atom_t XSession::atom(const char* name)
{
    // only_if_exists is 0, so the atom is created if the server does not know it yet. A failed
    // request gives XCB_ATOM_NONE.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

QByteArray XSession::property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type)
{
    // Reads up to 1024 32-bit units, 4096 bytes, from the start. A value of another type comes
    // back empty, the same as an unset one.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr);
    QByteArray value;
    if (reply && reply->type == type)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    free(reply);
    return value;
}

void XSession::watchMaps()
{
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the selection is in force before the caller goes on.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // Cleared only after the round trip above, so the list holds only maps reported under the new
    // selection.
    mapped_.clear();
    watching_ = true;
}

void XSession::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // Masking off the top bit also counts events sent with SendEvent. A map is kept only while
        // watching and only when reported on the root, that is, for a child of the root; every
        // other event is dropped.
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            if (watching_ && map->event == root_)
                mapped_ << map->window;
        }
        free(event);
    }
}

QList<xcb_window_t> XSession::mappedSinceWatch()
{
    // The round trip makes the server handle all earlier requests and send their events before the
    // queue is drained. Maps that have already happened are therefore in the list.
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    readEvents();
    return mapped_;
}

bool XSession::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        readEvents();
        // The condition is tested before the deadline, so even a timeout of 0 tests it once. Polls
        // come every 20 ms.
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
}

xcb_window_t XSession::searchClient(xcb_window_t parent, qint64 pid, const QString& title,
                                    int depth)
{
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr);
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    const xcb_atom_t nameAtom = atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = atom("UTF8_STRING");
    xcb_window_t found = 0;
    // Depth first. From findClient's depth 3 this reaches four levels below the root, enough to
    // reach a client inside a manager's frame. A window whose pid and title match but which is not
    // viewable ends that branch, without a search below it.
    for (int i = 0; i < count && !found; ++i) {
        const xcb_window_t child = children[i];
        const QByteArray pidValue = property(child, pidAtom, XCB_ATOM_CARDINAL);
        // _NET_WM_PID must be exactly one CARDINAL, four bytes read in host order.
        if (pidValue.size() == 4 && *reinterpret_cast<const quint32*>(pidValue.constData()) == pid
            && QString::fromUtf8(property(child, nameAtom, utf8)) == title) {
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, child), nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                found = child;
            free(attributes);
        } else if (depth > 0) {
            found = searchClient(child, pid, title, depth - 1);
        }
    }
    free(tree);
    return found;
}

xcb_window_t XSession::findClient(qint64 pid, const QString& title)
{
    return searchClient(root_, pid, title, 3);
}

xcb_window_t XSession::waitForClient(qint64 pid, const QString& title, int timeoutMs)
{
    xcb_window_t client = 0;
    // The lambda stores each search's result, so a timeout returns the last result, 0.
    waitFor([&] { return (client = findClient(pid, title)) != 0; }, timeoutMs);
    return client;
}

xcb_window_t XSession::topLevelOf(xcb_window_t window)
{
    // Walks up the tree until the parent is the root. A failed query, for example for a window
    // that is gone, gives 0.
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t parent = tree->parent;
        free(tree);
        if (parent == root_ || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
}

QPoint XSession::screenPosition(xcb_window_t topLevel)
{
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, topLevel), nullptr);
    if (!geometry)
        return QPoint(INT_MIN, INT_MIN);
    const QPoint position(geometry->x, geometry->y);
    free(geometry);
    return position;
}

QVector<quint32> XSession::cardinals(xcb_window_t window, const char* name)
{
    const QByteArray value = property(window, atom(name), XCB_ATOM_CARDINAL);
    // The division drops any bytes that do not fill a whole number. For example,
    // _NET_FRAME_EXTENTS has 16 bytes, which gives 4 numbers.
    QVector<quint32> numbers(value.size() / 4);
    memcpy(numbers.data(), value.constData(), size_t(numbers.size()) * 4);
    return numbers;
}

void XSession::close(xcb_window_t client)
{
    // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW and the current time. With an empty event
    // mask, the message goes to the client that created the window.
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = client;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection_, 0, client, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // Nothing waits for a reply here, so the flush is what sends the request.
    xcb_flush(connection_);
}
