#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <optional>

// The program's own options, --help, --version and the two reports, --report and --between,
// and the usage for an option that neither the program nor the toolkit knows. The toolkit's
// options (-style, -platform, ...) are taken out of the arguments by the application object,
// which needs a display; so the command line is read twice: once before the application
// object, to answer at once when the line holds nothing else, and once after it, for whatever
// the toolkit has left.
// Each call returns the exit status when the program is to end without a window, and nothing
// when it is to run.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // Before the application object exists. An option it does not know may be the toolkit's,
    // so that is left to answer().
    static std::optional<int> answerBeforeToolkit(int argc, char **argv);

    // Once the application object has taken out the toolkit's options.
    static std::optional<int> answer(const QStringList &arguments);
};
