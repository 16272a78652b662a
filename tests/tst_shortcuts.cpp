/*
 * Presses keys in a shown and active main window and checks what they do to its tabs, its profile
 * count and the focus. init() names a settings file for the test or row; the test builds a window
 * on it, showActive() waits until it can take keys, focusTarget() finds the widget to start from
 * and press() sends a key from within the process. keysReach() has xdotool type into the X server
 * instead, and focusName() turns the place the focus ended in back into the words of its table.
 * The order matters: a window that is not active has no focus widget.
 */
#include "mainwindow.h"
#include "profilelistpopup.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// The keyboard of the main window, pressed on a real, active window: the keys go through the
// window system's path, so the shortcut map and the focused widget see them as they would a
// person's. Keys that the X11 plugin treats apart (the Menu key, which it turns into a context
// menu request) are typed into the X server with xdotool.
class TestShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newAndCloseFromEveryFocus_data();
    void newAndCloseFromEveryFocus();
    void closeKeepsTheOtherProfiles();
    void closingTheLastProfileReplacesIt();
    void switchTabs_data();
    void switchTabs();
    void pageKeysStayWithTheDateEditor();
    void keysReach_data();
    void keysReach();
    void controlQClosesTheWindow();
    void scrollArrowsAreNoTabStops();

private:
    void press(MainWindow &window, int key, Qt::KeyboardModifiers modifiers);
    void showActive(MainWindow &window);
    QWidget *focusTarget(MainWindow &window, const QString &name);
    // What a row names the widget with the focus, or the pop-up open in front of the window.
    QString focusName(MainWindow &window);

    // One folder for the whole run, removed together with the test object.
    QTemporaryDir dir;
    QString fileName;
};

// QTest calls this before each test and before each row of a table, and leaves the test out if a
// check fails here. The file's name joins the two, as in "switchTabsCtrl+Tab in the end date
// editor.ini", so a row does not start with the tabs that another one saved. A test without rows
// has a null tag, which adds nothing to the name.
void TestShortcuts::init()
{
    QVERIFY(dir.isValid());
    fileName
            = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                           + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
}

void TestShortcuts::press(MainWindow &window, int key, Qt::KeyboardModifiers modifiers)
{
    // Sent to the native window and not to a widget, so that shortcuts get the key before the
    // focused widget does. windowHandle() is null until the window has been created, which is why
    // showActive() comes first.
    QTest::keyClick(window.windowHandle(), Qt::Key(key), modifiers);
}

void TestShortcuts::showActive(MainWindow &window)
{
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() names a widget of the active window, so the focus checks in the
    // tests rely on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The widget of the current page, or the tab bar, that a row of a table puts the focus in.
QWidget *TestShortcuts::focusTarget(MainWindow &window, const QString &name)
{
    if (name == QLatin1String("tab bar")) {
        return window.tabs->tabBar();
    }
    // Looked up on each call, because Ctrl+T, Ctrl+W and a switch of tabs change the current page.
    // A widget found earlier may belong to a page that is hidden or gone.
    auto *page = static_cast<TavrinWidget *>(window.tabs->currentWidget());
    if (name == QLatin1String("initial date")) {
        return page->initial_date_edit;
    }
    if (name == QLatin1String("end date")) {
        return page->end_date_edit;
    }
    // "report" ends here, and so does a name that none of the tests above knows.
    return page->output;
}

static void addFocusColumn()
{
    // Values are put into a row in the order of the columns, so this is called before the other
    // columns are added.
    QTest::addColumn<QString>("focus");
}

void TestShortcuts::newAndCloseFromEveryFocus_data()
{
    addFocusColumn();
    for (const char *focus : {"initial date", "end date", "report", "tab bar"}) {
        QTest::newRow(focus) << QString::fromLatin1(focus);
    }
}

// Ctrl+T adds a current "New profile" tab as the "New" button does, and Ctrl+W closes the
// current tab as its close button does, wherever the focus is.
void TestShortcuts::newAndCloseFromEveryFocus()
{
    QFETCH(QString, focus);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    // A QPointer becomes null when its object is deleted, which tells a page that was destroyed
    // from one that was merely taken out of the tabs.
    QPointer<QWidget> first = window.tabs->widget(0);

    QWidget *target = focusTarget(window, focus);
    target->setFocus();
    // Tried again until the focus has arrived; a key sent earlier might reach another widget.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    press(window, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.tabs->currentIndex(), 1);
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("New profile"));
    QVERIFY(qobject_cast<TavrinWidget *>(window.tabs->widget(1)));
    // The page the window opened with and the one just added.
    QCOMPARE(window.profileCount(), 2);

    QPointer<QWidget> added = window.tabs->widget(1);
    // The new page is current now, so the same name stands for another widget, except for the tab
    // bar, which the pages share.
    target = focusTarget(window, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    press(window, Qt::Key_W, Qt::ControlModifier);
    // Checked without a retry: the page has to be gone by the time the key press returns.
    QVERIFY(added.isNull());
    QCOMPARE(window.tabs->count(), 1);
    QCOMPARE(window.tabs->widget(0), first.data());
    // Still 2 with one tab left, because closing a tab does not lower this count.
    QCOMPARE(window.profileCount(), 2);
}

void TestShortcuts::closeKeepsTheOtherProfiles()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    press(window, Qt::Key_T, Qt::ControlModifier);
    press(window, Qt::Key_T, Qt::ControlModifier);
    // Title and date both carry the index, 2000 to 2002 for the tabs 0 to 2, so closing the wrong
    // tab or mixing up title and page would show.
    for (int i = 0; i < 3; ++i) {
        window.tabs->setTabText(i, QStringLiteral("profile %1").arg(i));
        page(window, i)->setInitialDate(QDate(2000 + i, 1, 1));
    }
    window.tabs->setCurrentIndex(1);
    QPointer<QWidget> middle = window.tabs->widget(1);

    press(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(middle.isNull());
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("profile 0"));
    // The third tab has moved from index 2 to 1, and its date of 2002 must have come along.
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("profile 2"));
    QCOMPARE(page(window, 0)->initialDate(), QDate(2000, 1, 1));
    QCOMPARE(page(window, 1)->initialDate(), QDate(2002, 1, 1));
    // Three pages were made, and the count stays at that after the close.
    QCOMPARE(window.profileCount(), 3);
}

