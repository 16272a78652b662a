#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal delivered by the event loop. The handler
// does nothing but write the signal's number into one end of a socket pair (write() is safe in
// a handler, no Qt call is); a notifier on the other end reads it in the event loop. Only the
// first signal is announced: once the program is ending, more of them change nothing. The
// handlers stay installed for the watcher's lifetime and the previous ones come back after it.
// A signal that was ignored when the watcher came gets no handler: under nohup or in a
// background job the program goes on as its starter asked.
class UnixSignalWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UnixSignalWatcher)

public:
    explicit UnixSignalWatcher(QObject *parent = nullptr);
    ~UnixSignalWatcher() override;

    // The number of the first signal received, 0 while none has been.
    int receivedSignal() const { return received; }

signals:
    void signalReceived(int number);

private:
    void readSignals();

    QSocketNotifier *notifier = nullptr;
    int received = 0;
};
