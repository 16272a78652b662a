#include "editabletabwidget.h"

#include "profilestore.h"
#include "titletabbar.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QStyleHints>
#include <QTabBar>
#include <QTextDocument>
#include <QValidator>

namespace {

// The page's property that holds its tab's note.
constexpr char NoteProperty[] = "tabNote";

// Typed or pasted, a title longer than a title may be is cut as it goes in, so that the editor
// never shows more than the tab will keep.
class TitleValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &position) const override
    {
        if (input.size() > ProfileStore::MaxTitleLength) {
            input = ProfileStore::boundedTitle(input);
            position = qMin(position, int(input.size()));
        }
        return Acceptable;
    }
};

} // namespace

#include <utility>

namespace {

QKeySequence renameKey()
{
    return QKeySequence(Qt::Key_F2);
}

} // namespace

EditableTabWidget::EditableTabWidget(QWidget *parent)
    : QTabWidget(parent)
    , edit_index(-1)
{
    // Before anything else refers to the tab bar: setting one replaces the old.
    setTabBar(new TitleTabBar(this));
    line_edit = new QLineEdit(this);
    line_edit->setFrame(false);
    line_edit->setValidator(new TitleValidator(line_edit));
    // Opened over a tab, it has no label of its own for a screen reader to read.
    line_edit->setAccessibleName(tr("Tab title"));
    connect(line_edit, &QLineEdit::editingFinished, this, &EditableTabWidget::editFinished);
    line_edit->setVisible(false);
    tabBar()->installEventFilter(this);
    line_edit->installEventFilter(this);
    installEventFilter(this);
    setElideMode(Qt::ElideMiddle);
    // Only the tab bar tells of tabs dragged to a new place.
    connect(tabBar(), &QTabBar::tabMoved, this, &EditableTabWidget::followTabMove);
    // Another tab made current, by the keyboard or a new tab, ends the edit as a press on
    // another tab does: the text typed goes to the tab it was typed for, and the editor does not
    // stay over a tab no longer shown.
    // The page is compared rather than the index: a tab closed before the edited one changes
    // the current index before tabRemoved() has moved edit_index along.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        const int edited = indexOf(edit_page);
        if (edit_index != -1 && edited != -1 && widget(index) != edit_page) {
            edit_index = edited;
            editFinished();
        }
    });

    // Wherever the focus is inside the tab widget: on the tab bar, in a page or the corner widget.
    auto *renameShortcut = new QShortcut(renameKey(), this);
    renameShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(renameShortcut, &QShortcut::activated, this, [this] { renameTab(currentIndex()); });
}

EditableTabWidget::~EditableTabWidget() = default;

void EditableTabWidget::addTabMenuAction(const QString &text,
                                         const std::function<void(int)> &triggered)
{
    auto *action = new QAction(text, this);
    connect(action, &QAction::triggered, this, [this, triggered] {
        const int index = indexOf(menu_page);
        if (index != -1) {
            triggered(index);
        }
    });
    addTabMenuAction(action);
}

void EditableTabWidget::editTab(int index)
{
    // The tab bar is not always at the widget's top-left corner: the tab position, the style or
    // a left corner widget can move it.
    QRect rect = tabBar()->tabRect(index);
    rect.moveTopLeft(tabBar()->mapTo(this, rect.topLeft()));
    // A 3-pixel border of the tab stays visible on every side.
    line_edit->setGeometry(rect.adjusted(3, 3, -3, -3));
    line_edit->setText(tabTitle(index));
    line_edit->setVisible(true);
    line_edit->setFocus(Qt::OtherFocusReason);
    line_edit->selectAll();
    edit_index = index;
    edit_page = widget(index);
}

void EditableTabWidget::editFinished()
{
    if (edit_index == -1) {
        return;
    }
    // Hiding the focused editor makes it report the end of editing once more; the edit is
    // closed first so that this nested call finds nothing left to do.
    const int index = edit_index;
    edit_index = -1;
    // Hiding the editor while it has the focus would pass the focus on along the focus chain, to
    // whatever widget follows it; the person typed into the title and goes back to the page. An
    // edit ended by the focus moving elsewhere leaves it there.
    const bool focusInEditor = window()->focusWidget() == line_edit;
    line_edit->setVisible(false);
    const QString before = tabTitle(index);
    setTabTitle(index, line_edit->text());
    if (focusInEditor && currentWidget()) {
        currentWidget()->setFocus(Qt::OtherFocusReason);
    }
    if (renamed && tabTitle(index) != before) {
        renamed(index);
    }
}

