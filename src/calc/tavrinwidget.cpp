#include "tavrinwidget.h"

#include "clock.h"
#include "focusmark.h"
#include "groupednumber.h"
#include "reporttext.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QMimeData>
#include <QSignalBlocker>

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

const QString bullet = QStringLiteral("<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> ");

} // namespace

TavrinWidget::TavrinWidget(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
{
    setupUi(this);
    // Whoever gives the page the focus, the tab set after a rename or the window after a new
    // or closed tab, means the date a profile is about.
    setFocusProxy(initial_date_edit);
    // The pane is read with the arrow keys once it has the focus; it shows that it has.
    new FocusMark(output);
    initial_date_edit->setDate(QDate(1970, 1, 1));
    end_date_edit->setDate(Clock::today());
    connect(initial_date_edit, &QDateEdit::dateChanged, this,
            qOverload<>(&TavrinWidget::calculateAge));
    connect(end_date_edit, &QDateEdit::dateChanged, this, qOverload<>(&TavrinWidget::calculateAge));

    // A date the user picks while the end date waits to follow the day is the one that stays.
    connect(end_date_edit, &QDateEdit::dateChanged, this, [this] { followFrom = QDate(); });
}

TavrinWidget::~TavrinWidget()
{
    // A page that is a window of its own is closed by the base's destructor, which moves the
    // focus out of its editors and so makes them signal: nothing of this class may hear it.
    initial_date_edit->disconnect(this);
    end_date_edit->disconnect(this);
    disconnect(followOnFocusChange);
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

void TavrinWidget::copyReport(const QString &title) const
{
    const QStringList heading
            = {title, label->text() + QLatin1Char(' ') + initial_date_edit->text(),
               label_2->text() + QLatin1Char(' ') + end_date_edit->text()};
    const ReportText text(heading, initialDate(), endDate(), Clock::today());
    auto *data = new QMimeData;
    data->setText(text.plainText());
    data->setHtml(text.html());
    QGuiApplication::clipboard()->setMimeData(data);
}

namespace {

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
        return TavrinWidget::tr("%1 months %2 days")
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

QMap<int, QString> TavrinWidget::breakDownPeriod(const QDate &initial, const QDate &end, bool *ok)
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

    QString html;
    // Room for the whole report, which otherwise grows by reallocation.
    html.reserve(1024);
    html += QLatin1String("<b>") + tr("Age") + QLatin1String(":</b><br>");
    html += bullet + QLatin1String("<font size=\"+1\"><b>") + period.value(0)
            + QLatin1String("</b></font><br>");
    for (int key = 1; key <= 5; ++key) {
        html += bullet + period.value(key) + QLatin1String("<br>");
    }
    html += bullet + period.value(6) + QLatin1String("<br><br>");
    return html + countdown(idate, today);
}

QString TavrinWidget::countdown(const QDate &idate, const QDate &today)
{
    // The countdown shows only the months-and-days text of the period up to the anniversary,
    // so only that one is made (the other six would be a third of the report's own work).
    const Period period = measure(today, nextAnniversary(idate, today));
    return tr("%1 until next birthday/anniversary").arg(period.monthsAndDays());
}

void TavrinWidget::followToday(const QDate &previous)
{
    // What the user is typing into the end date decides it, whatever the day.
    const bool typing = end_date_edit->isTyping();
    if (followFrom.isNull() && endDate() == previous && !typing) {
        if (!endDateCalendarOpen()) {
            moveEndDateToToday();
            return;
        }
        // The date does not change under the open calendar, but once it closes unless the user
        // picked another one. Closing it hands the focus back.
        followFrom = previous;
        followOnFocusChange = connect(qApp, &QApplication::focusChanged, this,
                                      &TavrinWidget::endDateCalendarClosed);
    }
    if (!output->document()->isEmpty()) {
        calculateAge();
    }
}

bool TavrinWidget::endDateCalendarOpen() const
{
    // The calendar pop-up is a window of its own, with the editor as its parent.
    const QWidget *popup = QApplication::activePopupWidget();
    return popup && popup->parentWidget() == end_date_edit;
}

void TavrinWidget::moveEndDateToToday()
{
    // A page that shows no report yet stays empty: its end date moves without a word.
    const QSignalBlocker quiet(output->document()->isEmpty() ? end_date_edit : nullptr);
    end_date_edit->setDate(Clock::today());
}

void TavrinWidget::endDateCalendarClosed()
{
    if (endDateCalendarOpen()) {
        return;
    }
    disconnect(followOnFocusChange);
    if (!followFrom.isNull()) {
        followFrom = QDate();
        moveEndDateToToday();
    }
}

void TavrinWidget::calculateAge(const QDate &idate, const QDate &fdate)
{
    output->setHtml(report(idate, fdate, Clock::today()));
}

void TavrinWidget::calculateAge()
{
    calculateAge(initial_date_edit->date(), end_date_edit->date());
}
