#include "clock.h"
#include "daywatcher.h"
#include "editabletabwidget.h"
#include "mainwindow.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#include <cstdlib>
#include <ctime>

// The calendar day moving on under an open window: midnight, a resume days later, the clock set
// back, a change of the time zone. The clock is set by the test and the window's watcher is
// told to read it, as the system's notices make it do; nothing waits for a real midnight.
// Focus and the calendar pop-up need a real window system, so this runs on an X server.
class TestDayChange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void msecsToNextDay_data();
    void msecsToNextDay();
    void pagesFollowTheDay_data();
    void pagesFollowTheDay();
    void newPageAfterMidnight();
    void anniversaryMark_data();
    void anniversaryMark();
    void typingWins();
    void calendarOpenAtMidnight_data();
    void calendarOpenAtMidnight();
    void windowsTellsOfATimeChange();

private:
    // Sets the time zone the way a user's change of it reaches the program: in the C library's
    // view of local time, which the toolkit reads afresh.
    void setTimeZone(const QByteArray &zone);
    void showActive(MainWindow &window);
    // Tells the window's watcher to read the clock, which is now at the given moment.
    void moveClock(MainWindow &window, const QDateTime &now);
    // Keys typed into the window through the window system's path, to the focused widget.
    void type(MainWindow &window, const char *keys);

    QTemporaryDir dir;
    QString fileName;
    QByteArray originalZone;
    bool hadZone = false;
};

namespace {

QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Both dates through the editors, as a person sets them; the pane fills.
TavrinWidget *addPage(MainWindow &window, const QDate &initial, const QDate &end)
{
    window.tabs->addTab(new TavrinWidget(window.tabs), QStringLiteral("page"));
    TavrinWidget *added = page(window, window.tabs->count() - 1);
    added->setInitialDate(initial);
    added->setEndDate(end);
    return added;
}

const QString countdownSuffix = QStringLiteral(" until next birthday/anniversary");

} // namespace

void TestDayChange::initTestCase()
{
    hadZone = qEnvironmentVariableIsSet("TZ");
    originalZone = qgetenv("TZ");
}

void TestDayChange::init()
{
    QVERIFY(dir.isValid());
    fileName
            = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                           + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".ini"));
    // POSIX zone strings, which the C libraries of Linux and of Windows both read.
    setTimeZone("UTC0");
}

void TestDayChange::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    Clock::setNow(QDateTime());
    if (hadZone) {
        setTimeZone(originalZone);
    } else {
        qunsetenv("TZ");
#ifdef Q_OS_WIN
        _tzset();
#else
        tzset();
#endif
    }
}

void TestDayChange::setTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
}

void TestDayChange::showActive(MainWindow &window)
{
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

void TestDayChange::moveClock(MainWindow &window, const QDateTime &now)
{
    Clock::setNow(now);
    auto *watcher = window.findChild<DayWatcher *>();
    QVERIFY(watcher);
    watcher->check();
}

void TestDayChange::type(MainWindow &window, const char *keys)
{
    for (const char *key = keys; *key; ++key) {
        QTest::keyClick(window.windowHandle(), *key);
    }
}

void TestDayChange::msecsToNextDay_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("expected");

    constexpr qint64 hour = 60 * 60 * 1000;
    QTest::newRow("noon") << QByteArray("UTC0") << QDateTime(QDate(2014, 6, 1), QTime(12, 0))
                          << 12 * hour;
    QTest::newRow("a second and a half before midnight")
            << QByteArray("UTC0") << QDateTime(QDate(2014, 6, 1), QTime(23, 59, 58, 500))
            << qint64(1500);
    QTest::newRow("a fifth of a second before midnight waits a second")
            << QByteArray("UTC0") << QDateTime(QDate(2014, 6, 1), QTime(23, 59, 59, 800))
            << qint64(1000);
    // Central European time: clocks go forward at 2:00 on the last Sunday of March.
    QTest::newRow("a day of 23 hours") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                       << QDateTime(QDate(2014, 3, 30), QTime(0, 0)) << 23 * hour;
    QTest::newRow("a day of 25 hours") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                       << QDateTime(QDate(2014, 10, 26), QTime(0, 0)) << 25 * hour;
    // A zone whose clocks go forward at midnight: the next day starts at 1:00, 12 hours on.
    QTest::newRow("a day that has no midnight")
            << QByteArray("AAA3BBB,M9.2.0/0,M4.1.0/0")
            << QDateTime(QDate(2014, 9, 13), QTime(12, 0)) << 12 * hour;
}

void TestDayChange::msecsToNextDay()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDateTime, now);
    QFETCH(qint64, expected);
#ifdef Q_OS_WIN
    if (zone.contains(',')) {
        QSKIP("the C library of Windows reads no daylight saving rules from TZ");
    }