// The focus went down with the closed page; the window still takes the keys.
void TestShortcuts::closingTheLastProfileReplacesIt()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    press(window, Qt::Key_T, Qt::ControlModifier);
    QPointer<QWidget> first = window.tabs->widget(0);
    QPointer<QWidget> second = window.tabs->widget(1);

    press(window, Qt::Key_W, Qt::ControlModifier);
    // The first press closed the second tab and left the first one current; this one closes the
    // last tab, which has to make way for a fresh page.
    press(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
    QCOMPARE(window.tabs->count(), 1);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("New profile"));
    // The two closed pages and their replacement, though a single tab is open.
    QCOMPARE(window.profileCount(), 3);
}

void TestShortcuts::switchTabs_data()
{
    addFocusColumn();
    // The columns from and to are tab indexes, 0 to 2, before and after the key press.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("to");

    // On X11 a Ctrl+Shift+Tab arrives as Backtab with both modifiers; elsewhere it may come as Tab.
    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    QTest::newRow("Ctrl+Tab in the initial date editor")
            << "initial date" << 0 << tab << false << 1;
    QTest::newRow("Ctrl+Tab in the end date editor") << "end date" << 1 << tab << false << 2;
    QTest::newRow("Ctrl+Tab on the last tab wraps to the first")
            << "tab bar" << 2 << tab << false << 0;
    QTest::newRow("Ctrl+Shift+Tab in the report pane") << "report" << 2 << backtab << true << 1;
    QTest::newRow("Ctrl+Shift+Tab in the initial date editor")
            << "initial date" << 1 << backtab << true << 0;
    QTest::newRow("Ctrl+Shift+Tab on the first tab wraps to the last")
            << "end date" << 0 << backtab << true << 2;
    // Tab with Shift held has to go backwards just as Backtab does, here from 2 to 1.
    QTest::newRow("Ctrl+Shift+Tab delivered as Tab") << "initial date" << 2 << tab << true << 1;
    const int pageDown = Qt::Key_PageDown;
    const int pageUp = Qt::Key_PageUp;
    QTest::newRow("Ctrl+Page Down in the initial date editor")
            << "initial date" << 0 << pageDown << false << 1;
    QTest::newRow("Ctrl+Page Down in the report pane") << "report" << 1 << pageDown << false << 2;
    QTest::newRow("Ctrl+Page Down on the last tab wraps to the first")
            << "tab bar" << 2 << pageDown << false << 0;
    QTest::newRow("Ctrl+Page Up in the end date editor") << "end date" << 2 << pageUp << false << 1;
    QTest::newRow("Ctrl+Page Up on the first tab wraps to the last")
            << "initial date" << 0 << pageUp << false << 2;
}

