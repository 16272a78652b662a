#include "anniversarymarks.h"

#include "anniversary.h"
#include "artwork.h"
#include "clock.h"
#include "dateedit.h"
#include "editabletabwidget.h"
#include "tavrinwidget.h"

#include <QLocale>
#include <QTabBar>

AnniversaryMarks::AnniversaryMarks(EditableTabWidget *tabs)
    : QObject(tabs)
    , tabs(tabs)
{ }

AnniversaryMarks::~AnniversaryMarks() = default;

QString AnniversaryMarks::markText(int years)
{
    // English has no plural forms without a catalog of its own.
    return years == 1 ? tr("Anniversary today: 1 year")
                      : tr("Anniversary today: %n years", nullptr, years);
}

QDate AnniversaryMarks::countedDate(int index) const
{
    const auto *page = static_cast<const TavrinWidget *>(tabs->widget(index));
    // A page that shows no report counts down to nothing: its date is only the editor's first.
    return page && page->showsReport() ? page->initialDate() : QDate();
}

void AnniversaryMarks::markAll()
{
    const QDate today = Clock::today();
    for (int i = 0; i < tabs->count(); ++i) {
        mark(i, today);
    }
}

void AnniversaryMarks::mark(TavrinWidget *page)
{
    const int index = tabs->indexOf(page);
    if (index != -1) {
        mark(index, Clock::today());
    }
}

void AnniversaryMarks::mark(int index, const QDate &today)
{
    const Anniversary anniversary = Anniversary::next(countedDate(index), today);
    QTabBar *bar = tabs->tabBar();
    // The initial date itself is no anniversary yet.
    const bool marked
            = anniversary.isValid() && anniversary.daysLeft() == 0 && anniversary.years() > 0;
    if (marked) {
        if (markIcon.isNull()) {
            markIcon = Artwork::icon(QStringLiteral(":/icons/anniversary.png"));
        }
        // Set on the tab bar itself, which lays its tabs out when next needed; the tab widget
        // would lay out every tab at once, which restoring many profiles pays for each mark.
        if (bar->tabIcon(index).isNull()) {
            bar->setTabIcon(index, markIcon);
        }
        tabs->setTabNote(index, markText(anniversary.years()));
    } else if (!bar->tabIcon(index).isNull()) {
        bar->setTabIcon(index, QIcon());
        tabs->setTabNote(index, QString());
    }
}

ProfileListButton::Countdowns AnniversaryMarks::countdowns() const
{
    const QDate today = Clock::today();
    QList<QDate> initialDates;
    ProfileListButton::Countdowns countdowns;
    for (int i = 0; i < tabs->count(); ++i) {
        initialDates.append(countedDate(i));
        countdowns.byTab.append(Anniversary::next(initialDates.last(), today).countdownText());
    }
    const QLocale locale;
    const QString format = DateEdit::shownFormat(locale);
    for (int index : Anniversary::upcoming(initialDates, today, ComingUpDays)) {
        const QDate day = Anniversary::next(initialDates.at(index), today).day();
        countdowns.comingUp.append({index, locale.toString(day, format)});
    }
    return countdowns;
}
