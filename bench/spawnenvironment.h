#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <vector>

// An environment in the form posix_spawn() takes it: an array of C strings, which live as long
// as this object does.
class SpawnEnvironment
{
    Q_DISABLE_COPY_MOVE(SpawnEnvironment)

public:
    explicit SpawnEnvironment(const QProcessEnvironment &environment);

    char *const *envp() const { return pointers.data(); }

private:
    QList<QByteArray> storage;
    std::vector<char *> pointers;
};

// The path of a program built next to the running benchmark, as posix_spawn() takes it.
QByteArray besideThisProgram(const QString &name);
