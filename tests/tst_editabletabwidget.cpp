/*
 * Drives an editable tab set inside a shown window and checks that titles can be edited in place,
 * that the typed text lands on the right tab, and that nothing else is renamed. showTabs() builds
 * the window and fills the shared pointers that the mouse, key and lookup helpers dereference, so
 * a test calls it first; mainWindowRenamesProfiles() points the same helpers at a main window
 * instead. Tests with a _data partner run once per row, fetching the row's columns by name.
 * cleanup() then drops the shared state, so no row sees the tabs of the one before.
 */
#include "editabletabwidget.h"
#include "keyboardnavigation.h"
#include "mainwindow.h"
#include "titletabbar.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QMenu>
#include <QMetaMethod>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

// The tab widget in a real window on a real X server, since most ways of ending an edit are
// focus changes. Mouse and key events go in through the window, as the system delivers them:
// to the widget under the pointer or with the focus, a double-click made of two clicks.
class TestEditableTabWidget : public QObject
{
    Q_OBJECT

public:
    // Ways to end an open edit, one for each case of the switch in editEnds(). All of them, Escape
    // included, are expected to commit what was typed.
    enum class End {
        Return,
        Enter,
        Escape,
        TabKey,
        ClickInPage,
        ClickOutside,
        OtherWindow,
        PressOtherTab,
        PressEmptyBarSpace,
        PressBesideBar,
        // The press lands on a bare part of the page. A plain QWidget ignores mouse presses, so Qt
        // hands the event on to the page's ancestors, where the tab set can see it.
        PressPassedOnByPage,
    };
    // What happens to the tab set while tab 1 of four is being edited. Some changes shift the
    // edited tab's index and some don't, so an edit tied to a number would go wrong in part of
    // them.
    enum class Change {
        CloseTabBefore,
        CloseTabAfter,
        DragEditedTabToEnd,
        MoveOtherTabAcross,
        InsertTabBefore,
        AddTabAfter,
    };

private slots:
    // Qt Test calls this slot by its name after each test function, and after each data row of
    // one.
    void cleanup();
    void metaObjectHasOneProtectedSlot();
    // Qt Test doesn't run a slot ending in _data as a test. It calls it to fill the table for the
    // slot of the same name without the suffix.
    void doubleClickOpensEditor_data();
    void doubleClickOpensEditor();
    void doubleClickOpensNothing_data();
    void doubleClickOpensNothing();
    void editEnds_data();
    void editEnds();
    void pressOnBorderKeepsEditing_data();
    void pressOnBorderKeepsEditing();
    void doubleClickOnAnotherTabMovesTheEdit();
    void pressesWithoutTabs();
    void secondEditFinishedChangesNothing();
    void editFollowsItsTab_data();
    void editFollowsItsTab();
    void closingTheEditedTabDropsTheEdit_data();
    void closingTheEditedTabDropsTheEdit();
    void mainWindowRenamesProfiles();
    void doubleClickOnCloseButtonClosesOneTab_data();
    void doubleClickOnCloseButtonClosesOneTab();
    void tabMenu_data();
    void tabMenu();
    void renameKeyWithoutTabs();
    void switchingTabsEndsTheEdit_data();
    void switchingTabsEndsTheEdit();

private:
    // configure runs once the tabs exist but before the window is shown, so it can address tabs by
    // index and the first layout already has its settings.
    void showTabs(const QStringList &titles,
                  const std::function<void(EditableTabWidget *)> &configure = {});
    QLineEdit *editor() const;
    void click(QWidget *widget, QPoint pos) const;
    void doubleClick(QWidget *widget, QPoint pos) const;
    // Moves the system's pointer, not only the one of the test's mouse events; whether it came.
    bool movePointer(QWidget *widget, QPoint pos) const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const;
    QStringList titles() const;

    // Owns the widgets below through Qt's parent-child tree, so resetting it deletes the tab set,
    // its pages and the outside line edit together.
    std::unique_ptr<QWidget> window;
    // Not owned here. It belongs to window, or in mainWindowRenamesProfiles() to a main window
    // local to that test.
    EditableTabWidget *tabs = nullptr;
    QLineEdit *outside = nullptr;
};

// Lets the enums travel through QVariant, which the addColumn() and QFETCH calls for them rely on.
// The macro has to stand at namespace scope, after the class is complete.
Q_DECLARE_METATYPE(TestEditableTabWidget::End)
Q_DECLARE_METATYPE(TestEditableTabWidget::Change)

static const QStringList threeTitles
        = {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

// A window with the tab set and a line edit beside it. Every page holds a line edit in its
// top-left corner and leaves the rest empty.
void TestEditableTabWidget::showTabs(const QStringList &titles,
                                     const std::function<void(EditableTabWidget *)> &configure)
{
    window = std::make_unique<QWidget>();
    window->resize(500, 300);
    tabs = new EditableTabWidget(window.get());
    // The tab set takes the left 400 of the window's 500 pixels, so the line edit at x 410 lies
    // beside it and a click there touches no part of the tab set.
    tabs->setGeometry(0, 0, 400, 300);
    outside = new QLineEdit(window.get());
    outside->setGeometry(410, 10, 80, 24);
    for (const QString &title : titles) {
        // Created without a parent; addTab() makes it a child of the tab set's inner stack, which
        // keeps its line edit out of reach of editor().
        auto *page = new QWidget;
        (new QLineEdit(page))->setGeometry(10, 10, 100, 24);
        tabs->addTab(page, title);
    }
    if (configure) {
        configure(tabs);
    }
    window->show();
    // Key events and focus changes need an active window, so the helper waits until the window
    // system has made this one active.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestEditableTabWidget::cleanup()
{
    // Deletes the children too, so the two raw pointers are cleared right after it. For a test
    // that used a main window, window is already null and just the pointers need clearing.
    window.reset();
    tabs = nullptr;
    outside = nullptr;
}

// Finds the title editor as the line edit that is a direct child of the tab set; those in the
// pages sit deeper and are skipped. It is returned hidden or not, and tests call it where no edit
// was ever opened, so it has to exist from the start and visibility tells whether an edit is on.
QLineEdit *TestEditableTabWidget::editor() const
{
    return tabs->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// Sends the click to the native window at the mapped point and lets Qt choose the receiver. If
// something covers the widget there, such as the editor over its tab, that gets the click instead.
void TestEditableTabWidget::click(QWidget *widget, QPoint pos) const
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, pos));
}