// Three tabs, the focus in one widget, one key press.
void TestShortcuts::switchTabs()
{
    QFETCH(QString, focus);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(int, to);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    press(window, Qt::Key_T, Qt::ControlModifier);
    press(window, Qt::Key_T, Qt::ControlModifier);
    // The two new tabs left index 2 current. The switch comes before focusTarget(), which looks in
    // the current page.
    window.tabs->setCurrentIndex(from);
    QWidget *target = focusTarget(window, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    press(window, key, shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(window.tabs->currentIndex(), to);
    // Moving between tabs must neither add nor close one.
    QCOMPARE(window.tabs->count(), 3);
}

// Page Up and Down alone step the focused date editor's day, as they always have.
void TestShortcuts::pageKeysStayWithTheDateEditor()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    press(window, Qt::Key_T, Qt::ControlModifier);
    // With a second tab present, a Page Up that switched tabs would wrap to index 1 and be
    // noticed; with one tab the index would be 0 in either case.
    window.tabs->setCurrentIndex(0);
    auto *editor = static_cast<TavrinWidget *>(window.tabs->currentWidget())->initial_date_edit;
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    press(window, Qt::Key_PageUp, Qt::NoModifier);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QVERIFY(editor->date() != QDate(1970, 1, 1));
}

// The counterpart of focusTarget(), with names for pop-ups, buttons and the title editor besides.
// Tests compare its answer with QTRY_COMPARE, so it is called again and again until the expected
// name comes up or the time runs out.
QString TestShortcuts::focusName(MainWindow &window)
{
    // An open pop-up receives the keys whatever widget had the focus before, so it is asked about
    // first.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (qobject_cast<QMenu *>(popup)) {
            return QStringLiteral("tab menu");
        }
        if (qobject_cast<ProfileListPopup *>(popup)) {
            // The profile list has more than one place for the focus: a line edit is its search, a
            // tool button its command, and the rest counts as the list.
            const QWidget *focus = QApplication::focusWidget();
            if (qobject_cast<const QLineEdit *>(focus)) {
                return QStringLiteral("profile list's search");
            }
            return qobject_cast<const QToolButton *>(focus)
                           ? QStringLiteral("profile list's command")
                           : QStringLiteral("profile list");
        }
        auto *page = static_cast<TavrinWidget *>(window.tabs->currentWidget());
        // The calendar lies inside the pop-up and is not the pop-up itself, so its top-level
        // window is what gets compared.
        if (popup == page->initial_date_edit->calendarWidget()->window()) {
            return QStringLiteral("initial date calendar");
        }
        if (popup == page->end_date_edit->calendarWidget()->window()) {
            return QStringLiteral("end date calendar");
        }
        return QStringLiteral("another pop-up");
    }
    QWidget *focus = QApplication::focusWidget();
    // The title editor sits directly on the tab widget. A line edit inside a page has another
    // parent and is not taken for it.
    if (focus && focus->parentWidget() == window.tabs && qobject_cast<QLineEdit *>(focus)) {
        return QStringLiteral("title editor");
    }
    // cornerWidget() returns null for an empty corner. Without the test of focus, no focus at all
    // would then match.
    if (focus && focus == window.tabs->cornerWidget(Qt::TopRightCorner)) {
        return QStringLiteral("New");
    }
    if (focus && focus == window.tabs->cornerWidget(Qt::TopLeftCorner)) {
        return QStringLiteral("All profiles");
    }
    if (focus && focus == window.about_button) {
        return QStringLiteral("About");
    }
    for (const char *name : {"initial date", "end date", "report", "tab bar"}) {
        // Compares with the widgets of the current page, so an editor on a page in the background
        // is reported as something else.
        if (focus == focusTarget(window, QString::fromLatin1(name))) {
            return QString::fromLatin1(name);
        }
    }
    // The class name shows in a failed comparison where the focus went instead.
    return focus ? QStringLiteral("something else: %1").arg(focus->metaObject()->className())
                 : QStringLiteral("nothing");
}

