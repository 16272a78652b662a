#include "consoleoutput.h"

#ifdef Q_OS_WIN
#include <QtGlobal>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace {

bool isUsable(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE;
}

HANDLE handleOf(std::FILE *stream)
{
    const int descriptor = _fileno(stream);
    return descriptor < 0 ? nullptr : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return isUsable(handle) && GetConsoleMode(handle, &mode);
}

// The toolkit sends its messages to the debugger unless the process owns a console; they go to
// standard error as the program's own do, wherever that is.
void messageToStandardError(QtMsgType type, const QMessageLogContext &context,
                            const QString &message)
{
    ConsoleOutput::write(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
}

} // namespace

void ConsoleOutput::attach()
{
    const bool outputMissing = !isUsable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool errorMissing = !isUsable(GetStdHandle(STD_ERROR_HANDLE));
    // The C library opened its streams on no handle; reopened on the console, they reach it.
    if ((outputMissing || errorMissing) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (outputMissing && std::freopen("CONOUT$", "w", stdout)) {
            SetStdHandle(STD_OUTPUT_HANDLE, handleOf(stdout));
        }
        if (errorMissing && std::freopen("CONOUT$", "w", stderr)) {
            SetStdHandle(STD_ERROR_HANDLE, handleOf(stderr));
        }
    }
    if (isUsable(handleOf(stderr))) {
        qInstallMessageHandler(messageToStandardError);
    }
}

void ConsoleOutput::detach()
{
    FreeConsole();
}

void ConsoleOutput::write(std::FILE *stream, const QString &text)
{
    const HANDLE handle = handleOf(stream);
    if (isConsole(handle)) {
        std::fflush(stream);
        DWORD written = 0;
        WriteConsoleW(handle, text.utf16(), DWORD(text.size()), &written, nullptr);
        return;
    }
    std::fprintf(stream, "%s", text.toLocal8Bit().constData());
    std::fflush(stream);
}

void ConsoleOutput::writeUtf8(std::FILE *stream, const QByteArray &data)
{
    if (isConsole(handleOf(stream))) {
        write(stream, QString::fromUtf8(data));
        return;
    }
    // In text mode the C library would turn each line break into CRLF, and CRLF into CR CRLF.
    std::fflush(stream);
    const int mode = _setmode(_fileno(stream), _O_BINARY);
    std::fwrite(data.constData(), 1, std::size_t(data.size()), stream);
    std::fflush(stream);
    if (mode != -1) {
        _setmode(_fileno(stream), mode);
    }
}

#else

void ConsoleOutput::attach() { }

void ConsoleOutput::detach() { }

void ConsoleOutput::write(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s", text.toLocal8Bit().constData());
}

void ConsoleOutput::writeUtf8(std::FILE *stream, const QByteArray &data)
{
    std::fwrite(data.constData(), 1, std::size_t(data.size()), stream);
}

#endif