// The first of the two clicks is a full press and release of its own, so it may switch tabs, end
// an edit or close a tab before the second arrives. The point is mapped once, beforehand, so both
// land on the same spot even if the widget has gone.
void TestEditableTabWidget::doubleClick(QWidget *widget, QPoint pos) const
{
    QWidget *top = widget->window();
    QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, pos));
}

// The window system may apply the move later, so the position is polled for up to 20 seconds.
// False means that it never got there, and callers must check for that.
bool TestEditableTabWidget::movePointer(QWidget *widget, QPoint pos) const
{
    const QPoint global = widget->mapToGlobal(pos);
    QCursor::setPos(global);
    return QTest::qWaitFor([global] { return QCursor::pos() == global; }, 20000);
}

// Aimed at the focus window rather than at a widget, so the key reaches whatever holds the focus
// at that moment. An application window must be active.
void TestEditableTabWidget::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(QApplication::focusWindow(), key, modifiers);
}

QStringList TestEditableTabWidget::titles() const
{
    QStringList result;
    for (int i = 0; i < tabs->count(); ++i) {
        result << tabs->tabText(i);
    }
    return result;
}

// Pins the meta-object because other tests call editFinished() by name through invokeMethod(),
// which finds a protected slot too but fails if it is renamed or no longer a slot.
void TestEditableTabWidget::metaObjectHasOneProtectedSlot()
{
    const QMetaObject &meta = EditableTabWidget::staticMetaObject;
    QCOMPARE(meta.className(), "EditableTabWidget");
    QCOMPARE(meta.superClass(), &QTabWidget::staticMetaObject);
    // methodOffset() is the index of the first method that the class adds itself, so the
    // difference leaves out everything inherited from QTabWidget.
    QCOMPARE(meta.methodCount() - meta.methodOffset(), 1);
    const QMetaMethod slot = meta.method(meta.methodOffset());
    QCOMPARE(slot.methodSignature(), QByteArray("editFinished()"));
    QCOMPARE(slot.methodType(), QMetaMethod::Slot);
    QCOMPARE(slot.access(), QMetaMethod::Protected);
    QCOMPARE(meta.propertyCount() - meta.propertyOffset(), 0);
    QCOMPARE(meta.enumeratorCount() - meta.enumeratorOffset(), 0);
}

void TestEditableTabWidget::doubleClickOpensEditor_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QTabWidget::TabPosition>("position");
    QTest::addColumn<bool>("leftCorner");

    QTest::newRow("first tab") << 0 << QTabWidget::North << false;
    QTest::newRow("last tab") << 2 << QTabWidget::North << false;
    QTest::newRow("bar below the pages") << 1 << QTabWidget::South << false;
    QTest::newRow("bar beside the pages") << 1 << QTabWidget::West << false;
    // The corner widget pushes the bar to the right, so a position within the bar is no longer the
    // same position within the tab set. An editor placed without mapping between the two would be
    // off.
    QTest::newRow("bar moved by a left corner widget") << 1 << QTabWidget::North << true;
}

