#include "clockjumpwatcher.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

ClockJumpWatcher::ClockJumpWatcher(QObject *parent)
    : QObject(parent)
{
    timer = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer < 0) {
        return;
    }
    if (!arm()) {
        ::close(timer);
        timer = -1;
        return;
    }
    notifier = new QSocketNotifier(timer, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &ClockJumpWatcher::readTimer);
}

ClockJumpWatcher::~ClockJumpWatcher()
{
    if (timer >= 0) {
        delete notifier;
        ::close(timer);
    }
}

bool ClockJumpWatcher::arm()
{
    // The timer is there only to be cancelled; should it ever run out, it is armed again.
    constexpr time_t aYear = 366 * 24 * 60 * 60;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    itimerspec expiry {};
    expiry.it_value.tv_sec = now.tv_sec + aYear;
    return ::timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr)
           == 0;
}

void ClockJumpWatcher::readTimer()
{
    std::uint64_t expirations = 0;
    const bool cancelled
            = ::read(timer, &expirations, sizeof expirations) < 0 && errno == ECANCELED;
    // A cancelled timer stays readable until it is set again; one that cannot be set any more
    // would wake the event loop without end, so it is given up.
    if (!arm()) {
        notifier->setEnabled(false);
    }
    if (cancelled) {
        emit jumped();
    }
}
