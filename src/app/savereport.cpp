#include "savereport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct FileState
{
    bool exists;
    qint64 size;
    QDateTime modified;

    explicit FileState(const QString &fileName)
    {
        const QFileInfo info(fileName);
        exists = info.exists();
        size = info.size();
        modified = info.lastModified();
    }

    bool operator==(const FileState &other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
};

} // namespace

QString SaveReport::writeOut(QSettings &settings)
{
    const QString fileName = settings.fileName();
    const QSettings::Status before = settings.status();
    const FileState old(fileName);
    errno = 0;
    settings.sync();
    const int error = errno;

    // The status keeps the first error met: one from reading a damaged file would hide a write
    // that failed, and one from a write that failed would hide the success of a second try. A
    // file that was written has been replaced.
    bool failed = settings.status() == QSettings::AccessError && before != QSettings::AccessError;
    if (!failed && before != QSettings::NoError) {
        const FileState now(fileName);
        failed = !now.exists || now == old;
    }
    if (!failed) {
        return QString();
    }
    return tr("The profiles could not be saved to %1: %2.")
            .arg(QDir::toNativeSeparators(fileName), reason(fileName, error));
}

QString SaveReport::reason(const QString &fileName, int error)
{
    const QFileInfo file(fileName);
    if (file.isDir()) {
        return tr("“%1” is a folder, not a file").arg(QDir::toNativeSeparators(fileName));
    }
    // The nearest existing folder on the way to the file; a file there blocks the rest.
    for (QFileInfo ancestor(file.absolutePath()); !ancestor.isRoot();
         ancestor.setFile(ancestor.absolutePath())) {
        if (ancestor.exists()) {
            if (!ancestor.isDir()) {
                return tr("“%1” is a file, not a folder")
                        .arg(QDir::toNativeSeparators(ancestor.filePath()));
            }
            break;
        }
    }
    switch (error) {
    case 0:
        return tr("the file could not be written");
    case EACCES:
    case EPERM:
        return tr("permission denied");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return tr("the disk is full");
    case EROFS:
        return tr("the file system is read-only");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

bool SaveReport::settle(QSettings &settings, bool unattended)
{
    const QString message = writeOut(settings);
    if (message.isEmpty()) {
        return true;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (!unattended) {
        QMessageBox::warning(nullptr, QStringLiteral("Tavrin"), message);
    }
    return false;
}
