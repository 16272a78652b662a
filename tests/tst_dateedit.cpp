/*
 * Drives date editors as a user would, by keys, paste, wheel and mouse, and checks the date held,
 * the text shown and the mark on refused input. Some tests use the two editors of a TavrinWidget
 * page, others a DateEdit alone. The helpers typeKeys and markedRefused serve the typing and
 * pasting tests, and cleanup puts the process-wide locale and clipboard back after each row. Tests
 * that send keys first wait for the window to be active, since focus depends on it. The mouse test
 * needs an X server and skips itself elsewhere.
 */
#include "dateedit.h"
#include "tavrinwidget.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// What a screen reader hears besides the editor's name.
QString description(QWidget *editor)
{
    // Asks the accessibility interface and not the widget's properties, so the result is what
    // assistive tools are given.
    return QAccessible::queryAccessibleInterface(editor)->text(QAccessible::Description);
}

// True only if both signs are there: a visible action inside the line edit and a description that
// says so. typedDate also compares the description with the tool tip, which catches a text left
// behind without the icon.
bool markedRefused(QDateEdit *editor)
{
    const QList<QAction *> actions = editor->findChild<QLineEdit *>()->actions();
    const bool shown = std::any_of(actions.cbegin(), actions.cend(),
                                   [](const QAction *action) { return action->isVisible(); });
    const bool described = description(editor).startsWith(QLatin1String("Not accepted"));
    return shown && described;
}