void TestShortcuts::keysReach_data()
{
    QTest::addColumn<QString>("focus");
    // xdotool's key names, pressed one after the other; "type:" types the rest as text.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("reached");
    // The tab that has to be current after the last key; the next column lists the titles of the
    // open tabs from left to right.
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("titles");

    // keysReach() starts with two tabs and the second one current, so index 1 with these titles
    // means that nothing about the tabs has changed.
    const QStringList two {QStringLiteral("New profile"), QStringLiteral("New profile")};
    const QStringList renamed {QStringLiteral("New profile"), QStringLiteral("Mine")};
    // Splits at the spaces, so a text after "type:" cannot contain one: "F2 type:Mine Return"
    // gives three steps.
    const auto keys = [](const char *list) {
        return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
    };
    QTest::newRow("F2 in a date editor opens the title editor")
            << "end date" << keys("F2") << "title editor" << 1 << two;
    QTest::newRow("F2 on the tab bar opens the title editor")
            << "tab bar" << keys("F2") << "title editor" << 1 << two;
    QTest::newRow("Return after a rename goes to the initial date")
            << "report" << keys("F2 type:Mine Return") << "initial date" << 1 << renamed;
    // Escape keeps the typed title, just as Return does: the row expects the renamed tabs.
    QTest::newRow("Escape after a rename goes to the initial date")
            << "initial date" << keys("F2 type:Mine Escape") << "initial date" << 1 << renamed;
    QTest::newRow("the Menu key on the tab bar opens the tab menu")
            << "tab bar" << keys("Menu") << "tab menu" << 1 << two;
    QTest::newRow("Shift+F10 on the tab bar opens the tab menu")
            << "tab bar" << keys("shift+F10") << "tab menu" << 1 << two;
    // The R of "&Rename"; the row for Close uses the C of "&Close".
    QTest::newRow("Rename from the tab menu by its mnemonic")
            << "tab bar" << keys("Menu r type:Mine Return") << "initial date" << 1 << renamed;
    QTest::newRow("Close from the tab menu by its mnemonic")
            << "tab bar" << keys("shift+F10 c") << "initial date" << 0
            << QStringList {QStringLiteral("New profile")};
    QTest::newRow("Close from the tab menu by the arrow keys")
            << "tab bar" << keys("Menu Down Down Return") << "initial date" << 0
            << QStringList {QStringLiteral("New profile")};
    QTest::newRow("Escape closes the tab menu")
            << "tab bar" << keys("Menu Escape") << "tab bar" << 1 << two;
    // The new page is appended after the two others and made current, hence index 2.
    QTest::newRow("Ctrl+T goes to the new page's initial date")
            << "report" << keys("ctrl+t") << "initial date" << 2
            << two + QStringList {QStringLiteral("New profile")};
    // From the report the three Tabs go to the tab bar, to All profiles and to New, which the
    // space bar then presses.
    QTest::newRow("the New button goes to the new page's initial date")
            << "report" << keys("Tab Tab Tab space") << "initial date" << 2
            << two + QStringList {QStringLiteral("New profile")};
    QTest::newRow("Ctrl+W goes to the initial date of the page left current")
            << "tab bar" << keys("ctrl+w") << "initial date" << 0
            << QStringList {QStringLiteral("New profile")};
    QTest::newRow("Alt+Down opens the initial date's calendar")
            << "initial date" << keys("alt+Down") << "initial date calendar" << 1 << two;
    QTest::newRow("F4 opens the end date's calendar")
            << "end date" << keys("F4") << "end date calendar" << 1 << two;
    QTest::newRow("Escape closes the calendar")
            << "end date" << keys("F4 Escape") << "end date" << 1 << two;
    QTest::newRow("Down alone steps the date, no calendar")
            << "initial date" << keys("Down") << "initial date" << 1 << two;
    // A date editor's Tab moves through its three fields (month, day, year here) first.
    QTest::newRow("Tab within the initial date")
            << "initial date" << keys("Tab Tab") << "initial date" << 1 << two;
    // The first two Tabs go from the month to the day and to the year; the third leaves the
    // editor.
    QTest::newRow("Tab from the initial date to the end date")
            << "initial date" << keys("Tab Tab Tab") << "end date" << 1 << two;
    QTest::newRow("Tab from the end date to the report")
            << "end date" << keys("Tab Tab Tab") << "report" << 1 << two;
    QTest::newRow("Tab from the report to the tab bar")
            << "report" << keys("Tab") << "tab bar" << 1 << two;
    QTest::newRow("Tab from the tab bar to All profiles")
            << "tab bar" << keys("Tab") << "All profiles" << 1 << two;
    QTest::newRow("Tab from All profiles to New")
            << "report" << keys("Tab Tab Tab") << "New" << 1 << two;
    QTest::newRow("Tab from New to About")
            << "report" << keys("Tab Tab Tab Tab") << "About" << 1 << two;
    QTest::newRow("Shift+Tab from the tab bar back to the report")
            << "tab bar" << keys("shift+Tab") << "report" << 1 << two;
    QTest::newRow("Space on All profiles opens the profile list, typing into its search")
            << "report" << keys("Tab Tab space") << "profile list's search" << 1 << two;
    // Return makes the profile that Up leads to the current one, so the index goes from 1 to 0
    // while the titles stay.
    QTest::newRow("the profile list chooses a profile")
            << "report" << keys("Tab Tab space Up Return") << "initial date" << 0 << two;
    QTest::newRow("Tab from the profile list's search to its command")
            << "report" << keys("Tab Tab space Tab") << "profile list's command" << 1 << two;
    // Opened with Return here instead of Space. Once the list is closed, the focus is back on the
    // button that opened it.
    QTest::newRow("Escape closes the profile list")
            << "report" << keys("Tab Tab Return Escape") << "All profiles" << 1 << two;
}

