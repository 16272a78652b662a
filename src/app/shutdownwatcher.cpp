#include "shutdownwatcher.h"

#ifdef Q_OS_UNIX
#include "unixsignalwatcher.h"
#endif

#include <QGuiApplication>
#include <QSessionManager>

ShutdownWatcher::ShutdownWatcher(QObject *parent)
    : QObject(parent)
{
#if QT_CONFIG(sessionmanager)
    // Qt 6 no longer closes the windows when the session asks for the data to be committed;
    // left open, the program would save only if the session manager also sends it the order to
    // die before the display goes. The session manager lets a program interact when the
    // session ends, not when it only takes a checkpoint of it, which must leave the program
    // running; the session itself is never refused.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        if (manager.allowsInteraction()) {
            manager.release();
            sessionEnding = true;
            QCoreApplication::quit();
        }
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