void TestEditableTabWidget::doubleClickOpensEditor()
{
    QFETCH(int, index);
    QFETCH(QTabWidget::TabPosition, position);
    QFETCH(bool, leftCorner);

    showTabs(threeTitles, [&](EditableTabWidget *tabs) {
        tabs->setTabPosition(position);
        if (leftCorner) {
            tabs->setCornerWidget(new QToolButton, Qt::TopLeftCorner);
        }
    });
    QTabBar *bar = tabs->tabBar();
    // Attached before the double-click, so that a signal sent during it is counted.
    QSignalSpy barDoubleClicks(bar, &QTabBar::tabBarDoubleClicked);
    const QRect tab = bar->tabRect(index);
    doubleClick(bar, tab.center());

    QLineEdit *edit = editor();
    QVERIFY(edit);
    QVERIFY(edit->isVisible());
    QVERIFY(!edit->hasFrame());
    // On screen, the editor covers its tab but for a 3-pixel border on every side.
    const QRect onScreen(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    // Screen coordinates make the two comparable although editor and bar have different parents. A
    // tab of 80 by 24 pixels at (100, 50) should have an editor of 74 by 18 at (103, 53).
    QCOMPARE(onScreen, QRect(bar->mapToGlobal(tab.topLeft()), tab.size()).adjusted(3, 3, -3, -3));
    QCOMPARE(edit->text(), threeTitles[index]);
    // The whole title is selected, so the first character typed replaces it.
    QCOMPARE(edit->selectedText(), threeTitles[index]);
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(tabs->currentIndex(), index);
    // A double-click that opens the editor is used up and isn't announced by the bar; one that
    // opens nothing is announced once, as doubleClickOpensNothing() checks.
    QCOMPARE(barDoubleClicks.count(), 0);
    QCOMPARE(titles(), threeTitles);
}

void TestEditableTabWidget::doubleClickOpensNothing_data()
{
    QTest::addColumn<bool>("onDisabledTab");

    QTest::newRow("disabled tab") << true;
    QTest::newRow("empty bar space") << false;
}

void TestEditableTabWidget::doubleClickOpensNothing()
{
    QFETCH(bool, onDisabledTab);

    // In document mode the tab bar spans the widget, leaving space beside the last tab.
    showTabs(threeTitles, [](EditableTabWidget *tabs) {
        tabs->setDocumentMode(true);
        tabs->setTabEnabled(1, false);
    });
    QTabBar *bar = tabs->tabBar();
    const QPoint pos = onDisabledTab ? bar->tabRect(1).center()
                                     : QPoint(bar->width() - 10, bar->height() / 2);
    // Makes sure that the point is what the row says before the double-click: tabAt() gives -1
    // where there is no tab.
    QCOMPARE(bar->tabAt(pos), onDisabledTab ? 1 : -1);
    QSignalSpy barDoubleClicks(bar, &QTabBar::tabBarDoubleClicked);
    doubleClick(bar, pos);

    QVERIFY(!editor()->isVisible());
    // The editor didn't want this double-click, so code listening to the bar's signal must still
    // hear of it, and just once.
    QCOMPARE(barDoubleClicks.count(), 1);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(titles(), threeTitles);
}

void TestEditableTabWidget::editEnds_data()
{
    QTest::addColumn<End>("end");
    QTest::addColumn<QString>("typed");
    // The tab expected to be current afterwards. The edit is on tab 1 throughout, so the value
    // differs just where ending the edit means pressing tab 2.
    QTest::addColumn<int>("current");

    const QString renamed = QStringLiteral("Renamed");
    // A null string marks the rows that type nothing. editEnds() asks isNull() and not isEmpty(),
    // so that clearing a title and leaving it alone remain different cases.
    const QString untouched;
    QTest::newRow("Return") << End::Return << renamed << 1;
    QTest::newRow("Return, text cleared") << End::Return << QString(QLatin1String("")) << 1;
    QTest::newRow("Return, text untouched") << End::Return << untouched << 1;
    QTest::newRow("Enter") << End::Enter << renamed << 1;
    QTest::newRow("Escape keeps the text") << End::Escape << renamed << 1;
    QTest::newRow("Escape, text untouched") << End::Escape << untouched << 1;
    QTest::newRow("Tab key") << End::TabKey << renamed << 1;
    QTest::newRow("Tab key, text untouched") << End::TabKey << untouched << 1;
    QTest::newRow("click in the page") << End::ClickInPage << renamed << 1;
    QTest::newRow("click outside the tab set") << End::ClickOutside << renamed << 1;
    QTest::newRow("click outside, text untouched") << End::ClickOutside << untouched << 1;
    QTest::newRow("another window") << End::OtherWindow << renamed << 1;
    QTest::newRow("another window, text untouched") << End::OtherWindow << untouched << 1;
    QTest::newRow("press on another tab") << End::PressOtherTab << renamed << 2;
    QTest::newRow("press on empty bar space") << End::PressEmptyBarSpace << renamed << 1;
    QTest::newRow("press beside the tab bar") << End::PressBesideBar << renamed << 1;
    QTest::newRow("press the page passes on") << End::PressPassedOnByPage << renamed << 1;
}

void TestEditableTabWidget::editEnds()
{
    QFETCH(End, end);
    QFETCH(QString, typed);
    QFETCH(int, current);

    showTabs(threeTitles, [&](EditableTabWidget *tabs) {
        // Document mode stretches the bar to give it empty space past the last tab. The other rows
        // leave it off; the press beside the bar needs a bar that ends short of the tab set's
        // edge.
        tabs->setDocumentMode(end == End::PressEmptyBarSpace);
    });
    QTabBar *bar = tabs->tabBar();
    // Kept to check at the end that ending the edit has neither replaced nor reordered a page.
    QList<QWidget *> pages;
    for (int i = 0; i < tabs->count(); ++i) {
        pages << tabs->widget(i);
    }

    // The editor reports a focus loss only if its text was set or changed since its last report.
    // A first edit ended without typing leaves it holding the title it has reported, so the edit
    // under test must still end every way, typed into or not.
    doubleClick(bar, bar->tabRect(1).center());
    key(Qt::Key_Return);
    QVERIFY(!editor()->isVisible());

    doubleClick(bar, bar->tabRect(1).center());
    QLineEdit *edit = editor();
    QVERIFY(edit->isVisible());
    QCOMPARE(QApplication::focusWidget(), edit);
    if (!typed.isNull()) {
        // The whole title is selected, so one Backspace empties the editor. If typed is empty the
        // next line adds nothing, and the edit ends with a cleared title.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, typed);
    }

    // Declared outside the switch so that the second window stays open, and active, until the
    // checks below have run.
    std::unique_ptr<QWidget> other;
    switch (end) {
    case End::Return:
        key(Qt::Key_Return);
        break;
    case End::Enter:
        // Qt tells the numeric keypad's Enter from the main Return key, so both need handling and
        // each has its own row.
        key(Qt::Key_Enter, Qt::KeypadModifier);
        break;
    case End::Escape:
        key(Qt::Key_Escape);
        break;
    case End::TabKey:
        key(Qt::Key_Tab);
        break;
    case End::ClickInPage:
        // The page's line edit takes the focus on a click, so this edit ends through a focus
        // change, as does the click outside.
        click(pages[1]->findChild<QLineEdit *>(), QPoint(5, 5));
        break;
    case End::ClickOutside:
        click(outside, QPoint(5, 5));
        break;
    case End::OtherWindow:
        other = std::make_unique<QWidget>();
        other->setGeometry(600, 400, 100, 100);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other.get()));
        break;
    case End::PressOtherTab:
        click(bar, bar->tabRect(2).center());
        break;
    case End::PressEmptyBarSpace: {
        const QPoint pos(bar->width() - 10, bar->height() / 2);
        QCOMPARE(bar->tabAt(pos), -1);
        click(bar, pos);
        break;
    }
    case End::PressBesideBar: {
        // The bar's geometry is in the tab set's coordinates, as childAt() expects. The null child
        // confirms that the press goes to the tab set itself, which is not the bar and need not
        // take the focus.
        const QPoint pos(bar->geometry().right() + 20, bar->geometry().center().y());
        QCOMPARE(tabs->childAt(pos), nullptr);
        click(tabs, pos);
        break;
    }
    case End::PressPassedOnByPage: {
        // Ten pixels in from the bottom right corner, well clear of the line edit at the top left,
        // so the page itself is pressed.
        const QPoint pos(pages[1]->width() - 10, pages[1]->height() - 10);
        QCOMPARE(pages[1]->childAt(pos), nullptr);
        click(pages[1], pos);
        break;
    }
    }

    // Polled, because losing the focus to another window can reach the editor some time after the
    // event that caused it.
    QTRY_VERIFY(!edit->isVisible());
    QStringList expected = threeTitles;
    if (!typed.isNull()) {
        expected[1] = typed;
    }
    QCOMPARE(titles(), expected);
    QCOMPARE(tabs->currentIndex(), current);
    for (int i = 0; i < pages.size(); ++i) {
        QCOMPARE(tabs->widget(i), pages[i]);
    }
    // Two edits have been opened by now, so a count of one shows that the editor is reused rather
    // than created anew each time.
    QCOMPARE(tabs->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // The edit is over, not just out of sight: a late commit finds nothing to write.
    tabs->setTabText(1, QStringLiteral("Set later"));
    // Calls the protected slot by name. invokeMethod() returns false if there is no such slot,
    // which would otherwise look like a commit that changed nothing.
    QVERIFY(QMetaObject::invokeMethod(tabs, "editFinished"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Set later"));
}

void TestEditableTabWidget::pressOnBorderKeepsEditing_data()
{
    QTest::addColumn<QPoint>("offset");

    // Which edge of the tab to press, 1 pixel inside it: -1 or 1 on an axis picks the left or top
    // and the right or bottom edge, 0 stays at the tab's centre.
    QTest::newRow("top") << QPoint(0, -1);
    QTest::newRow("bottom") << QPoint(0, 1);
    QTest::newRow("left") << QPoint(-1, 0);
    QTest::newRow("right") << QPoint(1, 0);
}

void TestEditableTabWidget::pressOnBorderKeepsEditing()
{
    QFETCH(QPoint, offset);

    showTabs(threeTitles);
    QTabBar *bar = tabs->tabBar();
    const QRect tab = bar->tabRect(1);
    doubleClick(bar, tab.center());
    QTest::keyClicks(editor(), QStringLiteral("Half typed"));

    // For a tab spanning x 80 to 159 the editor covers 83 to 156. The left row presses x 81 and
    // the right row x 158, both on the strip left free.
    QPoint pos = tab.center();
    if (offset.x() != 0) {
        pos.setX(offset.x() < 0 ? tab.left() + 1 : tab.right() - 1);
    }
    if (offset.y() != 0) {
        pos.setY(offset.y() < 0 ? tab.top() + 1 : tab.bottom() - 1);
    }
    // Confirms that the bar and not the editor is at this point; otherwise the click would go to
    // the editor and prove nothing about the border.
    QCOMPARE(window->childAt(bar->mapTo(window.get(), pos)), bar);
    click(bar, pos);

    QVERIFY(editor()->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor());
    QCOMPARE(editor()->text(), QStringLiteral("Half typed"));
    QCOMPARE(titles(), threeTitles);
    QCOMPARE(tabs->currentIndex(), 1);

    // Committing now shows that the edit was still tied to tab 1 and not merely still visible.
    key(Qt::Key_Return);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Half typed"));
}

void TestEditableTabWidget::doubleClickOnAnotherTabMovesTheEdit()
{
    showTabs(threeTitles);
    QTabBar *bar = tabs->tabBar();
    doubleClick(bar, bar->tabRect(0).center());
    QLineEdit *edit = editor();
    QTest::keyClicks(edit, QStringLiteral("First"));

    // The first click presses another tab, which ends the running edit and commits "First"; the
    // second then opens the same editor on tab 2 with that tab's title.
    doubleClick(bar, bar->tabRect(2).center());
    QCOMPARE(titles(), QStringList({"First", "Beta", "Gamma"}));
    QCOMPARE(editor(), edit);
    QVERIFY(edit->isVisible());
    QCOMPARE(edit->selectedText(), QStringLiteral("Gamma"));
    QCOMPARE(tabs->currentIndex(), 2);

    QTest::keyClicks(edit, QStringLiteral("Third"));
    key(Qt::Key_Return);
    QCOMPARE(titles(), QStringList({"First", "Beta", "Third"}));
}

void TestEditableTabWidget::pressesWithoutTabs()
{
    showTabs({});
    QTabBar *bar = tabs->tabBar();
    for (const QPoint pos : {QPoint(0, 0), QPoint(5, 5)}) {
        // Sent straight to the bar instead of through the window, so the events arrive whatever
        // size a bar without tabs has.
        QTest::mouseClick(bar, Qt::LeftButton, {}, pos);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, pos);
        // A release with no press before it, which the bar must also take with no tab to look up.
        QTest::mouseRelease(bar, Qt::LeftButton, {}, pos);
    }
    click(tabs, QPoint(200, 150));

    QVERIFY(!editor()->isVisible());
    QCOMPARE(tabs->count(), 0);
    QCOMPARE(tabs->currentIndex(), -1);
}

void TestEditableTabWidget::secondEditFinishedChangesNothing()
{
    showTabs(threeTitles);
    QTabBar *bar = tabs->tabBar();
    doubleClick(bar, bar->tabRect(1).center());
    QLineEdit *edit = editor();
    QTest::keyClicks(edit, QStringLiteral("Renamed"));
    key(Qt::Key_Return);
    QCOMPARE(tabs->tabText(1), QStringLiteral("Renamed"));

    // A title that differs from the typed one, so a commit that still counted tab 1 as being
    // edited would show by overwriting it.
    tabs->setTabText(1, QStringLiteral("Renamed again"));
    QVERIFY(QMetaObject::invokeMethod(tabs, "editFinished"));
    // The same late commit by the other route, through the signal that the editor sends when it is
    // done.
    emit edit->editingFinished();

    QVERIFY(!edit->isVisible());
    QCOMPARE(titles(), QStringList({"Alpha", "Renamed again", "Gamma"}));
}

void TestEditableTabWidget::editFollowsItsTab_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("longTitles");

    QTest::newRow("close a tab before it") << Change::CloseTabBefore << false;
    QTest::newRow("close a tab after it") << Change::CloseTabAfter << false;
    QTest::newRow("drag the edited tab to the end") << Change::DragEditedTabToEnd << false;
    QTest::newRow("move another tab across it") << Change::MoveOtherTabAcross << false;
    QTest::newRow("insert a tab before it") << Change::InsertTabBefore << false;
    QTest::newRow("add a tab after it") << Change::AddTabAfter << false;
    // Titles that the tab bar keeps beside the toolkit's tabs.
    QTest::newRow("long titles, close a tab before it") << Change::CloseTabBefore << true;
    QTest::newRow("long titles, move another tab across it") << Change::MoveOtherTabAcross << true;
    QTest::newRow("long titles, insert a tab before it") << Change::InsertTabBefore << true;
    QTest::newRow("long titles, add a tab after it") << Change::AddTabAfter << true;
}

