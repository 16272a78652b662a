#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A home directory of its own for the programs a benchmark starts, holding an empty settings
// file, so that every run begins as a first start does and none touches the user's settings.
class BenchHome
{
public:
    BenchHome();

    bool isValid() const { return valid; }
    QString path() const { return dir.path(); }
    QString settingsFile() const;

    // The benchmark's own environment with this directory as HOME.
    QProcessEnvironment environment() const;

private:
    QTemporaryDir dir;
    bool valid = false;
};
