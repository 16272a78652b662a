#pragma once

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <optional>

class QAction;
class QLineEdit;
class QMenu;

// A tab widget whose titles are renamed in place. A double-click on an enabled tab lays a
// frameless editor over it; when the edit ends, whichever way, the editor's text becomes that
// tab's title. There is no cancel. All of the behaviour lives in one event filter watching the
// tab bar, the editor and the widget itself; the one editor is reused for every edit.
//
// From the keyboard, F2 renames the current tab. A tab's context menu (right button, the Menu key
// or Shift+F10 on the tab bar) offers Rename and Close; Close asks for the tab's closing as its
// close button does. An edit that ends with the focus still in the editor hands the focus to the
// current page, whose focus proxy (if any) picks the widget to receive it. Making another tab
// current, from the keyboard or by adding one, ends the edit first, as a press on another tab
// does.
//
// A close button takes one click of a double-click: the second, on whatever the closing brought
// under the pointer, is dropped.
class EditableTabWidget : public QTabWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EditableTabWidget)

public:
    explicit EditableTabWidget(QWidget *parent = nullptr);
    ~EditableTabWidget() override;

    // A tab's title exactly as the user typed it. The tab bar reads "&" as the mark of a
    // keyboard mnemonic, so every title goes in and comes out through these two: "&" shows as
    // itself and makes no shortcut. A title longer than a title may be is cut as the store's
    // rule has it (ProfileStore::boundedTitle), here and in the rename editor. Short titles are
    // drawn whole, with the tabs scrolling; a long one is elided in the middle where the bar
    // lacks room for it (see TitleTabBar), and the tab's tool tip shows it whole.
    QString tabTitle(int index) const;
    void setTabTitle(int index, const QString &title);
    // A line under the title in the tab's tool tip, which screen readers read with it as the
    // tab's description; it stays through renames and moves. An empty one removes it.
    void setTabNote(int index, const QString &note);

    // An entry of every tab's context menu, below Rename and Close. Chosen, it calls triggered
    // with the index of the tab the menu was opened for, if that tab is still there.
    void addTabMenuAction(const QString &text, const std::function<void(int)> &triggered);
    // An action of the tab set's owner that concerns no one tab (reopening a closed one), shown
    // in every tab's menu too.
    void addTabMenuAction(QAction *action);
    // Called with the tab's index whenever an edit in place gives a tab another title. (A
    // function rather than a signal: the class's meta-object has its one slot and nothing else.)
    void setRenamed(const std::function<void(int)> &renamed);

    // The key with which the owner closes the current tab, shown beside Close in the tab menu.
    void setCloseKey(const QKeySequence &key);

    bool eventFilter(QObject *watched, QEvent *event) override;

protected slots:
    void editFinished();

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    void editTab(int index);
    void updateToolTip(int index);
    void followTabMove(int from, int to);
    // Opens the editor on the tab at index unless an edit is open or the tab is disabled.
    void renameTab(int index);
    // The menu for the tab at index, at a point in the tab bar's coordinates.
    void showTabMenu(int index, QPoint at);
    // The menu of the current tab, at its middle, as the keyboard asks for it.
    void showCurrentTabMenu();
    bool isCloseButton(const QObject *object) const;
    // Whether a press or double-click in the tab bar is the second click of a double-click whose
    // first hit a close button: the tab it closed has made room for another under the pointer.
    bool secondClickAfterClose(const QEvent *event) const;

    QLineEdit *line_edit;
    QMenu *tab_menu = nullptr;
    QKeySequence close_key;
    // The owner's entries, put below Rename and Close when the menu is made.
    QList<QAction *> menu_actions;
    std::function<void(int)> renamed;
    // The page whose tab the open menu is for: found again by its page when an action is chosen.
    QPointer<QWidget> menu_page;
    // The tab being edited, kept current while tabs come, go and move; -1 when no edit is open.
    int edit_index;
    // The page of the tab being edited, to tell a switch to another tab from the index changes
    // that closing a tab before it makes.
    QPointer<QWidget> edit_page;
    // The last press on a close button: when and where (in global coordinates).
    std::optional<quint64> close_press_time;
    QPointF close_press_at;
};