// While the editor is open the tab set changes under it; the typed title must still go to the
// tab being edited and to no other, and every other title, a long one too, stays with its tab:
// read back, named for assistive technology and drawn.
void TestEditableTabWidget::editFollowsItsTab()
{
    QFETCH(Change, change);
    QFETCH(bool, longTitles);

    // Four tabs with the edit on index 1 leave one to close before it, one to close after it, and
    // index 3 to move across it.
    const QStringList fourTitles = threeTitles + QStringList({"Delta"});
    showTabs(fourTitles, [this](EditableTabWidget *tabs) {
        tabs->setMovable(true);
        tabs->setTabsClosable(true);
        connect(tabs, &QTabWidget::tabCloseRequested, this, [tabs](int index) {
            // tabCloseRequested only asks, so the handler does the closing. The page is fetched
            // first, since after removeTab() the index means another tab, and it is deleted by
            // hand because removeTab() leaves it alive.
            QWidget *page = tabs->widget(index);
            tabs->removeTab(index);
            delete page;
        });
    });
    QTabBar *bar = tabs->tabBar();
    // Keyed by page rather than by index, since the indexes shift during the test while a page
    // stays with its title.
    QHash<QWidget *, QString> expected;
    for (int i = 0; i < tabs->count(); ++i) {
        if (longTitles) {
            // Adds 30 times 7 characters, so "Alpha" grows from 5 to 215. The ampersand would mark
            // a shortcut in an ordinary tab label, so it also shows that titles come back
            // unaltered.
            tabs->setTabTitle(i, tabs->tabTitle(i) + QStringLiteral(" & Co, ").repeated(30));
        }
        expected.insert(tabs->widget(i), tabs->tabTitle(i));
    }
    QWidget *edited = tabs->widget(1);
    expected[edited] = QStringLiteral("Renamed");

    doubleClick(bar, bar->tabRect(1).center());
    QTest::keyClicks(editor(), QStringLiteral("Renamed"));

    // The style decides which side the close button is on, and tabButton() gives null for a side
    // without one.
    const auto closeButton = [bar](int index) {
        QWidget *button = bar->tabButton(index, QTabBar::RightSide);
        return button ? button : bar->tabButton(index, QTabBar::LeftSide);
    };
    switch (change) {
    case Change::CloseTabBefore:
    case Change::CloseTabAfter: {
        const int index = change == Change::CloseTabBefore ? 0 : 2;
        expected.remove(tabs->widget(index));
        QWidget *button = closeButton(index);
        QVERIFY(button);
        click(button, button->rect().center());
        QCOMPARE(tabs->count(), 3);
        break;
    }
    case Change::DragEditedTabToEnd: {
        // Grab the tab by its border, the only part of it the editor leaves uncovered.
        const QRect tab = bar->tabRect(1);
        QWidget *top = window.get();
        QPoint pos = bar->mapTo(top, QPoint(tab.left() + 1, tab.center().y()));
        QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, pos);
        const QPoint end = bar->mapTo(top, QPoint(bar->width() - 2, tab.center().y()));
        // Moves in steps of at most 10 pixels, as a hand would, so the bar sees a drag passing its
        // neighbours. From x 81 to 398 it stops at 91, 101 and so on to 391, and qMin() cuts the
        // last step to 398.
        while (pos.x() < end.x()) {
            pos.setX(qMin(pos.x() + 10, end.x()));
            QTest::mouseMove(top->windowHandle(), pos);
        }
        QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, pos);
        QTRY_COMPARE(tabs->indexOf(edited), 3);
        break;
    }
    case Change::MoveOtherTabAcross:
        // Takes the last tab to the front, which pushes the edited one from index 1 to 2 without
        // touching it.
        bar->moveTab(3, 0);
        QCOMPARE(tabs->indexOf(edited), 2);
        break;
    case Change::InsertTabBefore: {
        auto *page = new QWidget;
        tabs->insertTab(0, page, QStringLiteral("Inserted"));
        expected.insert(page, QStringLiteral("Inserted"));
        break;
    }
    case Change::AddTabAfter: {
        auto *page = new QWidget;
        tabs->addTab(page, QStringLiteral("Added"));
        expected.insert(page, QStringLiteral("Added"));
        break;
    }
    }

    // The change itself must not end the edit or take the focus, or the Return below would go
    // elsewhere.
    QVERIFY(editor()->isVisible());
    QCOMPARE(QApplication::focusWidget(), editor());
    key(Qt::Key_Return);

    QVERIFY(!editor()->isVisible());
    QCOMPARE(tabs->count(), expected.size());
    QAccessibleInterface *tabList = QAccessible::queryAccessibleInterface(bar);
    for (int i = 0; i < tabs->count(); ++i) {
        const QString title = expected.value(tabs->widget(i));
        QCOMPARE(tabs->tabTitle(i), title);
        // Child i of the accessible tab bar stands for tab i, so a title left behind by a move
        // would be read out for the wrong tab here.
        QCOMPARE(tabList->child(i)->text(QAccessible::Name), title);
        // The cast relies on the tab set having a TitleTabBar as its bar; drawnText() isn't part
        // of QTabBar.
        const QString drawn = static_cast<TitleTabBar *>(bar)->drawnText(i);
        // Compares just the first character, which holds even where a long title is drawn cut
        // short.
        QVERIFY2(drawn.startsWith(title.front()), qPrintable(drawn));
    }
}

