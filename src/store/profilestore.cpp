#include "profilestore.h"

#include "profileid.h"
#include "savereport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

QString profileGroup(int index)
{
    return QStringLiteral("tab_%1").arg(index);
}

// A group of its own, which builds that do not know it never read.
QString closedGroup()
{
    return QStringLiteral("closed_tabs");
}

// The profile of the group open in the settings.
Profile readProfile(QSettings &settings)
{
    Profile profile;
    // The INI format reads an unquoted comma as a list's separator: "name=Anna, Bob", as a
    // hand-edited file has it, comes as two items (a list of values where one begins with "@"),
    // which would read as no title at all, and be saved so. Its items are put back together as it
    // was most likely written.
    const QVariant name = settings.value(QStringLiteral("name"), QString());
    const bool list
            = name.typeId() == QMetaType::QStringList || name.typeId() == QMetaType::QVariantList;
    profile.title = ProfileStore::boundedTitle(list ? name.toStringList().join(QLatin1String(", "))
                                                    : name.toString());
    const QDate date
            = settings.value(QStringLiteral("initial_date"), ProfileStore::unsetDate()).toDate();
    // What the page's editor makes of it: it ignores a date that is not one, and shows the nearest
    // it can of one beyond its range.
    profile.initialDate
            = date.isValid() ? std::clamp(date, ProfileStore::firstDate(), ProfileStore::lastDate())
                             : ProfileStore::unsetDate();
    profile.id = settings.value(QStringLiteral("id")).toString();
    return profile;
}

void writeProfile(QSettings &settings, const Profile &profile)
{
    settings.setValue(QStringLiteral("name"), profile.title);
    settings.setValue(QStringLiteral("initial_date"), profile.initialDate);
    settings.setValue(QStringLiteral("end_date"), profile.endDate);
    // Written even when empty, so that a group holding another profile's before keeps none.
    settings.setValue(QStringLiteral("id"), profile.id);
}

// Whether the toolkit read keys under names that no look-up reaches: those of a section whose
// name begins or ends with a slash or holds two together ("[/main]", by hand). It writes them
// back under the name a look-up makes of them, where every later read finds them unless the
// file also holds that name.
bool hasUnreachableKeys(const QStringList &keys)
{
    return std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) {
        return key.startsWith(u'/') || key.endsWith(u'/') || key.contains(QLatin1String("//"));
    });
}

ProfileStore::Contents readContents(QSettings &settings)
{
    ProfileStore::Contents contents;
    settings.beginGroup(QStringLiteral("main"));
    const int count = qMin(settings.value(QStringLiteral("tab_count"), 0).toInt(),
                           ProfileStore::MaxProfiles);
    if (settings.contains(QStringLiteral("position"))) {
        contents.placement.position = settings.value(QStringLiteral("position")).toPoint();
    }
    contents.placement.size = settings.value(QStringLiteral("size")).toSize();
    contents.placement.maximized = settings.value(QStringLiteral("maximized"), false).toBool();
    contents.profileCount = settings.value(QStringLiteral("profile_count"), 0).toInt();
    contents.currentTab = settings.value(QStringLiteral("current_tab"), 0).toInt();
    settings.endGroup();

    QSet<QString> ids;
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(profileGroup(i));
        Profile profile = readProfile(settings);
        // An identifier missing (an older file), damaged or copied with its group by hand is
        // made anew, the same at every reading until a save keeps it.
        for (int attempt = 0; !ProfileId::isWellFormed(profile.id) || ids.contains(profile.id);
             ++attempt) {
            profile.id = ProfileId::derived(i, profile.title, profile.initialDate, attempt);
        }
        ids.insert(profile.id);
        contents.profiles.append(profile);
        settings.endGroup();
    }

    const int closed
            = qMin(settings.beginReadArray(closedGroup()), int(ProfileStore::MaxClosedProfiles));
    for (int i = 0; i < closed; ++i) {
        settings.setArrayIndex(i);
        const int index = settings.value(QStringLiteral("index"), 0).toInt();
        Profile profile = readProfile(settings);
        // Reopened, a profile without a sound identifier gets a new one.
        if (!ProfileId::isWellFormed(profile.id)) {
            profile.id.clear();
        }
        contents.closedProfiles.append({profile, qBound(0, index, ProfileStore::MaxProfiles)});
    }
    settings.endArray();
    return contents;
}

