#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

// Standard output and standard error as the user reads them. On Windows the program belongs to
// the graphical subsystem and starts without a console: started from a Command Prompt or
// PowerShell, it joins that console for whichever stream is not redirected, and writes to it in
// UTF-16, so that every character shows whatever the console's code page; started from
// Explorer or a shortcut it has no console and opens none. A stream redirected to a file or a
// pipe, and every stream on other systems, gets the text in the locale's encoding.
class ConsoleOutput
{
public:
    // Before anything is written: joins the console of the program that started this one, and
    // sends the toolkit's messages where the program's own go. Does nothing outside Windows.
    static void attach();

    // Once the window is open: leaves the console joined, so that neither closing it nor
    // Ctrl+C in it ends the program, which the console's control events end at once, unsaved.
    // What is written to it afterwards is lost; a redirected stream stays. Does nothing
    // outside Windows.
    static void detach();

    // Writes the text to stdout or stderr.
    static void write(std::FILE *stream, const QString &text);
    // Writes data in UTF-8 that a file must hold as it is, line ends included: unchanged to a
    // file or a pipe, and as the text it spells to a console.
    static void writeUtf8(std::FILE *stream, const QByteArray &data);
};