void TestEditableTabWidget::closingTheEditedTabDropsTheEdit_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("index");

    QTest::newRow("middle of three") << threeTitles << 1;
    QTest::newRow("the only tab") << QStringList({"Alpha"}) << 0;
}

void TestEditableTabWidget::closingTheEditedTabDropsTheEdit()
{
    QFETCH(QStringList, before);
    QFETCH(int, index);

    showTabs(before);
    QTabBar *bar = tabs->tabBar();
    doubleClick(bar, bar->tabRect(index).center());
    QLineEdit *edit = editor();
    QTest::keyClicks(edit, QStringLiteral("Lost"));

    // QPointer turns null if the page is deleted by someone else, which makes the delete below
    // harmless in that case.
    QPointer<QWidget> page = tabs->widget(index);
    tabs->removeTab(index);
    delete page;
    QStringList after = before;
    after.removeAt(index);

    QVERIFY(!edit->isVisible());
    QCOMPARE(titles(), after);

    // Whatever would have ended the edit now finds none.
    QVERIFY(QMetaObject::invokeMethod(tabs, "editFinished"));
    emit edit->editingFinished();
    // A press in the page's corner, passed on to the tab set, or one on the tab set itself when no
    // tab is left.
    click(tabs, QPoint(tabs->width() - 10, tabs->height() - 10));
    QCOMPARE(titles(), after);
    // The abandoned text is still in the hidden editor, so the titles stayed right because no tab
    // was being edited, not because there was nothing to write.
    QCOMPARE(edit->text(), QStringLiteral("Lost"));

    if (!after.isEmpty()) {
        doubleClick(bar, bar->tabRect(0).center());
        // A new edit must load the title of its own tab and not offer the text left from the
        // dropped one.
        QCOMPARE(edit->text(), after[0]);
        QTest::keyClicks(edit, QStringLiteral("Kept"));
        key(Qt::Key_Return);
        after[0] = QStringLiteral("Kept");
        QCOMPARE(titles(), after);
    }
}

