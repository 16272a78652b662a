#pragma once

#include <QDate>
#include <QObject>

class QDateTime;
class QTimer;

// Tells the program when the calendar day moves on while it runs, so that what shows today can
// follow. The date is read from Clock; it is read again at the next local midnight, when the
// program becomes active, when the system says its clock was set, its time zone changed or it
// woke from sleep, and, where the system says nothing of its time zone, once a minute. Nothing
// polls faster than that: between those moments an idle program is not woken.
class DayWatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DayWatcher)

public:
    explicit DayWatcher(QObject *parent = nullptr);
    ~DayWatcher() override;

    // How long to wait from now for the start of the next local day, which is not always at
    // midnight nor 24 hours after the start of this one. Never less than a second, so that a
    // clock that stands still (a test's) or a timer that fires a little early cannot make a
    // loop of readings.
    static qint64 msecsToNextDay(const QDateTime &now);

public slots:
    // Reads the clock now; when its date is not the one read before, dayChanged is emitted.
    void check();

signals:
    // The date moved on from previous, forward or, when the clock was set back, back; Clock
    // tells the new one.
    void dayChanged(const QDate &previous);

private:
    QDate known;
    QTimer *nextDay = nullptr;
};
