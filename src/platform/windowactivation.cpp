#include "windowactivation.h"

#include <QWidget>

void WindowActivation::bringForward(QWidget *window)
{
#ifdef Q_OS_LINUX
    // Before the window is mapped again: a window manager may take a map on another desktop as
    // the cue to go there.
    moveToCurrentDesktop(window->windowHandle());
#endif
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
#ifdef Q_OS_LINUX
    if (askToActivate(window->windowHandle())) {
        return;
    }
#endif
    window->raise();
    window->activateWindow();
}
