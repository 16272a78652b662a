#include "daywatcher.h"

#include "clock.h"

#ifdef Q_OS_LINUX
#include "clockjumpwatcher.h"
#endif
#ifdef Q_OS_WIN
#include "windowstimewatcher.h"
#endif

#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <utility>

DayWatcher::DayWatcher(QObject *parent)
    : QObject(parent)
    , known(Clock::today())
{
    // A timer counts on a clock that stops while the machine sleeps, so after a resume it is
    // late; the system's own notice of the resume below reads the clock in time.
    nextDay = new QTimer(this);
    nextDay->setSingleShot(true);
    nextDay->setTimerType(Qt::PreciseTimer);
    connect(nextDay, &QTimer::timeout, this, &DayWatcher::check);
    nextDay->start(std::chrono::milliseconds(msecsToNextDay(Clock::now())));

    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive) {
                    check();
                }
            });

#ifdef Q_OS_LINUX
    connect(new ClockJumpWatcher(this), &ClockJumpWatcher::jumped, this, &DayWatcher::check);
#endif
#ifdef Q_OS_WIN
    connect(new WindowsTimeWatcher(this), &WindowsTimeWatcher::timeChanged, this,
            &DayWatcher::check);
#else
    // Only Windows tells a program that the time zone changed; elsewhere a look once a minute
    // notices it without keeping the machine awake.
    auto *minutely = new QTimer(this);
    minutely->setTimerType(Qt::VeryCoarseTimer);
    connect(minutely, &QTimer::timeout, this, &DayWatcher::check);
    minutely->start(std::chrono::minutes(1));
#endif
}

DayWatcher::~DayWatcher() = default;

qint64 DayWatcher::msecsToNextDay(const QDateTime &now)
{
    const QDateTime local = now.toLocalTime();
    return qMax(local.msecsTo(local.date().addDays(1).startOfDay()), qint64(1000));
}

void DayWatcher::check()
{
    const QDateTime now = Clock::now();
    nextDay->start(std::chrono::milliseconds(msecsToNextDay(now)));
    const QDate date = now.date();
    if (date != known) {
        emit dayChanged(std::exchange(known, date));
    }
}
