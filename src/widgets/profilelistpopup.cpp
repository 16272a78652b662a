/*
 * Keeps every row, heading or entry, as a top-level item of one tree and tells them apart by the
 * number stored in its title column. setEntries() rebuilds the rows and popup() sizes, places and
 * shows them, so entries have to be set before the list is opened or searched. Typing runs
 * filter(), which hides rows rather than removing them, so the numbers stay valid while a search
 * narrows the list. Keys pass through eventFilter() first, which moves the tree's current item,
 * and both a click and Return end in choose(), which closes the window and emits the number.
 */
#include "profilelistpopup.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// ColumnCount has to stay last, since it serves as the number of columns.
enum Column { TitleColumn, DateColumn, NoteColumn, ColumnCount };

// The entry's index for entries; headings and the line that says nothing matches have none.
constexpr int EntryRole = Qt::UserRole;
// Entries count from 0, so -1 is free. It must be stored explicitly: an item without this data
// would read as 0, the first entry.
constexpr int NoEntry = -1;

// A title on one line: a line break or a tab in a stored title would break the row.
QString oneLine(QString title)
{
    for (QChar &c : title) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph) {
            // One character for one, so "a\nb" becomes "a b" and the length stays the same.
            c = QLatin1Char(' ');
        }
    }
    return title;
}

// The width of a column's widest text; the tree view keeps its own answer protected.
int contentsWidth(const QAbstractItemView *view, int column)
{
    return view->sizeHintForColumn(column);
}

} // namespace

ProfileListPopup::ProfileListPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    setAccessibleName(tr("All profiles"));

    search = new QLineEdit(this);
    search->setPlaceholderText(tr("Search profiles"));
    search->setAccessibleName(search->placeholderText());
    search->setClearButtonEnabled(true);
    // The filter sees each key before the field does, which is how the arrow keys and Return reach
    // the list.
    search->installEventFilter(this);

    list = new QTreeWidget(this);
    list->setAccessibleName(tr("Profiles"));
    list->setColumnCount(ColumnCount);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The focus stays in the search field, which moves the highlight for the list.
    list->setFocusPolicy(Qt::NoFocus);
    // Without tracking, itemEntered comes only while a mouse button is held.
    list->setMouseTracking(true);
    QHeaderView *header = list->header();
    // The title column takes whatever width the two fixed columns leave, so rows never need
    // scrolling sideways.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(DateColumn, QHeaderView::Fixed);
    header->setSectionResizeMode(NoteColumn, QHeaderView::Fixed);
    connect(list, &QTreeWidget::itemClicked, this, &ProfileListPopup::choose);
    // The entry under the pointer is the one Return would choose, as in a menu.
    connect(list, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem *item) {
        if (isEntry(item)) {
            list->setCurrentItem(item);
        }
    });

    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    commands = new QHBoxLayout;
    commands->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(3);
    layout->addWidget(search);
    layout->addWidget(list);
    layout->addWidget(separator);
    layout->addLayout(commands);

    connect(search, &QLineEdit::textChanged, this, &ProfileListPopup::filter);
}

ProfileListPopup::~ProfileListPopup() = default;

// Appends the heading after the rows already there, so the order of calls decides which entries it
// stands over. It is enabled but not selectable.
QTreeWidgetItem *ProfileListPopup::addHeading(const QString &text)
{
    auto *heading = new QTreeWidgetItem(list, {text});
    heading->setData(TitleColumn, EntryRole, NoEntry);
    heading->setFlags(Qt::ItemIsEnabled);
    QFont bold = list->font();
    bold.setBold(true);
    heading->setFont(TitleColumn, bold);
    heading->setFirstColumnSpanned(true);
    return heading;
}

