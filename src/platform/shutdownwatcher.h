#pragma once

#include <QObject>

class UnixSignalWatcher;

// The other ways a run ends besides closing the window: the desktop session ending (logout,
// shutdown) and, on Unix, SIGTERM, SIGINT and SIGHUP. Each ends the event loop, and any dialog's
// loop within it, with the window still open, which then saves its profiles when it is
// destroyed, asking no one. Keep the watcher alive until the settings file is written: a second
// signal during the save then finds the handler still in place and changes nothing.
class ShutdownWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShutdownWatcher)

public:
    explicit ShutdownWatcher(QObject *parent = nullptr);
    ~ShutdownWatcher() override;

private:
    void endLoop();

#ifdef Q_OS_UNIX
    UnixSignalWatcher *signalWatcher = nullptr;
#endif
};
