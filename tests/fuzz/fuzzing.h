#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share. Each target defines the two functions libFuzzer calls; the same
// sources linked with replay.cpp instead run each file of a corpus once, in the regular suite.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace Fuzzing {

// The most profiles a settings file given to a target may claim; an input that claims more is
// not run. Each profile beyond the groups a file holds is read as a default one, the same work
// every time, and 300 of them take some 40 ms under the sanitizers against a few for most
// inputs, so what a file's groups hold is found far sooner within the bound. Twelve still
// have group names of two digits sort between those of one. The limit of 300 is the regular
// tests' to check.
constexpr int maxProfilesClaimed = 12;

// Makes a new temporary folder the home, the runtime folder and the folder of temporary files
// for the rest of the run, so that nothing a target does can reach the user's own settings
// file; returns its path. The folder goes when the run ends. Call it before the application
// object, which reads them.
QString makePrivateHome();

// A property that fails ends the run with the input saved: libFuzzer and the sanitizers report
// an abort as a crash.
void check(bool holds, const char *property, const QString &detail = QString());

// The input as bytes.
inline QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace Fuzzing