void EditableTabWidget::renameTab(int index)
{
    if (edit_index == -1 && index != -1 && isTabEnabled(index)) {
        editTab(index);
    }
}

void EditableTabWidget::showTabMenu(int index, QPoint at)
{
    if (index == -1) {
        return;
    }
    editFinished();
    // Made when first asked for: a window that opens and closes without it never loads the
    // menu's code.
    if (!tab_menu) {
        tab_menu = new QMenu(this);
        QAction *rename = tab_menu->addAction(tr("&Rename"));
        connect(rename, &QAction::triggered, this, [this] { renameTab(indexOf(menu_page)); });
        QAction *close = tab_menu->addAction(tr("&Close"));
        connect(close, &QAction::triggered, this, [this] {
            const int index = indexOf(menu_page);
            if (index != -1) {
                emit tabCloseRequested(index);
            }
        });
        // The keys that do the same to the current tab, shown beside the entries. The shortcuts
        // that take them are the tab widget's and its owner's: these, bound to the menu alone,
        // never compete with them.
        for (auto [action, key] : {std::pair(rename, renameKey()), std::pair(close, close_key)}) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        if (!menu_actions.isEmpty()) {
            tab_menu->addSeparator();
            tab_menu->addActions(menu_actions);
        }
    }
    menu_page = widget(index);
    // Close is offered when the tabs have their close buttons, which a long list of restored
    // tabs may still be waiting for.
    static_cast<TitleTabBar *>(tabBar())->makeCloseButtons();
    tab_menu->actions().at(0)->setEnabled(isTabEnabled(index));
    tab_menu->actions().at(1)->setEnabled(tabsClosable());
    tab_menu->popup(tabBar()->mapToGlobal(at));
}

void EditableTabWidget::setCloseKey(const QKeySequence &key)
{
    close_key = key;
    if (tab_menu) {
        tab_menu->actions().at(1)->setShortcut(key);
    }
}

void EditableTabWidget::addTabMenuAction(QAction *action)
{
    menu_actions.append(action);
}

void EditableTabWidget::setRenamed(const std::function<void(int)> &renamed)
{
    this->renamed = renamed;
}

void EditableTabWidget::showCurrentTabMenu()
{
    showTabMenu(currentIndex(), tabBar()->tabRect(currentIndex()).center());
}

QString EditableTabWidget::tabTitle(int index) const
{
    QString text = static_cast<const TitleTabBar *>(tabBar())->wholeText(index);
    return text.replace(QLatin1String("&&"), QLatin1String("&"));
}

void EditableTabWidget::setTabTitle(int index, const QString &title)
{
    QString text = ProfileStore::boundedTitle(title);
    // Set on the tab bar itself, which only marks its layout as due; the tab widget would lay
    // out every tab at once, which restoring many profiles pays once per title.
    static_cast<TitleTabBar *>(tabBar())->setWholeText(
            index, text.replace(QLatin1Char('&'), QLatin1String("&&")));
    updateToolTip(index);
}

void EditableTabWidget::setTabNote(int index, const QString &note)
{
    // Kept on the page, with which it moves and goes; the tab's data is its owner's.
    QWidget *page = widget(index);
    if (page && note != page->property(NoteProperty).toString()) {
        page->setProperty(NoteProperty, note.isEmpty() ? QVariant() : QVariant(note));
        updateToolTip(index);
    }
}

void EditableTabWidget::updateToolTip(int index)
{
    QString tip = tabTitle(index);
    const QWidget *page = widget(index);
    const QString note = page ? page->property(NoteProperty).toString() : QString();
    if (!note.isEmpty()) {
        tip += QLatin1Char('\n') + note;
    }
    // A tool tip that looks like markup would be shown as markup.
    tabBar()->setTabToolTip(index, Qt::mightBeRichText(tip)
                                           ? Qt::convertFromPlainText(tip, Qt::WhiteSpaceNoWrap)
                                           : tip);
}

