#include "windowstimewatcher.h"

#include <QCoreApplication>

#include <windows.h>

WindowsTimeWatcher::WindowsTimeWatcher(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowsTimeWatcher::~WindowsTimeWatcher()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowsTimeWatcher::nativeEventFilter(const QByteArray &eventType, void *message,
                                           qintptr *result)
{
    Q_UNUSED(result)
    if (eventType != "windows_generic_MSG") {
        return false;
    }
    const MSG *msg = static_cast<const MSG *>(message);
    const bool resumed
            = msg->message == WM_POWERBROADCAST
              && (msg->wParam == PBT_APMRESUMEAUTOMATIC || msg->wParam == PBT_APMRESUMESUSPEND);
    if (msg->message == WM_TIMECHANGE || resumed) {
        // Not from inside the window procedure: the pages then change in the event loop.
        QMetaObject::invokeMethod(this, &WindowsTimeWatcher::timeChanged, Qt::QueuedConnection);
    }
    // Other windows of the desktop get the same messages; none is taken from the toolkit.
    return false;
}
