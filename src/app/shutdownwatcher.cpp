#include "shutdownwatcher.h"

#ifdef Q_OS_UNIX
#include "unixsignalwatcher.h"
#endif

#include <QGuiApplication>

ShutdownWatcher::ShutdownWatcher(QObject *parent)
    : QObject(parent)
{
#if QT_CONFIG(sessionmanager)
    // Qt 6 leaves the windows open when the session ends; without this the program would be
    // killed with the session and its profiles lost. The session is never refused.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        sessionEnding = true;
        QCoreApplication::quit();
    });
#endif
#ifdef Q_OS_UNIX
    signalWatcher = new UnixSignalWatcher(this);
    connect(signalWatcher, &UnixSignalWatcher::signalReceived, qApp, &QCoreApplication::quit);
#endif
}

ShutdownWatcher::~ShutdownWatcher() = default;

bool ShutdownWatcher::unattended() const
{
#ifdef Q_OS_UNIX
    if (signalWatcher->receivedSignal() != 0) {
        return true;
    }
#endif
    return sessionEnding;
}
