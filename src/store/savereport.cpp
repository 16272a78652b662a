#include "savereport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#ifdef Q_OS_WIN
#include <windows.h>

#include <string>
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

// The error that writing the file meets now. The settings object makes further calls after the
// one that failed, and the system's last error is theirs by then (a lock file's or the
// temporary file's that was not found), so the save's own attempts are made again here: the
// file opened for writing, and a new file made in its folder, removed as it is closed.
int writeError(const QString &fileName)
{
    const std::wstring path = QDir::toNativeSeparators(fileName).toStdWString();
    // Windows refuses every user the writing of a read-only file.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0
        && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    const DWORD sharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, sharing, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return int(error);
        }
    } else {
        CloseHandle(file);
    }
    const std::wstring probe = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    file = CreateFileW(probe.c_str(), GENERIC_WRITE, sharing, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return int(GetLastError());
    }
    CloseHandle(file);
    return ERROR_SUCCESS;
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
    int error = systemError();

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
#ifdef Q_OS_WIN
    if (const int now = writeError(fileName); now != ERROR_SUCCESS) {
        error = now;
    }
#endif
    return tr("The profiles could not be saved to %1: %2.")
            .arg(QDir::toNativeSeparators(fileName), reason(fileName, error));
}

QString SaveReport::reason(const QString &fileName, int error)
{
    const QFileInfo file(fileName);
    if (file.isDir()) {
        return tr("it is a folder, not a file");
    }
    // The nearest existing folder on the way to the file; a file there blocks the rest. The
    // walk also ends where a step up leaves the path as it was, whatever the toolkit takes for
    // a root of a network or device path.
    for (QFileInfo ancestor(file.absolutePath()); !ancestor.isRoot();) {
        if (ancestor.exists()) {
            if (!ancestor.isDir()) {
                const QString name = ancestor.fileName();
                return tr("“%1” is a file, not a folder")
                        .arg(name.isEmpty() ? QDir::toNativeSeparators(ancestor.filePath()) : name);
            }
            break;
        }
        const QString parent = ancestor.absolutePath();
        if (parent == ancestor.absoluteFilePath()) {
            break;
        }
        ancestor.setFile(parent);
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
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return tr("another program has the file open");
    case ERROR_FILENAME_EXCED_RANGE:
        return tr("the path is too long");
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
    case ENAMETOOLONG:
        return tr("the path is too long");
#endif
    default:
        return systemMessage(error);
    }
}

int SaveReport::lastSystemError()
{
    return systemError();
}