void EditableTabWidget::tabInserted(int index)
{
    if (edit_index != -1 && index <= edit_index) {
        ++edit_index;
    }
    QTabWidget::tabInserted(index);
}

void EditableTabWidget::tabRemoved(int index)
{
    if (index == edit_index) {
        // The tab whose title was being typed is gone; the text goes nowhere.
        edit_index = -1;
        line_edit->setVisible(false);
    } else if (edit_index != -1 && index < edit_index) {
        --edit_index;
    }
    QTabWidget::tabRemoved(index);
}

void EditableTabWidget::followTabMove(int from, int to)
{
    if (edit_index == -1) {
        return;
    }
    if (from == edit_index) {
        edit_index = to;
    } else if (from < edit_index && to >= edit_index) {
        --edit_index;
    } else if (from > edit_index && to <= edit_index) {
        ++edit_index;
    }
}

bool EditableTabWidget::isCloseButton(const QObject *object) const
{
    for (int i = 0; i < count(); ++i) {
        if (object == tabBar()->tabButton(i, QTabBar::LeftSide)
            || object == tabBar()->tabButton(i, QTabBar::RightSide)) {
            return true;
        }
    }
    return false;
}

bool EditableTabWidget::secondClickAfterClose(const QEvent *event) const
{
    if (!close_press_time
        || (event->type() != QEvent::MouseButtonPress
            && event->type() != QEvent::MouseButtonDblClick)) {
        return false;
    }
    // The toolkit's own test for a double-click.
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    const QStyleHints *hints = QGuiApplication::styleHints();
    const QPointF moved = mouse->globalPosition() - close_press_at;
    return mouse->timestamp() - *close_press_time < quint64(hints->mouseDoubleClickInterval())
           && qAbs(moved.x()) <= hints->mouseDoubleClickDistance()
           && qAbs(moved.y()) <= hints->mouseDoubleClickDistance();
}

bool EditableTabWidget::eventFilter(QObject *watched, QEvent *event)
{
    const bool result = QTabWidget::eventFilter(watched, event);

    const bool click = event->type() == QEvent::MouseButtonPress
                       || event->type() == QEvent::MouseButtonDblClick;
    if (click && watched->parent() == tabBar() && isCloseButton(watched)) {
        if (secondClickAfterClose(event)) {
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<const QMouseEvent *>(event);
            close_press_time = mouse->timestamp();
            close_press_at = mouse->globalPosition();
            static_cast<TitleTabBar *>(tabBar())->keepTabSizes();
        }
        return result;
    }

    if (watched == tabBar()) {
        // The close buttons come and go with the tabs.
        if (event->type() == QEvent::ChildAdded) {
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        }
        if (secondClickAfterClose(event)) {
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const int pressed
                    = tabBar()->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // A press on the current tab, normally the one whose border shows around the editor,
            // leaves the edit open. Any other press commits and still reaches the tab bar, which
            // switches to the pressed tab.
            if (currentIndex() != -1 && pressed != currentIndex()) {
                editFinished();
            }
            return false;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            const int clicked
                    = tabBar()->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            if (clicked != -1 && tabBar()->isTabEnabled(clicked)) {
                editTab(clicked);
                return true;
            }
        }
        if (event->type() == QEvent::ContextMenu) {
            const auto *menuEvent = static_cast<QContextMenuEvent *>(event);
            if (menuEvent->reason() == QContextMenuEvent::Mouse) {
                showTabMenu(tabBar()->tabAt(menuEvent->pos()), menuEvent->pos());
            } else {
                showCurrentTabMenu();
            }
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const auto *keyEvent = static_cast<QKeyEvent *>(event);
            // The toolkit turns the Menu key into a context menu event, but not Shift+F10, the
            // other key for it on the desktop.
            if (keyEvent->key() == Qt::Key_F10 && keyEvent->modifiers() == Qt::ShiftModifier) {
                showCurrentTabMenu();
                return true;
            }
        }
        return result;
    }

    if (watched == line_edit) {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // There is no cancel: the text is committed as typed.
            editFinished();
            return true;
        }
        return result;
    }

    if (watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            editFinished();
        }
        return false;
    }

    return result;
}
