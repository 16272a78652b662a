#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QString>

// The arithmetic of a period between two dates and of the countdown to the next anniversary,
// given as the finished, translated texts that the page, the copies and the command line show.
// It needs no widget, so the command line uses it without one. Its texts keep the page's
// translation context, where the catalog has always held them.
class PeriodBreakdown
{
    Q_DECLARE_TR_FUNCTIONS(TavrinWidget)

public:
    PeriodBreakdown() = delete;

    // The seven lines describing the period, keys 0 to 6: years-months-days, months-days,
    // weeks-days, days, hours, minutes, seconds. Empty, and *ok false, when end < initial.
    static QMap<int, QString> breakDown(const QDate &initial, const QDate &end, bool *ok = nullptr);

    // The first anniversary of the month and day of date on or after today. A 29 February
    // falls on 1 March in common years, where the breakdown reaches a whole year too.
    static QDate nextAnniversary(const QDate &date, const QDate &today);

    // The line below the report: the months and days from today to the next anniversary.
    static QString countdown(const QDate &idate, const QDate &today);
};
