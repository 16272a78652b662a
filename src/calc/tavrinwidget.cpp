#include "tavrinwidget.h"

#include "clock.h"
#include "focusmark.h"
#include "periodbreakdown.h"
#include "profilestore.h"
#include "reporttext.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalBlocker>

TavrinWidget::TavrinWidget(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
{
    setupUi(this);
    // Whoever gives the page the focus, the tab set after a rename or the window after a new
    // or closed tab, means the date a profile is about.
    setFocusProxy(initial_date_edit);
    // The pane is read with the arrow keys once it has the focus; it shows that it has.
    new FocusMark(output);
    // The dates a profile can hold, the same in both editors.
    for (QDateEdit *edit : {initial_date_edit, end_date_edit}) {
        edit->setDateRange(ProfileStore::firstDate(), ProfileStore::lastDate());
    }
    initial_date_edit->setDate(ProfileStore::unsetDate());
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

QMap<int, QString> TavrinWidget::breakDownPeriod(const QDate &initial, const QDate &end, bool *ok)
{
    return PeriodBreakdown::breakDown(initial, end, ok);
}

QDate TavrinWidget::nextAnniversary(const QDate &date, const QDate &today)
{
    return PeriodBreakdown::nextAnniversary(date, today);
}

QString TavrinWidget::report(const QDate &idate, const QDate &fdate, const QDate &today)
{
    return ReportText({}, idate, fdate, today).paneHtml();
}

QString TavrinWidget::countdown(const QDate &idate, const QDate &today)
{
    return PeriodBreakdown::countdown(idate, today);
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
