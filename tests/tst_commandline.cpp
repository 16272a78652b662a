/*
 * Checks the program's answers on the command line against whole expected texts: exit status,
 * standard output and standard error. answers() starts the built executable once per row in a
 * throwaway home folder, then looks whether that folder is still as the row set it up. upcoming()
 * calls the answering code inside this process instead, because the day it needs is set through
 * the program's clock, which a child process would not share. The expected reports are counted to
 * the day that answers_data() stores in the member today, so that function has to run before
 * answers(), as Qt Test does it.
 */
#include "clock.h"
#include "commandline.h"
#include "profilestore.h"
#include "tavrinwidget.h"
#include "testhelpers.h"
#include "translators.h"
#include "upcomingtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTranslator>

#include <cstdio>
#include <unistd.h>

// The built program's command line, run as a user runs it. Whatever it answers, it opens no
// window and leaves the settings file alone: it neither writes nor locks it, even while
// another instance holds its lock. Without a display the toolkit would abort on start, so an
// answer given without one shows that no graphical application was made.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void answers_data();
    void answers();
    void upcoming_data();
    void upcoming();

private:
    // The day the expected reports were counted to.
    QDate today;
};

namespace {

// The same path starts the program and stands in the expected usage line, so it has to be spelled
// as the program prints it.
const QString executable = QStringLiteral(TAVRIN_EXECUTABLE);

// Builds the complete help as the program prints it, line breaks included. The column of the
// descriptions follows the longest option: "--between <START>" with two blanks on both sides makes
// 21 columns, "--between <INICIO>" makes 22. A longer option or value name therefore moves every
// description and its continuation lines.
QString help(bool spanish)
{
    // One list entry is one printed line. Literals that follow each other without a comma are
    // joined into the same line, so a comma added or lost between them changes the expected
    // wrapping.
    const QStringList lines
            = spanish ? QStringList {QStringLiteral("Muestra el tiempo entre dos fechas de siete "
                                                    "maneras a la vez, "
                                                    "un perfil por pestaña."),
                                     QString(),
                                     QStringLiteral("Opciones:"),
                                     QStringLiteral(
                                             "  -h, --help          Muestra esta ayuda y termina."),
                                     QStringLiteral(
                                             "  -v, --version       Muestra la versión y termina."),
                                     QStringLiteral("  --report            Muestra el informe de "
                                                    "cada perfil "
                                                    "guardado, contado hasta"),
                                     QStringLiteral("                      hoy, y termina."),
                                     QStringLiteral("  --between <INICIO>  Muestra el tiempo desde "
                                                    "INICIO hasta "
                                                    "FIN, la fecha dada a"),
                                     QStringLiteral("                      continuación, o hasta "
                                                    "hoy si no hay "
                                                    "ninguna, y termina."),
                                     QStringLiteral("                      Las fechas se escriben "
                                                    "AAAA-MM-DD."),
                                     QStringLiteral("  --upcoming          Muestra los perfiles "
                                                    "guardados cuyo próximo aniversario"),
                                     QStringLiteral("                      cae dentro de DÍAS "
                                                    "días, el número dado a continuación (30"),
                                     QStringLiteral("                      si no hay ninguno), el "
                                                    "más cercano primero, y termina."),
                                     QStringLiteral("  --calendar          Muestra los perfiles "
                                                    "guardados como un archivo iCalendar,"),
                                     QStringLiteral("                      cada uno un evento de "
                                                    "todo el día en su aniversario cada"),
                                     QStringLiteral("                      año, y termina.")}
                      : QStringList {
                              QStringLiteral(
                                      "Shows the time between two dates seven ways at once, one "
                                      "profile per tab."),
                              QString(),
                              QStringLiteral("Options:"),
                              QStringLiteral("  -h, --help         Show this help and exit."),
                              QStringLiteral("  -v, --version      Show the version and exit."),
                              QStringLiteral("  --report           Print the report of every saved "
                                             "profile, counted to today,"),
                              QStringLiteral("                     and exit."),
                              QStringLiteral(
                                      "  --between <START>  Print the time from START to END, the "
                                      "date given after it,"),
                              QStringLiteral(
                                      "                     or to today when there is none, and "
                                      "exit. Dates are written"),
                              QStringLiteral("                     YYYY-MM-DD."),
                              QStringLiteral("  --upcoming         Print the saved profiles whose "
                                             "next anniversary falls"),
                              QStringLiteral("                     within DAYS days, the number "
                                             "given after it (30 when there"),
                              QStringLiteral("                     is none), soonest first, and "
                                             "exit."),
                              QStringLiteral("  --calendar         Print the saved profiles as an "
                                             "iCalendar file, each an"),
                              QStringLiteral("                     all-day event on its "
                                             "anniversary every year, and exit.")};
    // The headings are the toolkit's own texts, from its installed Spanish catalog.
    const QString usage = spanish ? QStringLiteral("Uso: %1 [opciones]\n")
                                  : QStringLiteral("Usage: %1 [options]\n");
    // Only the usage line goes through arg(), so a percent sign in the option texts would stay as
    // it is. The help ends with a line break of its own.
    return usage.arg(executable) + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The answer to a line that was not understood: the message, an empty line and the English help,
// all on standard error. It fits rows in an English locale only.
QString mistake(const QString &message)
{
    return QStringLiteral("tavrin: ") + message + QStringLiteral("\n\n") + help(false);
}

// The answer to a line that was understood but cannot be carried out, because of a date, a number
// or the settings file: one message and no help.
QString failure(const QString &message)
{
    return QStringLiteral("tavrin: ") + message + QLatin1Char('\n');
}

// What stands where the settings file would be.
enum class Settings { File, LockedFile, Missing, Folder };

// The settings for rows whose answer does not depend on the saved profiles. answers() compares the
// file with these bytes afterwards, so a run that saved anything would show.
const QByteArray kept = "[main]\ntab_count=1\n\n[tab_0]\nname=Kept\n";
// The home folder is made in answers(), after the expected texts are built, so the texts carry
// this word until the real path takes its place. It is replaced wherever it occurs, so no expected
// text may hold it in capitals for another reason.
const QString homeMark = QStringLiteral("HOME");

// The countdown line in the language of a locale, as the page shows it.
QString countdown(const QDate &start, const QDate &today, const QString &locale)
{
    // loadTranslators() fills both translators, but only the program's own is installed, and only
    // around the one call. An installed translator works on the whole process, so leaving it there
    // would put the countdowns of later English rows into this language.
    QTranslator program;
    QTranslator toolkit;
    loadTranslators(locale, program, toolkit);
    QCoreApplication::installTranslator(&program);
    const QString line = TavrinWidget::countdown(start, today);
    QCoreApplication::removeTranslator(&program);
    return line;
}

} // namespace

// Lets Qt Test keep the enumeration in a data column. The macro specialises a template of Qt, so
// it stands at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Settings)

void TestCommandLine::answers_data()
{
    // Rows stream their values in the order of these calls, and a value has to be of its column's
    // type. A new column needs a value in row(), withDisplay(), reportRow() and the rows written
    // out in full.
    QTest::addColumn<QStringList>("arguments");
    // Whether the toolkit finds a display (the offscreen one) without being told on the line.
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("status");
    // HOME in either stands for the home folder the program is given.
    QTest::addColumn<QString>("standardOutput");
    // Compared as a whole, also when empty, so a stray warning from the toolkit fails the row.
    QTest::addColumn<QString>("standardError");

    // Taken once, so that all rows count to the same day. The program reads the date for itself
    // later, and answers() skips the comparison when the two days differ.
    today = QDate::currentDate();
    // The region matters as well as the language: it decides the grouping of digits and the order
    // of day and month in the expected reports.
    const QString english = QStringLiteral("en_US.UTF-8");
    const QString spanish = QStringLiteral("es_ES.UTF-8");
    // The common case: no display, English, and a settings file that the answer does not depend
    // on. Rows that differ in one of these are written out with newRow() or use one of the helpers
    // further down.
    const auto row = [&](const char *name, const QStringList &arguments, int status,
                         const QString &out, const QString &error) {
        QTest::newRow(name) << arguments << false << english << Settings::File << kept << status
                            << out << error;
    };

    const QString version = QStringLiteral("Tavrin " TAVRIN_VERSION "\n");
    row("--help without a display", {QStringLiteral("--help")}, 0, help(false), QString());
    row("-h without a display", {QStringLiteral("-h")}, 0, help(false), QString());
    row("--version without a display", {QStringLiteral("--version")}, 0, version, QString());
    row("-v without a display", {QStringLiteral("-v")}, 0, version, QString());
    // The version is answered before the list or the calendar it was given beside, whatever
    // stands between.
    row("--version after --upcoming and a word",
        {QStringLiteral("--upcoming"), QStringLiteral("367ing"), QStringLiteral("--v")}, 0, version,
        QString());
    // In both rows the word in between would be refused by itself, as no number of days or as a
    // value that --calendar does not take, yet the status is 0. They ask with the one-letter name
    // behind two dashes, which counts as --version too.
    row("--version after --calendar and a word",
        {QStringLiteral("--calendar"), QStringLiteral("J[/main]"), QStringLiteral("--v")}, 0,
        version, QString());
    // Another region than in the other Spanish rows: the language alone has to select the Spanish
    // texts.
    QTest::newRow("help in Spanish")
            << QStringList {QStringLiteral("--help")} << false << QStringLiteral("es_MX.UTF-8")
            << Settings::File << kept << 0 << help(true) << QString();
    row("own option misused, without a display", {QStringLiteral("--version=2")}, 1, QString(),
        mistake(QStringLiteral("Unexpected value after '--version'.")));
    // Differs from row() only in the display column, for which answers() names the offscreen
    // platform in the environment.
    const auto withDisplay = [&](const char *name, const QStringList &arguments, int status,
                                 const QString &out, const QString &error) {
        QTest::newRow(name) << arguments << true << english << Settings::File << kept << status
                            << out << error;
    };
    withDisplay("unknown long option", {QStringLiteral("--bogus")}, 1, QString(),
                mistake(QStringLiteral("Unknown option 'bogus'.")));
    // The unknown option wins over the --help beside it: the status is 1 and the help appears on
    // standard error, not on standard output.
    withDisplay("unknown short option beside --help",
                {QStringLiteral("-x"), QStringLiteral("--help")}, 1, QString(),
                mistake(QStringLiteral("Unknown option 'x'.")));
    // The platform named on the line is the only display there is.
    row("toolkit's -platform",
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--version")}, 0,
        version, QString());
    withDisplay("toolkit's -style",
                {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--help")}, 0,
                help(false), QString());
    // The toolkit's option and its value are passed over, but what follows them is still checked.
    row("toolkit's option, then an unknown one",
        {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--bogus")}, 1,
        QString(), mistake(QStringLiteral("Unknown option 'bogus'.")));
    // Where there is no display the toolkit would abort: the program's own answers come first.
    row("unknown option without a display", {QStringLiteral("--reprot")}, 1, QString(),
        mistake(QStringLiteral("Unknown option 'reprot'.")));
    // The first argument carries its value after the equals sign and -reverse takes none, so
    // neither may swallow the argument behind it. That leaves -x, which the message names without
    // its dash.
    row("toolkit's -style, then an unknown option, without a display",
        {QStringLiteral("--style=fusion"), QStringLiteral("-reverse"), QStringLiteral("-x")}, 1,
        QString(), mistake(QStringLiteral("Unknown option 'x'.")));
    row("toolkit's -style, then --help, without a display",
        {QStringLiteral("-style"), QStringLiteral("fusion"), QStringLiteral("--help")}, 0,
        help(false), QString());

    // --between: the seven lines and the countdown of START.
    const QStringList between1980 = {QStringLiteral("34 years 2 months 17 days"),
                                     QStringLiteral("410 months 17 days"),
                                     QStringLiteral("1,785 weeks 1 days"),
                                     QStringLiteral("12,496 days"),
                                     QStringLiteral("299,904 hours"),
                                     QStringLiteral("17,994,240 minutes"),
                                     QStringLiteral("1,079,654,400 seconds")};
    // START of the fixed lines above. From it 34 years lead to 2014-03-15, 2 months more to
    // 2014-05-15 and 17 days to 2014-06-01; the 12,496 days are 1,785 weeks of 7 and 1 day. The
    // countdown runs from START to the real today, whatever END is, so it is computed and not
    // written out.
    const QDate march1980(1980, 3, 15);
    const auto lines = [](const QStringList &lines) {
        return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    };
    row("--between two dates",
        {QStringLiteral("--between"), QStringLiteral("1980-03-15"), QStringLiteral("2014-06-01")},
        0, lines(between1980 + QStringList {countdown(march1980, today, english)}), QString());
    // START is tied to the option by the equals sign, so the loose date is END even though it
    // comes first.
    row("--between, END first on the line",
        {QStringLiteral("2014-06-01"), QStringLiteral("--between=1980-03-15")}, 0,
        lines(between1980 + QStringList {countdown(march1980, today, english)}), QString());
    // The report of a date to itself.
    const auto zeros = [&](const QDate &date) {
        return lines({QStringLiteral("0 years 0 months 0 days"), QStringLiteral("0 months 0 days"),
                      QStringLiteral("0 weeks 0 days"), QStringLiteral("0 days"),
                      QStringLiteral("0 hours"), QStringLiteral("0 minutes"),
                      QStringLiteral("0 seconds"), countdown(date, today, english)});
    };
    row("--between equal dates",
        {QStringLiteral("--between"), QStringLiteral("2000-02-29"), QStringLiteral("2000-02-29")},
        0, zeros(QDate(2000, 2, 29)), QString());
    // END left out is today: a START 32 years back to the day (leap days fall alike) is its
    // anniversary.
    const QDate start = today.addYears(-32);
    // Computed and not written out, since the number can change around a century year without a
    // leap day. For spans between 1901 and 2099 it is 32 × 365 + 8 = 11,688 days, which makes
    // 1,669 weeks and 5 days.
    const qint64 days = start.daysTo(today);
    // Named outright, so that the expected grouping of digits does not depend on the locale this
    // test is run in. The program gets the matching one through LC_ALL.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QStringList toToday
            = {QStringLiteral("32 years 0 months 0 days"),
               QStringLiteral("384 months 0 days"),
               QStringLiteral("%1 weeks %2 days").arg(us.toString(days / 7)).arg(days % 7),
               QStringLiteral("%1 days").arg(us.toString(days)),
               QStringLiteral("%1 hours").arg(us.toString(days * 24)),
               QStringLiteral("%1 minutes").arg(us.toString(days * 1440)),
               QStringLiteral("%1 seconds").arg(us.toString(days * 86400)),
               QStringLiteral("0 months 0 days until next birthday/anniversary")};
    row("--between START, to today", {QStringLiteral("--between"), start.toString(Qt::ISODate)}, 0,
        lines(toToday), QString());
    // Spanish groups digits from five on: 1785 stands without a point and 12.496 has one. The
    // English texts group from four, as in 1,785.
    QTest::newRow("--between in Spanish")
            << QStringList {QStringLiteral("--between"), QStringLiteral("1980-03-15"),
                            QStringLiteral("2014-06-01")}
            << false << spanish << Settings::File << kept << 0
            << lines({QStringLiteral("34 años 2 meses 17 días"),
                      QStringLiteral("410 meses 17 días"), QStringLiteral("1785 semanas 1 días"),
                      QStringLiteral("12.496 días"), QStringLiteral("299.904 horas"),
                      QStringLiteral("17.994.240 minutos"),
                      QStringLiteral("1.079.654.400 segundos"),
                      countdown(march1980, today, spanish)})
            << QString();

    // The text is quoted back as it was typed, apart from control characters, which the row with
    // the escape sequence covers.
    const auto notADate = [](const QString &text) {
        return failure(QStringLiteral("“%1” is not a date of the form YYYY-MM-DD.").arg(text));
    };
    // The form alone is not enough, the day has to exist: 1980 is a leap year and its February
    // still ends on the 29th.
    row("--between, the 30th of February",
        {QStringLiteral("--between"), QStringLiteral("1980-02-30")}, 1, QString(),
        notADate(QStringLiteral("1980-02-30")));
    row("--between, a month without its zero",
        {QStringLiteral("--between"), QStringLiteral("1980-3-15")}, 1, QString(),
        notADate(QStringLiteral("1980-3-15")));
    row("--between, a date in the locale's order",
        {QStringLiteral("--between"), QStringLiteral("3/15/1980")}, 1, QString(),
        notADate(QStringLiteral("3/15/1980")));
    row("--between, a date with a time",
        {QStringLiteral("--between"), QStringLiteral("1980-03-15T10:00")}, 1, QString(),
        notADate(QStringLiteral("1980-03-15T10:00")));
    // An argument that is there but empty is a bad date and gets the one-line message. A START
    // that is missing altogether is a mistake in the line and brings the help, as a row further
    // down expects.
    row("--between, an empty START", {QStringLiteral("--between"), QString()}, 1, QString(),
        notADate(QString()));
    row("--between, END not a date",
        {QStringLiteral("--between"), QStringLiteral("1980-03-15"), QStringLiteral("tomorrow")}, 1,
        QString(), notADate(QStringLiteral("tomorrow")));
    // The refused text is printed to a terminal, so it must not act on it. Each control character,
    // here two escapes and a bell, becomes one U+FFFD, while the printable characters between them
    // stay.
    row("--between, an escape sequence for a date",
        {QStringLiteral("--between"), QStringLiteral("\x1b[2J\x1b]0;pwned\x07")}, 1, QString(),
        notADate(QStringLiteral("\uFFFD[2J\uFFFD]0;pwned\uFFFD")));
    // For a date that is well formed and exists but lies beyond the limits. The limits are literal
    // text here, while a row below takes the first day from ProfileStore::firstDate(); if that day
    // moves, this message, the rows around it and the help of the maintainer's eye have to move
    // together.
    const auto outside = [](const QString &text) {
        return failure(QStringLiteral("%1 lies outside the dates Tavrin counts, from 1752-09-14 "
                                      "to 9999-12-31.")
                               .arg(text));
    };
    // The window's editors take no date before 14 September 1752.
    row("--between, the first year", {QStringLiteral("--between"), QStringLiteral("0001-01-01")}, 1,
        QString(), outside(QStringLiteral("0001-01-01")));
    // END is the first day allowed, so the message can only come from START.
    row("--between, a START the window refuses",
        {QStringLiteral("--between"), QStringLiteral("1752-09-02"), QStringLiteral("1752-09-14")},
        1, QString(), outside(QStringLiteral("1752-09-02")));
    // This END is out of range and also one day before START. The range is judged first, so the
    // message about the order of the dates does not appear.
    row("--between, an END the window refuses",
        {QStringLiteral("--between"), QStringLiteral("1752-09-14"), QStringLiteral("1752-09-13")},
        1, QString(), outside(QStringLiteral("1752-09-13")));
    row("--between, the first date the window takes",
        {QStringLiteral("--between"), QStringLiteral("1752-09-14"), QStringLiteral("1752-09-14")},
        0, zeros(ProfileStore::firstDate()), QString());
    // One day too early is refused with both dates named, while equal dates are accepted and give
    // zeros, as in the row above for 2000-02-29.
    row("--between, END before START",
        {QStringLiteral("--between"), QStringLiteral("2014-06-01"), QStringLiteral("2014-05-31")},
        1, QString(),
        failure(QStringLiteral("the end date 2014-05-31 lies before the start date 2014-06-01.")));
    row("--between, three dates",
        {QStringLiteral("--between"), QStringLiteral("2000-01-01"), QStringLiteral("2001-01-01"),
         QStringLiteral("2002-01-01")},
        1, QString(), mistake(QStringLiteral("--between takes at most two dates.")));
    row("--between without START", {QStringLiteral("--between")}, 1, QString(),
        mistake(QStringLiteral("Missing value after '--between'.")));
    row("--report beside --between",
        {QStringLiteral("--report"), QStringLiteral("--between"), QStringLiteral("2000-01-01")}, 1,
        QString(), mistake(QStringLiteral("--report and --between cannot be given together.")));
    // The message names --upcoming first although --calendar came first on the line: its order is
    // fixed and does not follow the arguments.
    row("--calendar beside --upcoming",
        {QStringLiteral("--calendar"), QStringLiteral("--upcoming")}, 1, QString(),
        mistake(QStringLiteral("--upcoming and --calendar cannot be given together.")));
    row("--calendar with a value", {QStringLiteral("--calendar"), QStringLiteral("30")}, 1,
        QString(), mistake(QStringLiteral("--calendar takes no value.")));

    // --upcoming's days: a whole number from 0 to 366, written in plain digits.
    const auto notDays = [](const QString &text) {
        return failure(
                QStringLiteral("“%1” is not a whole number of days from 0 to 366.").arg(text));
    };
    // Each text is refused for a reason of its own. 367 is one past the limit, -1 must be taken as
    // the value and not as an unknown option, and the last has 20 digits, more than 64 bits hold.
    // A plain conversion to an integer would accept "+5" and the blank before 7, and the Arabic
    // digit is a digit to Unicode but not a plain one.
    for (const char *days : {"367", "-1", "1.5", "+5", "1e2", " 7", "٣", "99999999999999999999"}) {
        const QString text = QString::fromUtf8(days);
        QTest::newRow(qPrintable(QStringLiteral("--upcoming %1").arg(text)))
                << QStringList {QStringLiteral("--upcoming"), text} << false << english
                << Settings::File << kept << 1 << QString() << notDays(text);
    }
    // An empty number is an error, whereas no number at all means 30 days.
    row("--upcoming, an empty number of days", {QStringLiteral("--upcoming"), QString()}, 1,
        QString(), notDays(QString()));
    row("--upcoming, two numbers of days",
        {QStringLiteral("--upcoming"), QStringLiteral("3"), QStringLiteral("4")}, 1, QString(),
        mistake(QStringLiteral("--upcoming takes at most one number of days.")));

    // --report: each profile's title, its initial date as the editors show it, and its report
    // to today. Profiles dated after today show the page's error, so that the text holds.
    const QString error
            = QStringLiteral("Error: the end date should be greater than the initial date");
    // For rows in which the settings file decides the answer; the arguments, display and locale
    // are fixed.
    const auto reportRow = [&](const char *name, Settings settings, const QByteArray &content,
                               int status, const QString &out, const QString &err) {
        QTest::newRow(name) << QStringList {QStringLiteral("--report")} << false << english
                            << settings << content << status << out << err;
    };
    // Launch ends on the day it starts, so counting to its saved end date would give seven lines
    // of zeros. The expected error shows that the report counts to today instead.
    const QByteArray twoProfiles = "[main]\ntab_count=2\n[tab_0]\nname=Birth\ninitial_date="
                                   + start.toString(Qt::ISODate).toLatin1()
                                   + "\n[tab_1]\nname=Launch\ninitial_date=2100-01-01\n"
                                     "end_date=2100-01-01\n";
    // An empty line separates two profiles and none follows the last. The initial date is in the
    // order of the en_US locale, without leading zeros.
    const QString twoReports = QStringLiteral("Birth\nInitial date: %1\n")
                                       .arg(start.toString(QStringLiteral("M/d/yyyy")))
                               + lines(toToday)
                               + QStringLiteral("\nLaunch\nInitial date: 1/1/2100\n") + error
                               + QLatin1Char('\n');
    reportRow("--report, two profiles", Settings::File, twoProfiles, 0, twoReports, QString());
    // Reading does not wait for the lock: the report is the same as in the row before, and so is
    // the status.
    reportRow("--report while another instance holds the lock", Settings::LockedFile, twoProfiles,
              0, twoReports, QString());
    // The date reads the same with the day or the month first, so this row says nothing about the
    // order in Spanish.
    QTest::newRow("--report in Spanish")
            << QStringList {QStringLiteral("--report")} << false << spanish << Settings::File
            << QByteArray("[main]\ntab_count=1\n[tab_0]\nname=Futuro\ninitial_date=2100-01-01\n")
            << 0
            << QStringLiteral("Futuro\nFecha inicial: 1/1/2100\n"
                              "Error: la fecha final debe ser mayor que la fecha inicial\n")
            << QString();
    // After "--" every argument is a value, an option's name too.
    QTest::newRow("--report, then --calendar after the end of the options")
            << QStringList {QStringLiteral("--report"), QStringLiteral("--"),
                            QStringLiteral("--calendar")}
            << false << english << Settings::File << twoProfiles << 0 << twoReports << QString();
    QTest::newRow("--report with the toolkit's -platform")
            << QStringList {QStringLiteral("-platform"), QStringLiteral("offscreen"),
                            QStringLiteral("--report")}
            << false << english << Settings::File << twoProfiles << 0 << twoReports << QString();

    // A count beyond the limit: the 300 profiles the window would restore.
    QByteArray many = "[main]\ntab_count=1000\n";
    QString manyReports;
    // One arg() call fills both places marked %1, so group tab_7 gets the name P7.
    for (int i = 0; i < 1000; ++i) {
        many += QStringLiteral("[tab_%1]\nname=P%1\ninitial_date=2100-01-01\n").arg(i).toLatin1();
    }
    // P0 to P299 are expected and P300 to P999 are left out, without a message. The empty line
    // goes before each profile but the first.
    for (int i = 0; i < 300; ++i) {
        manyReports += QStringLiteral("%1P%2\nInitial date: 1/1/2100\n%3\n")
                               .arg(i == 0 ? QString() : QStringLiteral("\n"))
                               .arg(i)
                               .arg(error);
    }
    reportRow("--report, 300 of 1000 profiles", Settings::File, many, 0, manyReports, QString());

    // Titles are text: markup stays as typed, control characters cannot reach the terminal.
    reportRow("--report, titles with markup and escape sequences", Settings::File,
              "[main]\ntab_count=3\n[tab_0]\nname=\"<b>Bold</b> & <script>\"\n"
              "initial_date=2100-01-01\n"
              "[tab_1]\nname=\"\\x1b]0;owned\\x7\\x1b[2J\\x9b\\x31m\\r\\nfake\"\n"
              "initial_date=2100-01-01\n"
              "[tab_2]\nname=\"line\\x2028sep\\ttab\"\ninitial_date=2100-01-01\n",
              0,
              QStringLiteral("<b>Bold</b> & <script>\nInitial date: 1/1/2100\n%1\n\n"
                             "\uFFFD]0;owned\uFFFD\uFFFD[2J\uFFFD1m\uFFFD\uFFFDfake\n"
                             "Initial date: 1/1/2100\n%1\n\n"
                             "line\uFFFDsep\uFFFDtab\nInitial date: 1/1/2100\n%1\n")
                      .arg(error),
              QString());
    // Damage reads as the window reads it: a date beyond the editors' range is their last day,
    // a title that is not UTF-8 its replacement characters, the last of two keys wins.
    reportRow("--report, a damaged file", Settings::File,
              "\xef\xbb\xbf[main]\r\ntab_count=1\r\ntab_count=2\r\n\x01\xff=\x7f\r\n"
              "[tab_0]\r\nname=\xff\xfe\r\n"
              "initial_date=@Variant(\\0\\0\\0\\xe\\0\\x7f\\xff\\xff\\xff\\xff\\xff\\xff\\xff)\r\n"
              "[tab_1\r\nname=Cut\r\ninitial_date=2100-01-01\r\n",
              0,
              QStringLiteral("\uFFFD\uFFFD\nInitial date: 12/31/9999\n%1\n\n"
                             "Cut\nInitial date: 1/1/2100\n%1\n")
                      .arg(error),
              QString());
    // The toolkit would warn of a value whose type does not exist: the answer is alone.
    reportRow("--report, a title of a type that does not exist", Settings::File,
              "[main]\ntab_count=1\n[tab_0]\nname=@Variant(\\x1\\0\\0\\0\\0\\0\\0\\0)\n"
              "initial_date=2100-01-01\n",
              0, QStringLiteral("\nInitial date: 1/1/2100\n%1\n").arg(error), QString());
    // A value of the toolkit's picture types is built as the file is read, which takes more
    // than a bare application object; one of a type the toolkit does not know is read as
    // nothing, without the toolkit's warning.
    reportRow("--report, a picture and a value of an unknown type in the file", Settings::File,
              "[main]\ntab_count=1\n[tab_0]\nname=Picture\ninitial_date=2100-01-01\n"
              "end_date=@Variant(\\0\\0\\0I\\0\\0\\0\\0)\n"
              "note=@Variant(\\0\\0\\x48\\x9f\\0)\n",
              0, QStringLiteral("Picture\nInitial date: 1/1/2100\n%1\n").arg(error), QString());
    const QString file = QStringLiteral("HOME/.tavrin/tavrin.ini");
    // One answer for three causes: a file of garbage, a count of zero and no file at all. None of
    // them is treated as a read error; a folder in the file's place is, and its row expects the
    // reason to be named.
    const QString none = failure(QStringLiteral("no profiles are saved in %1.").arg(file));
    reportRow("--report, garbage", Settings::File, QByteArray(4096, '\x01'), 1, QString(), none);
    reportRow("--report, no profile", Settings::File, "[main]\ntab_count=0\n", 1, QString(), none);
    // For this state answers() also checks that the home folder is still empty, so asking for a
    // report must not create the settings folder.
    reportRow("--report, no settings file", Settings::Missing, QByteArray(), 1, QString(), none);
    // Having no profile saved is a failure with status 1. Saved profiles of which none falls
    // within the days are not: upcoming_data() expects an empty output and status 0 for that.
    for (const char *option : {"--upcoming", "--calendar"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, no settings file").arg(option)))
                << QStringList {QString::fromLatin1(option)} << false << english
                << Settings::Missing << QByteArray() << 1 << QString() << none;
    }
    // The days left are counted to today, wherever the run finds it: 30 days by default.
    QByteArray coming = "[main]\ntab_count=3\n";
    // The last day that still counts, today, and the first day too far. They are out of order in
    // the file, so tab order and soonest first differ.
    const QList<int> ahead = {30, 0, 31};
    // The initial date lies 20 years before the coming anniversary. Twenty is a multiple of four,
    // so that in this century an anniversary on 29 February gets an initial date that is one too.
    for (int i = 0; i < ahead.size(); ++i) {
        coming += QStringLiteral("[tab_%1]\nname=In %2\ninitial_date=%3\n")
                          .arg(i)
                          .arg(ahead.at(i))
                          .arg(today.addDays(ahead.at(i)).addYears(-20).toString(Qt::ISODate))
                          .toLatin1();
    }
    QList<Profile> comingProfiles;
    {
        // The profiles are read back through the store, as the program reads them, so that both
        // work on the same values. Leaving the block closes the settings before the folder is
        // removed. The file named here hides the outer one, which the last row uses again.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("coming.ini"));
        writeFile(file, coming);
        QSettings settings(file, QSettings::IniFormat);
        comingProfiles = ProfileStore(settings).load().profiles;
    }
    // The expected text comes from UpcomingText itself, called with 30, so this row checks the
    // default and today's date but not the layout. The layout is written out in upcoming_data().
    QTest::newRow("--upcoming, 30 days by default")
            << QStringList {QStringLiteral("--upcoming")} << false << english << Settings::File
            << coming << 0 << UpcomingText::text(comingProfiles, today, 30, us) << QString();
    reportRow("--report, a folder in the file's place", Settings::Folder, QByteArray(), 1,
              QString(),
              failure(QStringLiteral("the profiles could not be read from %1: it is a folder, "
                                     "not a file.")
                              .arg(file)));
}

// Builds the home folder that the row describes, runs the program in it and compares the streams,
// the status and finally the folder. Standard error comes first, so a run that went wrong shows
// its own message in the failure.
void TestCommandLine::answers()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QString, locale);
    QFETCH(Settings, settings);
    QFETCH(QByteArray, content);
    QFETCH(int, status);
    QFETCH(QString, standardOutput);
    QFETCH(QString, standardError);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString folder = home.filePath(QStringLiteral(".tavrin"));
    const QString settingsFile = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    if (settings != Settings::Missing) {
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral(".tavrin")));
    }
    if (settings == Settings::Folder) {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("tavrin.ini")));
    }
    // The file object lives only in this block. Its end closes the file, so the content is on disk
    // before the time is noted and the program starts.
    if (settings == Settings::File || settings == Settings::LockedFile) {
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    // Used only at the end and only for a regular file; the rows with a folder or with nothing
    // return before that.
    const QDateTime written = QFileInfo(settingsFile).lastModified();
    // Creating the object does not yet create the lock file, tryLock() does. The lock is held
    // until this function returns, so it spans the whole run and its file shows in the listing
    // below.
    QLockFile lock(settingsFile + QStringLiteral(".lock"));
    if (settings == Settings::LockedFile) {
        QVERIFY(lock.tryLock());
    }

    // Starts from the environment of the test, so that libraries and catalogs are still found, and
    // takes out what would give a display or choose another language. LANGUAGE has to go as well
    // because it can outrank LC_ALL for messages.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE", "LC_MESSAGES"}) {
        environment.remove(QLatin1String(name));
    }
    if (display) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    environment.insert(QStringLiteral("HOME"), home.path());
    // Without WAYLAND_DISPLAY a Wayland client still tries the default socket in this folder. An
    // empty one keeps the desktop of whoever runs the test out of reach, and anything left in it
    // would show in the listing of the home folder.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    // LC_ALL outranks LANG and the other LC_ variables, so messages, numbers and dates all follow
    // the row.
    environment.insert(QStringLiteral("LC_ALL"), locale);

    QProcess tavrin;
    tavrin.setProcessEnvironment(environment);
    // start() does not report a failure itself: if the program cannot be run, the wait below
    // returns false, just as when the 20 seconds are over.
    tavrin.start(executable, arguments);
    // A window would wait for someone to close it.
    QVERIFY2(tavrin.waitForFinished(20000), "still running: a window is open");
    // Checked after the program has ended: if the day is still the stored one, the program counted
    // to it too. It has to come before the comparisons, which would otherwise fail around
    // midnight.
    if (QDate::currentDate() != today) {
        QSKIP("the day changed while the test ran, and with it the reports");
    }
    const QString homePath = QDir::toNativeSeparators(home.path());
    QCOMPARE(QString::fromUtf8(tavrin.readAllStandardError()),
             QString(standardError).replace(homeMark, homePath));
    QCOMPARE(QString::fromUtf8(tavrin.readAllStandardOutput()),
             QString(standardOutput).replace(homeMark, homePath));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrin.exitCode(), status);

    // Hidden entries are included because the settings folder starts with a dot and would be
    // missed otherwise.
    const QStringList inHome
            = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (settings == Settings::Missing) {
        QCOMPARE(inHome, QStringList());
        return;
    }
    QCOMPARE(inHome, {QStringLiteral(".tavrin")});
    QStringList inFolder = {QStringLiteral("tavrin.ini")};
    // This lock file is the test's own. In the other rows a lock file left behind by the program
    // would be one entry too many.
    if (settings == Settings::LockedFile) {
        inFolder.append(QStringLiteral("tavrin.ini.lock"));
    }
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             inFolder);
    if (settings == Settings::Folder) {
        QVERIFY(QFileInfo(settingsFile).isDir());
        return;
    }
    QFile file(settingsFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    // The time catches a file that was written again with the same bytes, which the comparison of
    // the content would miss.
    QCOMPARE(QFileInfo(settingsFile).lastModified(), written);
}

