#include "savereport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace {

#ifdef Q_OS_WIN
void clearSystemError()
{
    SetLastError(ERROR_SUCCESS);
}

int systemError()
{
    return int(GetLastError());
}

// The system's own description, in the system's language, without its closing full stop (the
// message that quotes it has one).
QString systemMessage(int error)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                                | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, DWORD(error), 0,
                                        reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString message = QString::fromWCharArray(text, int(length)).trimmed();
    LocalFree(text);
    if (message.endsWith(QLatin1Char('.'))) {
        message.chop(1);
    }
    return message.isEmpty() ? SaveReport::tr("Windows error %1").arg(error) : message;
}
#else
void clearSystemError()
{
    errno = 0;
}

int systemError()
{
    return errno;
}

QString systemMessage(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
#endif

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
    clearSystemError();
    settings.sync();
    const int error = systemError();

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
#ifdef Q_OS_WIN
    case ERROR_ACCESS_DENIED:
        return tr("permission denied");
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return tr("the disk is full");
    case ERROR_WRITE_PROTECT:
        return tr("the file system is read-only");
#else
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
#endif
    default:
        return systemMessage(error);
    }
}
