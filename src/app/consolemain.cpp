// tavrin.com, the console program beside tavrin.exe. A Command Prompt or PowerShell runs it for
// "tavrin", as PATHEXT puts .COM before .EXE: being of the console subsystem, it holds the
// prompt until it ends, prints in order and leaves its exit status, which the window's program
// cannot do. It answers the command line itself, with the same code as tavrin.exe, and hands
// every start of the window to tavrin.exe, detached from the console.
#include "commandline.h"
#include "consoleoutput.h"
#include "translators.h"

#include <QApplication>
#include <QDir>
#include <QTranslator>

#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The command line as typed, less the program's name, to be handed on unchanged, quotes and
// all. The name ends at its closing quote or, unquoted, at the first blank.
std::wstring argumentsTyped()
{
    const wchar_t *line = GetCommandLineW();
    if (*line == L'"') {
        do {
            ++line;
        } while (*line != L'\0' && *line != L'"');
        if (*line == L'"') {
            ++line;
        }
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') {
            ++line;
        }
    }
    return line;
}

// tavrin.exe in this program's folder, whatever the folder's length.
std::wstring windowProgram()
{
    std::vector<wchar_t> path(MAX_PATH);
    DWORD length = 0;
    while ((length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()))) >= path.size()) {
        path.resize(path.size() * 2);
    }
    std::wstring program(path.data(), length);
    program.erase(program.find_last_of(L'\\') + 1);
    return program + L"tavrin.exe";
}

// Starts the window in a process of its own, on no console and in a process group of its own,
// so that neither Ctrl+C nor closing the console ends it unsaved.
int startWindow(int argc, char **argv)
{
    const std::wstring program = windowProgram();
    std::wstring commandLine = L'"' + program + L'"' + argumentsTyped();
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup,
                       &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return EXIT_SUCCESS;
    }
    const DWORD error = GetLastError();
    QCoreApplication app(argc, argv);
    QTranslator programTranslator;
    QTranslator qtTranslator;
    installTranslators(programTranslator, qtTranslator);
    ConsoleOutput::write(
            stderr,
            QCoreApplication::applicationName() + QStringLiteral(": ")
                    + QCoreApplication::translate("ConsoleCompanion",
                                                  "%1 could not be started: %2.")
                              .arg(QDir::toNativeSeparators(QString::fromStdWString(program)),
                                   qt_error_string(int(error)))
                    + QLatin1Char('\n'));
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char *argv[])
{
    ConsoleOutput::attach();
    if (const std::optional<int> status = CommandLine::answerBeforeToolkit(argc, argv)) {
        return *status;
    }
    if (argc > 1) {
        // Only the toolkit knows which of its options the line holds: what it leaves is
        // answered here as the window's program would answer it. It takes them out in place,
        // from a copy, as the window's program is handed the line unchanged.
        std::vector<char *> arguments(argv, argv + argc);
        int count = argc;
        QApplication app(count, arguments.data());
        QTranslator programTranslator;
        QTranslator qtTranslator;
        installTranslators(programTranslator, qtTranslator);
        if (const std::optional<int> status = CommandLine::answer(QCoreApplication::arguments())) {
            return *status;
        }
    }
    return startWindow(argc, argv);
}
