#include "windowactivation.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace {

struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// The _NET_WM_DESKTOP of a window shown on every desktop.
constexpr quint32 everyDesktop = 0xFFFFFFFF;
// The EWMH's source indication of a request that stands for an act of the user, as a task bar's
// does: a second start is the user asking for the window.
constexpr quint32 userSource = 2;

// The window manager of the X server the toolkit talks to, over the toolkit's own connection, and
// what it says of one window.
class WindowManager
{
public:
    enum Atom { Supported, ActiveWindow, WmDesktop, CurrentDesktop, AtomCount };

    // None off X11 or for a window not yet made.
    static std::optional<WindowManager> of(QWindow *window)
    {
        // The offscreen platform answers too, without a connection.
        const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection() || !window || !window->handle()) {
            return std::nullopt;
        }
        WindowManager manager(x11->connection(), xcb_window_t(window->winId()));
        return manager.root == XCB_NONE ? std::nullopt : std::make_optional(manager);
    }

    // Whether the window manager announces that it takes the request.
    bool supports(Atom name) const
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, false, root, atoms[Supported], XCB_ATOM_ATOM, 0, 1024),
                nullptr));
        if (!reply || reply->format != 32) {
            return false;
        }
        const auto *supported
                = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
        return std::find(supported, supported + count, atoms[name]) != supported + count;
    }

    std::optional<quint32> cardinal(xcb_window_t of, Atom name) const
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, false, of, atoms[name], XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    }

    // A request to the window manager about the window, as the EWMH has clients send them.
    void ask(Atom name, quint32 first, quint32 second) const
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atoms[name];
        event.data.data32[0] = first;
        event.data.data32[1] = second;
        xcb_send_event(connection, false, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(connection);
    }

    xcb_window_t root = XCB_NONE;
    xcb_window_t window = XCB_NONE;

private:
    WindowManager(xcb_connection_t *connection, xcb_window_t window)
        : window(window)
        , connection(connection)
    {
        static constexpr std::array<std::string_view, AtomCount> names {
                "_NET_SUPPORTED", "_NET_ACTIVE_WINDOW", "_NET_WM_DESKTOP", "_NET_CURRENT_DESKTOP"};
        // All asked for before any answer is waited for: one round trip.
        std::array<xcb_intern_atom_cookie_t, AtomCount> cookies;
        for (int i = 0; i < AtomCount; ++i) {
            cookies[i] = xcb_intern_atom(connection, false, uint16_t(names[i].size()),
                                         names[i].data());
        }
        const xcb_query_tree_cookie_t tree = xcb_query_tree(connection, window);
        for (int i = 0; i < AtomCount; ++i) {
            const Reply<xcb_intern_atom_reply_t> reply(
                    xcb_intern_atom_reply(connection, cookies[i], nullptr));
            atoms[i] = reply ? reply->atom : XCB_NONE;
        }
        if (const Reply<xcb_query_tree_reply_t> reply(
                    xcb_query_tree_reply(connection, tree, nullptr));
            reply) {
            root = reply->root;
        }
    }

    xcb_connection_t *connection;
    std::array<xcb_atom_t, AtomCount> atoms {};
};

} // namespace

void WindowActivation::moveToCurrentDesktop(QWindow *window)
{
    const std::optional<WindowManager> manager = WindowManager::of(window);
    if (!manager || !manager->supports(WindowManager::WmDesktop)) {
        return;
    }
    const std::optional<quint32> current
            = manager->cardinal(manager->root, WindowManager::CurrentDesktop);
    const std::optional<quint32> own = manager->cardinal(manager->window, WindowManager::WmDesktop);
    if (current && own && *own != *current && *own != everyDesktop) {
        manager->ask(WindowManager::WmDesktop, *current, userSource);
    }
}

bool WindowActivation::askToActivate(QWindow *window)
{
    const std::optional<WindowManager> manager = WindowManager::of(window);
    if (!manager || !manager->supports(WindowManager::ActiveWindow)) {
        return false;
    }
    // The moment of the user's act is not known here; as task bars and tools that stand for the
    // user do, none is given, which the window manager takes as now.
    manager->ask(WindowManager::ActiveWindow, userSource, XCB_CURRENT_TIME);
    return true;
}