// Types the keys as the keyboard would send them: \r is Return, \t is Tab, \b is Backspace.
void typeKeys(QWidget *editor, const QString &keys)
{
    // Callers remove a \f before they get here, as it stands for a change of focus and not for a
    // key. An empty string sends nothing.
    for (const QChar c : keys) {
        if (c == QLatin1Char('\r')) {
            QTest::keyClick(editor, Qt::Key_Return);
        } else if (c == QLatin1Char('\t')) {
            QTest::keyClick(editor, Qt::Key_Tab);
        } else if (c == QLatin1Char('\b')) {
            QTest::keyClick(editor, Qt::Key_Backspace);
        } else if (c.unicode() < 0x80) {
            QTest::keyClick(editor, c.toLatin1());
        } else {
            // The overload of keyClick that takes a char is meant for ASCII. Other characters,
            // such as the Arabic digits of one row, are sent as the text of an unknown key.
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

} // namespace

// The calculator's two date editors: what they show in a locale, and what a date typed into
// them from the keyboard becomes. The locale is set as the process default, as the system's
// would be, before each page is made.
class TestDateEdit : public QObject
{
    Q_OBJECT

public:
    // How the focus reaches the editor before typing, which decides where the first key lands: at
    // the start, over the whole text, or over the first or last number. Public because the
    // metatype declarations below the class name these enums.
    enum class Start { Home, SelectAll, Tab, Backtab };
    enum class Paste { CtrlV, ShiftInsert, Menu };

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
    void pastedDate_data();
    void pastedDate();
    void twoDigitYearsFollowTheSystem();
    void wheel_data();
    void wheel();
    void clicksStepNothing_data();
    void clicksStepNothing();
};

// Lets the two enums travel as columns of a test table through addColumn and QFETCH.
Q_DECLARE_METATYPE(TestDateEdit::Start)
Q_DECLARE_METATYPE(TestDateEdit::Paste)

void TestDateEdit::cleanup()
{
    // Runs after each row. The default locale and the clipboard belong to the whole process, so a
    // value left there would reach the next test.
    QLocale::setDefault(QLocale::system());
    QGuiApplication::clipboard()->clear();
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
    // The German short format pads the month, so September shows as 09. The date is also the first
    // day that the editor's range allows.
    QTest::newRow("de_DE, one-digit day and month")
            << QStringLiteral("de_DE") << QDate(1752, 9, 14) << QStringLiteral("14.09.1752");
}

void TestDateEdit::shownText()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    QFETCH(QString, shown);

    // Must come before the page is made: a widget takes the default locale when it is constructed.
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
    // Day 18 cannot pass for a month, so a swapped order shows up, and 1925 written with two
    // digits could be read back as 2025.
    const QDate date(1925, 12, 18);
    const QList<QLocale> locales = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // An empty or very short list would let the loop below pass without testing much.
    QVERIFY(locales.size() > 100);
    for (const QLocale &locale : locales) {
        DateEdit editor;
        editor.setLocale(locale);
        editor.setDate(date);
        const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
        const QString format = editor.displayFormat();
        // Kept in a variable so that the pointer passed to each check stays valid. It names the
        // locale, the format and the text, without which a failure in this loop could not be
        // placed.
        const QByteArray context = (locale.name() + QLatin1String(": ") + format
                                    + QLatin1String(" ") + editor.text())
                                           .toUtf8();
        // Exactly one year of exactly four letters; a fifth "y" would also contain the four.
        QVERIFY2(format.count(QLatin1String("yyyy")) == 1
                         && !format.contains(QLatin1String("yyyyy")),
                 context.constData());
        // With each "y" taken out of both formats the rest must be equal: "M/d/yy" and "M/d/yyyy"
        // both leave "M/d/".
        QVERIFY2(QString(format).remove(QLatin1Char('y'))
                         == QString(shortFormat).remove(QLatin1Char('y')),
                 context.constData());
        // Takes the year from the locale to get its own digits. A number above 999 may carry a
        // group separator, as in 1,925, which a year does not have.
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
    // Only the length of the year changes. Its place at the front and the blanks and dots around
    // it stay.
    QTest::newRow("year first, spaced")
            << QStringLiteral("yy. M. d.") << QStringLiteral("yyyy. M. d.");
    // A "y" between quotes is literal text in a date format and must not be widened as if it were
    // a year.
    QTest::newRow("quoted text untouched")
            << QStringLiteral("d.MM.yy 'y'.") << QStringLiteral("d.MM.yyyy 'y'.");
    // Two quotes inside quoted text stand for one quote character, so the "y" after them is still
    // text. Only the "yy" outside becomes four letters.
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
    // Here the locale changes on a living editor, after it already shows a date. The text must be
    // written anew while the date stays the same.
    editor.setLocale(QLocale(QStringLiteral("de_DE")));
    QCOMPARE(editor.text(), QStringLiteral("18.12.2026"));
    QCOMPARE(editor.date(), QDate(2026, 12, 18));
}

// Every row types its keys into both editors of a page over the date held, with two-digit years
// read in the window of 1930 to 2029; a last \f gives the focus to the report instead. A row
// that expects no date (an invalid one) expects the editor to keep the date held, and says
// whether the text is marked as not accepted before the last key. Either way the editor ends
// showing its date and announces no other one.
void TestDateEdit::typedDate_data()
{
    // The column marked holds the state after the keys but before a final \r, \t or \f, since that
    // last key ends the refusal.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("held");
    QTest::addColumn<Start>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<bool>("marked");

    const QDate newTab(1970, 1, 1);
    // The held dates clash with what is typed over them. With 2001 still in the year field, "2/29"
    // is no date yet, and the editor must wait for the year instead of refusing or changing the
    // day.
    const QDate march2001(2001, 3, 1);
    // April has 30 days. In a day-first locale the user types 31 while the month still reads
    // April, and that must not be turned away.
    const QDate april2001(2001, 4, 15);
    // For locales that put the year first: once "2000/2" is typed, the old day 31 does not fit the
    // month until the new day arrives.
    const QDate endOfJanuary(2001, 1, 31);
    const QDate leapDay(2000, 2, 29);
    const QDate piDay(1985, 3, 14);
    const auto row = [](const char *name, const char *locale, QDate held, Start start,
                        const QString &keys, QDate expected) {
        QTest::newRow(name) << QString::fromLatin1(locale) << held << start << keys << expected
                            << false;
    };
    // A refused row starts from 1970 and passes an invalid date as expected, which typedDate takes
    // to mean that the held date must come back.
    const auto refused = [newTab](const char *name, const char *locale, const QString &keys,
                                  bool marked, Start start = Start::Home) {
        QTest::newRow(name) << QString::fromLatin1(locale) << newTab << start << keys << QDate()
                            << marked;
    };
    // The source text is read as UTF-8 because one row contains digits of another script.
    const auto keys = [](const char *keys) {
        return QString::fromUtf8(keys);
    };

    row("en_US, four-digit year into a new tab", "en_US", newTab, Start::Home, keys("12/18/2026"),
        QDate(2026, 12, 18));
    row("en_US, 29 February over 2001", "en_US", march2001, Start::Home, keys("2/29/2000"),
        leapDay);
    row("en_US, 29 February, no separators", "en_US", march2001, Start::Home, keys("02292000"),
        leapDay);
    row("en_US, 29 February, all selected", "en_US", march2001, Start::SelectAll, keys("2/29/2000"),
        leapDay);
    row("en_US, 31 March over April", "en_US", april2001, Start::Home, keys("3/31/2001"),
        QDate(2001, 3, 31));
    // A year typed with four digits is taken as it is, even outside the window of 1930 to 2029
    // that applies to two-digit years.
    row("en_US, end of a year", "en_US", april2001, Start::Home, keys("12312099"),
        QDate(2099, 12, 31));
    row("en_US, short month and day", "en_US", newTab, Start::Home, keys("3/5/2001"),
        QDate(2001, 3, 5));
    // 85 becomes 1985, because 2085 would lie beyond the window's last year, 2029. In the next row
    // 24 stays in this century as 2024.
    row("en_US, two-digit year of the last century", "en_US", newTab, Start::Home,
        keys("3/14/85\r"), piDay);
    row("en_US, two-digit year of this century", "en_US", newTab, Start::Home, keys("12/5/24\r"),
        QDate(2024, 12, 5));
    row("en_US, two-digit year taken on Tab", "en_US", newTab, Start::Home, keys("3/14/85\t"),
        piDay);
    row("en_US, two-digit year taken when the focus leaves", "en_US", newTab, Start::Home,
        keys("3/14/85\f"), piDay);
    row("en_US, two-digit year, no separators", "en_US", newTab, Start::Home, keys("031485\r"),
        piDay);
    // The two edges of the window lie side by side: 29 gives 2029, its last year, and 30 gives
    // 1930, its first.
    row("en_US, 29 is the window's last year", "en_US", newTab, Start::Home, keys("1/1/29\r"),
        QDate(2029, 1, 1));
    row("en_US, 30 is the window's first year", "en_US", newTab, Start::Home, keys("1/1/30\r"),
        QDate(1930, 1, 1));
    row("en_US, over the first number selected by Tab", "en_US", newTab, Start::Tab,
        keys("3/14/85\r"), piDay);
    // Backtab selects the last number, which is the year in this locale. Only that is typed over,
    // so 1 January stays from the held date and the result is 1 January 1985.
    row("en_US, a year over the last number selected by Backtab", "en_US", newTab, Start::Backtab,
        keys("85\r"), QDate(1985, 1, 1));
    row("en_US, the range's first day", "en_US", newTab, Start::Home, keys("9/14/1752"),
        QDate(1752, 9, 14));
    row("en_US, the range's last day", "en_US", newTab, Start::Home, keys("12/31/9999"),
        QDate(9999, 12, 31));
    row("en_US, ISO 8601", "en_US", newTab, Start::Home, keys("1985-03-14"), piDay);
    // The text is complete and names no real day, so it is marked as soon as the year is in,
    // before Return is pressed.
    refused("en_US, 29 February of a common year", "en_US", keys("2/29/2001\r"), true);
    refused("en_US, month 13", "en_US", keys("13/1/2000\r"), true);
    refused("en_US, before the first day of the range", "en_US", keys("5/10/1700\r"), true);
    // One day before the first accepted one, 14 September 1752, which an earlier row types with
    // success.
    refused("en_US, the day before the range", "en_US", keys("9/13/1752\r"), true);
    refused("en_US, a letter for a digit", "en_US", keys("3/l4/1985\r"), true);
    refused("en_US, digits of another script", "en_US", keys("3/14/١٩٨٥\r"), true);
    refused("en_US, 31 digits", "en_US", QString(31, QLatin1Char('1')) + QLatin1Char('\r'), true);
    // Select all and Backspace leave the editor empty. That is not marked, as typing may go on,
    // but Return still brings the held date back.
    refused("en_US, an empty editor on Return", "en_US", keys("\b\r"), false, Start::SelectAll);
    // One digit could still become 85, so there is no mark yet. Return does not accept the single
    // digit as a year either.
    refused("en_US, a one-digit year on Return", "en_US", keys("3/14/8\r"), false);
    // Marked without any year, since no February has 30 days. "2/29" would have to wait for the
    // year.
    refused("en_US, 30 February on Tab", "en_US", keys("2/30\t"), true);
    refused("en_US, 30 February when the focus leaves", "en_US", keys("2/30\f"), true);

    row("es_ES, 31 March over April", "es_ES", april2001, Start::Home, keys("31/3/2001"),
        QDate(2001, 3, 31));
    row("es_ES, 31 March, no separators", "es_ES", april2001, Start::Home, keys("31032001"),
        QDate(2001, 3, 31));
    row("es_ES, 29 February over 2001", "es_ES", march2001, Start::SelectAll, keys("29/2/2000"),
        leapDay);
    row("es_ES, two-digit year", "es_ES", newTab, Start::Home, keys("14/3/85\r"), piDay);
    // No day of a month starts with 4 followed by another digit, so the day is complete after one
    // key. The slash that follows must not skip the month.
    row("es_ES, a separator after a day that is complete", "es_ES", newTab, Start::Tab,
        keys("4/3/2001"), QDate(2001, 3, 4));
    refused("es_ES, 29 February of a common year", "es_ES", keys("29/2/2001\r"), true);

    row("de_DE, 29 February over 2001", "de_DE", march2001, Start::Home, keys("29.02.2000"),
        leapDay);
    row("de_DE, 29 February, no separators", "de_DE", march2001, Start::Home, keys("29022000"),
        leapDay);
    row("de_DE, 31 March over April", "de_DE", april2001, Start::SelectAll, keys("31.3.2001"),
        QDate(2001, 3, 31));
    row("de_DE, two-digit year", "de_DE", newTab, Start::Home, keys("4.3.85\r"), QDate(1985, 3, 4));
    // April ends on the 30th in every year, so this is refused whatever the year says.
    refused("de_DE, 31 April", "de_DE", keys("31.4.2001\r"), true);

    row("ja_JP, year first, 29 February", "ja_JP", endOfJanuary, Start::Home, keys("2000/2/29"),
        leapDay);
    row("ja_JP, year first, no separators", "ja_JP", endOfJanuary, Start::Home, keys("20000229"),
        leapDay);
    row("ja_JP, year first, 31 March over April", "ja_JP", april2001, Start::SelectAll,
        keys("2001/03/31"), QDate(2001, 3, 31));
    row("ja_JP, year first, short day ended by Return", "ja_JP", endOfJanuary, Start::Home,
        keys("2000/2/3\r"), QDate(2000, 2, 3));
    // No closing key here: the date is expected right after the last digit, with 85 in first place
    // read as 1985 and shown with four digits.
    row("ja_JP, year first, two-digit year", "ja_JP", newTab, Start::Home, keys("85/3/14"), piDay);
    refused("ja_JP, year first, 29 February of a common year", "ja_JP", keys("2001/2/29\r"), true);
    // The month is typed while the day still reads 31, which April does not have; the date settles
    // once the 30 is in.
    row("sv_SE, year first, 30 April over 31 May", "sv_SE", QDate(2001, 5, 31), Start::Home,
        keys("2001-04-30"), QDate(2001, 4, 30));
}

void TestDateEdit::typedDate()
{
    QFETCH(QString, locale);
    QFETCH(QDate, held);
    QFETCH(Start, start);
    QFETCH(QString, keys);
    QFETCH(QDate, expected);
    QFETCH(bool, marked);

    QLocale::setDefault(QLocale(locale));
    TavrinWidget page;
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Works for both kinds of row: the expected date if there is one, otherwise the date held
    // before typing.
    const QDate shown = expected.isValid() ? expected : held;
    QString last;
    // Splits off the key that ends the input, so that the mark can be checked between the last
    // digit and the moment the editor accepts or drops the text.
    if (keys.endsWith(QLatin1Char('\r')) || keys.endsWith(QLatin1Char('\t'))
        || keys.endsWith(QLatin1Char('\f'))) {
        last = keys.right(1);
        keys.chop(1);
    }
    for (DateEdit *editor : {page.initial_date_edit, page.end_date_edit}) {
        // Fixes the window to 1930 to 2029, so the rows do not depend on the system's own setting.
        editor->setLastTwoDigitYear(2029);
        editor->setDate(held);
        // Takes the focus away first. Giving focus to a widget that already has it sends no focus
        // event, and the reason given below would then have no effect.
        page.output->setFocus();
        switch (start) {
        case Start::Home:
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_Home);
            break;
        case Start::SelectAll:
            editor->setFocus();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            break;
        case Start::Tab:
            // The reason matters: a date editor selects its first number when reached by Tab and
            // its last when reached by Backtab.
            editor->setFocus(Qt::TabFocusReason);
            break;
        case Start::Backtab:
            editor->setFocus(Qt::BacktabFocusReason);
            break;
        }
        QVERIFY(editor->hasFocus());
        // Created after the held date is set, so that it records only what the keys cause.
        QSignalSpy changes(editor, &QDateEdit::dateChanged);
        typeKeys(editor, keys);
        QCOMPARE(markedRefused(editor), marked);
        // Moving the focus to the report ends the editing without any key, as a click elsewhere
        // would.
        if (last == QLatin1String("\f")) {
            page.output->setFocus();
        } else {
            typeKeys(editor, last);
        }
        QCOMPARE(editor->date(), shown);
        // Compares with the full format, so a short entry such as "3/14/85" must end up shown as
        // "3/14/1985".
        QCOMPARE(editor->text(), QLocale(locale).toString(shown, editor->displayFormat()));
        // Return announces the date again even when it stays; no other date is ever announced.
        QVERIFY(shown == held || !changes.isEmpty());
        for (const QList<QVariant> &change : changes) {
            QCOMPARE(change.at(0).toDate(), shown);
        }
        QVERIFY(!markedRefused(editor));
        // Once the input is settled, nothing of the refusal may remain in what a screen reader
        // reads out.
        QCOMPARE(description(editor), editor->toolTip());
    }
    // Read through the page after both editors are done, which also shows that typing in the
    // second did not alter the first.
    QCOMPARE(page.initialDate(), shown);
    QCOMPARE(page.endDate(), shown);
}

// A paste takes a whole date: ISO 8601 in every locale, or the locale's own form, with blanks
// around either. It replaces the date shown, wherever the cursor stands; anything else stays
// shown as not accepted until Return brings the date back.
void TestDateEdit::pastedDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Paste>("paste");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QDate>("expected");

    const QDate piDay(1985, 3, 14);
    const auto row = [](const char *name, const char *locale, Paste paste, const char *pasted,
                        QDate expected) {
        QTest::newRow(name) << QString::fromLatin1(locale) << paste << QString::fromUtf8(pasted)
                            << expected;
    };
    row("en_US, ISO 8601 by Ctrl+V", "en_US", Paste::CtrlV, "1985-03-14", piDay);
    row("es_ES, ISO 8601 by the menu", "es_ES", Paste::Menu, "1985-03-14", piDay);
    row("de_DE, ISO 8601 with blanks by Shift+Insert", "de_DE", Paste::ShiftInsert, "  1985-03-14 ",
        piDay);
    row("ja_JP, ISO 8601 by Ctrl+V", "ja_JP", Paste::CtrlV, "1985-03-14", piDay);
    row("es_ES, the locale's form with blanks", "es_ES", Paste::CtrlV, " 14/03/1985 ", piDay);
    row("de_DE, the locale's form with blanks by the menu", "de_DE", Paste::Menu, " 14.03.1985 ",
        piDay);
    // Slashes are not the German separator, but day and month come in the same order, so the date
    // is clear and is accepted.
    row("de_DE, the Spanish form", "de_DE", Paste::ShiftInsert, " 14/03/1985 ", piDay);
    row("en_US, the locale's form with a two-digit year", "en_US", Paste::Menu, "3/14/85", piDay);
    // There is no month 14. The date is refused and not reinterpreted with the day first.
    row("en_US, a day-first date", "en_US", Paste::CtrlV, "14/03/1985", QDate());
    // The form is ISO 8601 but 2001 had no 29 February, so neither reading yields a date.
    row("en_US, no such day in ISO 8601", "en_US", Paste::ShiftInsert, "2001-02-29", QDate());
    row("es_ES, words by the menu", "es_ES", Paste::Menu, "14 de marzo", QDate());
}

