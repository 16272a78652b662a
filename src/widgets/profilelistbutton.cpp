#include "profilelistbutton.h"

#include "editabletabwidget.h"

#include <QAction>

ProfileListButton::ProfileListButton(EditableTabWidget *tabs, QWidget *parent)
    : QToolButton(parent)
    , tabs(tabs)
{
    // A drawn arrow rather than a picture: it is sharp at every scale and needs no artwork.
    // The list opens from a click, not as the button's own menu, which would draw a second,
    // smaller arrow beside this one.
    setArrowType(Qt::DownArrow);
    setIconSize(QSize(12, 26));
    setAccessibleName(tr("All profiles"));
    setToolTip(tr("List all profiles"));
    connect(this, &QToolButton::clicked, this, [this] {
        ProfileListPopup *list = listPopup();
        fill();
        list->popup(mapToGlobal(rect().bottomLeft()));
    });
}

ProfileListButton::~ProfileListButton() = default;

void ProfileListButton::setCountdownSource(const std::function<Countdowns()> &source)
{
    countdowns = source;
}

void ProfileListButton::refresh()
{
    if (popup && popup->isVisible()) {
        fill();
    }
}

ProfileListPopup *ProfileListButton::listPopup()
{
    // Made at the first click, so that the start, which shows no list, runs none of its code.
    if (!popup) {
        popup = new ProfileListPopup(this);
        connect(popup, &ProfileListPopup::chosen, this, [this](int entry) {
            QWidget *page = pages.value(entry);
            const int index = page ? tabs->indexOf(page) : -1;
            if (index != -1) {
                tabs->setCurrentIndex(index);
                page->setFocus(Qt::OtherFocusReason);
            }
        });
        auto *exportCalendar = new QAction(tr("Export to Calendar…"), popup);
        connect(exportCalendar, &QAction::triggered, this,
                &ProfileListButton::exportCalendarRequested);
        popup->addCommand(exportCalendar);
    }
    return popup;
}

void ProfileListButton::fill()
{
    QStringList titles;
    pages.clear();
    for (int i = 0; i < tabs->count(); ++i) {
        titles.append(tabs->tabTitle(i));
        pages.append(tabs->widget(i));
    }
    const Countdowns notes = countdowns ? countdowns() : Countdowns();
    popup->setEntries(titles, notes.byTab, tabs->currentIndex(), notes.comingUp, tr("Coming up"));
}
