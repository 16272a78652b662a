#include "clock.h"
#include "mainwindow.h"
#include "reportpane.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

// What the clipboard receives from a real, active window: a selection of the report copied
// with Ctrl+C or the pane's menu, and the whole report copied with Ctrl+Shift+C, the pane's
// menu or the tab's. Neither flavour may point at the program's own pictures or set a font of
// its own, the plain text holds no object characters, and each reads as the pane does. Today is
// 1 June 2014.
class TestCopy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void selection_data();
    void selection();
    void copyReport_data();
    void copyReport();
    void copyReportWithoutPeriod_data();
    void copyReportWithoutPeriod();
    void paneMenu();

private:
    // Fills the clipboard with a mark, so that a copy that does nothing shows.
    static void markClipboard();
    static QString clipboardText();
    static QString clipboardHtml();
    void chooseInMenu(QWidget *widget, QPoint at, const QString &entry);

    QTemporaryDir dir;
    QSettings *settings = nullptr;
    MainWindow *window = nullptr;
};

namespace {

const QString title = QStringLiteral("<b>Ana</b> & \"Luis\"");

const QStringList reportLines = {QStringLiteral("34 years 2 months 17 days"),
                                 QStringLiteral("410 months 17 days"),
                                 QStringLiteral("1,785 weeks 1 days"),
                                 QStringLiteral("12,496 days"),
                                 QStringLiteral("299,904 hours"),
                                 QStringLiteral("17,994,240 minutes"),
                                 QStringLiteral("1,079,654,400 seconds")};
const QString countdown = QStringLiteral("9 months 14 days until next birthday/anniversary");

// What no copy may carry: the object character of a picture, the program's resources, and the
// toolkit's own markup with the font of the program's pane, which a paste would take along.
void verifyClean(const QString &text, const QString &html)
{
    for (const char *markup : {"qrichtext", "font-family", "font-size", "style="}) {
        QVERIFY2(!html.contains(QLatin1String(markup)), qPrintable(html));
    }
    QVERIFY2(!text.contains(QChar::ObjectReplacementCharacter), qPrintable(text));
    QVERIFY2(!html.contains(QChar::ObjectReplacementCharacter), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String(":/icons")), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String("qrc:")), qPrintable(html));
    QVERIFY2(!html.contains(QLatin1String("<img"), Qt::CaseInsensitive), qPrintable(html));
}

// The text a rich-text paste shows.
QString pasted(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

} // namespace

void TestCopy::initTestCase()
{
    QVERIFY(dir.isValid());
    Clock::setNow(QDateTime(QDate(2014, 6, 1), QTime(12, 0)));
}

void TestCopy::cleanupTestCase()
{
    Clock::setNow(QDateTime());
}

// Two profiles: someone born on 15 March 1980, and another three years younger.
void TestCopy::init()
{
    settings = new QSettings(dir.filePath(QStringLiteral("copy.ini")), QSettings::IniFormat);
    settings->clear();
    window = new MainWindow(settings);
    auto *newButton = qobject_cast<QToolButton *>(window->tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);
    newButton->click();
    window->tabs->setTabTitle(0, title);
    window->tabs->setTabTitle(1, QStringLiteral("Other"));
    page(*window, 0)->setInitialDate(QDate(1980, 3, 15));
    page(*window, 1)->setInitialDate(QDate(1983, 3, 15));
    window->tabs->setCurrentIndex(0);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    markClipboard();
}

void TestCopy::cleanup()
{
    delete window;
    window = nullptr;
    delete settings;
    settings = nullptr;
}

void TestCopy::markClipboard()
{
    QGuiApplication::clipboard()->setText(QStringLiteral("mark"));
}

QString TestCopy::clipboardText()
{
    return QGuiApplication::clipboard()->mimeData()->text();
}

QString TestCopy::clipboardHtml()
{
    return QGuiApplication::clipboard()->mimeData()->html();
}

void TestCopy::chooseInMenu(QWidget *widget, QPoint at, const QString &entry)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text().section(QLatin1Char('\t'), 0, 0) == entry) {
            chosen = action;
        }
    }
    menu->close();
    QVERIFY2(chosen, qPrintable(entry));
    chosen->trigger();
}

