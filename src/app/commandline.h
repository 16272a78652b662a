#pragma once

#include <QCoreApplication>
#include <QStringList>

#include <optional>

// The program's own options, --help, --version and the reports, --report, --between,
// --upcoming and --calendar, and the usage for an option that neither the program nor the
// toolkit knows. The toolkit's options (-style, -platform, ...) are taken out of the arguments
// by the application object, which needs a display; so the command line is read before the
// application object, and answered at once unless it holds nothing but the toolkit's options,
// whatever the display: a mistake is told even where the window could not open. It is read
// again after the application object only when the toolkit has left something. A start
// without arguments, the usual one, parses nothing.
// Each call returns the exit status when the program is to end without a window, and nothing
// when it is to run.
class CommandLine
{
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    // Before the application object exists. An option it does not know is taken for the
    // toolkit's only when it bears one of the toolkit's names.
    static std::optional<int> answerBeforeToolkit(int argc, char **argv);

    // Once the application object has taken out the toolkit's options.
    static std::optional<int> answer(const QStringList &arguments);
};
