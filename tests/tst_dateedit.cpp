#include "dateedit.h"
#include "tavrinwidget.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

// The calculator's two date editors: what they show in a locale, and what a date typed into
// them from the keyboard becomes. The locale is set as the process default, as the system's
// would be, before each page is made.
class TestDateEdit : public QObject
{
    Q_OBJECT

public:
    enum class Start { Home, SelectAll };

private slots:
    void cleanup();
    void shownText_data();
    void shownText();
    void everyLocaleKeepsItsOrder();
    void fourDigitYearFormat_data();
    void fourDigitYearFormat();
    void followsALocaleSetLater();
    void typedDate_data();
    void typedDate();
};

Q_DECLARE_METATYPE(TestDateEdit::Start)

void TestDateEdit::cleanup()
{
    QLocale::setDefault(QLocale::system());
}

void TestDateEdit::shownText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("shown");

    QTest::newRow("en_US") << QStringLiteral("en_US") << QDate(2026, 12, 18)
                           << QStringLiteral("12/18/2026");
    QTest::newRow("en_US, one-digit day and month")
            << QStringLiteral("en_US") << QDate(1925, 3, 5) << QStringLiteral("3/5/1925");
    QTest::newRow("es_ES") << QStringLiteral("es_ES") << QDate(2026, 12, 18)
                           << QStringLiteral("18/12/2026");
    QTest::newRow("es_ES, one-digit day and month")
            << QStringLiteral("es_ES") << QDate(2025, 3, 5) << QStringLiteral("5/3/2025");
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << QDate(2026, 12, 18)
                           << QStringLiteral("18.12.2026");
    QTest::newRow("de_DE, one-digit day and month")
            << QStringLiteral("de_DE") << QDate(1752, 9, 14) << QStringLiteral("14.09.1752");
}

void TestDateEdit::shownText()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, shown);

    QLocale::setDefault(QLocale(locale));
    TavrinWidget page;
    page.setInitialDate(date);
    page.setEndDate(date);
    QCOMPARE(page.initial_date_edit->text(), shown);
    QCOMPARE(page.end_date_edit->text(), shown);
}

// In every locale the toolkit knows, the editor shows the short date format's day and month as
// they are, the year with four digits, and reads its own text back as the same date.
void TestDateEdit::everyLocaleKeepsItsOrder()
{
    const QDate date(1925, 12, 18);
    const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : locales) {
        DateEdit editor;
        editor.setLocale(locale);
        editor.setDate(date);
        const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
        const QString format = editor.displayFormat();
        const QByteArray context = (locale.name() + QLatin1String(": ") + format
                                    + QLatin1String(" ") + editor.text())
                                           .toUtf8();
        QVERIFY2(format.count(QLatin1String("yyyy")) == 1
                         && !format.contains(QLatin1String("yyyyy")),
                 context.constData());
        QVERIFY2(QString(format).remove(QLatin1Char('y'))
                         == QString(shortFormat).remove(QLatin1Char('y')),
                 context.constData());
        QVERIFY2(editor.text().contains(locale.toString(1925).remove(locale.groupSeparator())),
                 context.constData());
        // The toolkit reads no date back whose digits lie outside the Basic Multilingual Plane
        // (Chakma, Adlam), its own editor's text included.
        if (locale.zeroDigit().size() == 1) {
            QVERIFY2(locale.toDate(editor.text(), format) == date, context.constData());
        }
    }
}

void TestDateEdit::fourDigitYearFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("widened");

    QTest::newRow("two-digit year") << QStringLiteral("M/d/yy") << QStringLiteral("M/d/yyyy");
    QTest::newRow("four-digit year kept")
            << QStringLiteral("yyyy/MM/dd") << QStringLiteral("yyyy/MM/dd");
    QTest::newRow("year first, spaced")
            << QStringLiteral("yy. M. d.") << QStringLiteral("yyyy. M. d.");
    QTest::newRow("quoted text untouched")
            << QStringLiteral("d.MM.yy 'y'.") << QStringLiteral("d.MM.yyyy 'y'.");
    QTest::newRow("quoted quote") << QStringLiteral("d 'o''y' yy")
                                  << QStringLiteral("d 'o''y' yyyy");
}

void TestDateEdit::fourDigitYearFormat()
{
    QFETCH(QString, format);
    QFETCH(QString, widened);
    QCOMPARE(DateEdit::fourDigitYearFormat(format), widened);
}

