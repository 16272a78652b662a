#include "fuzzing.h"
#include "profilestore.h"

#include <QFile>
#include <QGuiApplication>
#include <QSettings>

// The input is a settings file as found on disk. The store reads it, saves what it read over
// it as the window does at the end of a run, and a second read must give the same contents. A
// title the file holds in words is never read as none.

namespace {

QString home;

QString describe(const Profile &profile)
{
    return QStringLiteral("\"%1\" %2 %3\n")
            .arg(profile.title, profile.initialDate.toString(Qt::ISODate), profile.id);
}

// What a read gave, for the report of one that differs.
QString describe(const ProfileStore::Contents &contents)
{
    QString text;
    for (const Profile &profile : contents.profiles) {
        text += describe(profile);
    }
    for (const ProfileStore::ClosedProfile &closed : contents.closedProfiles) {
        text += QStringLiteral("closed at %1: ").arg(closed.index) + describe(closed.profile);
    }
    const ProfileStore::Placement &placement = contents.placement;
    return text
           + QStringLiteral("profiles made %1, current %2, at %3,%4 size %5x%6%7\n")
                     .arg(contents.profileCount)
                     .arg(contents.currentTab)
                     .arg(placement.position ? QString::number(placement.position->x())
                                             : QStringLiteral("-"))
                     .arg(placement.position ? QString::number(placement.position->y())
                                             : QStringLiteral("-"))
                     .arg(placement.size.width())
                     .arg(placement.size.height())
                     .arg(placement.maximized ? QStringLiteral(" maximized") : QString());
}

} // namespace

int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    home = Fuzzing::makePrivateHome();
    // The file is read under a graphical application object, by the window and by the report
    // alike: values of the toolkit's picture types can only be built there.
    qputenv("QT_QPA_PLATFORM", "minimal");
    new QGuiApplication(*argc, *argv);
    return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A file of its own each time: settings objects share what they read of a file, and could
    // take one rewritten within the same millisecond for the file they read before.
    static int serial = 0;
    const QString fileName = home + QStringLiteral("/settings-%1.ini").arg(++serial);
    {
        QFile file(fileName);
        Fuzzing::check(file.open(QIODevice::WriteOnly), "the input can be written");
        file.write(Fuzzing::bytes(data, size));
        file.flush();
        // Written long before, as a file found on disk is: a save in the same millisecond with
        // the same length would look like no save.
        file.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                         QFileDevice::FileModificationTime);
    }

    ProfileStore::Contents first;
    {
        QSettings settings(fileName, QSettings::IniFormat);
        ProfileStore store(settings);
        first = store.load();
        if (first.profiles.size() > Fuzzing::maxProfilesClaimed) {
            QFile::remove(fileName);
            return -1;
        }
        for (qsizetype i = 0; i < first.profiles.size(); ++i) {
            const QVariant stored = settings.value(QStringLiteral("tab_%1/name").arg(i));
            Fuzzing::check(first.profiles.at(i).title.isEmpty()
                                   <= stored.toStringList().join(QString()).isEmpty(),
                           "a title in words is read", stored.toStringList().join(u'|'));
        }
        store.save(first);
        const QString message = store.writeOut();
        Fuzzing::check(message.isEmpty(), "the file is written", message);
    }
    // Read under another name: the toolkit keeps what a settings object wrote for the next one
    // on the same file, which would give back the values saved without reading the file.
    const QString writtenName = fileName + QStringLiteral(".written");
    Fuzzing::check(QFile::rename(fileName, writtenName), "the file written can be renamed");
    QSettings settings(writtenName, QSettings::IniFormat);
    const ProfileStore::Contents second = ProfileStore(settings).load();
    if (!(second == first)) {
        Fuzzing::check(false, "a second read gives what the first read",
                       describe(first) + QStringLiteral("then\n") + describe(second));
    }
    QFile::remove(writtenName);
    return 0;
}
