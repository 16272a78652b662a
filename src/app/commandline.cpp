#include "commandline.h"

#include "consoleoutput.h"
#include "translators.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTranslator>

namespace {

enum class Request { Run, Help, Version, Mistake, LeftToToolkit };

// The parser with the program's options. Their descriptions are translated when it is made.
class Parser
{
public:
    Parser()
        : help({QStringLiteral("h"), QStringLiteral("help")},
               CommandLine::tr("Show this help and exit."))
        , version({QStringLiteral("v"), QStringLiteral("version")},
                  CommandLine::tr("Show the version and exit."))
    {
        parser.setApplicationDescription(
                CommandLine::tr("Shows the time between two dates seven ways at once, one "
                                "profile per tab."));
        parser.addOption(help);
        parser.addOption(version);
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
        return parser.isSet(help) ? Request::Help : Request::Run;
    }

    // Needs the application object: the usage names the program as it was started.
    int respond(Request request)
    {
        switch (request) {
        case Request::Help:
            ConsoleOutput::write(stdout, parser.helpText());
            return 0;
        case Request::Version:
            ConsoleOutput::write(
                    stdout,
                    QStringLiteral("Tavrin %1\n").arg(QStringLiteral(TAVRIN_RELEASE_VERSION)));
            return 0;
        default:
            ConsoleOutput::write(stderr, QCoreApplication::applicationName() + QStringLiteral(": ")
                                                 + parser.errorText() + QStringLiteral("\n\n")
                                                 + parser.helpText());
            return 1;
        }
    }

private:
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;
};

} // namespace

std::optional<int> CommandLine::answerBeforeToolkit(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const Request request = Parser().read(arguments, false);
    if (request == Request::Run || request == Request::LeftToToolkit) {
        return std::nullopt;
    }

    // A bare application object, which needs no display, so that the answer names the
    // program and speaks the user's language as it would once the window is up.
    QCoreApplication app(argc, argv);
    QTranslator programTranslator;
    QTranslator qtTranslator;
    installTranslators(programTranslator, qtTranslator);
    Parser parser;
    return parser.respond(parser.read(arguments, false));
}

std::optional<int> CommandLine::answer(const QStringList &arguments)
{
    Parser parser;
    const Request request = parser.read(arguments, true);
    if (request == Request::Run) {
        return std::nullopt;
    }
    return parser.respond(request);
}
