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
    QString difference;
    for (qsizetype i = 0; i < qMin(first.profiles.size(), second.profiles.size()); ++i) {
        if (!(first.profiles.at(i) == second.profiles.at(i))) {
            difference += QStringLiteral("profile %1: \"%2\" %3, then \"%4\" %5\n")
                                  .arg(i)
                                  .arg(first.profiles.at(i).title,
                                       first.profiles.at(i).initialDate.toString(Qt::ISODate),
                                       second.profiles.at(i).title,
                                       second.profiles.at(i).initialDate.toString(Qt::ISODate));
        }
    }
    Fuzzing::check(second == first, "a second read gives what the first read", difference);
    QFile::remove(writtenName);
    return 0;
}
