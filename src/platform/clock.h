#pragma once

#include <QDate>
#include <QDateTime>

// The one place the program reads the date and time from. Pages, the countdown and the command
// line all ask here, so that a test can set the clock instead of waiting for it.
class Clock
{
public:
    Clock() = delete;

    static QDateTime now();
    static QDate today();

    // Fixes the clock at the moment the given time names; an invalid value returns to the
    // system clock. The moment is kept, not the wall time: a change of the time zone moves the
    // local date and time the clock shows, as it does with the system clock.
    static void setNow(const QDateTime &now);
};
