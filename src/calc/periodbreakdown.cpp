#include "periodbreakdown.h"

#include "groupednumber.h"

#include <QLocale>

namespace {

// Whole numbers grouped the way the user's system writes them, e.g. 2,246,400. The integer
// form gives the same text as fixed notation without decimals of the count as a double, in
// every locale, at half the cost (the double conversion was half of each breakdown).
QString formatNumber(qint64 count)
{
    return groupedNumber(count, QLocale::system());
}

int daysInMonthBefore(int year, int month)
{
    return month == 1 ? 31 : QDate(year, month - 1, 1).daysInMonth();
}

// The calendar difference of a period, the day count, and the months-and-days text that both
// the breakdown (key 1) and the countdown show.
struct Period
{
    qint64 totalDays = 0;
    int years = 0;
    int months = 0;
    int days = 0;

    qint64 totalMonths() const { return qint64(years) * 12 + months; }

    QString monthsAndDays() const
    {
        return PeriodBreakdown::tr("%1 months %2 days")
                .arg(formatNumber(totalMonths()), QString::number(days));
    }
};

// initial must not lie after end.
Period measure(const QDate &initial, const QDate &end)
{
    Period period;
    period.totalDays = initial.daysTo(end);
    period.years = end.year() - initial.year();
    period.months = end.month() - initial.month();
    period.days = end.day() - initial.day();
    // A month is borrowed from the end date's side. When the initial day is beyond the end
    // day by more than the month before the end date holds (a 31st against 1 March), one
    // borrow is not enough and the month before that one is borrowed too.
    int borrowYear = end.year();
    int borrowMonth = end.month();
    while (period.days < 0) {
        period.days += daysInMonthBefore(borrowYear, borrowMonth);
        --period.months;
        if (--borrowMonth == 0) {
            borrowMonth = 12;
            --borrowYear;
        }
    }
    if (period.months < 0) {
        --period.years;
        period.months += 12;
    }
    return period;
}

} // namespace

QMap<int, QString> PeriodBreakdown::breakDown(const QDate &initial, const QDate &end, bool *ok)
{
    QMap<int, QString> result;
    if (initial > end) {
        if (ok) {
            *ok = false;
        }
        return result;
    }

    const Period period = measure(initial, end);
    const qint64 totalDays = period.totalDays;
    // One pass over each text for all its numbers: a chain of arg() calls scans it once per
    // number, which was most of the cost of a breakdown.
    result.insert(0, tr("%1 years %2 months %3 days")
                             .arg(QString::number(period.years), QString::number(period.months),
                                  QString::number(period.days)));
    result.insert(1, period.monthsAndDays());
    result.insert(2, tr("%1 weeks %2 days")
                             .arg(formatNumber(totalDays / 7), QString::number(totalDays % 7)));
    result.insert(3, tr("%1 days").arg(formatNumber(totalDays)));
    result.insert(4, tr("%1 hours").arg(formatNumber(totalDays * 24)));
    result.insert(5, tr("%1 minutes").arg(formatNumber(totalDays * 1440)));
    result.insert(6, tr("%1 seconds").arg(formatNumber(totalDays * 86400)));
    if (ok) {
        *ok = true;
    }
    return result;
}

QDate PeriodBreakdown::nextAnniversary(const QDate &date, const QDate &today)
{
    const auto inYear = [&date](int year) {
        const QDate anniversary(year, date.month(), date.day());
        return anniversary.isValid() ? anniversary : QDate(year, 3, 1);
    };
    const QDate candidate = inYear(today.year());
    return candidate < today ? inYear(today.year() + 1) : candidate;
}

QString PeriodBreakdown::countdown(const QDate &idate, const QDate &today)
{
    // The countdown shows only the months-and-days text of the period up to the anniversary,
    // so only that one is made (the other six would be a third of the report's own work).
    const Period period = measure(today, nextAnniversary(idate, today));
    return tr("%1 until next birthday/anniversary").arg(period.monthsAndDays());
}
