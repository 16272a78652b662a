#include "profilelistbutton.h"

#include "editabletabwidget.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QMenu>
#include <QPointer>

ProfileListButton::ProfileListButton(EditableTabWidget *tabs, QWidget *parent)
    : QToolButton(parent)
    , tabs(tabs)
{
    // A drawn arrow rather than a picture: it is sharp at every scale and needs no artwork.
    // The menu opens from a click, not as the button's own menu, which would draw a second,
    // smaller arrow beside this one.
    setArrowType(Qt::DownArrow);
    setIconSize(QSize(12, 26));
    setAccessibleName(tr("All profiles"));
    setToolTip(tr("List all profiles"));
    connect(this, &QToolButton::clicked, this,
            [this] { listMenu()->popup(mapToGlobal(rect().bottomLeft())); });
}

ProfileListButton::~ProfileListButton() = default;

QMenu *ProfileListButton::listMenu()
{
    // Made at the first click, so that the start, which shows no menu, runs none of its code.
    if (!list) {
        list = new QMenu(this);
        entries = new QActionGroup(list);
        connect(list, &QMenu::aboutToShow, this, &ProfileListButton::fillMenu);
    }
    return list;
}

void ProfileListButton::fillMenu()
{
    // The entries of the last opening go; each leaves its group as it is deleted.
    list->clear();
    const QFontMetrics metrics(list->font());
    const int longest = metrics.averageCharWidth() * LongestEntry;
    for (int i = 0; i < tabs->count(); ++i) {
        QString title = tabs->tabTitle(i);
        // A menu entry reads a tab character as the start of its shortcut's text.
        title.replace(QLatin1Char('\t'), QLatin1Char(' '));
        title = metrics.elidedText(title, Qt::ElideMiddle, longest);
        QAction *entry = list->addAction(title.replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setCheckable(true);
        entries->addAction(entry);
        if (i == tabs->currentIndex()) {
            entry->setChecked(true);
            // The arrow keys start from where the user is.
            list->setActiveAction(entry);
        }
        // The tab is found again by its page, whatever happened to the tabs meanwhile.
        QPointer<QWidget> page = tabs->widget(i);
        connect(entry, &QAction::triggered, this, [this, page] {
            const int index = page ? tabs->indexOf(page) : -1;
            if (index != -1) {
                tabs->setCurrentIndex(index);
                page->setFocus(Qt::OtherFocusReason);
            }
        });
    }
}
