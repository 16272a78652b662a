/*
 * Creates .tavrin/tavrin.ini under a temporary directory and passes that directory on as HOME.
 */
#include "benchhome.h"

#include <QDir>
#include <QFile>

BenchHome::BenchHome()
{
    if (!dir.isValid() || !QDir(dir.path()).mkpath(QStringLiteral(".tavrin"))) {
        return;
    }
    QFile settings(settingsFile());
    // Opening creates the file, and the QFile closes it, still empty, on return.
    valid = settings.open(QIODevice::WriteOnly);
}

QString BenchHome::settingsFile() const
{
    return dir.filePath(QStringLiteral(".tavrin/tavrin.ini"));
}

QProcessEnvironment BenchHome::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), dir.path());
    return environment;
}