void TestCopy::selection_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<QString>("text");
    // What a rich-text paste shows: a bullet where the pane shows a picture.
    QTest::addColumn<QString>("rich");

    const QString all = QStringLiteral("Age:\n") + reportLines.join(QLatin1Char('\n'))
                        + QStringLiteral("\n\n") + countdown;
    const QString allRich = QStringLiteral("Age:\n\u2022 ")
                            + reportLines.join(QStringLiteral("\n\u2022 ")) + QStringLiteral("\n\n")
                            + countdown;
    QTest::newRow("all, Ctrl+C") << 0 << -1 << false << all << allRich;
    QTest::newRow("all, the pane's Copy") << 0 << -1 << true << all << allRich;
    // From inside the first line to inside the third, pictures and all.
    QTest::newRow("across lines") << 10 << 40 << false
                                  << QStringLiteral("years 2 months 17 days\n410 m")
                                  << QStringLiteral("years 2 months 17 days\n\u2022 410 m");
    QTest::newRow("one picture alone") << 5 << 6 << false << QString() << QStringLiteral("\u2022");
    // A drag from the right half of the first line's picture starts behind it.
    QTest::newRow("from behind a picture")
            << 6 << 15 << false << QStringLiteral("34 years") << QStringLiteral("34 years");
}

void TestCopy::selection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, byMenu);
    QFETCH(QString, text);
    QFETCH(QString, rich);

    ReportPane *pane = page(*window, 0)->output;
    pane->setFocus(Qt::OtherFocusReason);
    QTextCursor cursor(pane->document());
    cursor.setPosition(from);
    if (to == -1) {
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(to, QTextCursor::KeepAnchor);
    }
    pane->setTextCursor(cursor);
    if (byMenu) {
        chooseInMenu(pane->viewport(), pane->viewport()->rect().center(), QStringLiteral("&Copy"));
    } else {
        QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    }

    QCOMPARE(clipboardText(), text);
    const QString html = clipboardHtml();
    verifyClean(clipboardText(), html);
    QCOMPARE(pasted(html), rich);
}

void TestCopy::copyReport_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("tab");
    // Typed into the initial date just before, without Return or Tab.
    QTest::addColumn<QString>("typed");
    QTest::newRow("Ctrl+Shift+C in the pane") << QStringLiteral("pane") << 0 << QString();
    QTest::newRow("Ctrl+Shift+C in the initial date")
            << QStringLiteral("initial date") << 0 << QString();
    QTest::newRow("Ctrl+Shift+C on the tab bar") << QStringLiteral("tab bar") << 0 << QString();
    QTest::newRow("Ctrl+Shift+C on About") << QStringLiteral("about") << 0 << QString();
    QTest::newRow("the pane's menu") << QStringLiteral("pane menu") << 0 << QString();
    QTest::newRow("the menu of a tab not current") << QStringLiteral("tab menu") << 1 << QString();
    // A two-digit year could still take a digit: the date is not taken until the copy.
    QTest::newRow("Ctrl+Shift+C while a date is typed")
            << QStringLiteral("initial date") << 0 << QStringLiteral("3/15/83");
    // A text that spells no date keeps the date, as the editor's mark says.
    QTest::newRow("Ctrl+Shift+C while a text that is no date is typed")
            << QStringLiteral("initial date") << 0 << QStringLiteral("3/45/8");
}