// Builds the rows in the order filter() relies on: each heading directly before its entries, and
// the line for no match last. With three titles and entry 2 featured, the rows are heading, 2,
// "All profiles", 0, 1, 2 and the hidden line.
void ProfileListPopup::setEntries(const QStringList &titles, const QStringList &notes, int current,
                                  const QList<Featured> &featured, const QString &heading)
{
    // This deletes the old items, nothingFound among them, so filter() must not run until that
    // pointer is set again below.
    list->clear();
    currentEntry = current;
    QFont currentFont = list->font();
    currentFont.setBold(true);
    const auto addEntry = [&](int entry, const QString &date) {
        // Notes may be fewer than titles, as value() gives an empty text beyond the end; at()
        // needs a valid index, which the range check on featured entries ensures.
        auto *item
                = new QTreeWidgetItem(list, {oneLine(titles.at(entry)), date, notes.value(entry)});
        item->setData(TitleColumn, EntryRole, entry);
        item->setTextAlignment(DateColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(NoteColumn, Qt::AlignRight | Qt::AlignVCenter);
        // A current profile that is also featured is bold in both places; -1 matches no entry.
        if (entry == current) {
            for (int column = 0; column < ColumnCount; ++column) {
                item->setFont(column, currentFont);
            }
        }
    };
    bool anyFeatured = false;
    for (const Featured &entry : featured) {
        if (entry.entry >= 0 && entry.entry < titles.size()) {
            if (!anyFeatured) {
                addHeading(heading);
                anyFeatured = true;
            }
            addEntry(entry.entry, entry.date);
        }
    }
    // The two parts are told apart only where there are two.
    if (anyFeatured) {
        addHeading(tr("All profiles"));
    }
    for (int i = 0; i < titles.size(); ++i) {
        addEntry(i, QString());
    }
    nothingFound = new QTreeWidgetItem(list, {tr("No profile matches")});
    nothingFound->setData(TitleColumn, EntryRole, NoEntry);
    nothingFound->setFlags(Qt::NoItemFlags);
    nothingFound->setFirstColumnSpanned(true);

    // Room for the widest note and date, and a blank's width between the columns.
    const int gap = list->fontMetrics().averageCharWidth() * 2;
    // Measured while all rows are still shown, before filter() hides some, so the columns keep
    // their widths during a search. A column with nothing to measure gets no gap either.
    for (int column : {DateColumn, NoteColumn}) {
        const int width = contentsWidth(list, column);
        list->header()->resizeSection(column, width > 0 ? width + gap : 0);
    }
    // Called directly because the search text has not changed, so the field sends no signal.
    filter(search->text());
}

// The button copies the action's text once, so later changes to it do not show here.
void ProfileListPopup::addCommand(QAction *action)
{
    auto *button = new QToolButton(this);
    button->setText(action->text());
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->installEventFilter(this);
    // The list closes before the command runs, which may open a dialog of its own.
    connect(button, &QToolButton::clicked, action, [this, action] {
        close();
        action->trigger();
    });
    // The stretch stays last, keeping the buttons together at the start of the row in the order
    // they were added.
    commands->insertWidget(commands->count() - 1, button);
}

bool ProfileListPopup::isEntry(const QTreeWidgetItem *item) const
{
    return item && item->data(TitleColumn, EntryRole).toInt() != NoEntry;
}

// Goes through the rows once, deciding on each heading only when its section ends, at the next
// heading or after the last row. A heading with no entry left under it is hidden with them.
void ProfileListPopup::filter(const QString &text)
{
    QTreeWidgetItem *heading = nullptr;
    bool headingNeeded = false;
    QTreeWidgetItem *first = nullptr;
    QTreeWidgetItem *highlight = nullptr;
    const auto closeSection = [&] {
        if (heading) {
            heading->setHidden(!headingNeeded);
        }
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        // It carries no entry number either and would otherwise be taken for a heading.
        if (item == nothingFound) {
            continue;
        }
        if (!isEntry(item)) {
            closeSection();
            heading = item;
            headingNeeded = false;
            continue;
        }
        // An empty search text is contained in every title, so it shows all entries.
        const bool shown = item->text(TitleColumn).contains(text, Qt::CaseInsensitive);
        item->setHidden(!shown);
        if (shown) {
            headingNeeded = true;
            if (!first) {
                first = item;
            }
            // The current profile's entry in the list of all, which comes after those featured.
            if (item->data(TitleColumn, EntryRole).toInt() == currentEntry) {
                highlight = item;
            }
        }
    }
    closeSection();
    nothingFound->setHidden(first != nullptr);
    // A search highlights its first match; the whole list starts where the user is.
    if (!text.isEmpty() || !highlight) {
        highlight = first;
    }
    // With no match this clears the current item, and Return then does nothing, as choose()
    // ignores null.
    list->setCurrentItem(highlight);
    if (highlight) {
        list->scrollToItem(highlight);
    }
}

void ProfileListPopup::moveHighlight(int steps)
{
    int row = list->indexOfTopLevelItem(list->currentItem());
    if (row < 0) {
        return;
    }
    const int direction = steps < 0 ? -1 : 1;
    // Hidden rows and headings are passed over without using up a step. From row 3 with 2 steps,
    // where row 4 is hidden and row 6 a heading, it counts rows 5 and 7 and stops at 7. If the
    // rows run out first, the last one counted stays.
    for (int i = row + direction; steps != 0 && i >= 0 && i < list->topLevelItemCount();
         i += direction) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (isEntry(item) && !item->isHidden()) {
            row = i;
            steps -= direction;
        }
    }
    list->setCurrentItem(list->topLevelItem(row));
}

