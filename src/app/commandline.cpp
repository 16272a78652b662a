#include "commandline.h"

#include "calendartext.h"
#include "clock.h"
#include "consoleoutput.h"
#include "dateedit.h"
#include "profilestore.h"
#include "reporttext.h"
#include "tavrinwidget.h"
#include "translators.h"
#include "upcomingtext.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

enum class Request {
    Run,
    Help,
    Version,
    Report,
    Between,
    Upcoming,
    Calendar,
    Mistake,
    LeftToToolkit
};

// The toolkit's own options, which the application object takes out of the arguments, and
// whether each takes the argument after it as its value. A line that holds anything else
// besides can be answered before the application object is made, which without a display
// would abort the program.
struct ToolkitOption
{
    const char *name;
    bool value;
};
constexpr ToolkitOption toolkitOptions[] = {
        {"platform", true},
        {"platformpluginpath", true},
        {"platformtheme", true},
        {"plugin", true},
        {"qwindowgeometry", true},
        {"geometry", true},
        {"qwindowtitle", true},
        {"title", true},
        {"qwindowicon", true},
        {"icon", true},
        {"session", true},
        {"display", true},
        {"name", true},
        {"style", true},
        {"stylesheet", true},
        {"qmljsdebugger", true},
        {"reverse", false},
        {"widgetcount", false},
        {"testability", false},
        {"nograb", false},
        {"dograb", false},
        {"sync", false},
};

// The arguments less the toolkit's options and their values. The toolkit reads two dashes as
// one, and some of its options also as "-option=value".
QStringList withoutToolkitOptions(const QStringList &arguments)
{
    QStringList left = arguments.mid(0, 1);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        QStringView name = argument;
        if (name.startsWith(QLatin1String("--"))) {
            name = name.mid(2);
        } else if (name.startsWith(QLatin1Char('-'))) {
            name = name.mid(1);
        } else {
            left.append(argument);
            continue;
        }
        const qsizetype equals = name.indexOf(QLatin1Char('='));
        const QStringView bare = equals < 0 ? name : name.left(equals);
        const auto option = std::find_if(
                std::begin(toolkitOptions), std::end(toolkitOptions),
                [bare](const ToolkitOption &known) { return bare == QLatin1String(known.name); });
        if (option == std::end(toolkitOptions) || (equals >= 0 && !option->value)) {
            left.append(argument);
        } else if (option->value && equals < 0 && i + 1 < arguments.size()) {
            ++i;
        }
    }
    return left;
}

// A whole number of days, written in plain digits, up to the most the list looks ahead.
std::optional<int> daysAhead(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    const int days = text.toInt();
    return days <= UpcomingText::MaxDays ? std::optional<int>(days) : std::nullopt;
}

// A calendar date in the ISO 8601 form YYYY-MM-DD, and nothing else: no time, no week date.
QDate isoDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return QDate();
    }
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

// Keeps the toolkit's warnings off standard error for as long as it stands, so that an answer
// that succeeds writes to standard output alone; a fatal message still goes where it went.
class ToolkitWarningsKept
{
    Q_DISABLE_COPY_MOVE(ToolkitWarningsKept)

public:
    ToolkitWarningsKept() { previous = qInstallMessageHandler(passFatal); }
    ~ToolkitWarningsKept() { qInstallMessageHandler(previous); }

private:
    static void passFatal(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            previous(type, context, text);
        }
    }

    static inline QtMessageHandler previous = nullptr;
};

