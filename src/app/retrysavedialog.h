#pragma once

#include <QMessageBox>

class ProfileStore;

// The question put when the settings file cannot be written as the window closes, while the
// window is still there: the message names the file and the reason, Retry (the default) writes
// again once the cause is mended, Discard closes without saving. There is no third way out:
// Escape and the dialog's close button do nothing.
class RetrySaveDialog : public QMessageBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RetrySaveDialog)

public:
    RetrySaveDialog(const QString &message, QWidget *parent);
    ~RetrySaveDialog() override;

    // Shows the dialog until it is answered; whether the answer was Retry. A dialog that ends
    // unanswered, because the run ends (a signal, the session's end), answers no.
    bool retry();

    // Writes out the store's settings, asking again after each failure for as long as the answer is
    // Retry. Whether the file was written; when it was not, the message also goes to standard
    // error, as for an end without a window.
    static bool writeOut(ProfileStore &store, QWidget *parent);

private:
    QPushButton *retryButton;
};
