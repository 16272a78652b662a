#pragma once

#include "profile.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class QWidget;

// "Export to Calendar…": the profiles written into an iCalendar file that the user's calendar
// program imports (see CalendarText). The file is replaced in one step, so that it is either
// whole or as it was; a failure is told, naming the file and the reason.
class CalendarExport
{
    Q_DECLARE_TR_FUNCTIONS(CalendarExport)

public:
    CalendarExport() = delete;

    // Asks where to write the file, then writes it; a failure is shown in a message over the
    // parent. Whether a file was written: not when the user cancelled, nor when it failed.
    static bool run(const QList<Profile> &profiles, QWidget *parent);

    // Writes the file: the message for the user when it could not be written, an empty string
    // when it was.
    static QString write(const QString &fileName, const QList<Profile> &profiles);
};
