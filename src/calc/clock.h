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

    // Fixes the clock at the given local time; an invalid value returns to the system clock.
    static void setNow(const QDateTime &now);
};
