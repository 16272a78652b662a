#include "fuzzing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

// Allocated and never freed: the home is removed after the run's static objects are gone.
QByteArray *madeHome = nullptr;

void removeHome()
{
    QDir(QFile::decodeName(*madeHome)).removeRecursively();
}

} // namespace

QString Fuzzing::makePrivateHome()
{
    // In memory where the system has such a folder: every save syncs the file to the disk,
    // which would cost most of a run's time there.
    const QString memory = QStringLiteral("/dev/shm");
    QByteArray pattern
            = QFile::encodeName(QFileInfo(memory).isWritable() ? memory : QDir::tempPath())
              + "/tavrin-fuzz-XXXXXX";
    const char *made = ::mkdtemp(pattern.data());
    check(made != nullptr, "a temporary home can be made");
    madeHome = new QByteArray(made);
    std::atexit(removeHome);
    qputenv("HOME", made);
    qputenv("XDG_RUNTIME_DIR", made);
    qputenv("XDG_CONFIG_HOME", QByteArray(made) + "/.config");
    // The program's temporary files too: the store saves a copy of a damaged file to read it.
    qputenv("TMPDIR", made);
    return QString::fromLocal8Bit(made);
}

void Fuzzing::check(bool holds, const char *property, const QString &detail)
{
    if (holds) {
        return;
    }
    std::fprintf(stderr, "Property broken: %s\n%s\n", property, qUtf8Printable(detail));
    std::fflush(stderr);
    std::abort();
}
