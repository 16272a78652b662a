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
// menu or the tab's. Neither flavour may point at the program's own pictures, and the plain
// text holds no object characters. Today is 1 June 2014.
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
    void copyReportOfAnError();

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

// What no copy may carry: the object character of a picture, and the program's resources.
void verifyClean(const QString &text, const QString &html)
{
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

    const QString all = QStringLiteral("Age:\n") + reportLines.join(QLatin1Char('\n'))
                        + QStringLiteral("\n\n") + countdown;
    QTest::newRow("all, Ctrl+C") << 0 << -1 << false << all;
    QTest::newRow("all, the pane's Copy") << 0 << -1 << true << all;
    // From inside the first line to inside the third, pictures and all.
    QTest::newRow("across lines") << 10 << 40 << false
                                  << QStringLiteral("years 2 months 17 days\n410 m");
    QTest::newRow("one picture alone") << 5 << 6 << false << QString();
}

void TestCopy::selection()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, byMenu);
    QFETCH(QString, text);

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
    // Each picture becomes a bullet, so the rich paste reads as the pane does.
    QString shown = pane->document()->toPlainText().mid(from, to == -1 ? -1 : to - from);
    shown.replace(QChar::ObjectReplacementCharacter, QChar(0x2022));
    QCOMPARE(pasted(html), shown);
}

void TestCopy::copyReport_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("tab");
    QTest::newRow("Ctrl+Shift+C in the pane") << QStringLiteral("pane") << 0;
    QTest::newRow("Ctrl+Shift+C in the initial date") << QStringLiteral("initial date") << 0;
    QTest::newRow("Ctrl+Shift+C on the tab bar") << QStringLiteral("tab bar") << 0;
    QTest::newRow("Ctrl+Shift+C on About") << QStringLiteral("about") << 0;
    QTest::newRow("the pane's menu") << QStringLiteral("pane menu") << 0;
    QTest::newRow("the menu of a tab not current") << QStringLiteral("tab menu") << 1;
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
    const QString initialShown = copied->initial_date_edit->text();
    QCOMPARE(initialShown, tab == 0 ? QStringLiteral("3/15/1980") : QStringLiteral("3/15/1983"));
    QCOMPARE(copied->end_date_edit->text(), QStringLiteral("6/1/2014"));
    const QStringList lines = tab == 0 ? reportLines
                                       : QStringList {QStringLiteral("31 years 2 months 17 days"),
                                                      QStringLiteral("374 months 17 days"),
                                                      QStringLiteral("1,628 weeks 5 days"),
                                                      QStringLiteral("11,401 days"),
                                                      QStringLiteral("273,624 hours"),
                                                      QStringLiteral("16,417,440 minutes"),
                                                      QStringLiteral("985,046,400 seconds")};
    const QString text = titleShown + QStringLiteral("\nInitial date: ") + initialShown
                         + QStringLiteral("\nEnd date: 6/1/2014\n") + lines.join(QLatin1Char('\n'))
                         + QLatin1Char('\n') + countdown + QLatin1Char('\n');
    QCOMPARE(clipboardText(), text);
    const QString html = clipboardHtml();
    verifyClean(clipboardText(), html);
    // The title is text in the HTML too, and the rich paste holds every line of the plain one.
    QVERIFY(html.contains(QLatin1String("&lt;b&gt;Ana&lt;/b&gt; &amp; &quot;Luis&quot;"))
            || tab != 0);
    const QString rich = pasted(html);
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QVERIFY2(rich.contains(line), qPrintable(line + QStringLiteral(" in ") + rich));
    }
}

void TestCopy::copyReportOfAnError()
{
    page(*window, 0)->setEndDate(QDate(1980, 3, 14));
    QTest::keyClick(window->windowHandle(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QString error
            = QStringLiteral("Error: the end date should be greater than the initial date");
    QCOMPARE(clipboardText(), title
                                      + QStringLiteral("\nInitial date: 3/15/1980\nEnd date: "
                                                       "3/14/1980\n")
                                      + error + QLatin1Char('\n'));
    verifyClean(clipboardText(), clipboardHtml());
    QVERIFY(pasted(clipboardHtml()).contains(error));
}

QTEST_MAIN(TestCopy)
#include "tst_copy.moc"
