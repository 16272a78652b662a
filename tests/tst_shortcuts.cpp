#include "mainwindow.h"
#include "tavrinwidget.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

// The keyboard of the main window, pressed on a real, active window: the keys go through the
// window system's path, so the shortcut map and the focused widget see them as they would a
// person's.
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

private:
    void press(MainWindow &window, int key, Qt::KeyboardModifiers modifiers);
    void showActive(MainWindow &window);
    QWidget *focusTarget(MainWindow &window, const QString &name);

    QTemporaryDir dir;
    QString fileName;
};

void TestShortcuts::init()
{
    QVERIFY(dir.isValid());
    fileName
            = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                           + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
}

void TestShortcuts::press(MainWindow &window, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window.windowHandle(), Qt::Key(key), modifiers);
}

void TestShortcuts::showActive(MainWindow &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The widget of the current page, or the tab bar, that a row of a table puts the focus in.
QWidget *TestShortcuts::focusTarget(MainWindow &window, const QString &name)
{
    if (name == QLatin1String("tab bar")) {
        return window.tabs->tabBar();
    }
    auto *page = static_cast<TavrinWidget *>(window.tabs->currentWidget());
    if (name == QLatin1String("initial date")) {
        return page->initial_date_edit;
    }
    if (name == QLatin1String("end date")) {
        return page->end_date_edit;
    }
    return page->output;
}

static void addFocusColumn()
{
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
    QPointer<QWidget> first = window.tabs->widget(0);

    QWidget *target = focusTarget(window, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    press(window, Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.tabs->currentIndex(), 1);
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("New profile"));
    QVERIFY(qobject_cast<TavrinWidget *>(window.tabs->widget(1)));
    QCOMPARE(window.profileCount(), 2);

    QPointer<QWidget> added = window.tabs->widget(1);
    target = focusTarget(window, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    press(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(added.isNull());
    QCOMPARE(window.tabs->count(), 1);
    QCOMPARE(window.tabs->widget(0), first.data());
    QCOMPARE(window.profileCount(), 2);
}

void TestShortcuts::closeKeepsTheOtherProfiles()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    press(window, Qt::Key_T, Qt::ControlModifier);
    press(window, Qt::Key_T, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) {
        window.tabs->setTabText(i, QStringLiteral("profile %1").arg(i));
        static_cast<TavrinWidget *>(window.tabs->widget(i))->setInitialDate(QDate(2000 + i, 1, 1));
    }
    window.tabs->setCurrentIndex(1);
    QPointer<QWidget> middle = window.tabs->widget(1);

    press(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(middle.isNull());
    QCOMPARE(window.tabs->count(), 2);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("profile 0"));
    QCOMPARE(window.tabs->tabText(1), QStringLiteral("profile 2"));
    QCOMPARE(static_cast<TavrinWidget *>(window.tabs->widget(0))->initialDate(), QDate(2000, 1, 1));
    QCOMPARE(static_cast<TavrinWidget *>(window.tabs->widget(1))->initialDate(), QDate(2002, 1, 1));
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
    press(window, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(first.isNull());
    QVERIFY(second.isNull());
    QCOMPARE(window.tabs->count(), 1);
    QCOMPARE(window.tabs->currentIndex(), 0);
    QCOMPARE(window.tabs->tabText(0), QStringLiteral("New profile"));
    QCOMPARE(window.profileCount(), 3);
}

void TestShortcuts::switchTabs_data()
{
    addFocusColumn();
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
    QTest::newRow("Ctrl+Shift+Tab delivered as Tab") << "initial date" << 2 << tab << true << 1;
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
    window.tabs->setCurrentIndex(from);
    QWidget *target = focusTarget(window, focus);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);

    press(window, key, shift ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(window.tabs->currentIndex(), to);
    QCOMPARE(window.tabs->count(), 3);
}

QTEST_MAIN(TestShortcuts)
#include "tst_shortcuts.moc"
