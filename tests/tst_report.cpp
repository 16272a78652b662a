/*
 * Checks the age report and the widget that shows it, at two levels. The text tests call the
 * static TavrinWidget::report with an initial date, an end date and a date for today, then compare
 * strings, so they build no widget. The widget tests create a TavrinWidget, change its dates or
 * move the focus, and read back the pane's text or its pixels. A slot with a _data partner runs
 * once per row registered there, and the column names must match its QFETCH names. The pixel tests
 * need a window that can become active, since a widget has keyboard focus only inside an active
 * window.
 */
#include "tavrinwidget.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <QtMath>

// The report's HTML with today fixed, and when the pane of a real widget is filled.
class TestReport : public QObject
{
    Q_OBJECT

private slots:
    void html_data();
    void html();
    void countdown_data();
    void countdown();
    void newWidgetComputesNothing();
    void dateChangesFillThePane();
    void paneShowsItsFocus();
    void paneFramedOnTheScreen_data();
    void paneFramedOnTheScreen();
};

namespace {

// The expected countdowns are worked out from this day, so moving it means recalculating them.
const QDate today(2014, 6, 1);

// Wraps seven result lines in the report's markup: entry 0 is the large bold one, 1 to 5 end in
// one break, and 6 ends in two before the countdown. A list with fewer than seven entries would be
// read out of range.
QString expectedReport(const QStringList &lines, const QString &countdown)
{
    const QString bullet
            = QStringLiteral("<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> ");
    QString html = QStringLiteral("<b>Age:</b><br>") + bullet
                   + QStringLiteral("<font size=\"+1\"><b>") + lines.at(0)
                   + QStringLiteral("</b></font><br>");
    for (int i = 1; i <= 5; ++i) {
        html += bullet + lines.at(i) + QStringLiteral("<br>");
    }
    return html + bullet + lines.at(6) + QStringLiteral("<br><br>") + countdown
           + QStringLiteral(" until next birthday/anniversary");
}

} // namespace

void TestReport::html_data()
{
    QTest::addColumn<QDate>("idate");
    QTest::addColumn<QDate>("fdate");
    QTest::addColumn<QString>("expected");

    QTest::newRow("end before initial")
            << QDate(2014, 5, 10) << QDate(2014, 5, 9)
            << QStringLiteral(
                       "<b>Error</b>:<br>the end date should be greater than the initial date");
    // Equal dates are a valid span of zero, not an error. The markup is spelled out in full here,
    // so one row checks it without relying on expectedReport.
    QTest::newRow("equal dates today")
            << today << today
            << QStringLiteral(
                       "<b>Age:</b><br><img src=\":/icons/next.png\" width=\"16\" height=\"16\"> "
                       "<font size=\"+1\"><b>0 years 0 months 0 days</b></font><br>"
                       "<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> 0 months 0 "
                       "days<br>"
                       "<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> 0 weeks 0 "
                       "days<br>"
                       "<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> 0 days<br>"
                       "<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> 0 hours<br>"
                       "<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> 0 minutes<br>"
                       "<img src=\":/icons/next.png\" width=\"16\" height=\"16\"> 0 seconds<br><br>"
                       "0 months 0 days until next birthday/anniversary");
    // 34 years lead to 15 March 2014, 2 months to 15 May and 17 days to 1 June. The other lines
    // restate the whole span: 34 * 12 + 2 = 410 months, and 12,496 days = 1,785 * 7 + 1. The
    // countdown aims at 15 March 2015, as this year's has gone.
    QTest::newRow("anniversary passed this year")
            << QDate(1980, 3, 15) << today
            << expectedReport({"34 years 2 months 17 days", "410 months 17 days",
                               "1,785 weeks 1 days", "12,496 days", "299,904 hours",
                               "17,994,240 minutes", "1,079,654,400 seconds"},
                              QStringLiteral("9 months 14 days"));
    // The span includes 29 February 2020, hence 366 days, or 52 * 7 + 2. The countdown ignores the
    // year of the initial date: from 1 June 2014 the next 10 January is 7 months and 9 days away,
    // although the initial date itself is still years ahead.
    QTest::newRow("both dates after today")
            << QDate(2020, 1, 10) << QDate(2021, 1, 10)
            << expectedReport({"1 years 0 months 0 days", "12 months 0 days", "52 weeks 2 days",
                               "366 days", "8,784 hours", "527,040 minutes", "31,622,400 seconds"},
                              QStringLiteral("7 months 9 days"));
}

