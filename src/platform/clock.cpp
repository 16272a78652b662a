/*
 * Reads the system clock unless a valid moment is fixed, kept in UTC and converted to local time
 * at each reading.
 */
#include "clock.h"

namespace {

QDateTime fixedNow;

} // namespace

QDateTime Clock::now()
{
    return fixedNow.isValid() ? fixedNow.toLocalTime() : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

void Clock::setNow(const QDateTime &now)
{
    fixedNow = now.isValid() ? now.toUTC() : QDateTime();
}