void TestCopy::copyReport()
{
    QFETCH(QString, way);
    QFETCH(int, tab);

    const QString pressed = way.startsWith(QLatin1String("pane")) ? QStringLiteral("pane") : way;
    QWidget *focus = nullptr;
    if (pressed == QLatin1String("pane")) {
        focus = page(*window, 0)->output;
    } else if (pressed == QLatin1String("initial date")) {
        focus = page(*window, 0)->initial_date_edit;
    } else if (pressed == QLatin1String("tab bar")) {
        focus = window->tabs->tabBar();
    } else if (pressed == QLatin1String("about")) {
        focus = window->about_button;
    }
    if (focus) {
        focus->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focus);
    }
    QFETCH(QString, typed);
    if (!typed.isEmpty()) {
        QTest::keyClicks(focus, typed);
        QCOMPARE(page(*window, 0)->initialDate(), QDate(1980, 3, 15));
    }
    if (way == QLatin1String("pane menu")) {
        ReportPane *pane = page(*window, 0)->output;
        chooseInMenu(pane->viewport(), pane->viewport()->rect().center(),
                     QStringLiteral("Co&py Report"));
    } else if (way == QLatin1String("tab menu")) {
        QTabBar *bar = window->tabs->tabBar();
        chooseInMenu(bar, bar->tabRect(tab).center(), QStringLiteral("Co&py Report"));
    } else {
        QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    }

    const TavrinWidget *copied = page(*window, tab);
    const QString titleShown = window->tabs->tabTitle(tab);
    const bool younger = tab == 1 || typed == QLatin1String("3/15/83");
    const QString initialShown
            = younger ? QStringLiteral("3/15/1983") : QStringLiteral("3/15/1980");
    QCOMPARE(copied->initial_date_edit->text(), typed.isEmpty() ? initialShown : typed);
    QCOMPARE(copied->end_date_edit->text(), QStringLiteral("6/1/2014"));
    // The pane shows the report of the date taken, as the copy does.
    QCOMPARE(copied->initialDate(), younger ? QDate(1983, 3, 15) : QDate(1980, 3, 15));
    const QStringList lines = !younger ? reportLines
                                       : QStringList {QStringLiteral("31 years 2 months 17 days"),
                                                      QStringLiteral("374 months 17 days"),
                                                      QStringLiteral("1,628 weeks 5 days"),
                                                      QStringLiteral("11,401 days"),
                                                      QStringLiteral("273,624 hours"),
                                                      QStringLiteral("16,417,440 minutes"),
                                                      QStringLiteral("985,046,400 seconds")};
    // The page as it shows: the title and the dates above what the pane shows, from its
    // heading to the countdown.
    const QString heading = titleShown + QStringLiteral("\nInitial date: ") + initialShown
                            + QStringLiteral("\nEnd date: 6/1/2014\n");
    QCOMPARE(clipboardText(), heading + QStringLiteral("Age:\n") + lines.join(QLatin1Char('\n'))
                                      + QStringLiteral("\n\n") + countdown + QLatin1Char('\n'));
    QCOMPARE(copied->output->toPlainText().count(QChar::ObjectReplacementCharacter), 7);
    const QString html = clipboardHtml();
    verifyClean(clipboardText(), html);
    // The title is text in the HTML too, and the rich paste reads as the page, with a bullet on
    // each of the seven lines.
    QVERIFY(html.contains(QLatin1String("&lt;b&gt;Ana&lt;/b&gt; &amp; &quot;Luis&quot;"))
            || tab != 0);
    QCOMPARE(pasted(html), heading + QStringLiteral("Age:\n\u2022 ")
                                   + lines.join(QStringLiteral("\n\u2022 "))
                                   + QStringLiteral("\n\n") + countdown);
}

void TestCopy::copyReportWithoutPeriod_data()
{
    QTest::addColumn<QDate>("endDate");
    QTest::addColumn<QString>("shown");
    QTest::newRow("end date before the initial date")
            << QDate(1980, 3, 14)
            << QStringLiteral("Error:\nthe end date should be greater than the initial date\n");
    // A new profile's pane is empty until a date changes: there is no report to copy.
    QTest::newRow("a new profile") << QDate() << QString();
}

void TestCopy::copyReportWithoutPeriod()
{
    QFETCH(QDate, endDate);
    QFETCH(QString, shown);
    QString heading = title + QStringLiteral("\nInitial date: 3/15/1980\nEnd date: 3/14/1980\n");
    if (endDate.isValid()) {
        page(*window, 0)->setEndDate(endDate);
    } else {
        auto *newButton
                = qobject_cast<QToolButton *>(window->tabs->cornerWidget(Qt::TopRightCorner));
        newButton->click();
        QVERIFY(page(*window, 2)->output->document()->isEmpty());
        heading = QStringLiteral("New profile\nInitial date: 1/1/1970\nEnd date: 6/1/2014\n");
    }
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboardText(), heading + shown);
    verifyClean(clipboardText(), clipboardHtml());
    QCOMPARE(pasted(clipboardHtml()), QString(heading + shown).chopped(1));
}

// The pane's menu offers what works on a report: the report holds no links to copy.
void TestCopy::paneMenu()
{
    ReportPane *pane = page(*window, 0)->output;
    const QPoint at = pane->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(pane->viewport(), &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            entries.append(action->text().section(QLatin1Char('\t'), 0, 0));
        }
    }
    menu->close();
    QCOMPARE(entries, QStringList({QStringLiteral("&Copy"), QStringLiteral("Select All"),
                                   QStringLiteral("Co&py Report")}));
}

QTEST_MAIN(TestCopy)
#include "tst_copy.moc"
