/*
 * Drives a real main window through its tab widget, corner button, About button and actions, then
 * reads back tabs, titles, dates and button states. init() picks a settings file named after the
 * running test, and each test opens it and hands the window a pointer to the QSettings. The
 * settings are declared before the window so that they are destroyed after it. Where an earlier
 * run is needed, an inner scope plays it: its end writes the file out before the next window reads
 * it. Tabs are closed by emitting the tab widget's own close signal.
 */
#include "clock.h"
#include "dateedit.h"
#include "mainwindow.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

// The main window headless, on a settings file of its own.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this by its name before each test function and again before each data row.
    void init();
    void firstStart();
    void newButtonAddsCurrentTab();
    void closingTheOnlyTabReplacesIt();
    void closingAnotherTabKeepsTheRest();
    void aboutBox();
    void reopenClosedProfiles();
    // Found by its name, the test's plus "_data": it supplies rows and is not run as a test
    // itself.
    void closedProfilesSurviveARestart_data();
    void closedProfilesSurviveARestart();
    void closingKeepsWhatIsShown();
    void profileLimit();

private:
    // The tab menu's "Reopen Closed Tab", which also carries Ctrl+Shift+T.
    static QAction *reopenAction(MainWindow &window);
    // One folder for the whole run, removed with the test object.
    QTemporaryDir dir;
    QString fileName;
};

void TestMainWindow::init()
{
    QVERIFY(dir.isValid());
    // The name is the same for all rows of a data-driven test, so those rows share one file.
    fileName = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                            + QStringLiteral(".ini"));
}

void TestMainWindow::firstStart()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCOMPARE(window.size(), QSize(477, 394));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tavrin"));
    // The file does not exist yet, so the window falls back to a single fresh profile.
    QCOMPARE(window.tabs->count(), 1);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("New profile"));
    QVERIFY(qobject_cast<TavrinWidget *>(window.tabs->widget(0)));
    // Counts the profiles made new in this window: closing one does not lower it, and neither
    // restoring nor reopening raises it, as the later tests show.
    QCOMPARE(window.profileCount(), 1);
    QVERIFY(window.tabs->isMovable());
    QVERIFY(window.tabs->tabsClosable());

    // The cast gives null for any other kind of widget, so it is checked before the button is
    // used.
    auto *newButton = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);
    QCOMPARE(newButton->text(), QStringLiteral("&New"));
    QCOMPARE(newButton->toolTip(), QStringLiteral("Create new tab (Ctrl+T)"));
    QCOMPARE(newButton->iconSize(), QSize(32, 32));
    QCOMPARE(window.about_button->iconSize(), QSize(64, 64));
}

void TestMainWindow::newButtonAddsCurrentTab()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    auto *newButton = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Sent as real mouse events to a window on show, where other tests call click() directly.
    QTest::mouseClick(newButton, Qt::LeftButton);
    QTest::mouseClick(newButton, Qt::LeftButton);
    QCOMPARE(window.tabs->count(), 3);
    // The two new tabs land at 1 and 2, and the last one made is current.
    QCOMPARE(window.tabs->currentIndex(), 2);
    QCOMPARE(window.tabs->tabText(2), QStringLiteral("New profile"));
    QCOMPARE(window.profileCount(), 3);
}

void TestMainWindow::closingTheOnlyTabReplacesIt()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    // A QPointer turns null when its object is destroyed. No event loop is run between the signal
    // and the check, so the page has to be deleted at once: a deleteLater() would still be
    // pending.
    QPointer<QWidget> oldPage = window.tabs->widget(0);
    // This is the signal a tab's close button sends. QTabWidget does not remove the tab by itself,
    // so the window's handler does all the work seen below.
    emit window.tabs->tabCloseRequested(0);
    QVERIFY(oldPage.isNull());
    QCOMPARE(window.tabs->count(), 1);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("New profile"));
    // The first profile and its replacement: 1 + 1.
    QCOMPARE(window.profileCount(), 2);
}

void TestMainWindow::closingAnotherTabKeepsTheRest()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    auto *newButton = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    newButton->click();
    newButton->click();
    // A title and a date of its own for each tab, so that a page parted from its title would show.
    for (int i = 0; i < 3; ++i) {
        window.tabs->setTabText(i, QStringLiteral("profile %1").arg(i));
        page(window, i)->setInitialDate(QDate(2000 + i, 1, 1));
    }
    QPointer<QWidget> middle = window.tabs->widget(1);
    emit window.tabs->tabCloseRequested(1);
    QVERIFY(middle.isNull());
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.profileCount(), 3);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("profile 0"));
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("profile 2"));
    // Profile 2 has slid from index 2 to 1 and kept its page, hence 2000 + 2.
    QCOMPARE(page(window, 1)->initialDate(), QDate(2002, 1, 1));
}

