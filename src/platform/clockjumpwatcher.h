#pragma once

#include <QObject>

class QSocketNotifier;

// Announces the real-time clock of a Linux system jumping: set by hand or stepped by a time
// service, and the resume from sleep, which the kernel counts as such a jump. A real-time timer
// armed far ahead with TFD_TIMER_CANCEL_ON_SET is cancelled by every jump, and its descriptor
// then becomes readable; in between nothing wakes the program. Where the kernel offers no such
// timer the watcher stays silent.
class ClockJumpWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ClockJumpWatcher)

public:
    explicit ClockJumpWatcher(QObject *parent = nullptr);
    ~ClockJumpWatcher() override;

signals:
    void jumped();

private:
    bool arm();
    void readTimer();

    int timer = -1;
    QSocketNotifier *notifier = nullptr;
};