// The contents of the file as its first save leaves it: read from a copy saved once, or none
// where no copy can be made.
std::optional<ProfileStore::Contents> readAsSaved(const QString &fileName)
{
    const QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("saved.ini"));
    if (!folder.isValid() || !QFile::copy(fileName, copy)) {
        return std::nullopt;
    }
    {
        QSettings saved(copy, QSettings::IniFormat);
        // A settings object writes nothing it was given no value for.
        saved.setValue(QStringLiteral("copy/saved"), true);
        saved.sync();
    }
    // Under another name: the toolkit would hand a settings object on the same file what the
    // one before it held.
    const QString read = folder.filePath(QStringLiteral("read.ini"));
    if (!QFile::rename(copy, read)) {
        return std::nullopt;
    }
    QSettings settings(read, QSettings::IniFormat);
    settings.allKeys();
    return readContents(settings);
}

} // namespace

ProfileStore::ProfileStore(QSettings &settings)
    : settings(settings)
{ }

QString ProfileStore::defaultFileName()
{
    return QDir::homePath() + QStringLiteral("/.tavrin/tavrin.ini");
}

QDate ProfileStore::firstDate()
{
    return QDate(1752, 9, 14);
}

QDate ProfileStore::lastDate()
{
    return QDate(9999, 12, 31);
}

QDate ProfileStore::unsetDate()
{
    return QDate(1970, 1, 1);
}

QString ProfileStore::boundedTitle(const QString &title)
{
    if (title.size() <= MaxTitleLength) {
        return title;
    }
    // Only the text up to the limit and the character after it (a surrogate pair at most) are
    // looked at, so that a huge title costs no more than a short one.
    const QString head = title.left(MaxTitleLength + 2);
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, head);
    boundaries.setPosition(MaxTitleLength);
    if (!boundaries.isAtBoundary()) {
        boundaries.toPreviousBoundary();
    }
    return title.left(qMax<qsizetype>(boundaries.position(), 0));
}

QString ProfileStore::fileName() const
{
    return settings.fileName();
}

ProfileStore::Contents ProfileStore::load()
{
    // The INI reader parses sections on demand, and Qt 6.4 then misses a key of a group that
    // also has a nested group sorting before the key ("[main/a]" hides "main/tab_count", and
    // with it every profile). Listing all keys first parses every section, so each later read
    // finds its value.
    const QStringList keys = settings.allKeys();
    // Such a file would mean one thing until the window's first save and another after it: it
    // is read as the save leaves it.
    if (hasUnreachableKeys(keys)) {
        if (const std::optional<Contents> saved = readAsSaved(fileName())) {
            return *saved;
        }
    }
    return readContents(settings);
}

void ProfileStore::save(const Contents &contents)
{
    settings.beginGroup(QStringLiteral("main"));
    settings.setValue(QStringLiteral("tab_count"), contents.profiles.size());
    // Where the window system keeps the position to itself, the stored one is left as it was.
    if (contents.placement.position) {
        settings.setValue(QStringLiteral("position"), *contents.placement.position);
    }
    settings.setValue(QStringLiteral("size"), contents.placement.size);
    settings.setValue(QStringLiteral("maximized"), contents.placement.maximized);
    settings.setValue(QStringLiteral("profile_count"), contents.profileCount);
    settings.setValue(QStringLiteral("current_tab"), contents.currentTab);
    settings.endGroup();

    for (int i = 0; i < contents.profiles.size(); ++i) {
        const Profile &profile = contents.profiles.at(i);
        settings.beginGroup(profileGroup(i));
        writeProfile(settings, profile);
        settings.endGroup();
    }

    // Written whole each time: the list is short, and what was reopened goes.
    settings.remove(closedGroup());
    const qsizetype closed = qMin(contents.closedProfiles.size(), qsizetype(MaxClosedProfiles));
    if (closed > 0) {
        const qsizetype first = contents.closedProfiles.size() - closed;
        settings.beginWriteArray(closedGroup(), int(closed));
        for (qsizetype i = 0; i < closed; ++i) {
            const ClosedProfile &entry = contents.closedProfiles.at(first + i);
            settings.setArrayIndex(int(i));
            writeProfile(settings, entry.profile);
            settings.setValue(QStringLiteral("index"), entry.index);
        }
        settings.endArray();
    } else if (hasUnreachableKeys(settings.allKeys())) {
        // The group is gone, but one named "[/closed_tabs]" by hand would be written as it.
        settings.setValue(closedGroup() + QStringLiteral("/size"), 0);
    }
}

QString ProfileStore::writeOut()
{
    return SaveReport::writeOut(settings);
}

QString ProfileStore::readProblem() const
{
    const QString name = fileName();
    const QFileInfo file(name);
    if (file.isDir()) {
        return SaveReport::reason(name, 0);
    }
    if (file.exists() && !file.isReadable()) {
        return SaveReport::reason(name, EACCES);
    }
    return QString();
}