void TestMainWindow::aboutBox()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QString title;
    QString text;
    QStringList buttons;
    QString toolkitTitle;
    // The toolkit's box opens once the program's has closed.
    const auto readToolkitsBox = [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        toolkitTitle = box->windowTitle();
        box->accept();
    };
    // Queued before the click below, because that click does not return while the box is open: the
    // timer fires inside the box's own event loop and finds it as the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        title = box->windowTitle();
        text = box->text();
        QAbstractButton *aboutQt = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            buttons << button->text();
            // The toolkit's button is told apart by its role, so its text can be checked on its
            // own at the end.
            if (box->buttonRole(button) == QMessageBox::HelpRole) {
                aboutQt = button;
            }
        }
        QVERIFY(aboutQt);
        // Queued before the click for the same reason: it has to fire once the toolkit's box is
        // running its loop.
        QTimer::singleShot(0, this, readToolkitsBox);
        aboutQt->click();
    });
    // Comes back once both boxes are closed, so the captured strings are filled in from here on.
    window.about_button->click();
    QCOMPARE(title, QStringLiteral("About Tavrin"));
    // Tavrin's notice, then the toolkit's and its licence, with the licences' folder on Windows.
    QString notices = QStringLiteral("Tavrin uses the Qt toolkit, version %1, under the GNU "
                                     "Lesser General Public License, version 3.")
                              .arg(QString::fromLatin1(qVersion()));
#ifdef Q_OS_WIN
    // Fully encoded, so that a space in the program's folder stands as %20 inside the link.
    notices += QStringLiteral(" Its licences are in the folder <a href=\"%1\">licenses</a>.")
                       .arg(QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                                + QStringLiteral("/licenses"))
                                    .toString(QUrl::FullyEncoded));
#endif
    // The version macro has to be a string literal, as the compiler joins it to the literals on
    // either side.
    QCOMPARE(text,
             QStringLiteral("<b>Tavrin</b><br>Version " TAVRIN_RELEASE_VERSION
                            "<br>&copy; 2026 Tavrin Works<br>All rights reserved.<br><br>")
                     + notices
                     + QStringLiteral("<br><br><a href=\"https://www.tavrinworks.org/tavrin/\">"
                                      "www.tavrinworks.org/tavrin/</a>"));
    // Sorted, so that the platform's order of buttons does not matter.
    buttons.sort();
    QCOMPARE(buttons, QStringList({QStringLiteral("About &Qt"), QStringLiteral("OK")}));
    QCOMPARE(toolkitTitle, QStringLiteral("About Qt"));
}

QAction *TestMainWindow::reopenAction(MainWindow &window)
{
    // Looks among the actions added to the window itself and goes by the shortcut, not the text,
    // which reopenClosedProfiles() checks separately. The result is null when none carries the
    // shortcut.
    for (QAction *action : window.actions()) {
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)) {
            return action;
        }
    }
    return nullptr;
}

// Closed profiles come back most recent first, each with its title and both dates, where its
// tab was, and current. Closing the last tab remembers it too, beside its replacement.
void TestMainWindow::reopenClosedProfiles()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QAction *reopen = reopenAction(window);
    QVERIFY(reopen);
    QCOMPARE(reopen->text(), QStringLiteral("Re&open Closed Tab"));
    QVERIFY(!reopen->isEnabled());
    auto *newButton = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    newButton->click();
    newButton->click();
    for (int i = 0; i < 3; ++i) {
        window.tabs->setTabTitle(i, QStringLiteral("profile %1").arg(i));
        page(window, i)->setInitialDate(QDate(1980 + i, 1, 1));
        page(window, i)->setEndDate(QDate(2020 + i, 6, 1));
    }
    // The same index twice: the first signal closes profile 1, profile 2 moves down to index 1,
    // and the second signal closes that.
    emit window.tabs->tabCloseRequested(1);
    emit window.tabs->tabCloseRequested(1);
    QVERIFY(reopen->isEnabled());

    // Profile 2 was closed last and at index 1, so it comes back there, giving 0, 2. Profile 1
    // then goes in at index 1 before it, which restores 0, 1, 2.
    reopen->trigger();
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.tabs->currentIndex(), 1);
    QCOMPARE(window.tabs->tabTitle(1), QStringLiteral("profile 2"));
    reopen->trigger();
    QCOMPARE(window.tabs->currentIndex(), 1);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(window.tabs->tabTitle(i), QStringLiteral("profile %1").arg(i));
        QCOMPARE(page(window, i)->initialDate(), QDate(1980 + i, 1, 1));
        QCOMPARE(page(window, i)->endDate(), QDate(2020 + i, 6, 1));
    }
    QVERIFY(!reopen->isEnabled());
    // Still the three made at first: a reopened profile is not counted again.
    QCOMPARE(window.profileCount(), 3);
}

