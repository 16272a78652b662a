/*
 * Finds the next anniversary of a date by way of PeriodBreakdown, ranks several dates by the days
 * left, and words that count for display.
 */
#include "anniversary.h"

#include "periodbreakdown.h"

#include <algorithm>

Anniversary Anniversary::next(const QDate &initial, const QDate &today)
{
    Anniversary anniversary;
    if (!initial.isValid() || !today.isValid() || initial > today) {
        return anniversary;
    }
    anniversary.date = PeriodBreakdown::nextAnniversary(initial, today);
    anniversary.days = int(today.daysTo(anniversary.date));
    // A 29 February moved to 1 March stays in its year, so 2020 to 2025 gives 5.
    anniversary.completed = anniversary.date.year() - initial.year();
    return anniversary;
}

QList<int> Anniversary::upcoming(const QList<QDate> &initialDates, const QDate &today, int days)
{
    QList<int> indexes;
    // Indexed by profile, not by place in the result, since the sort compares profile indexes.
    QList<int> daysLeft(initialDates.size());
    for (int i = 0; i < initialDates.size(); ++i) {
        const Anniversary anniversary = next(initialDates.at(i), today);
        if (anniversary.isValid() && anniversary.daysLeft() <= days) {
            indexes.append(i);
            daysLeft[i] = anniversary.daysLeft();
        }
    }
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&daysLeft](int a, int b) { return daysLeft.at(a) < daysLeft.at(b); });
    return indexes;
}

QString Anniversary::countdownText() const
{
    // An anniversary that was never set also has days at 0 and would otherwise read as today.
    if (!isValid()) {
        return QString();
    }
    if (days == 0) {
        return tr("today");
    }
    if (days == 1) {
        return tr("tomorrow");
    }
    return tr("in %n days", nullptr, days);
}
