#pragma once

#include <QCoreApplication>
#include <QString>

class QSettings;

// Writes the settings file, as the user goes and at the end of a run, and makes a failure known
// instead of passing it over as success: the message names the file and the reason, in the
// interface's language.
class SaveReport
{
    Q_DECLARE_TR_FUNCTIONS(SaveReport)

public:
    // Writes out what the settings object holds; the message for the user when the file could
    // not be written, an empty string when it was.
    static QString writeOut(QSettings &settings);

    // Why the file cannot be written, for a message that has named the file: what stands in its
    // way on the file system (the file, or the step of its path, by name), or else what
    // the system's error code says: errno, or on Windows the system's own error code, which
    // the C library's errno does not follow.
    static QString reason(const QString &fileName, int error);
    // The system's error code that reason() takes, as the last failed call left it.
    static int lastSystemError();
};