namespace {

// Profiles in tab order: two of the same day, one on 29 February, one around each end of the
// year, one dated after every today below, which has no anniversary yet, and one never given a
// date, which has none either, as in the window.
const QByteArray anniversaries = "[main]\ntab_count=7\n"
                                 "[tab_0]\nname=New Year\ninitial_date=2000-01-01\n"
                                 "[tab_1]\nname=Leap day\ninitial_date=2000-02-29\n"
                                 "[tab_2]\nname=Eve\ninitial_date=1999-12-31\n"
                                 "[tab_3]\nname=\"Ana, \\x1b[2Jb\"\ninitial_date=1980-12-25\n"
                                 "[tab_4]\nname=March\ninitial_date=1990-03-01\n"
                                 "[tab_5]\nname=Launch\ninitial_date=2100-01-01\n"
                                 "[tab_6]\nname=New profile\ninitial_date=1970-01-01\n";

// What the command line answers in this process, and writes to its standard streams.
struct Answer
{
    // Stays empty when answerHere() cannot open its temporary files, so the comparison with 0 in
    // upcoming() fails even for a row that expects no output.
    std::optional<int> status;
    QString output;
    QString error;
};

// Runs the answering code in this process and catches what it prints. The redirection is done on
// the descriptors, so it does not matter whether the text is written through C streams or
// directly. The program's name goes before the arguments, as in a real argument list.
Answer answerHere(const QStringList &arguments)
{
    QTemporaryFile output;
    QTemporaryFile error;
    if (!output.open() || !error.open()) {
        return {};
    }
    // Text still buffered here is the test's own report. Without this it would be written after
    // the switch and end up in the caught output.
    std::fflush(stdout);
    std::fflush(stderr);
    // Copies of the real streams, kept so that they can be put back; dup2() closes what the
    // standard numbers referred to before.
    const int savedOutput = dup(STDOUT_FILENO);
    const int savedError = dup(STDERR_FILENO);
    dup2(output.handle(), STDOUT_FILENO);
    dup2(error.handle(), STDERR_FILENO);
    Answer answer;
    answer.status = CommandLine::answer(QStringList {QStringLiteral("tavrin")} + arguments);
    // The answer may still be in the buffers. It has to be written while the descriptors lead to
    // the temporary files, otherwise it would reach the real streams and be missing here.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOutput, STDOUT_FILENO);
    dup2(savedError, STDERR_FILENO);
    // The standard numbers refer to the real streams again, so the copies can go; kept open, they
    // would add two descriptors per row.
    close(savedOutput);
    close(savedError);
    // The streams wrote through descriptors that share the files' offsets.
    output.seek(0);
    error.seek(0);
    answer.output = QString::fromUtf8(output.readAll());
    answer.error = QString::fromUtf8(error.readAll());
    return answer;
}

} // namespace

