#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>

// The next anniversary of a profile's initial date, as the list of profiles, the tab marks, the
// calendar and the command line show it: the day it falls on, the days left until it and the
// whole years it completes. It follows the report's countdown, so a 29 February falls on
// 1 March in common years, and a profile whose initial date lies after today has none, as its
// report shows no countdown.
class Anniversary
{
    Q_DECLARE_TR_FUNCTIONS(Anniversary)

public:
    Anniversary() = default;

    // The first anniversary of initial on or after today; none (isValid() false) when initial
    // is not a valid date or lies after today.
    static Anniversary next(const QDate &initial, const QDate &today);

    // The profiles, given by their initial dates, whose next anniversary falls within days
    // days of today (0: today only), as indexes into initialDates: soonest first, and those of
    // the same day in the order given.
    static QList<int> upcoming(const QList<QDate> &initialDates, const QDate &today, int days);

    bool isValid() const { return date.isValid(); }
    QDate day() const { return date; }
    int daysLeft() const { return days; }
    // Whole years from the initial date to this anniversary: 0 on the initial date itself.
    int years() const { return completed; }

    // The days left in a few words: "today", "tomorrow", "in 12 days".
    QString countdownText() const;

private:
    QDate date;
    int days = 0;
    int completed = 0;
};
