// Loads the translators for the system locale as the program does at start-up, in the folder
// it is started in, and prints what each makes of one text: the test of the portable zip runs
// it inside the unpacked folder under Wine to see that the shipped catalogs are found there.
#include "translators.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTranslator program;
    QTranslator toolkit;
    loadTranslators(QLocale::system().name(), program, toolkit);
    std::printf("locale=%s\n", qUtf8Printable(QLocale::system().name()));
    std::printf("program=%s\n", qUtf8Printable(program.translate("MainWindow", "New profile")));
    // One of the toolkit's own button texts.
    std::printf("toolkit=%s\n", qUtf8Printable(toolkit.translate("QPlatformTheme", "Cancel")));
    return 0;
}