void TestReport::html()
{
    QFETCH(QDate, idate);
    QFETCH(QDate, fdate);
    QFETCH(QString, expected);
    QCOMPARE(TavrinWidget::report(idate, fdate, today), expected);
}

void TestReport::countdown_data()
{
    QTest::addColumn<QDate>("idate");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    QTest::newRow("later this year") << QDate(1990, 12, 25) << today << "6 months 24 days";
    QTest::newRow("tomorrow") << QDate(2000, 6, 2) << today << "0 months 1 days";
    QTest::newRow("today") << QDate(1980, 6, 1) << today << "0 months 0 days";
    QTest::newRow("passed this year") << QDate(1980, 3, 15) << today << "9 months 14 days";
    QTest::newRow("29 February, common years count to 1 March")
            << QDate(2000, 2, 29) << QDate(2014, 6, 1) << "9 months 0 days";
    QTest::newRow("29 February, day before 1 March")
            << QDate(2000, 2, 29) << QDate(2015, 2, 28) << "0 months 1 days";
    QTest::newRow("29 February, on 1 March")
            << QDate(2000, 2, 29) << QDate(2015, 3, 1) << "0 months 0 days";
    QTest::newRow("29 February in a leap year")
            << QDate(2000, 2, 29) << QDate(2016, 2, 1) << "0 months 28 days";
    // A month counts only once its day number is reached. 31 January has no counterpart in
    // February, so the whole way is given in days: 28 to the end of February plus 1.
    QTest::newRow("1 March from 31 January")
            << QDate(1990, 3, 1) << QDate(2014, 1, 31) << "0 months 29 days";
    QTest::newRow("across the year end")
            << QDate(1990, 1, 5) << QDate(2014, 12, 31) << "0 months 5 days";
}

void TestReport::countdown()
{
    QFETCH(QDate, idate);
    // This local hides the file's constant of the same name, so the report gets the row's own
    // date.
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    // The end date plays no part in the countdown.
    const QString html = TavrinWidget::report(idate, idate.addYears(3), today);
    QVERIFY2(html.endsWith(QStringLiteral("<br><br>") + expected
                           + QStringLiteral(" until next birthday/anniversary")),
             qPrintable(html));
}

void TestReport::newWidgetComputesNothing()
{
    TavrinWidget widget;
    QCOMPARE(widget.initialDate(), QDate(1970, 1, 1));
    QCOMPARE(widget.endDate(), QDate::currentDate());
    QVERIFY(widget.output->toPlainText().isEmpty());

    // The default initial date again is no change.
    widget.setInitialDate(QDate(1970, 1, 1));
    QVERIFY(widget.output->toPlainText().isEmpty());
}

void TestReport::dateChangesFillThePane()
{
    const auto plainText = [](const QString &html) {
        QTextDocument document;
        document.setHtml(html);
        return document.toPlainText();
    };

    TavrinWidget initialChanged;
    initialChanged.setInitialDate(QDate(1980, 3, 15));
    QCOMPARE(initialChanged.output->toPlainText(),
             plainText(TavrinWidget::report(QDate(1980, 3, 15), QDate::currentDate(),
                                            QDate::currentDate())));

    // 1960 lies before the default initial date of 1970, so the pane must show the error text.
    // That text has no countdown, which is why the fixed day can be passed here instead of the
    // current date. The widget still keeps the end date it was given.
    TavrinWidget endChanged;
    endChanged.setEndDate(QDate(1960, 1, 1));
    QCOMPARE(endChanged.output->toPlainText(),
             plainText(TavrinWidget::report(QDate(1970, 1, 1), QDate(1960, 1, 1), today)));
    QCOMPARE(endChanged.endDate(), QDate(1960, 1, 1));
}

