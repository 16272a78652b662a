#include "tavrinwidget.h"

#include "clock.h"
#include "copiedtext.h"
#include "dateedit.h"
#include "focusmark.h"
#include "periodbreakdown.h"
#include "profilestore.h"
#include "reportpane.h"
#include "reporttext.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalBlocker>
#include <QTextDocumentFragment>

#include <algorithm>
#include <utility>

TavrinWidget::TavrinWidget(QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
{
    build();
}

TavrinWidget::TavrinWidget(const QDate &initialDate, QWidget *parent)
    : QWidget(parent)
    , pendingInitialDate(initialDate)
{ }

void TavrinWidget::build()
{
    if (built) {
        return;
    }
    built = true;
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
    connect(initial_date_edit, &QDateEdit::dateChanged, this, &TavrinWidget::initialDateChanged);

    // A date the user picks while the end date waits to follow the day is the one that stays.
    connect(end_date_edit, &QDateEdit::dateChanged, this, [this] { followFrom = QDate(); });
    connect(output, &ReportPane::copyReportRequested, this, &TavrinWidget::copyReportRequested);

    // The page's stored date, set as restoring sets it: a date other than the editor's first
    // fills the pane.
    if (pendingInitialDate.isValid()) {
        initial_date_edit->setDate(std::exchange(pendingInitialDate, QDate()));
    }
    // Children made in a page already on the screen stay hidden until shown.
    if (isVisible()) {
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            child->show();
        }
        layout()->activate();
    }
}

void TavrinWidget::showEvent(QShowEvent *event)
{
    build();
    QWidget::showEvent(event);
}

TavrinWidget::~TavrinWidget()
{
    if (!built) {
        return;
    }
    // A page that is a window of its own is closed by the base's destructor, which moves the
    // focus out of its editors and so makes them signal: nothing of this class may hear it.
    initial_date_edit->disconnect(this);
    end_date_edit->disconnect(this);
    disconnect(followOnFocusChange);
}

QDate TavrinWidget::initialDate() const
{
    return built ? initial_date_edit->date() : pendingInitialDate;
}

QDate TavrinWidget::endDate() const
{
    return built ? end_date_edit->date() : Clock::today();
}

void TavrinWidget::setInitialDate(const QDate &date)
{
    if (built) {
        initial_date_edit->setDate(date);
    } else if (date.isValid()) {
        // As the editor would take it.
        const QDate taken = std::clamp(date, ProfileStore::firstDate(), ProfileStore::lastDate());
        if (std::exchange(pendingInitialDate, taken) != taken) {
            emit initialDateChanged();
            emit countdownChanged();
        }
    }
}

void TavrinWidget::setEndDate(const QDate &date)
{
    build();
    end_date_edit->setDate(date);
}

void TavrinWidget::takeTypedDates()
{
    if (built) {
        initial_date_edit->takeTypedDate();
        end_date_edit->takeTypedDate();
    }
}

bool TavrinWidget::showsReport() const
{
    return built ? !output->document()->isEmpty()
                 : pendingInitialDate.isValid() && pendingInitialDate != ProfileStore::unsetDate();
}

void TavrinWidget::copyReport(const QString &title)
{
    takeTypedDates();
    // The dates as the editors write them, the date kept where an editor holds a text that
    // spells none; a page not made yet with the form's labels.
    const QString format = DateEdit::shownFormat(locale());
    const auto labelled = [this, &format](const QString &label, const QDate &date) {
        return label + QLatin1Char(' ') + locale().toString(date, format);
    };
    const QStringList heading
            = {title, labelled(built ? label->text() : tr("Initial date:"), initialDate()),
               labelled(built ? label_2->text() : tr("End date:"), endDate())};
    QTextDocumentFragment shown;
    if (showsReport()) {
        shown = QTextDocumentFragment::fromHtml(report(initialDate(), endDate(), Clock::today()));
    }
    QGuiApplication::clipboard()->setMimeData(CopiedText(heading, shown).mimeData());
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
    // A page not made yet has no end date of its own: it is made on the day it is shown.
    if (!built) {
        return;
    }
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
    build();
    output->setHtml(report(idate, fdate, Clock::today()));
    emit countdownChanged();
}

void TavrinWidget::calculateAge()
{
    build();
    calculateAge(initial_date_edit->date(), end_date_edit->date());
}
