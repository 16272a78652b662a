#include "tavrinwidget.h"

#include <QLocale>

namespace {

// Whole numbers grouped the way the user's system writes them, e.g. 2,246,400. The integer
// form gives the same text as fixed notation without decimals of the count as a double, in
// every locale, at half the cost (the double conversion was half of each breakdown).
QString formatNumber(qint64 count)
{
    return QLocale::system().toString(qlonglong(count));
}

int daysInMonthBefore(int year, int month)
{
    return month == 1 ? 31 : QDate(year, month - 1, 1).daysInMonth();
}

const QString bullet = QStringLiteral("<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> ");

} // namespace

TavrinWidget::TavrinWidget(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
{
    setupUi(this);
    initial_date_edit->setDate(QDate(1970, 1, 1));
    end_date_edit->setDate(QDate::currentDate());
    connect(initial_date_edit, &QDateEdit::dateChanged, this,
            qOverload<>(&TavrinWidget::calculateAge));
    connect(end_date_edit, &QDateEdit::dateChanged, this, qOverload<>(&TavrinWidget::calculateAge));
}

QDate TavrinWidget::initialDate() const
{
    return initial_date_edit->date();
}

QDate TavrinWidget::endDate() const
{
    return end_date_edit->date();
}

void TavrinWidget::setInitialDate(const QDate &date)
{
    initial_date_edit->setDate(date);
}

void TavrinWidget::setEndDate(const QDate &date)
{
    end_date_edit->setDate(date);
}

QMap<int, QString> TavrinWidget::breakDownPeriod(const QDate &initial, const QDate &end, bool *ok)
{
    QMap<int, QString> result;
    if (initial > end) {
        if (ok) {
            *ok = false;
        }
        return result;
    }

    const qint64 totalDays = initial.daysTo(end);
    const qint64 weeks = totalDays / 7;
    const qint64 weekRemainder = totalDays % 7;

    int years = end.year() - initial.year();
    int months = end.month() - initial.month();
    int days = end.day() - initial.day();
    // A month is borrowed from the end date's side. When the initial day is beyond the end
    // day by more than the month before the end date holds (a 31st against 1 March), one
    // borrow is not enough and the month before that one is borrowed too.
    int borrowYear = end.year();
    int borrowMonth = end.month();
    while (days < 0) {
        days += daysInMonthBefore(borrowYear, borrowMonth);
        --months;
        if (--borrowMonth == 0) {
            borrowMonth = 12;
            --borrowYear;
        }
    }
    if (months < 0) {
        --years;
        months += 12;
    }
    const qint64 totalMonths = qint64(years) * 12 + months;

    result.insert(0, tr("%1 years %2 months %3 days").arg(years).arg(months).arg(days));
    result.insert(1, tr("%1 months %2 days").arg(formatNumber(totalMonths)).arg(days));
    result.insert(2, tr("%1 weeks %2 days").arg(formatNumber(weeks)).arg(weekRemainder));
    result.insert(3, tr("%1 days").arg(formatNumber(totalDays)));
    result.insert(4, tr("%1 hours").arg(formatNumber(totalDays * 24)));
    result.insert(5, tr("%1 minutes").arg(formatNumber(totalDays * 1440)));
    result.insert(6, tr("%1 seconds").arg(formatNumber(totalDays * 86400)));
    if (ok) {
        *ok = true;
    }
    return result;
}

QDate TavrinWidget::nextAnniversary(const QDate &date, const QDate &today)
{
    const auto inYear = [&date](int year) {
        const QDate anniversary(year, date.month(), date.day());
        return anniversary.isValid() ? anniversary : QDate(year, 3, 1);
    };
    const QDate candidate = inYear(today.year());
    return candidate < today ? inYear(today.year() + 1) : candidate;
}

QString TavrinWidget::report(const QDate &idate, const QDate &fdate, const QDate &today)
{
    bool ok = false;
    const QMap<int, QString> period = breakDownPeriod(idate, fdate, &ok);
    if (!ok) {
        return QLatin1String("<b>") + tr("Error") + QLatin1String("</b>:<br>")
               + tr("the end date should be greater than the initial date");
    }

    QString html = QLatin1String("<b>") + tr("Age") + QLatin1String(":</b><br>");
    html += bullet + QLatin1String("<font size=\"+1\"><b>") + period.value(0)
            + QLatin1String("</b></font><br>");
    for (int key = 1; key <= 5; ++key) {
        html += bullet + period.value(key) + QLatin1String("<br>");
    }
    html += bullet + period.value(6) + QLatin1String("<br><br>");

    const QMap<int, QString> countdown = breakDownPeriod(today, nextAnniversary(idate, today));
    html += tr("%1 until next birthday/anniversary").arg(countdown.value(1));
    return html;
}

void TavrinWidget::calculateAge(const QDate &idate, const QDate &fdate)
{
    output->setHtml(report(idate, fdate, QDate::currentDate()));
}

void TavrinWidget::calculateAge()
{
    calculateAge(initial_date_edit->date(), end_date_edit->date());
}
