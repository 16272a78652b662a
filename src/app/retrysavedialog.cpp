#include "retrysavedialog.h"

#include "consoleoutput.h"
#include "profilestore.h"

#include <QPushButton>

#include <cstdio>

RetrySaveDialog::RetrySaveDialog(const QString &message, QWidget *parent)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("Tavrin"), message, QMessageBox::NoButton,
                  parent)
{
    setInformativeText(tr("Mend the cause and choose Retry, or choose Discard to close without "
                          "saving the profiles."));
    retryButton = addButton(tr("&Retry"), QMessageBox::AcceptRole);
    addButton(tr("&Discard"), QMessageBox::DestructiveRole);
    setDefaultButton(retryButton);
}

RetrySaveDialog::~RetrySaveDialog() = default;

bool RetrySaveDialog::retry()
{
    exec();
    return clickedButton() == retryButton;
}

bool RetrySaveDialog::writeOut(ProfileStore &store, QWidget *parent)
{
    for (;;) {
        const QString message = store.writeOut();
        if (message.isEmpty()) {
            return true;
        }
        RetrySaveDialog dialog(message, parent);
        if (!dialog.retry()) {
            ConsoleOutput::write(stderr, message + QLatin1Char('\n'));
            return false;
        }
    }
}
