#pragma once

#include "closedprofiles.h"
#include "profilestore.h"
#include "ui_mainwindow.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

class AnniversaryMarks;
class AutoSave;
class MessageBar;
class ProfileListButton;
class QSettings;
class QShortcut;
class QToolButton;
class TavrinWidget;
class WindowPlacement;

// The top-level window: a header with the logo and the About button above the tab set that
// holds one profile (a TavrinWidget) per tab. Profiles and geometry are read from the settings
// in the constructor and written back through the store: a couple of seconds after each change
// (AutoSave), with a bar above the tabs while such a save fails, and at the end, when the window
// closes, where a failed write can still be retried, or else (the run ended by a signal or the
// session) in the destructor.
class MainWindow : public QWidget, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QSettings *settings, QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~MainWindow() override;

    // The most profiles a start restores, and so the most the window makes or reopens while it
    // runs: more would be lost at the next start.
    static constexpr int MaxRestoredProfiles = ProfileStore::MaxProfiles;

    // The save made as the window closed: none yet (the destructor then puts the profiles into
    // the settings, for whoever writes them out), the file written, or a failed write that the
    // user chose to close without.
    enum class ClosingSave { NotMade, Written, Discarded };
    ClosingSave closingSave() const { return closing_save; }

    // Profiles ever created through addTab(), carried from run to run. Nothing in this program
    // reads it, but the settings file has always kept it, and earlier releases read it back and
    // go on counting: it stays so that their count is not reset.
    int profileCount() const { return profile_count; }

public slots:
    // Asks for a file and writes every profile into it as an event of the user's calendar.
    void exportCalendar();

protected slots:
    void addTab();
    void deleteTab(int index);
    void showAbout();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void loadSettings();
    void saveSettings();
    // The profile of the tab at the index, and those of all tabs in tab order, as the window
    // shows them.
    Profile profile(int index) const;
    QList<Profile> profiles() const;
    // Makes every page take the dates typed in its editors but not yet confirmed.
    void takeTypedDates();
    // Gives the tab its profile's identifier, or a new one for a profile that has none.
    void setProfileId(int index, const QString &id);
    // A new page, and a page given, whose pane's Copy Report copies its tab's report.
    TavrinWidget *newPage();
    TavrinWidget *watched(TavrinWidget *page);
    void copyReport(int index);
    void reopenTab(const Profile &profile, int closedAt);
    // Whether the tab holds nothing of the user's: a new profile's title and dates as made.
    bool isUntouched(int index) const;
    // Greys out what would make a profile past the limit, and says why.
    void updateRoom();
    // The bar above the tabs while saves as you go fail, with the message of the last.
    void showSaveFailure(const QString &message);

    int profile_count = 0;
    // While the profiles are restored, the tab that will be current; -1 after.
    int restored_current = -1;
    ClosingSave closing_save = ClosingSave::NotMade;
    bool closing = false;
    QToolButton *new_button = nullptr;
    ProfileListButton *profiles_button = nullptr;
    AnniversaryMarks *anniversary_marks = nullptr;
    QShortcut *new_shortcut = nullptr;
    ClosedProfiles *closed_profiles = nullptr;
    WindowPlacement *placement = nullptr;
    ProfileStore store;
    AutoSave *auto_save = nullptr;
    // Made at the first failed save.
    MessageBar *save_failure_bar = nullptr;
};