void TestDateEdit::followsALocaleSetLater()
{
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    DateEdit editor;
    editor.setDate(QDate(2026, 12, 18));
    QCOMPARE(editor.text(), QStringLiteral("12/18/2026"));
    editor.setLocale(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(editor.text(), QStringLiteral("18.12.2026"));
    QCOMPARE(editor.date(), QDate(2026, 12, 18));
}

void TestDateEdit::typedDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("held");
    QTest::addColumn<Start>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("expected");

    const QDate newTab(1970, 1, 1);
    const QDate march2001(2001, 3, 1);
    const QDate april2001(2001, 4, 15);
    const QDate endOfJanuary(2001, 1, 31);
    const QDate leapDay(2000, 2, 29);
    const auto row = [](const char *name, const char *locale, QDate held, Start start,
                        const char *keys, QDate expected) {
        QTest::newRow(name) << QString::fromLatin1(locale) << held << start
                            << QString::fromLatin1(keys) << expected;
    };
    row("en_US, four-digit year into a new tab", "en_US", newTab, Start::Home, "12/18/2026",
        QDate(2026, 12, 18));
    row("en_US, 29 February over 2001", "en_US", march2001, Start::Home, "2/29/2000", leapDay);
    row("en_US, 29 February, no separators", "en_US", march2001, Start::Home, "02292000", leapDay);
    row("en_US, 29 February, all selected", "en_US", march2001, Start::SelectAll, "2/29/2000",
        leapDay);
    row("en_US, 31 March over April", "en_US", april2001, Start::Home, "3/31/2001",
        QDate(2001, 3, 31));
    row("en_US, end of a year", "en_US", april2001, Start::Home, "12312099", QDate(2099, 12, 31));
    row("es_ES, 31 March over April", "es_ES", april2001, Start::Home, "31/3/2001",
        QDate(2001, 3, 31));
    row("es_ES, 31 March, no separators", "es_ES", april2001, Start::Home, "31032001",
        QDate(2001, 3, 31));
    row("es_ES, 29 February over 2001", "es_ES", march2001, Start::SelectAll, "29/2/2000", leapDay);
    row("de_DE, 29 February over 2001", "de_DE", march2001, Start::Home, "29.02.2000", leapDay);
    row("de_DE, 29 February, no separators", "de_DE", march2001, Start::Home, "29022000", leapDay);
    row("de_DE, 31 March over April", "de_DE", april2001, Start::SelectAll, "31.3.2001",
        QDate(2001, 3, 31));
    row("ja_JP, year first, 29 February", "ja_JP", endOfJanuary, Start::Home, "2000/2/29", leapDay);
    row("ja_JP, year first, no separators", "ja_JP", endOfJanuary, Start::Home, "20000229",
        leapDay);
    row("ja_JP, year first, 31 March over April", "ja_JP", april2001, Start::SelectAll,
        "2001/03/31", QDate(2001, 3, 31));
    row("ja_JP, year first, short day ended by Return", "ja_JP", endOfJanuary, Start::Home,
        "2000/2/3\r", QDate(2000, 2, 3));
    row("sv_SE, year first, 30 April over 31 May", "sv_SE", QDate(2001, 5, 31), Start::Home,
        "2001-04-30", QDate(2001, 4, 30));
}

void TestDateEdit::typedDate()
{
    QFETCH(QString, locale);
    QFETCH(QDate, held);
    QFETCH(Start, start);
    QFETCH(QString, keys);
    QFETCH(QDate, expected);

    QLocale::setDefault(QLocale(locale));
    TavrinWidget page;
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    for (QDateEdit *editor : {page.initial_date_edit, page.end_date_edit}) {
        editor->setDate(held);
        editor->setFocus();
        QVERIFY(editor->hasFocus());
        if (start == Start::Home) {
            QTest::keyClick(editor, Qt::Key_Home);
        } else {
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        }
        for (const QChar c : keys) {
            if (c == QLatin1Char('\r')) {
                QTest::keyClick(editor, Qt::Key_Return);
            } else {
                QTest::keyClick(editor, c.toLatin1());
            }
        }
        QCOMPARE(editor->date(), expected);
        QCOMPARE(editor->text(), QLocale(locale).toString(expected, editor->displayFormat()));
    }
    QCOMPARE(page.initialDate(), expected);
    QCOMPARE(page.endDate(), expected);
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
