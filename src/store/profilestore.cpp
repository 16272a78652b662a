#include "profilestore.h"

#include "profileid.h"
#include "savereport.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <algorithm>
#include <cerrno>

namespace {

QString profileGroup(int index)
{
    return QStringLiteral("tab_%1").arg(index);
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
    settings.allKeys();

    Contents contents;
    settings.beginGroup(QStringLiteral("main"));
    const int count = qMin(settings.value(QStringLiteral("tab_count"), 0).toInt(), MaxProfiles);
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
        Profile profile;
        // The INI format reads an unquoted comma as a list's separator: "name=Anna, Bob", as a
        // hand-edited file has it, comes as two items (a list of values where one begins with
        // "@"), which would read as no title at all, and be saved so. Its items are put back
        // together as it was most likely written.
        const QVariant name = settings.value(QStringLiteral("name"), QString());
        const bool list = name.typeId() == QMetaType::QStringList
                          || name.typeId() == QMetaType::QVariantList;
        profile.title = list ? name.toStringList().join(QLatin1String(", ")) : name.toString();
        const QDate date = settings.value(QStringLiteral("initial_date"), unsetDate()).toDate();
        // What the page's editor makes of it: it ignores a date that is not one, and shows the
        // nearest it can of one beyond its range.
        profile.initialDate
                = date.isValid() ? std::clamp(date, firstDate(), lastDate()) : unsetDate();
        // An identifier missing (an older file), damaged or copied with its group by hand is
        // made anew, the same at every reading until a save keeps it.
        profile.id = settings.value(QStringLiteral("id")).toString();
        for (int attempt = 0; !ProfileId::isWellFormed(profile.id) || ids.contains(profile.id);
             ++attempt) {
            profile.id = ProfileId::derived(i, profile.title, profile.initialDate, attempt);
        }
        ids.insert(profile.id);
        contents.profiles.append(profile);
        settings.endGroup();
    }
    return contents;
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
        settings.setValue(QStringLiteral("name"), profile.title);
        settings.setValue(QStringLiteral("initial_date"), profile.initialDate);
        settings.setValue(QStringLiteral("end_date"), profile.endDate);
        // Written even when empty, so that a group holding another profile's before keeps none.
        settings.setValue(QStringLiteral("id"), profile.id);
        settings.endGroup();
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