// The parser with the program's options. Their descriptions are translated when it is made.
class Parser
{
public:
    Parser()
        : help({QStringLiteral("h"), QStringLiteral("help")},
               CommandLine::tr("Show this help and exit."))
        , version({QStringLiteral("v"), QStringLiteral("version")},
                  CommandLine::tr("Show the version and exit."))
        , report(QStringLiteral("report"),
                 CommandLine::tr("Print the report of every saved profile, counted to today, "
                                 "and exit."))
        , between(QStringLiteral("between"),
                  CommandLine::tr("Print the time from START to END, the date given after it, or "
                                  "to today when there is none, and exit. Dates are written "
                                  "YYYY-MM-DD."),
                  CommandLine::tr("START"))
        , upcoming(QStringLiteral("upcoming"),
                   CommandLine::tr("Print the saved profiles whose next anniversary falls within "
                                   "DAYS days, the number given after it (30 when there is "
                                   "none), soonest first, and exit."))
        , calendar(QStringLiteral("calendar"),
                   CommandLine::tr("Print the saved profiles as an iCalendar file, each an "
                                   "all-day event on its anniversary every year, and exit."))
    {
        parser.setApplicationDescription(
                CommandLine::tr("Shows the time between two dates seven ways at once, one "
                                "profile per tab."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(report);
        parser.addOption(between);
        parser.addOption(upcoming);
        parser.addOption(calendar);
    }

    Request read(const QStringList &arguments, bool toolkitIsDone)
    {
        if (!parser.parse(arguments)) {
            const bool unknown = !parser.unknownOptionNames().isEmpty();
            // The parser takes a negative number for short options, one for each digit.
            if (unknown && parser.isSet(upcoming) && !parser.isSet(help)
                && !parser.isSet(version)) {
                static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
                const QStringList numbers = arguments.filter(negative);
                const bool digitsOnly = std::all_of(
                        parser.unknownOptionNames().cbegin(), parser.unknownOptionNames().cend(),
                        [](const QString &name) { return name.size() == 1 && name[0].isDigit(); });
                if (digitsOnly && numbers.size() == 1) {
                    days = numbers.constFirst();
                    return Request::Upcoming;
                }
            }
            return unknown && !toolkitIsDone ? Request::LeftToToolkit : Request::Mistake;
        }
        if (parser.isSet(version)) {
            return Request::Version;
        }
        if (parser.isSet(help)) {
            return Request::Help;
        }
        const std::pair<const QCommandLineOption *, Request> reports[] = {
                {&report, Request::Report},
                {&between, Request::Between},
                {&upcoming, Request::Upcoming},
                {&calendar, Request::Calendar},
        };
        QStringList given;
        Request request = Request::Run;
        for (const auto &[option, asked] : reports) {
            if (parser.isSet(*option)) {
                given.append(QStringLiteral("--") + option->names().constFirst());
                request = asked;
            }
        }
        if (given.size() > 1) {
            mistake = CommandLine::tr("%1 and %2 cannot be given together.")
                              .arg(given.at(0), given.at(1));
            return Request::Mistake;
        }
        const qsizetype positional = parser.positionalArguments().size();
        if (request == Request::Between && positional > 1) {
            mistake = CommandLine::tr("--between takes at most two dates.");
            return Request::Mistake;
        }
        if (request == Request::Upcoming && positional > 1) {
            mistake = CommandLine::tr("--upcoming takes at most one number of days.");
            return Request::Mistake;
        }
        if (request == Request::Calendar && positional > 0) {
            mistake = CommandLine::tr("--calendar takes no value.");
            return Request::Mistake;
        }
        if (request == Request::Upcoming && positional == 1) {
            days = parser.positionalArguments().constFirst();
        }
        return request;
    }

    // Needs the application object: the usage names the program as it was started.
    int respond(Request request)
    {
        switch (request) {
        case Request::Help:
            write(stdout, parser.helpText());
            return 0;
        case Request::Version:
            write(stdout,
                  QStringLiteral("Tavrin %1\n").arg(QStringLiteral(TAVRIN_RELEASE_VERSION)));
            return 0;
        case Request::Report:
            return printProfiles();
        case Request::Between:
            return printBetween();
        case Request::Upcoming:
            return printUpcoming();
        case Request::Calendar:
            return printCalendar();
        default:
            // The parser's text repeats the options it did not know as they were given.
            write(stderr, QCoreApplication::applicationName() + QStringLiteral(": ")
                                  + (mistake.isEmpty() ? ReportText::printable(parser.errorText())
                                                       : mistake)
                                  + QStringLiteral("\n\n") + parser.helpText());
            return 1;
        }
    }

private:
    static void write(std::FILE *stream, const QString &text)
    {
        ConsoleOutput::write(stream, text);
    }

    // A failure of the request: the reason on standard error, nothing on standard output.
    static int fail(const QString &reason)
    {
        write(stderr, QCoreApplication::applicationName() + QStringLiteral(": ") + reason
                              + QLatin1Char('\n'));
        return 1;
    }

    // The profiles the window would restore, from the settings file it would read; why there
    // are none, or an empty string. The file is only read: a settings object that is given no
    // value writes nothing and takes no lock.
    static QString readProfiles(QList<Profile> &profiles)
    {
        // The toolkit warns of each value of a damaged file that it cannot build (of a type it
        // does not know) as it reads the file, beside an answer on standard output; the store
        // reads it as nothing, as the window does, and the answer stays on one stream.
        const ToolkitWarningsKept reading;
        QSettings settings(ProfileStore::defaultFileName(), QSettings::IniFormat);
        ProfileStore store(settings);
        const QString file = QDir::toNativeSeparators(store.fileName());
        if (const QString problem = store.readProblem(); !problem.isEmpty()) {
            return CommandLine::tr("the profiles could not be read from %1: %2.")
                    .arg(file, problem);
        }
        profiles = store.load().profiles;
        if (profiles.isEmpty()) {
            return CommandLine::tr("no profiles are saved in %1.").arg(file);
        }
        return QString();
    }

    static int printProfiles()
    {
        QList<Profile> profiles;
        if (const QString problem = readProfiles(profiles); !problem.isEmpty()) {
            return fail(problem);
        }
        const QDate today = Clock::today();
        const QLocale locale = QLocale::system();
        const QString dateFormat = DateEdit::shownFormat(locale);
        QString text;
        for (const Profile &profile : profiles) {
            if (!text.isEmpty()) {
                text += QLatin1Char('\n');
            }
            const QStringList heading
                    = {ReportText::printable(profile.title),
                       TavrinWidget::tr("Initial date:") + QLatin1Char(' ')
                               + locale.toString(profile.initialDate, dateFormat)};
            text += ReportText(heading, profile.initialDate, today, today).plainText();
        }
        write(stdout, text);
        return 0;
    }

    // Nothing is printed when no anniversary falls within the days: the list is empty.
    int printUpcoming() const
    {
        const std::optional<int> ahead = days.isNull() ? 30 : daysAhead(days);
        if (!ahead) {
            return fail(CommandLine::tr("“%1” is not a whole number of days from 0 to %2.")
                                .arg(ReportText::printable(days))
                                .arg(UpcomingText::MaxDays));
        }
        QList<Profile> profiles;
        if (const QString problem = readProfiles(profiles); !problem.isEmpty()) {
            return fail(problem);
        }
        write(stdout, UpcomingText::text(profiles, Clock::today(), *ahead, QLocale::system()));
        return 0;
    }

    static int printCalendar()
    {
        QList<Profile> profiles;
        if (const QString problem = readProfiles(profiles); !problem.isEmpty()) {
            return fail(problem);
        }
        ConsoleOutput::writeUtf8(stdout,
                                 CalendarText::write(profiles, Clock::now(), QLocale::system()));
        return 0;
    }

    // A date of the form YYYY-MM-DD that a page can hold; why the text is none, or an empty
    // string.
    static QString readDate(const QString &text, QDate &date)
    {
        date = isoDate(text);
        if (!date.isValid()) {
            return CommandLine::tr("“%1” is not a date of the form YYYY-MM-DD.")
                    .arg(ReportText::printable(text));
        }
        // The window's editors take no other dates: an answer here that the window refuses
        // would contradict it.
        if (date < ProfileStore::firstDate() || date > ProfileStore::lastDate()) {
            return CommandLine::tr("%1 lies outside the dates Tavrin counts, from %2 to %3.")
                    .arg(text, ProfileStore::firstDate().toString(Qt::ISODate),
                         ProfileStore::lastDate().toString(Qt::ISODate));
        }
        return QString();
    }

    int printBetween() const
    {
        QDate start;
        if (const QString problem = readDate(parser.value(between), start); !problem.isEmpty()) {
            return fail(problem);
        }
        const QDate today = Clock::today();
        QDate end = today;
        if (!parser.positionalArguments().isEmpty()) {
            const QString endText = parser.positionalArguments().constFirst();
            if (const QString problem = readDate(endText, end); !problem.isEmpty()) {
                return fail(problem);
            }
        }
        if (end < start) {
            return fail(CommandLine::tr("the end date %1 lies before the start date %2.")
                                .arg(end.toString(Qt::ISODate), start.toString(Qt::ISODate)));
        }
        write(stdout, ReportText({}, start, end, today).plainText());
        return 0;
    }

    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
    QCommandLineOption report;
    QCommandLineOption between;
    QCommandLineOption upcoming;
    QCommandLineOption calendar;
    // The days --upcoming was given as they were written; null when none were.
    QString days;
    // Why the line is wrong where the parser itself found nothing.
    QString mistake;
};

} // namespace

std::optional<int> CommandLine::answerBeforeToolkit(int argc, char **argv)
{
    if (argc <= 1) {
        return std::nullopt;
    }
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const Request request = Parser().read(arguments, false);
    if (request == Request::Run) {
        return std::nullopt;
    }
    // Without the toolkit's options the line may hold nothing else: the window is to start.
    // Otherwise it is answered here, without waiting for a display the answer does not need.
    const QStringList own
            = request == Request::LeftToToolkit ? withoutToolkitOptions(arguments) : arguments;
    const Request answered = Parser().read(own, true);
    if (answered == Request::Run) {
        return std::nullopt;
    }

    // An application object that needs no display, so that the answer names the program and
    // speaks the user's language as it would once the window is up. A damaged or hand-edited
    // settings file may hold values of the toolkit's picture types, which the settings object
    // builds as it reads them, and which a bare application object cannot build (the process
    // would abort): the answers that read it do so with a graphical one on the toolkit's smallest
    // platform, which draws nowhere (Windows' own needs no display either).
    std::vector<char *> toolkitArguments(argv, argv + argc);
#ifndef Q_OS_WIN
    char platformOption[] = "-platform";
    char platform[] = "minimal";
    toolkitArguments.insert(toolkitArguments.begin() + 1, {platformOption, platform});
#endif
    int toolkitCount = int(toolkitArguments.size());
    const std::unique_ptr<QCoreApplication> app = [&]() -> std::unique_ptr<QCoreApplication> {
        // Its warnings as it starts stay off standard error too, such as the graphical
        // object's of a missing runtime folder.
        const ToolkitWarningsKept starting;
        if (answered == Request::Report || answered == Request::Upcoming
            || answered == Request::Calendar) {
            return std::make_unique<QGuiApplication>(toolkitCount, toolkitArguments.data());
        }
        return std::make_unique<QCoreApplication>(argc, argv);
    }();
    QTranslator programTranslator;
    QTranslator qtTranslator;
    installTranslators(programTranslator, qtTranslator);
    Parser parser;
    return parser.respond(parser.read(own, true));
}

std::optional<int> CommandLine::answer(const QStringList &arguments)
{
    // The program's name alone: nothing was given, or the toolkit took all of it.
    if (arguments.size() <= 1) {
        return std::nullopt;
    }
    Parser parser;
    const Request request = parser.read(arguments, true);
    if (request == Request::Run) {
        return std::nullopt;
    }
    return parser.respond(request);
}