// The anniversaries coming up on days set through the program's clock: soonest first, the
// days of one day in tab order, across the year's end and around 29 February.
void TestCommandLine::upcoming_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("standardOutput");

    // The columns are padded to their widest entry, so 1/1/2027 is followed by extra blanks. "New
    // profile" would also fall on 1 January if its 1970-01-01 counted as a date, and the escape
    // character in Ana's title is shown as U+FFFD.
    const QString thirtyDays = QStringLiteral("12/25/2026  in 5 days   Ana, \uFFFD[2Jb (46 years)\n"
                                              "12/31/2026  in 11 days  Eve (27 years)\n"
                                              "1/1/2027    in 12 days  New Year (27 years)\n");
    QTest::newRow("30 days by default, across the year's end")
            << QDate(2026, 12, 20) << QStringList {QStringLiteral("--upcoming")} << thirtyDays;
    QTest::newRow("the option given twice, 30 days as once")
            << QDate(2026, 12, 20)
            << QStringList {QStringLiteral("--upcoming"), QStringLiteral("--upcoming")}
            << thirtyDays;
    // One day covers today and tomorrow, and these two are named by a word instead of a number.
    QTest::newRow("the last day of the year, 1 day")
            << QDate(2026, 12, 31)
            << QStringList {QStringLiteral("--upcoming"), QStringLiteral("1")}
            << QStringLiteral("12/31/2026  today     Eve (27 years)\n"
                              "1/1/2027    tomorrow  New Year (27 years)\n");
    // 2027 has no 29 February, so the leap day falls together with March on the 1st. Leap day
    // comes first because its tab does.
    QTest::newRow("0: today only, 29 February on 1 March in a common year")
            << QDate(2027, 3, 1) << QStringList {QStringLiteral("--upcoming"), QStringLiteral("0")}
            << QStringLiteral("3/1/2027  today  Leap day (27 years)\n"
                              "3/1/2027  today  March (37 years)\n");
    QTest::newRow("29 February in a leap year")
            << QDate(2028, 2, 27) << QStringList {QStringLiteral("--upcoming"), QStringLiteral("2")}
            << QStringLiteral("2/29/2028  in 2 days  Leap day (28 years)\n");
    // Counted from the day after 1 March 2027, so both spring dates have just passed. 2028 has a
    // 29 February, so Leap day returns after 364 days and March after 365. Launch and "New
    // profile" do not appear even in the longest span.
    QTest::newRow("366: every profile that has an anniversary, the leap day last")
            << QDate(2027, 3, 2)
            << QStringList {QStringLiteral("--upcoming"), QStringLiteral("366")}
            << QStringLiteral("12/25/2027  in 298 days  Ana, \uFFFD[2Jb (47 years)\n"
                              "12/31/2027  in 304 days  Eve (28 years)\n"
                              "1/1/2028    in 305 days  New Year (28 years)\n"
                              "2/29/2028   in 364 days  Leap day (28 years)\n"
                              "3/1/2028    in 365 days  March (38 years)\n");
    // 007 is read as 7, since leading zeros are still plain digits. Nothing falls between 1 and 8
    // June, and the answer is then empty and not an error.
    QTest::newRow("none within the days, leading zeros")
            << QDate(2026, 6, 1)
            << QStringList {QStringLiteral("--upcoming"), QStringLiteral("007")} << QString();
}

void TestCommandLine::upcoming()
{
    // The row's day hides the member of the same name, which belongs to answers().
    QFETCH(QDate, today);
    QFETCH(QStringList, arguments);
    QFETCH(QString, standardOutput);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral(".tavrin")));
    writeFile(home.filePath(QStringLiteral(".tavrin/tavrin.ini")), anniversaries);
    // The code under test runs in this process, so its home folder is changed through the
    // process's own environment and has to be put back.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // The last second of the day shows that days are counted between dates and not in hours: from
    // 20 December 23:59:59 to the start of the 25th is little more than 4 days, and 5 are
    // expected.
    Clock::setNow(QDateTime(today, QTime(23, 59, 59)));
    const Answer answer = answerHere(arguments);
    // The clock and HOME are reset before the first comparison, because a failed QCOMPARE returns
    // from the function at once and would leave both changed for the next row.
    Clock::setNow(QDateTime());
    qputenv("HOME", savedHome);

    QCOMPARE(answer.error, QString());
    QCOMPARE(answer.output, standardOutput);
    QCOMPARE(answer.status, std::optional<int>(0));
}

// The test makes an application object without a graphical part, so it needs no display itself,
// neither to start the program nor to answer within this process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
