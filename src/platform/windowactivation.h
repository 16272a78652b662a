#pragma once

#include <QtGlobal>

class QWidget;
#ifdef Q_OS_LINUX
class QWindow;
#endif

// Brings a top-level window in front of the user, as a second start of the program asks: restored
// if it was minimized, raised and given the focus. On X11 a window on another desktop (workspace)
// is first moved to the one the user is on, where the second start was made.
//
// The toolkit's own activation is not enough there: it holds its request back while the window is
// unmapped, as a window manager keeps windows on other desktops, so none is ever sent; and window
// managers do not bring a window from another desktop for a request to activate it, they only mark
// it as wanting attention.
class WindowActivation
{
public:
    static void bringForward(QWidget *window);

private:
#ifdef Q_OS_LINUX
    // Asks an X11 window manager that follows the EWMH, and only such a one.
    static void moveToCurrentDesktop(QWindow *window);
    // Whether the window manager was asked; if not, the toolkit's way must do.
    static bool askToActivate(QWindow *window);
#endif
};
