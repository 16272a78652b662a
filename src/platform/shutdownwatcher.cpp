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
            endLoop();
        }
    });
#endif
#ifdef Q_OS_UNIX
    signalWatcher = new UnixSignalWatcher(this);
    connect(signalWatcher, &UnixSignalWatcher::signalReceived, this, &ShutdownWatcher::endLoop);
#endif
}

ShutdownWatcher::~ShutdownWatcher() = default;

void ShutdownWatcher::endLoop()
{
    // Not quit(), which closes the windows first: closing the window is what a user at the
    // screen does, and may ask what to do about a failed save. This end leaves the window open,
    // and the save without questions to its destructor.
    QCoreApplication::exit(0);
}
