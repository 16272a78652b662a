/*
 * Converts Qt strings into the byte strings posix_spawn() needs.
 */
#include "spawnenvironment.h"

#include <QCoreApplication>
#include <QFile>

SpawnEnvironment::SpawnEnvironment(const QProcessEnvironment &environment)
{
    for (const QString &entry : environment.toStringList()) {
        storage.append(entry.toLocal8Bit());
    }
    // Pointers are taken once storage is full, so no later append can move the bytes.
    for (QByteArray &entry : storage) {
        pointers.push_back(entry.data());
    }
    pointers.push_back(nullptr);
}

QByteArray besideThisProgram(const QString &name)
{
    return QFile::encodeName(QCoreApplication::applicationDirPath() + u'/' + name);
}