void ProfileListPopup::choose(QTreeWidgetItem *item)
{
    if (!isEntry(item)) {
        return;
    }
    // The number is read first and the signal sent last: a receiver may refill the list, which
    // deletes the item, or move the focus, which the open pop-up would hold.
    const int entry = item->data(TitleColumn, EntryRole).toInt();
    close();
    emit chosen(entry);
}

// Returning true swallows the key; the others go on to the widget they were meant for, so typing
// still edits the search text.
bool ProfileListPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (watched != search) {
        // A command takes Return as a menu's entry does.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The cast holds because the filter is installed only on the search field and on the
            // buttons made in addCommand().
            static_cast<QToolButton *>(watched)->click();
            return true;
        }
        return QFrame::eventFilter(watched, event);
    }
    // One row less than fits, so a row stays in view across the jump: 300 pixels with rows of 20
    // give 14. The inner bound prevents dividing by zero or by the -1 of an empty list.
    const int page = qMax(1, list->viewport()->height() / qMax(1, list->sizeHintForRow(0)) - 1);
    switch (key->key()) {
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_PageDown:
        moveHighlight(page);
        return true;
    case Qt::Key_PageUp:
        moveHighlight(-page);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(list->currentItem());
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

// The size that would show every unhidden row, with room for the scroll bar always counted. At an
// average character width of 7, a title counts for at most 420 pixels.
QSize ProfileListPopup::listSize() const
{
    const QFontMetrics metrics(list->font());
    const int title
            = qMin(contentsWidth(list, TitleColumn), metrics.averageCharWidth() * LongestEntry);
    const int width = title + list->header()->sectionSize(DateColumn)
                      + list->header()->sectionSize(NoteColumn)
                      + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth();
    int rows = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        rows += list->topLevelItem(i)->isHidden() ? 0 : 1;
    }
    return {width, qMax(1, rows) * list->sizeHintForRow(0) + 2 * list->frameWidth()};
}

void ProfileListPopup::popup(const QPoint &at)
{
    search->clear();
    // Clearing a field that is already empty sends no signal, so the filter is run here as well.
    filter(QString());
    QScreen *screen = QGuiApplication::screenAt(at);
    if (!screen) {
        screen = this->screen();
    }
    const QRect available = screen->availableGeometry();
    // A long list scrolls within two thirds of the screen rather than fill it.
    const QSize wanted = listSize();
    list->setFixedSize(qMin(wanted.width(), available.width() - 20),
                       qMin(wanted.height(), available.height() * 2 / 3));
    // The size must be final before the position is worked out from it below.
    adjustSize();
    // Where the platform frames a pop-up, its frame stays on the screen too; it is known once
    // the window is made.
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    // Includes the frame, which is taken off again for setGeometry(). On a screen ending at pixel
    // 1919, a window 300 wide asked for at 1800 would end at 2099 and moves left to 1620.
    QRect area(at, size().grownBy(frame));
    if (area.right() > available.right()) {
        area.moveRight(available.right());
    }
    if (area.bottom() > available.bottom()) {
        area.moveBottom(available.bottom());
    }
    // Left and top come last, so a window larger than the screen still shows its top left corner,
    // where the search field is.
    area.moveLeft(qMax(area.left(), available.left()));
    area.moveTop(qMax(area.top(), available.top()));
    setGeometry(area - frame);
    show();
    search->setFocus(Qt::PopupFocusReason);
    // Where the user is, with the profiles on either side of it.
    if (QTreeWidgetItem *highlight = list->currentItem()) {
        list->scrollToItem(highlight, QAbstractItemView::PositionAtCenter);
    }
}