void TestDateEdit::pastedDate()
{
    QFETCH(QString, locale);
    QFETCH(Paste, paste);
    QFETCH(QString, pasted);
    QFETCH(QDate, expected);

    QLocale::setDefault(QLocale(locale));
    const QDate held(1970, 1, 1);
    DateEdit editor;
    editor.setLastTwoDigitYear(2029);
    editor.setDate(held);
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.setFocus();
    // Puts the cursor at the end with nothing selected. A paste that merely inserted would append
    // to the old date instead of replacing it.
    QTest::keyClick(&editor, Qt::Key_End);
    QGuiApplication::clipboard()->setText(pasted);
    QSignalSpy changes(&editor, &QDateEdit::dateChanged);
    switch (paste) {
    case Paste::CtrlV:
        QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
        break;
    case Paste::ShiftInsert:
        QTest::keyClick(&editor, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case Paste::Menu: {
        bool pastedFromMenu = false;
        // The context menu runs an event loop of its own inside sendEvent below, so the code that
        // operates it must be queued beforehand. It runs as soon as that loop starts, and
        // pastedFromMenu is still alive then because sendEvent has not returned.
        QTimer::singleShot(0, &editor, [&pastedFromMenu] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            for (QAction *action : menu->actions()) {
                // Compares only the beginning, as the text of a menu action can go on with its
                // shortcut.
                if (action->text().startsWith(QLatin1String("&Paste"))) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    pastedFromMenu = true;
                    return;
                }
            }
            // If no Paste entry is found, closing the menu lets sendEvent return, and the test
            // fails at the check below instead of hanging.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                editor.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&editor, &event);
        QVERIFY(pastedFromMenu);
        break;
    }
    }
    const QString heldText = QLocale(locale).toString(held, editor.displayFormat());
    if (expected.isValid()) {
        QCOMPARE(editor.date(), expected);
        QCOMPARE(editor.text(), QLocale(locale).toString(expected, editor.displayFormat()));
        // Exactly one announcement: the date is replaced in one step, with no dates in between.
        QCOMPARE(changes.size(), 1);
        QVERIFY(!markedRefused(&editor));
    } else {
        QCOMPARE(editor.date(), held);
        // The refused text stays just as it was pasted, blanks included, so the user can correct
        // it; the date behind it has not moved.
        QCOMPARE(editor.text(), pasted);
        QVERIFY(markedRefused(&editor));
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(editor.text(), heldText);
        QVERIFY(!markedRefused(&editor));
        // Return may announce the date again, but only the held one.
        for (const QList<QVariant> &change : changes) {
            QCOMPARE(change.at(0).toDate(), held);
        }
    }
}

// Two-digit years stand for the hundred years that end with the system's last one: 2029 unless
// the system says otherwise, as Windows does with the user's own setting (Wine reports 2049).
void TestDateEdit::twoDigitYearsFollowTheSystem()
{
#ifdef Q_OS_WIN
    // The expected year comes from the same user setting on Windows, since a fixed 2029 would fail
    // on a machine where the user has changed it.
    DWORD setting = 0;
    QVERIFY(GetCalendarInfoW(LOCALE_USER_DEFAULT, CAL_GREGORIAN,
                             CAL_ITWODIGITYEARMAX | CAL_RETURN_NUMBER, nullptr, 0, &setting)
            > 0);
    const int last = int(setting);
#else
    const int last = 2029;
#endif
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    DateEdit editor;
    QCOMPARE(editor.lastTwoDigitYear(), last);
    // The tool tip must name the whole window; with 2029 as the last year it contains "1930 to
    // 2029".
    QVERIFY2(editor.toolTip().contains(QStringLiteral("%1 to %2").arg(last - 99).arg(last)),
             qPrintable(editor.toolTip()));
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.setFocus();
    // Tests both ends of the hundred years: 2029 is typed as 29 and 1930 as 30, and each must
    // return to its own century.
    for (const int year : {last, last - 99}) {
        QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
        // Pads the year to two digits, because a year such as 2005 would otherwise be typed as a
        // single 5, which the editor does not accept.
        typeKeys(&editor, QStringLiteral("1/1/%1\r").arg(year % 100, 2, 10, QLatin1Char('0')));
        QCOMPARE(editor.date(), QDate(year, 1, 1));
    }
}

void TestDateEdit::wheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::newRow("without the focus the window scrolls") << false;
    QTest::newRow("with the focus the date steps") << true;
}