// Two tabs, the second current, the focus in one widget; keys typed into the X server.
void TestShortcuts::keysReach()
{
    QFETCH(QString, focus);
    QFETCH(QStringList, keys);
    QFETCH(QString, reached);
    QFETCH(int, current);
    QFETCH(QStringList, titles);
#ifdef Q_OS_WIN
    QSKIP("types its keys into the X server with xdotool, which a Windows process cannot start");
#endif
    // Looked up in PATH; a machine without it fails the row with a message and does not skip it.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QVERIFY2(!xdotool.isEmpty(), "xdotool is needed (scripts/debian-packages.txt)");

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    // The second tab is set up from within the process; only the row's own keys take the way
    // through the X server.
    press(window, Qt::Key_T, Qt::ControlModifier);
    QWidget *target = focusTarget(window, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    for (const QString &key : keys) {
        // "type:" has five characters, so mid(5) turns "type:Mine" into "Mine". Other entries are
        // handed to xdotool as key names.
        const QStringList arguments = key.startsWith(QLatin1String("type:"))
                                              ? QStringList {QStringLiteral("type"), key.mid(5)}
                                              : QStringList {QStringLiteral("key"), key};
        // execute() waits for xdotool to end and returns its exit code, or a negative number if it
        // could not be started or crashed. The window gets round to the keys in the wait that
        // follows.
        QCOMPARE(QProcess::execute(xdotool, arguments), 0);
        // Each key's effects, pop-ups opening included, before the next key.
        QTest::qWait(150);
    }
    // The state is read through the focus first, with retries, so that the tab index and the
    // titles below are compared once things have settled.
    QTRY_COMPARE(focusName(window), reached);
    QCOMPARE(window.tabs->currentIndex(), current);
    QStringList shown;
    for (int i = 0; i < window.tabs->count(); ++i) {
        shown << window.tabs->tabText(i);
    }
    QCOMPARE(shown, titles);
    // A row that ends in a menu, a calendar or the profile list leaves it open. It is closed
    // before the window goes, so that it cannot take the keys of the next row.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// The window closes as from its close button; the program's start-up then saves and ends.
void TestShortcuts::controlQClosesTheWindow()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    // A date editor handles many keys itself; Ctrl+Q has to get past it.
    focusTarget(window, QStringLiteral("initial date"))->setFocus();
    press(window, Qt::Key_Q, Qt::ControlModifier);
    // The window is a local object, so what is looked for after closing is that it is hidden.
    QTRY_VERIFY(!window.isVisible());
}

// With more tabs than the bar has room for, its scroll arrows show; Tab still goes from About,
// the last widget, round to the current page's initial date.
void TestShortcuts::scrollArrowsAreNoTabStops()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    addTabs(window, 20);
    showActive(window);
    // The arrows are tool buttons directly on the tab bar; the option leaves out those nested
    // deeper in it.
    const QList<QToolButton *> arrows = window.tabs->tabBar()->findChildren<QToolButton *>(
            QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(arrows.size(), 2);
    // The arrows appear once the bar has been laid out and found too narrow. If they stayed
    // hidden, the Tab key would pass them by in any case and the rest would prove nothing.
    QTRY_VERIFY(arrows.first()->isVisible());
    window.about_button->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), window.about_button);
    // About is the last stop, so Tab goes round to the start of the window.
    press(window, Qt::Key_Tab, {});
    QTRY_COMPARE(focusName(window), QStringLiteral("initial date"));
    // Shift+Tab arrives as Backtab with Shift. The editor was entered at its first field, so one
    // press leads straight back to About.
    press(window, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(focusName(window), QStringLiteral("About"));
}

// Creates the QApplication that the windows need and runs the tests.
QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
