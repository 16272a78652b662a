/*
 * Tries the write first and makes a dialog only when it fails, so a save that works shows nothing.
 * Each failed try gets a fresh dialog with that try's own message. The button clicked either sends
 * the loop round again or ends it with an outcome.
 */
#include "retrysavedialog.h"

#include "consoleoutput.h"
#include "profilestore.h"

#include <QPushButton>

#include <cstdio>

RetrySaveDialog::RetrySaveDialog(const QString &message, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"), message, QMessageBox::NoButton,
                  parent)
{
    setInformativeText(tr("Mend the cause and choose Retry. Close Without Saving loses the changes "
                          "that could not be saved; Cancel keeps the window open."));
    retryButton = addButton(tr("&Retry"), QMessageBox::AcceptRole);
    addButton(tr("Close &Without Saving"), QMessageBox::DestructiveRole);
    cancelButton = addButton(tr("&Cancel"), QMessageBox::RejectRole);
    setDefaultButton(retryButton);
    setEscapeButton(cancelButton);
}

RetrySaveDialog::~RetrySaveDialog() = default;

RetrySaveDialog::Answer RetrySaveDialog::ask()
{
    exec();
    const QAbstractButton *clicked = clickedButton();
    // clickedButton() is null when the dialog ended without a click; null matches neither stored
    // button and so falls to the last case.
    return clicked == retryButton    ? Answer::Retry
           : clicked == cancelButton ? Answer::Cancel
                                     : Answer::CloseWithoutSaving;
}

RetrySaveDialog::Outcome RetrySaveDialog::writeOut(ProfileStore &store, QWidget *parent)
{
    for (;;) {
        const QString message = store.writeOut();
        if (message.isEmpty()) {
            return Outcome::Written;
        }
        RetrySaveDialog dialog(message, parent);
        switch (dialog.ask()) {
        case Answer::Retry:
            // Leaves only the switch, not the loop: the next pass writes again.
            break;
        case Answer::Cancel:
            return Outcome::Cancelled;
        case Answer::CloseWithoutSaving:
            ConsoleOutput::write(stderr, message + QLatin1Char('\n'));
            return Outcome::Discarded;
        }
    }
}