// The main window's tab set is the editable one: profiles are renamed in place, and closing
// another profile with its close button in mid-edit leaves the edit on its own profile.
void TestEditableTabWidget::mainWindowRenamesProfiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Settings go to a file in a temporary directory, so the test neither reads nor changes those
    // of the user. They are declared before the main window, and so outlive it.
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow mainWindow(&settings);
    auto *newButton
            = qobject_cast<QToolButton *>(mainWindow.tabs->cornerWidget(Qt::TopRightCorner));
    // Each click adds a profile. With the one present at the start that makes three, which the
    // index 2 below relies on.
    newButton->click();
    newButton->click();
    // Lets editor() and titles() work on the main window's tab set.
    tabs = mainWindow.tabs;
    tabs->setTabText(0, QStringLiteral("First"));
    tabs->setTabText(2, QStringLiteral("Third"));
    mainWindow.show();
    mainWindow.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));

    QTabBar *bar = tabs->tabBar();
    doubleClick(bar, bar->tabRect(1).center());
    QVERIFY(editor()->isVisible());
    QTest::keyClicks(editor(), QStringLiteral("Second"));
    QWidget *button = bar->tabButton(0, QTabBar::RightSide);
    if (!button) {
        button = bar->tabButton(0, QTabBar::LeftSide);
    }
    // Closes tab 0, so the edited tab moves from index 1 to 0 while its title is still being
    // typed.
    click(button, button->rect().center());
    QCOMPARE(tabs->count(), 2);
    // The commit must follow the tab to index 0. Written to the old index 1, it would have renamed
    // "Third".
    key(Qt::Key_Return);

    QCOMPARE(titles(), QStringList({"Second", "Third"}));
}