// A tab closed while a date is typed in it comes back with that date; a tab that holds nothing
// of the user's takes none of the places kept for reopening.
void TestMainWindow::closingKeepsWhatIsShown()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *reopen = reopenAction(window);
    // An untouched tab, so closing it leaves nothing to reopen.
    emit window.tabs->tabCloseRequested(0);
    QVERIFY(!reopen->isEnabled());

    // The page of the replacement tab, as the first one has just been closed.
    DateEdit *editor = page(window, 0)->initial_date_edit;
    editor->setFocus(Qt::OtherFocusReason);
    // Focus may arrive only after some events, so this waits for it before keys are sent.
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // With everything selected, the keys replace what the editor shows instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("3/15/83"));
    // The typed text has not reached the profile yet: no Enter was pressed and the focus has not
    // moved. The date found after reopening must therefore have been taken in by the closing.
    QCOMPARE(page(window, 0)->initialDate(), ProfileStore::unsetDate());
    emit window.tabs->tabCloseRequested(0);
    QVERIFY(reopen->isEnabled());
    reopen->trigger();
    // One tab, not two: the reopened profile takes the place of the untouched replacement.
    QCOMPARE(window.tabs->count(), 1);
    // The two-digit year 83 is read as 1983.
    QCOMPARE(page(window, 0)->initialDate(), QDate(1983, 3, 15));
}

void TestMainWindow::closedProfilesSurviveARestart_data()
{
    QTest::addColumn<int>("tabCount");
    QTest::addColumn<int>("closed");
    QTest::newRow("closed between two others") << 3 << 1;
    // Reopened, it takes the place of the untouched tab that replaced it.
    QTest::newRow("closed as the only tab") << 1 << 0;
}

// Closed, then the window closed and opened again: the profile comes back where its tab was,
// with its title and initial date, counted to today as every restored profile.
void TestMainWindow::closedProfilesSurviveARestart()
{
    QFETCH(int, tabCount);
    QFETCH(int, closed);
    // Both rows use this file, and the second would otherwise start on the profiles the first one
    // saved.
    QFile::remove(fileName);
    QStringList titles;
    {
        QSettings settings(fileName, QSettings::IniFormat);
        MainWindow window(&settings);
        // The window already opens with one tab.
        addTabs(window, tabCount - 1);
        for (int i = 0; i < tabCount; ++i) {
            titles << QStringLiteral("profile %1").arg(i);
            window.tabs->setTabTitle(i, titles.at(i));
            page(window, i)->setInitialDate(QDate(1980 + i, 1, 1));
            // A day in the past, so that the check against today at the end can tell a recounted
            // end date from a stored one.
            page(window, i)->setEndDate(QDate(2020, 6, 1));
        }
        emit window.tabs->tabCloseRequested(closed);
    }
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QAction *reopen = reopenAction(window);
    QVERIFY(reopen->isEnabled());
    reopen->trigger();
    QCOMPARE(window.tabs->count(), tabCount);
    QCOMPARE(window.tabs->currentIndex(), closed);
    for (int i = 0; i < tabCount; ++i) {
        QCOMPARE(window.tabs->tabTitle(i), titles.at(i));
        QCOMPARE(page(window, i)->initialDate(), QDate(1980 + i, 1, 1));
    }
    // Today and not 1 June 2020: the end date set before closing is not brought back after a
    // restart.
    QCOMPARE(page(window, closed)->endDate(), Clock::today());
    QVERIFY(!reopen->isEnabled());
}

// At the limit "New" is greyed out and tells why, and neither it, Ctrl+T nor Reopen makes a
// profile; below it all of them work again.
void TestMainWindow::profileLimit()
{
    constexpr int limit = MainWindow::MaxRestoredProfiles;
    {
        QSettings file(fileName, QSettings::IniFormat);
        // The count alone is enough to restore a full window; no tab has any values of its own in
        // the file.
        file.setValue(QStringLiteral("main/tab_count"), limit);
    }
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction *reopen = reopenAction(window);
    auto *newButton = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    QCOMPARE(window.tabs->count(), limit);
    QVERIFY(!newButton->isEnabled());
    // The tooltip spells the number out, so this text has to follow if the limit changes.
    QCOMPARE(newButton->toolTip(),
             QStringLiteral("Tavrin holds at most 300 profiles: close one to make room for a new "
                            "one."));
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(window.tabs->count(), limit);

    // Two are closed to leave room for one new and one reopened profile: 300 - 2 + 1 + 1 = 300.
    emit window.tabs->tabCloseRequested(0);
    emit window.tabs->tabCloseRequested(0);
    QVERIFY(newButton->isEnabled());
    QCOMPARE(newButton->toolTip(), QStringLiteral("Create new tab (Ctrl+T)"));
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(window.tabs->count(), limit - 1);
    QVERIFY(reopen->isEnabled());
    QTest::keyClick(&window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.tabs->count(), limit);
    QVERIFY(!reopen->isEnabled());
    QVERIFY(!newButton->isEnabled());
    reopen->trigger();
    QCOMPARE(window.tabs->count(), limit);
    // Only the one made with Ctrl+T counts, neither the 300 restored nor the one reopened.
    QCOMPARE(window.profileCount(), 1);
}

// Makes a full QApplication, which widgets need, and runs the slots. The moc include after it is
// needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
