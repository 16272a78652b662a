/*
 * Asks for a file name and writes the profiles there as iCalendar text. run() handles the dialogs
 * and leaves the writing to write(), whose returned message is empty on success and is otherwise
 * shown to the user.
 */
#include "calendarexport.h"

#include "calendartext.h"
#include "clock.h"
#include "savereport.h"

#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

bool CalendarExport::run(const QList<Profile> &profiles, QWidget *parent)
{
    QFileDialog dialog(parent, tr("Export to Calendar"),
                       QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                       tr("iCalendar files (*.ics)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets one: "birthdays" becomes "birthdays.ics".
    dialog.setDefaultSuffix(QStringLiteral("ics"));
    dialog.selectFile(QStringLiteral("Tavrin.ics"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    const QString message = write(dialog.selectedFiles().constFirst(), profiles);
    if (message.isEmpty()) {
        return true;
    }
    QMessageBox::warning(parent, QStringLiteral("Tavrin"), message);
    return false;
}

QString CalendarExport::write(const QString &fileName, const QList<Profile> &profiles)
{
    const QByteArray text = CalendarText::write(profiles, Clock::now(), QLocale());
    // QSaveFile collects the text in a temporary file and puts it in place at commit(); leaving
    // before that keeps the old file.
    QSaveFile file(fileName);
    // The error is taken at once, before further calls of the file's own can change it.
    int error = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        error = SaveReport::lastSystemError();
    } else if (file.write(text) != text.size() || !file.commit()) {
        // A short write counts as a failure too, and commit() is then not reached.
        error = SaveReport::lastSystemError();
    } else {
        return QString();
    }
    return tr("The calendar could not be written to %1: %2.")
            .arg(QDir::toNativeSeparators(fileName), SaveReport::reason(fileName, error));
}
