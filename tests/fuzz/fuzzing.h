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

// Makes a new temporary folder the home and the runtime folder for the rest of the run, so that
// nothing a target does can reach the user's own settings file; returns its path. The folder
// goes when the run ends. Call it before the application object, which reads them.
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
