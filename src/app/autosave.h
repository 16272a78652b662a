#pragma once

#include "profilestore.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// Saving as the user goes. Every change to what the settings file keeps (a title, an initial
// date, a tab added, closed, moved or made current, the window's place, size and state) is
// written once nothing more has changed for Delay, so that a run that ends without a save of its
// own (killed, a crash, the display lost) loses at most the work of those moments. The file is
// written only when the window's contents differ from those it was last read or written with in
// something a start reads back, so an idle window writes nothing.
//
// The window gathers its contents in one place and hands them to save(): asked by due() during
// the run, and once more for the save at the end, after finish(). The delay runs on the event
// loop's monotonic timer: setting the wall clock back or forth neither holds a save back nor
// brings it forward.
class AutoSave : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AutoSave)

public:
    static constexpr int Delay = 2000;

    // Watches the window, its parent, for moves, resizes and changes of state.
    AutoSave(ProfileStore &store, QWidget *window);
    ~AutoSave() override;

    // What the file held when it was read: nothing is written before something differs from it.
    void setKept(const ProfileStore::Contents &contents);

    // Something the file keeps may have changed: a save follows once Delay passes without
    // another change.
    void schedule();
    // Saves at once what would be saved after the delay.
    void saveNow();
    // Whether a save waits for its delay to pass.
    bool isPending() const { return timer.isActive(); }
    // Another delay than Delay, for the tests of what a save does rather than when.
    void setDelay(int milliseconds) { timer.setInterval(milliseconds); }
    int delay() const { return timer.interval(); }

    // The window's contents, for the save that asked for them. During the run they are put
    // into the settings object and written out when they differ from those the file keeps, or
    // when the last save failed; after finish() they are put whatever they hold, and the end of
    // the run writes them.
    void save(const ProfileStore::Contents &contents);

    // The run ends: no more saves as you go. resume() goes back to them, as when the window is
    // not closed after all.
    void finish();
    void resume();

signals:
    // A save is due: the window gathers its contents and hands them to save().
    void due();
    // A save as you go failed, with the message for the user, which names the file and the
    // reason.
    void failed(const QString &message);
    // A save succeeded after one that failed.
    void mended();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ProfileStore &store;
    QWidget *window;
    QTimer timer;
    ProfileStore::Contents kept;
    // The message of the last save that failed; empty once one succeeds.
    QString failure_message;
    bool finished = false;
};