void TestEditableTabWidget::doubleClickOnCloseButtonClosesOneTab_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<bool>("documentMode");
    // Equal titles give tabs of equal width, so once the first tab is gone the next one's close
    // button lies where the first one's was.
    QTest::newRow("the next tab's close button comes under the pointer")
            << QStringList({"Same", "Same", "Same"}) << false;
    QTest::newRow("the next tab's title comes under the pointer")
            << QStringList({"Alpha", "A much longer title", "Gamma"}) << false;
    QTest::newRow("tabs spread over the bar") << threeTitles << true;
}

// The first click of a double-click on a close button closes its tab; the second, wherever the
// tabs that moved up put it, neither closes another nor renames one, and the other tabs keep
// their sizes until the pointer leaves the bar.
void TestEditableTabWidget::doubleClickOnCloseButtonClosesOneTab()
{
    QFETCH(QStringList, before);
    QFETCH(bool, documentMode);
    showTabs(before, [documentMode](EditableTabWidget *widget) {
        widget->setTabsClosable(true);
        // In document mode the bar spans the widget; expanding, its tabs share that width out.
        widget->setDocumentMode(documentMode);
        widget->tabBar()->setExpanding(documentMode);
        connect(widget, &QTabWidget::tabCloseRequested, widget, [widget](int index) {
            QWidget *page = widget->widget(index);
            widget->removeTab(index);
            delete page;
        });
    });
    QTabBar *bar = tabs->tabBar();
    // Taken before the closing, since this tab then becomes tab 0 and is compared with the size it
    // had.
    const QSize secondSize = bar->tabRect(1).size();
    QWidget *button = bar->tabButton(0, QTabBar::RightSide);
    if (!button) {
        button = bar->tabButton(0, QTabBar::LeftSide);
    }
    QVERIFY(button);
    // The closed tab's button goes from under the pointer, and the toolkit then finds what lies
    // under the system's own pointer to tell who the pointer left: that pointer has to be where
    // the test's clicks are.
    QVERIFY(movePointer(button, button->rect().center()));
    doubleClick(button, button->rect().center());

    QStringList after = before;
    after.removeFirst();
    QCOMPARE(titles(), after);
    QVERIFY(!editor()->isVisible());
    QCOMPARE(bar->tabRect(0).size(), secondSize);

    QVERIFY(movePointer(outside, outside->rect().center()));
    // The system's pointer alone may not tell the window, so the move is also sent as a mouse
    // event, and the wait goes on until the bar no longer counts as under the mouse.
    QTest::mouseMove(window->windowHandle(), outside->geometry().center());
    QTRY_VERIFY(!bar->underMouse());
    // Once the pointer has left, the tabs share the bar out again: of 400 pixels, three like tabs
    // had about 133 each and the two left get about 200. Without expanding there is no spare width
    // to share, so nothing is checked.
    if (documentMode) {
        QTRY_VERIFY(bar->tabRect(0).width() > secondSize.width());
    }
    // A click on its own closes the next tab again.
    button = bar->tabButton(0, QTabBar::RightSide) ? bar->tabButton(0, QTabBar::RightSide)
                                                   : bar->tabButton(0, QTabBar::LeftSide);
    // Shows that the hold on clicks after a closing is temporary: a fresh click closes a tab as
    // usual.
    click(button, button->rect().center());
    after.removeFirst();
    QCOMPARE(titles(), after);
}

void TestEditableTabWidget::tabMenu_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("tabEnabled");
    QTest::addColumn<bool>("closable");
    // The index that the close request must carry, or -1 where none may be sent.
    QTest::addColumn<int>("closeRequested");
    QTest::newRow("Rename on the current tab") << 0 << "&Rename" << true << true << -1;
    QTest::newRow("Rename on another tab") << 2 << "&Rename" << true << false << -1;
    QTest::newRow("Close on another tab") << 1 << "&Close" << true << true << 1;
    QTest::newRow("Close on a disabled tab") << 1 << "&Close" << false << true << 1;
    // Close is triggered here although its entry is disabled, and still no request may follow.
    QTest::newRow("no Close where tabs cannot be closed") << 1 << "&Close" << true << false << -1;
}