#endif
    setTimeZone(zone);
    // The moment is made in the row's zone, as the clock would show it.
    const QDateTime local(now.date(), now.time());
    QCOMPARE(DayWatcher::msecsToNextDay(local), expected);
}

// Pages are made with the clock at "before" in the zone "zoneBefore"; then the clock stands at
// "after" in "zoneAfter" and the watcher reads it. Times are given in UTC.
void TestDayChange::pagesFollowTheDay_data()
{
    QTest::addColumn<QByteArray>("zoneBefore");
    QTest::addColumn<QDateTime>("before");
    QTest::addColumn<QByteArray>("zoneAfter");
    QTest::addColumn<QDateTime>("after");
    // The countdown of the page whose anniversary was tomorrow at "before".
    QTest::addColumn<QString>("eveCountdown");

    const auto utc = [](int year, int month, int day, int hour, int minute, int second = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    QTest::newRow("past midnight")
            << QByteArray("UTC0") << utc(2014, 6, 1, 23, 59, 59) << QByteArray("UTC0")
            << utc(2014, 6, 2, 0, 0, 1) << "0 months 0 days";
    QTest::newRow("resume three days later")
            << QByteArray("UTC0") << utc(2014, 6, 1, 22, 0) << QByteArray("UTC0")
            << utc(2014, 6, 4, 8, 0) << "11 months 29 days";
    QTest::newRow("clock set back across midnight")
            << QByteArray("UTC0") << utc(2014, 6, 2, 0, 0, 30) << QByteArray("UTC0")
            << utc(2014, 6, 1, 23, 59) << "0 months 2 days";
    QTest::newRow("time zone moves the date on")
            << QByteArray("UTC0") << utc(2014, 6, 1, 22, 30) << QByteArray("JST-9")
            << utc(2014, 6, 1, 22, 30) << "0 months 0 days";
    QTest::newRow("time zone moves the date back")
            << QByteArray("JST-9") << utc(2014, 6, 1, 20, 0) << QByteArray("PST8")
            << utc(2014, 6, 1, 20, 0) << "0 months 2 days";
    QTest::newRow("same day") << QByteArray("UTC0") << utc(2014, 6, 1, 8, 0) << QByteArray("UTC0")
                              << utc(2014, 6, 1, 23, 0) << "0 months 1 days";
}

void TestDayChange::pagesFollowTheDay()
{
    QFETCH(QByteArray, zoneBefore);
    QFETCH(QDateTime, before);
    QFETCH(QByteArray, zoneAfter);
    QFETCH(QDateTime, after);
    QFETCH(QString, eveCountdown);

    setTimeZone(zoneBefore);
    Clock::setNow(before);
    const QDate oldToday = Clock::today();
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    TavrinWidget *empty = page(window, 0);
    TavrinWidget *following = addPage(window, QDate(1980, 3, 15), oldToday);
    TavrinWidget *picked = addPage(window, QDate(1980, 3, 15), QDate(2010, 1, 1));
    TavrinWidget *eve = addPage(window, oldToday.addDays(1).addYears(-30), oldToday);
    QVERIFY(plainText(TavrinWidget::report(eve->initialDate(), oldToday, oldToday))
                    .endsWith(QStringLiteral("0 months 1 days") + countdownSuffix));
    auto *watcher = window.findChild<DayWatcher *>();
    QVERIFY(watcher);
    QSignalSpy changes(watcher, &DayWatcher::dayChanged);

    setTimeZone(zoneAfter);
    moveClock(window, after);
    const QDate newToday = Clock::today();
    QCOMPARE(changes.size(), newToday == oldToday ? 0 : 1);

    QCOMPARE(following->endDate(), newToday);
    QCOMPARE(eve->endDate(), newToday);
    QCOMPARE(picked->endDate(), QDate(2010, 1, 1));
    for (TavrinWidget *shown : {following, picked, eve}) {
        QCOMPARE(shown->output->toPlainText(),
                 plainText(TavrinWidget::report(shown->initialDate(), shown->endDate(), newToday)));
    }
    const QString eveText = eve->output->toPlainText();
    QVERIFY2(eveText.endsWith(eveCountdown + countdownSuffix), qPrintable(eveText));
    // A page that showed nothing yet shows nothing still, its end date on today all the same.
    QCOMPARE(empty->endDate(), newToday);
    QVERIFY(empty->output->toPlainText().isEmpty());
}

// A page opened after midnight and the pages of the evening before agree on today.
void TestDayChange::newPageAfterMidnight()
{
    Clock::setNow(QDateTime(QDate(2014, 6, 1), QTime(23, 59, 59)));
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    TavrinWidget *older = addPage(window, QDate(2000, 6, 2), QDate(2014, 6, 1));

    moveClock(window, QDateTime(QDate(2014, 6, 2), QTime(0, 0, 1)));
    TavrinWidget *newer = addPage(window, QDate(2000, 6, 2), Clock::today());
    QCOMPARE(older->endDate(), QDate(2014, 6, 2));
    QCOMPARE(newer->endDate(), QDate(2014, 6, 2));
    QCOMPARE(older->output->toPlainText(), newer->output->toPlainText());
    QVERIFY(newer->output->toPlainText().endsWith(QStringLiteral("0 months 0 days")
                                                  + countdownSuffix));
}

void TestDayChange::anniversaryMark_data()
{
    QTest::addColumn<QDate>("initial");
    QTest::addColumn<QDate>("eve");
    QTest::addColumn<QString>("note");

    QTest::newRow("thirty years") << QDate(1996, 3, 12) << QDate(2026, 3, 11)
                                  << QStringLiteral("Anniversary today: 30 years");
    QTest::newRow("the first") << QDate(2025, 3, 12) << QDate(2026, 3, 11)
                               << QStringLiteral("Anniversary today: 1 year");
    QTest::newRow("29 February in a common year, on 1 March")
            << QDate(2000, 2, 29) << QDate(2027, 2, 28)
            << QStringLiteral("Anniversary today: 27 years");
    QTest::newRow("29 February in a leap year") << QDate(2000, 2, 29) << QDate(2028, 2, 28)
                                                << QStringLiteral("Anniversary today: 28 years");
}

// A restored profile's tab gets its mark at the midnight that starts its anniversary, and loses
// it at the next, without its page being built. The mark's note stays in the tool tip through
// a rename and goes with the tab when it moves; the clock set back brings it again, and another
// initial date takes it away.
void TestDayChange::anniversaryMark()
{
    QFETCH(QDate, initial);
    QFETCH(QDate, eve);
    QFETCH(QString, note);

    {
        QSettings settings(fileName, QSettings::IniFormat);
        settings.setValue(QStringLiteral("main/tab_count"), 2);
        settings.setValue(QStringLiteral("tab_0/name"), QStringLiteral("Other"));
        settings.setValue(QStringLiteral("tab_0/initial_date"), QDate(1980, 3, 15));
        settings.setValue(QStringLiteral("tab_1/name"), QStringLiteral("Birthday"));
        settings.setValue(QStringLiteral("tab_1/initial_date"), initial);
    }
    Clock::setNow(QDateTime(eve, QTime(23, 59, 59)));
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showActive(window);
    EditableTabWidget *tabs = window.tabs;
    const auto description = [tabs](int index) {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
        return bar->child(index)->text(QAccessible::Description);
    };
    auto *birthday = static_cast<TavrinWidget *>(tabs->widget(1));
    QVERIFY(tabs->tabIcon(1).isNull());
    QCOMPARE(tabs->tabBar()->tabToolTip(1), QStringLiteral("Birthday"));

    moveClock(window, QDateTime(eve.addDays(1), QTime(0, 0)));
    QVERIFY(!tabs->tabIcon(1).isNull());
    QVERIFY(tabs->tabIcon(0).isNull());
    const QString tip = QStringLiteral("Birthday\n") + note;
    QCOMPARE(tabs->tabBar()->tabToolTip(1), tip);
    QCOMPARE(description(1), tip);
    QVERIFY(!birthday->isBuilt());
    tabs->setTabTitle(1, QStringLiteral("Ana"));
    QCOMPARE(tabs->tabBar()->tabToolTip(1), QStringLiteral("Ana\n") + note);
    tabs->tabBar()->moveTab(1, 0);
    QVERIFY(!tabs->tabIcon(0).isNull());
    QVERIFY(tabs->tabIcon(1).isNull());
    QCOMPARE(tabs->tabBar()->tabToolTip(1), QStringLiteral("Other"));

    moveClock(window, QDateTime(eve.addDays(2), QTime(0, 0)));
    QVERIFY(tabs->tabIcon(0).isNull());
    QCOMPARE(tabs->tabBar()->tabToolTip(0), QStringLiteral("Ana"));
    QCOMPARE(description(0), QStringLiteral("Ana"));

    moveClock(window, QDateTime(eve.addDays(1), QTime(23, 0)));
    QVERIFY(!tabs->tabIcon(0).isNull());
    tabs->setCurrentIndex(0);
    QVERIFY(birthday->isBuilt());
    QVERIFY(!tabs->tabIcon(0).isNull());
    birthday->setInitialDate(initial.addDays(-1));
    QVERIFY(tabs->tabIcon(0).isNull());
    QCOMPARE(tabs->tabBar()->tabToolTip(0), QStringLiteral("Ana"));
}

// Midnight passes while the user types a date into the end date: the typed date stays, both
// while the typing goes on and after Return. The report follows the new day all the same. An
// end date that only has the focus, untouched, follows.
void TestDayChange::typingWins()
{
    Clock::setNow(QDateTime(QDate(2014, 6, 1), QTime(23, 59, 50)));
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    TavrinWidget *typed = addPage(window, QDate(1980, 3, 15), Clock::today());
    window.tabs->setCurrentWidget(typed);
    showActive(window);
    typed->end_date_edit->setFocus();
    QTRY_VERIFY(typed->end_date_edit->hasFocus());
    typed->end_date_edit->setSelectedSection(QDateTimeEdit::MonthSection);
    // Today's date again, as en_US writes it, the last digit of the year still to come.
    type(window, "6/1/201");
    const QString halfTyped = typed->end_date_edit->text();

    moveClock(window, QDateTime(QDate(2014, 6, 2), QTime(0, 0, 5)));
    QCOMPARE(typed->end_date_edit->text(), halfTyped);
    QVERIFY(typed->output->toPlainText().endsWith(QStringLiteral("9 months 13 days")
                                                  + countdownSuffix));
    type(window, "4");
    QTest::keyClick(window.windowHandle(), Qt::Key_Return);
    QCOMPARE(typed->endDate(), QDate(2014, 6, 1));
    typed->initial_date_edit->setFocus();
    QTRY_VERIFY(typed->initial_date_edit->hasFocus());
    QCOMPARE(typed->endDate(), QDate(2014, 6, 1));

    // Focus without typing is no reason to wait.
    TavrinWidget *focused = addPage(window, QDate(1980, 3, 15), Clock::today());
    window.tabs->setCurrentWidget(focused);
    focused->end_date_edit->setFocus();
    QTRY_VERIFY(focused->end_date_edit->hasFocus());
    moveClock(window, QDateTime(QDate(2014, 6, 3), QTime(0, 0, 5)));
    QCOMPARE(focused->endDate(), QDate(2014, 6, 3));
    QCOMPARE(typed->endDate(), QDate(2014, 6, 1));
}

void TestDayChange::calendarOpenAtMidnight_data()
{
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QDate>("endAfter");
    QTest::newRow("closed without a pick, the end date follows") << false << QDate(2014, 6, 2);
    QTest::newRow("a date picked stays") << true << QDate(2014, 5, 20);
}

// The calendar of the end date is open at midnight: the date does not move under it, and what
// happens once it closes depends on whether the user picked a date.
void TestDayChange::calendarOpenAtMidnight()
{
    QFETCH(bool, pick);
    QFETCH(QDate, endAfter);
    Clock::setNow(QDateTime(QDate(2014, 6, 1), QTime(23, 59, 50)));
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    TavrinWidget *shown = addPage(window, QDate(1980, 3, 15), Clock::today());
    window.tabs->setCurrentWidget(shown);
    showActive(window);
    shown->end_date_edit->setFocus();
    QTRY_VERIFY(shown->end_date_edit->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_F4);
    QCalendarWidget *calendar = shown->end_date_edit->calendarWidget();
    QTRY_COMPARE(QApplication::activePopupWidget(), calendar->window());

    moveClock(window, QDateTime(QDate(2014, 6, 2), QTime(0, 0, 5)));
    QCOMPARE(shown->endDate(), QDate(2014, 6, 1));
    QCOMPARE(calendar->selectedDate(), QDate(2014, 6, 1));
    QVERIFY(calendar->window()->isVisible());

    if (pick) {
        calendar->setSelectedDate(QDate(2014, 5, 20));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(shown->endDate(), endAfter);
    QCOMPARE(shown->output->toPlainText(),
             plainText(TavrinWidget::report(QDate(1980, 3, 15), endAfter, QDate(2014, 6, 2))));
}

// The system's message about a new time or time zone, sent to the window as Windows sends it
// to every top-level window, makes the pages follow without anything else reading the clock.
void TestDayChange::windowsTellsOfATimeChange()
{
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() != QLatin1String("windows")) {
        QSKIP("needs the toolkit's Windows platform, whose windows receive the system's messages");
    }
    Clock::setNow(QDateTime(QDate(2014, 6, 1), QTime(23, 59, 50)));
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    TavrinWidget *shown = addPage(window, QDate(1980, 3, 15), Clock::today());
    showActive(window);

    Clock::setNow(QDateTime(QDate(2014, 6, 2), QTime(0, 0, 5)));
    SendMessageW(reinterpret_cast<HWND>(window.winId()), WM_TIMECHANGE, 0, 0);
    QTRY_COMPARE(shown->endDate(), QDate(2014, 6, 2));
#else
    QSKIP("Windows only: elsewhere the system sends no such message");
#endif
}

QTEST_MAIN(TestDayChange)
#include "tst_daychange.moc"
