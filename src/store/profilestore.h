#pragma once

#include "profile.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

class QSettings;

// The settings file as plain values: the profiles in tab order, the main window's place and
// state, and the counters beside them. Every read and write of the file goes through here, so
// the window restores, and the command line prints, the same profiles from the same rules.
// The settings object stays its owner's: the store neither opens nor closes it, and only
// writeOut() makes it write the file.
class ProfileStore
{
public:
    // A damaged or hand-edited tab_count must not make start-up build tabs without end, so
    // no more profiles than this are read; the groups beyond it stay in the file unread.
    static constexpr int MaxProfiles = 300;
    // The longest title, in UTF-16 code units, wherever a title comes from: typed, pasted,
    // read from the file or reopened. Enough for any name, and it keeps what the tab bar
    // measures and the file holds small.
    static constexpr int MaxTitleLength = 300;
    // The most recently closed profiles kept in the file, for reopening after a restart.
    static constexpr int MaxClosedProfiles = 30;

    // The window's place as stored. A position the file lacks is none, so the window keeps its
    // own; a size that is missing or does not convert is invalid.
    struct Placement
    {
        std::optional<QPoint> position;
        QSize size;
        bool maximized = false;

        bool operator==(const Placement &other) const
        {
            return position == other.position && size == other.size && maximized == other.maximized;
        }
    };

    // A profile whose tab was closed, and where its tab was.
    struct ClosedProfile
    {
        Profile profile;
        int index = 0;

        bool operator==(const ClosedProfile &other) const
        {
            return profile == other.profile && index == other.index;
        }
    };

    struct Contents
    {
        QList<Profile> profiles;
        // The most recently closed last; at most MaxClosedProfiles of them are saved. Like the
        // open profiles, they are read back without an end date.
        QList<ClosedProfile> closedProfiles;
        // Profiles ever created through the window's "New", carried from run to run.
        int profileCount = 0;
        // The tab that was current; an index that no profile has means the first.
        int currentTab = 0;
        Placement placement;

        bool operator==(const Contents &other) const
        {
            return profiles == other.profiles && closedProfiles == other.closedProfiles
                   && profileCount == other.profileCount && currentTab == other.currentTab
                   && placement == other.placement;
        }
    };

    explicit ProfileStore(QSettings &settings);

    // The user's settings file: ".tavrin/tavrin.ini" in the home folder. The folder is made by
    // the settings object when it first writes the file.
    static QString defaultFileName();

    // What the file holds, as the window restores it. A missing, unreadable or damaged file
    // reads as what can be made of it: defaults where nothing can.
    Contents load();

    // Puts the contents into the settings object. Nothing of the open profiles is removed:
    // profile groups beyond the new count, from an earlier save with more tabs, stay as they
    // were. The closed profiles replace those saved before.
    void save(const Contents &contents);

    // Writes the settings object out to the file: the message for the user when the file could
    // not be written, an empty string when it was.
    QString writeOut();

    // Why the file cannot be read (a folder in its place, no permission), or an empty string
    // when it can be, or when it is missing.
    QString readProblem() const;

    QString fileName() const;

    // The dates a profile can hold, which the page's editors take; a stored date outside them
    // is shown as the nearest of them.
    static QDate firstDate();
    static QDate lastDate();
    // The initial date a page starts with, and that an unreadable stored date leaves.
    static QDate unsetDate();

    // The title as it is kept: a longer text is cut to at most MaxTitleLength at the end of a
    // whole character as the user sees it, so that no surrogate pair or combining sequence is
    // split. A first character longer than the limit by itself leaves no title.
    static QString boundedTitle(const QString &title);

private:
    QSettings &settings;
};