// A right-click on a tab opens its menu; Rename opens the editor on that tab, Close asks for that
// tab's closing as its close button does. A disabled tab cannot be renamed, and where tabs have no
// close buttons the menu closes none either.
void TestEditableTabWidget::tabMenu()
{
    QFETCH(int, tab);
    QFETCH(QString, action);
    QFETCH(bool, tabEnabled);
    QFETCH(bool, closable);
    QFETCH(int, closeRequested);
    showTabs(threeTitles, [&](EditableTabWidget *widget) {
        widget->setTabEnabled(tab, tabEnabled);
        widget->setTabsClosable(closable);
        widget->setCloseKey(QKeySequence(Qt::CTRL | Qt::Key_W));
    });
    QSignalSpy closes(tabs, &QTabWidget::tabCloseRequested);
    QTabBar *bar = tabs->tabBar();
    QWidget *top = bar->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {},
                      bar->mapTo(top, bar->tabRect(tab).center()));
    // Looked up straight after the click returns, so the menu has to open without blocking until
    // it is closed.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList texts;
    for (const QAction *entry : menu->actions()) {
        texts << entry->text();
    }
    QCOMPARE(texts, QStringList({QStringLiteral("&Rename"), QStringLiteral("&Close")}));
    // The keys beside the entries: F2 always, the owner's key for closing where it has one.
    QCOMPARE(menu->actions().at(0)->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(menu->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QCOMPARE(menu->actions().at(0)->isEnabled(), tabEnabled);
    QCOMPARE(menu->actions().at(1)->isEnabled(), closable);
    // The comparison of the entries above guarantees that the text is found; indexOf() would
    // otherwise give -1, which at() doesn't accept.
    QAction *chosen = menu->actions().at(texts.indexOf(action));
    // The popup is closed first, so that the editor opened by Rename can have the input. The
    // action is used after this, so it must outlive the closing of its menu.
    menu->close();
    chosen->trigger();

    QCOMPARE(titles(), threeTitles);
    QCOMPARE(closes.count(), closeRequested == -1 ? 0 : 1);
    if (closeRequested != -1) {
        // The first signal recorded, and its first argument: the index of the tab to close.
        QCOMPARE(closes.constFirst().constFirst().toInt(), closeRequested);
    } else if (action == QLatin1String("&Rename")) {
        QVERIFY(editor()->isVisible());
        QCOMPARE(editor()->text(), threeTitles.at(tab));
        // The editor is a child of the tab set, so the tab's centre is mapped from the bar to
        // compare the two.
        QCOMPARE(editor()->geometry().center(), bar->mapTo(tabs, bar->tabRect(tab).center()));
    }
}

void TestEditableTabWidget::renameKeyWithoutTabs()
{
    showTabs({});
    // There is no page to hold the focus, so the tab set takes it and receives the key itself.
    tabs->setFocus();
    QTRY_VERIFY(tabs->hasFocus());
    key(Qt::Key_F2);
    QVERIFY(!editor()->isVisible());
}

void TestEditableTabWidget::switchingTabsEndsTheEdit_data()
{
    // Zero stands for no key: the test then calls setCurrentIndex() with the current column. Every
    // row starts from tab 1, so 2 means the next tab and 0 the one before.
    QTest::addColumn<int>("switchKey");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("current");
    QTest::newRow("Ctrl+Page Down")
            << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier) << 2;
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier)
                              << 2;
    QTest::newRow("Ctrl+Page Up") << int(Qt::Key_PageUp)
                                  << Qt::KeyboardModifiers(Qt::ControlModifier) << 0;
    QTest::newRow("Ctrl+Shift+Tab")
            << int(Qt::Key_Backtab)
            << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << 0;
    QTest::newRow("made current by the program") << 0 << Qt::KeyboardModifiers() << 0;
}

// F2 on the middle tab, a title typed, another tab made current, more typed, Return: the title
// typed before the switch is the middle tab's, and what follows renames nothing. The keys are
// the window's, as in the program.
void TestEditableTabWidget::switchingTabsEndsTheEdit()
{
    QFETCH(int, switchKey);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, current);
    showTabs(threeTitles);
    // Brings the window's tab-switching keys into play. It takes the window and the tab set, so it
    // can't be created before showTabs().
    new KeyboardNavigation(window.get(), tabs, {});
    tabs->setCurrentIndex(1);
    tabs->currentWidget()->setFocus();
    key(Qt::Key_F2);
    QVERIFY(editor()->isVisible());
    QTest::keyClicks(editor(), QStringLiteral("Renamed"));
    if (switchKey != 0) {
        key(Qt::Key(switchKey), modifiers);
    } else {
        tabs->setCurrentIndex(current);
    }
    QCOMPARE(tabs->currentIndex(), current);
    QVERIFY(!editor()->isVisible());
    // Hiding the editor isn't enough: if it kept the focus, the keys sent next would still go into
    // it.
    QVERIFY(QApplication::focusWidget() != editor());
    // Goes to whatever has the focus after the switch, so there must be such a widget. If the edit
    // were still on, this and the Return would change a title.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" more"));
    key(Qt::Key_Return);
    QCOMPARE(titles(), QStringList({"Alpha", "Renamed", "Gamma"}));
}

// Creates the application object that widgets need and runs the tests. The include after it brings
// in the moc output, needed here because the Q_OBJECT class is defined in a source file and not in
// a header.
QTEST_MAIN(TestEditableTabWidget)
#include "tst_editabletabwidget.moc"