// The wheel as the system delivers it: over the editor first, then over what holds it if the
// editor lets it pass.
void TestDateEdit::wheel()
{
    QFETCH(bool, focused);
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    QScrollArea window;
    // The scroll area takes ownership of the page in setWidget, so it is not deleted here.
    auto *page = new TavrinWidget;
    // Far taller than the 200 pixels of the window, which gives the scroll bar room to move.
    page->setMinimumHeight(1000);
    window.setWidget(page);
    window.resize(400, 200);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    DateEdit *editor = page->initial_date_edit;
    // A day in mid-June: one month down is 15 May, so neither the day nor the year is affected by
    // the step.
    const QDate held(1970, 6, 15);
    editor->setDate(held);
    if (focused) {
        editor->setFocus();
    } else {
        page->output->setFocus();
    }
    QScrollBar *bar = window.verticalScrollBar();
    QCOMPARE(bar->value(), 0);

    const QPointF at = QRectF(editor->rect()).center();
    // An angle of -120 is one notch of an ordinary wheel, turned towards the user; it scrolls down
    // or steps the date down.
    QWheelEvent turn(at, editor->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // As QTest delivers its own input: marked as from the system, and past sendEvent(), which
    // would take that mark away.
    QSpontaneKeyEvent::setSpontaneous(&turn);
    // For a wheel event, notify() offers it to the parents in turn when the editor ignores it, and
    // so it can reach the scroll area.
    qApp->notify(editor, &turn);

    // Turning the wheel over the editor must not give it the focus.
    QCOMPARE(editor->hasFocus(), focused);
    if (focused) {
        // The month, where the focus put the cursor, steps down.
        QCOMPARE(editor->date(), QDate(1970, 5, 15));
        QCOMPARE(bar->value(), 0);
    } else {
        QCOMPARE(editor->date(), held);
        // The editor let the event pass and the view moved instead, so scrolling through the page
        // cannot change a date by accident.
        QVERIFY(bar->value() > 0);
    }
}

void TestDateEdit::clicksStepNothing_data()
{
    QTest::addColumn<qreal>("scale");
    // The run at a scale is chosen on the command line (QT_SCALE_FACTOR); the other row skips.
    QTest::newRow("100") << 1.0;
    QTest::newRow("150") << 1.5;
}

// Presses through the X server on every row of the screen's pixels that the two editors cover,
// at their left edge, in their text and along their right end up to the calendar's arrow:
// each only places the cursor, and no date steps.
void TestDateEdit::clicksStepNothing()
{
    QFETCH(qreal, scale);
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    // Skipped on other platforms because real presses go through the X server, by means of an
    // external tool.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || xdotool.isEmpty()) {
        QSKIP("needs an X server and xdotool");
    }
    if (!qFuzzyCompare(qApp->devicePixelRatio(), scale)) {
        QSKIP("run at another scale");
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    TavrinWidget page;
    const QDate initial(1988, 2, 8);
    const QDate end(2014, 6, 1);
    page.setInitialDate(initial);
    page.setEndDate(end);
    page.show();
    page.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&page));

    QStringList clicks;
    // Adds one press and release of the left button to a single long command line, so that one run
    // of the tool performs the clicks in sequence.
    const auto press = [&clicks](int x, int y) {
        clicks << QStringLiteral("mousemove") << QString::number(x) << QString::number(y)
               << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("mouseup")
               << QStringLiteral("1");
    };
    for (DateEdit *editor : {page.initial_date_edit, page.end_date_edit}) {
        // An editor with a calendar popup is laid out like an editable combo box. Asking the style
        // with a matching option gives the place of the arrow that opens the calendar.
        QStyleOptionComboBox option;
        option.initFrom(editor);
        option.editable = true;
        option.frame = editor->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect arrow = editor->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                            QStyle::SC_ComboBoxArrow, editor);
        // The screen's pixels, from the first that the editor touches to the last.
        const QPointF origin = QPointF(editor->mapToGlobal(QPoint())) * scale;
        // Rounds outwards, so that pixels only partly covered at a fractional scale are included.
        // An editor 25 high at y = 10 and scale 1.5 spans 15 to 52.5, which gives the rows 15 to
        // 52.
        const int left = qFloor(origin.x());
        const int top = qFloor(origin.y());
        const int bottom = qCeil(origin.y() + editor->height() * scale);
        // Stops two pixels short of the arrow, since a press there would open the calendar and
        // take the following clicks.
        const int beforeArrow = qFloor(origin.x() + arrow.left() * scale) - 2;
        const QLineEdit *text = editor->findChild<QLineEdit *>();
        const int textMiddle = qRound(origin.x() + text->geometry().center().x() * scale);
        const int textEnd = qFloor(origin.x() + text->geometry().right() * scale) - 2;
        for (int y = top; y < bottom; ++y) {
            for (const int x : {left, left + 1, left + 2, textMiddle}) {
                press(x, y);
            }
            // Goes pixel by pixel over the strip between the text and the arrow, where a spin box
            // would have its step buttons.
            for (int x = textEnd; x <= beforeArrow; ++x) {
                press(x, y);
            }
        }
    }
    // X delivers the presses in order: once the last one has moved the focus, all are taken.
    const QPoint pane = page.output->mapToGlobal(page.output->rect().center()) * scale;
    // The last press goes to the report, so its focus serves as the signal that the earlier
    // presses have arrived.
    press(pane.x(), pane.y());
    QProcess process;
    process.start(xdotool, clicks);
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    // The end of the process only means that the presses were sent. The application still has to
    // work through its queue, so the test keeps processing events until the focus arrives.
    QTRY_VERIFY_WITH_TIMEOUT(page.output->hasFocus(), 20000);

    QCOMPARE(page.initialDate(), initial);
    QCOMPARE(page.endDate(), end);
    // The texts are checked as well as the dates, since a press could leave a changed text behind
    // without changing the date yet.
    QCOMPARE(page.initial_date_edit->text(), QStringLiteral("2/8/1988"));
    QCOMPARE(page.end_date_edit->text(), QStringLiteral("6/1/2014"));
}

QTEST_MAIN(TestDateEdit)
#include "tst_dateedit.moc"