// The pane, which only the keyboard can scroll once it has the focus, is framed in the
// highlight colour while it has it, and looks as before once the focus has gone.
void TestReport::paneShowsItsFocus()
{
    TavrinWidget page;
    page.setInitialDate(QDate(1980, 3, 15));
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // The focus is put elsewhere first, so that the reference image shows the pane without it.
    page.initial_date_edit->setFocus();
    QTRY_VERIFY(page.initial_date_edit->hasFocus());
    const QImage before = page.output->grab().toImage();

    page.output->setFocus();
    QTRY_VERIFY(page.output->hasFocus());
    const QImage focused = page.output->grab().toImage();
    const QColor highlight = page.output->palette().color(QPalette::Active, QPalette::Highlight);
    // The middle of each side is sampled, away from the corners.
    const QPoint middle(focused.width() / 2, focused.height() / 2);
    for (const QPoint edge :
         {QPoint(middle.x(), 0), QPoint(0, middle.y()), QPoint(focused.width() - 1, middle.y()),
          QPoint(middle.x(), focused.height() - 1)}) {
        QCOMPARE(focused.pixelColor(edge), highlight);
        QVERIFY(before.pixelColor(edge) != highlight);
    }
    // Only the frame changes: the text stays where it was.
    const QRect inside = focused.rect().adjusted(2, 2, -2, -2);
    QCOMPARE(focused.copy(inside), before.copy(inside));

    page.end_date_edit->setFocus();
    QTRY_VERIFY(!page.output->hasFocus());
    QCOMPARE(page.output->grab().toImage(), before);
}

void TestReport::paneFramedOnTheScreen_data()
{
    QTest::addColumn<qreal>("scale");
    // The run at a scale is chosen on the command line (QT_SCALE_FACTOR); the others skip.
    QTest::newRow("100") << 1.0;
    QTest::newRow("150") << 1.5;
}

// The page as the screen shows it, where the pane lies wherever the layout puts it, on whole
// screen pixels or not: the frame's four lines show, in one colour, with the focus elsewhere
// and with it in the pane.
void TestReport::paneFramedOnTheScreen()
{
    QFETCH(qreal, scale);
    // The ratio is fixed when the application starts, so one run can check only the row that
    // matches it.
    if (!qFuzzyCompare(qApp->devicePixelRatio(), scale)) {
        QSKIP("run at another scale");
    }
    QWidget window;
    auto *page = new TavrinWidget(&window);
    page->setInitialDate(QDate(1980, 3, 15));
    // The extra pixel each way leaves room for the shift of at most one pixel made below.
    window.resize(page->size() + QSize(1, 1));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // A pane on an odd logical pixel begins in the middle of a screen pixel at 150 %.
    const QPoint at = page->output->mapTo(&window, QPoint());
    // Moves the page by one where the pane's coordinate is even and by nothing where it is odd: 12
    // becomes 13, and 13 stays. At 150 % the pane then starts at 13 * 1.5 = 19.5 screen pixels.
    page->move(1 - at.x() % 2, 1 - at.y() % 2);
    const QPoint pane = page->output->mapTo(&window, QPoint());
    QCOMPARE(pane.x() % 2, 1);
    QCOMPARE(pane.y() % 2, 1);
    for (QWidget *focus :
         {static_cast<QWidget *>(page->initial_date_edit), static_cast<QWidget *>(page->output)}) {
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        // The whole window is grabbed because a grab of the pane alone would start at its own
        // corner and lose the half-pixel offset.
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.devicePixelRatio(), scale);
        // The outermost screen pixels that lie wholly inside the pane.
        const QRectF exact(QPointF(pane) * scale, QSizeF(page->output->size()) * scale);
        // Rounding inwards skips pixels the pane covers only in part. With x = 13, a width of 100
        // and scale 1.5, the pane spans 19.5 to 169.5, so left is 20 and right is 168, the last
        // pixel that ends by 169.
        const int left = qCeil(exact.left());
        const int top = qCeil(exact.top());
        const int right = qFloor(exact.right()) - 1;
        const int bottom = qFloor(exact.bottom()) - 1;
        const int middleX = (left + right) / 2;
        const int middleY = (top + bottom) / 2;
        // The colour is taken from the bottom line and the other three must match it. Differing
        // from both the window's background and the pane's base shows that a line was really drawn
        // there, without fixing which colour it has in either focus state.
        const QColor frame = shot.pixelColor(middleX, bottom);
        QVERIFY(frame != window.palette().color(QPalette::Window));
        QVERIFY(frame != page->output->palette().color(QPalette::Base));
        QCOMPARE(shot.pixelColor(middleX, top), frame);
        QCOMPARE(shot.pixelColor(left, middleY), frame);
        QCOMPARE(shot.pixelColor(right, middleY), frame);
    }
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and must be visible to that code.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
