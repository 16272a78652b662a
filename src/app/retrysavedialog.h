#pragma once

#include <QMessageBox>

class ProfileStore;

// The question put when the settings file cannot be written as the window closes, while the
// window is still there: the message names the file and the reason. Retry (the default) writes
// again once the cause is mended, Close Without Saving closes all the same, and Cancel (also
// Escape and the dialog's close button) keeps the window open and running.
class RetrySaveDialog : public QMessageBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RetrySaveDialog)

public:
    enum class Answer { Retry, CloseWithoutSaving, Cancel };
    // How the closing save ended: the file written, not written and the window to close, or
    // not written and the window to stay.
    enum class Outcome { Written, Discarded, Cancelled };

    RetrySaveDialog(const QString &message, QWidget *parent);
    ~RetrySaveDialog() override;

    // Shows the dialog until it is answered. A dialog that ends unanswered, because the run
    // ends (a signal, the session's end), closes without saving.
    Answer ask();

    // Writes out the store's settings, asking again after each failure for as long as the answer
    // is Retry. When the window is to close unsaved, the message also goes to standard error, as
    // for an end without a window.
    static Outcome writeOut(ProfileStore &store, QWidget *parent);

private:
    QPushButton *retryButton;
    QPushButton *cancelButton;
};
