#include "commandline.h"

#include "clock.h"
#include "consoleoutput.h"
#include "dateedit.h"
#include "profilestore.h"
#include "reporttext.h"
#include "tavrinwidget.h"
#include "translators.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {

enum class Request { Run, Help, Version, Report, Between, Mistake, LeftToToolkit };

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
    {
        parser.setApplicationDescription(
                CommandLine::tr("Shows the time between two dates seven ways at once, one "
                                "profile per tab."));
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(report);
        parser.addOption(between);
    }

    Request read(const QStringList &arguments, bool toolkitIsDone)
    {
        if (!parser.parse(arguments)) {
            const bool unknown = !parser.unknownOptionNames().isEmpty();
            return unknown && !toolkitIsDone ? Request::LeftToToolkit : Request::Mistake;
        }
        if (parser.isSet(version)) {
            return Request::Version;
        }
        if (parser.isSet(help)) {
            return Request::Help;
        }
        if (parser.isSet(report) && parser.isSet(between)) {
            mistake = CommandLine::tr("--report and --between cannot be given together.");
            return Request::Mistake;
        }
        if (parser.isSet(report)) {
            return Request::Report;
        }
        if (parser.isSet(between)) {
            if (parser.positionalArguments().size() > 1) {
                mistake = CommandLine::tr("--between takes at most two dates.");
                return Request::Mistake;
            }
            return Request::Between;
        }
        return Request::Run;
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

    // The profiles the window would restore, from the settings file it would read. The file
    // is only read: a settings object that is given no value writes nothing and takes no lock.
    static int printProfiles()
    {
        // The toolkit warns of each value of a damaged file that it cannot build (of a type it
        // does not know) as it reads the file; the report, as the window, reads it as nothing.
        QString file;
        QList<Profile> profiles;
        {
            const ToolkitWarningsKept reading;
            QSettings settings(ProfileStore::defaultFileName(), QSettings::IniFormat);
            ProfileStore store(settings);
            file = QDir::toNativeSeparators(store.fileName());
            if (const QString problem = store.readProblem(); !problem.isEmpty()) {
                return fail(CommandLine::tr("the profiles could not be read from %1: %2.")
                                    .arg(file, problem));
            }
            profiles = store.load().profiles;
        }
        if (profiles.isEmpty()) {
            return fail(CommandLine::tr("no profiles are saved in %1.").arg(file));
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

    int printBetween() const
    {
        const QString startText = parser.value(between);
        const QDate start = isoDate(startText);
        if (!start.isValid()) {
            return fail(CommandLine::tr("“%1” is not a date of the form YYYY-MM-DD.")
                                .arg(ReportText::printable(startText)));
        }
        const QDate today = Clock::today();
        QDate end = today;
        if (!parser.positionalArguments().isEmpty()) {
            const QString endText = parser.positionalArguments().constFirst();
            end = isoDate(endText);
            if (!end.isValid()) {
                return fail(CommandLine::tr("“%1” is not a date of the form YYYY-MM-DD.")
                                    .arg(ReportText::printable(endText)));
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
    if (request == Request::Run || request == Request::LeftToToolkit) {
        return std::nullopt;
    }

    // An application object that needs no display, so that the answer names the program and
    // speaks the user's language as it would once the window is up. A damaged or hand-edited
    // settings file may hold values of the toolkit's picture types, which the settings object
    // builds as it reads them, and which a bare application object cannot build (the process
    // would abort): the report reads the file with a graphical one on the toolkit's smallest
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
        if (request == Request::Report) {
            return std::make_unique<QGuiApplication>(toolkitCount, toolkitArguments.data());
        }
        return std::make_unique<QCoreApplication>(argc, argv);
    }();
    QTranslator programTranslator;
    QTranslator qtTranslator;
    installTranslators(programTranslator, qtTranslator);
    Parser parser;
    return parser.respond(parser.read(arguments, false));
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
