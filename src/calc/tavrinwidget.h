#pragma once

#include "ui_tavrinwidget.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QWidget>

// The page of one profile: two date editors and the report pane below them.
// Every change of either date recomputes the report at once, and so does a change of the
// calendar day (followToday); nothing is cached.
// A page of a stored profile may be made in two steps: at first it holds only its initial date,
// and its editors and pane are made by build(), which the window calls when the page becomes
// current, and which showing the page or asking for its form also calls. Until then it answers for
// its dates (the end date is today, as a page made that day would have it) and copies the report it
// would show. The form's members exist only once the page is built.
class TavrinWidget : public QWidget, public Ui::TavrinWidget
{
    Q_OBJECT

public:
    explicit TavrinWidget(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    // A page of a stored profile, built when first needed.
    TavrinWidget(const QDate &initialDate, QWidget *parent);
    ~TavrinWidget() override;

    // Makes the editors and the pane, unless they are made already.
    void build();
    bool isBuilt() const { return built; }

    QDate initialDate() const;
    QDate endDate() const;
    // Whether the pane shows a report, or will once built: a page whose dates were never set
    // shows none, and so no countdown either.
    bool showsReport() const;
    void setInitialDate(const QDate &date);
    void setEndDate(const QDate &date);

    // Takes the dates that the editors' texts being typed spell, and leaves the texts as typed;
    // a text that spells no date keeps its editor's date.
    void takeTypedDates();

    // Puts the whole page on the clipboard, as plain text and as HTML: the profile's title, the
    // two dates as the editors show them, then what the pane shows, counted from today. Dates
    // being typed are taken first.
    void copyReport(const QString &title);

    // The breakdown, the next anniversary and the countdown of PeriodBreakdown.
    static QMap<int, QString> breakDownPeriod(const QDate &initial, const QDate &end,
                                              bool *ok = nullptr);
    static QDate nextAnniversary(const QDate &date, const QDate &today);
    static QString countdown(const QDate &idate, const QDate &today);

    // The pane's HTML for the two dates, with the countdown counted from today.
    static QString report(const QDate &idate, const QDate &fdate, const QDate &today);

    // The calendar day moved on, or back, from previous while the page was open. An end date
    // still on previous follows to today, and the report is made afresh, as its countdown counts
    // from today; a pane that shows no report yet stays empty. An end date the user is typing
    // stays as typed. Under its open calendar the end date waits, and follows once the calendar
    // closes, unless the user picked another date there.
    void followToday(const QDate &previous);

public slots:
    void calculateAge(const QDate &idate, const QDate &fdate);
    void calculateAge();

signals:
    // The pane's menu or keys asked for the report to be copied.
    void copyReportRequested();
    // The report was made afresh, or the initial date of a page not built yet changed: the
    // countdown may now count to another day.
    void countdownChanged();
    // The initial date changed, by the user or through setInitialDate().
    void initialDateChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool endDateCalendarOpen() const;
    void moveEndDateToToday();
    void endDateCalendarClosed();

    bool built = false;
    // The initial date of a page not built yet.
    QDate pendingInitialDate;
    // The day the end date waits under its calendar to follow from; null while none waits.
    QDate followFrom;
    QMetaObject::Connection followOnFocusChange;
};
