/*
 * Runs the save at the end of a program run against temporary homes and compares the text it
 * returns, empty on success, with what the user should read. prepare() sets up the home, often
 * with an obstacle in it, a QSettings object on that path is given values, and
 * SaveReport::writeOut() has to write them or say why it could not. SaveReport::reason() is also
 * asked directly with an error number, for failures such as a full disk that a test cannot easily
 * bring about. The last test sends standard error to a file around saveUnattended() and reads it
 * back.
 */
#include "savereport.h"
#include "tavrinmain.h"
#include "testhelpers.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The end-of-run save, without a window: whether the file is written, and what the user is told
// when it cannot be.
class TestSaveReport : public QObject
{
    Q_OBJECT

private slots:
    void writeOut_data();
    void writeOut();
    void reasonFromError_data();
    void reasonFromError();
    void reasonInTheSystemsWords();
    void reasonOnANetworkPath_data();
    void reasonOnANetworkPath();
    void spanishMessage();
    void unattendedEnd_data();
    void unattendedEnd();
};

namespace {

// Prepares a home of the given kind below the directory; the settings file's path.
QString prepare(const QString &home, const QString &kind)
{
    // A kind that matches no branch, such as "empty home", leaves the home as it is: the path is
    // returned although neither folder nor file exists.
    const QString folder = home + QStringLiteral("/.tavrin");
    const QString fileName = folder + QStringLiteral("/tavrin.ini");
    if (kind == QLatin1String("file in the way")) {
        // The file takes the very name that the folder needs, so nothing can be created below it.
        writeFile(folder, "not a folder\n");
    } else if (kind == QLatin1String("folder in the way")) {
        // mkpath() makes .tavrin on the way and then tavrin.ini itself as a folder.
        QDir().mkpath(fileName);
    } else if (kind == QLatin1String("read-only file") || kind == QLatin1String("file held open")) {
        // Both kinds start from a well-formed file. Opening it for "file held open" is left to
        // writeOut(), which has to keep the handle until its checks are done.
        QDir().mkpath(folder);
        writeFile(fileName, "[main]\ntab_count=0\n");
        if (kind == QLatin1String("read-only file")) {
            QFile::setPermissions(fileName, QFile::ReadOwner | QFile::ReadUser);
        }
    } else if (kind == QLatin1String("damaged file")) {
        QDir().mkpath(folder);
        // Unreadable as INI: the settings object reports a format error from the start.
        writeFile(fileName, "[main\nno key here\n");
    }
    return fileName;
}

} // namespace

void TestSaveReport::writeOut_data()
{
    // The message is the complete text expected, with HOME in place of the temporary folder, whose
    // path is known only when the test runs. An empty message means that the save must succeed.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("first save creates the folder") << QStringLiteral("empty home") << QString();
    QTest::newRow("damaged file is replaced") << QStringLiteral("damaged file") << QString();
    QTest::newRow(".tavrin is a file")
            << QStringLiteral("file in the way")
            << QStringLiteral("The profiles could not be saved to HOME/.tavrin/tavrin.ini: "
                              "“.tavrin” is a file, not a folder.");
    QTest::newRow("tavrin.ini is a folder")
            << QStringLiteral("folder in the way")
            << QStringLiteral("The profiles could not be saved to HOME/.tavrin/tavrin.ini: "
                              "it is a folder, not a file.");
    // Windows refuses these to every user; elsewhere the tests may run as root, whom file
    // permissions do not stop, and a file open elsewhere is no obstacle.
#ifdef Q_OS_WIN
    QTest::newRow("tavrin.ini is read-only")
            << QStringLiteral("read-only file")
            << QStringLiteral("The profiles could not be saved to HOME/.tavrin/tavrin.ini: "
                              "permission denied.");
    QTest::newRow("tavrin.ini is open in another program")
            << QStringLiteral("file held open")
            << QStringLiteral("The profiles could not be saved to HOME/.tavrin/tavrin.ini: "
                              "another program has the file open.");
#endif
}

void TestSaveReport::writeOut()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The home is made ready before the settings object, which reads its file when it is
    // constructed.
    const QString fileName = prepare(home.path(), kind);
    QSettings settings(fileName, QSettings::IniFormat);
    // setValue() changes the object in memory and leaves the file alone. With no change pending
    // there would be nothing to write, and an obstacle would not be noticed.
    settings.setValue(QStringLiteral("main/tab_count"), 1);
    settings.setValue(QStringLiteral("tab_0/name"), QStringLiteral("Alpha"));

#ifdef Q_OS_WIN
    // Open as an editor may hold it, sharing nothing.
    HANDLE held = INVALID_HANDLE_VALUE;
    // Opened after the settings object has read the file, so the sharing conflict is met when it
    // writes.
    if (kind == QLatin1String("file held open")) {
        held = CreateFileW(QDir::toNativeSeparators(fileName).toStdWString().c_str(),
                           GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    }
    // A failed QCOMPARE returns from the method at once. The guard closes the handle on that way
    // out too, before the temporary folder is removed.
    const auto release = qScopeGuard([held] {
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        }
    });
#endif
    // The path holds the only slashes in the expected texts, so the whole message can be
    // converted: on Windows HOME/.tavrin/tavrin.ini gets backslashes, elsewhere nothing changes.
    // The replacement works on a copy, as the row's message is needed again below.
    QCOMPARE(SaveReport::writeOut(settings), QDir::toNativeSeparators(QString(message).replace(
                                                     QLatin1String("HOME"), home.path())));
    // For the damaged file this matters most: its settings object had a format error from the
    // start, yet a new object on the same path must report none and hold the name.
    if (message.isEmpty()) {
        QSettings saved(fileName, QSettings::IniFormat);
        QCOMPARE(saved.status(), QSettings::NoError);
        QCOMPARE(saved.value(QStringLiteral("tab_0/name")).toString(), QStringLiteral("Alpha"));
    }
    // Nothing else was written: the folder holds the file and nothing beside it.
    QCOMPARE(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             {QStringLiteral(".tavrin")});
}

void TestSaveReport::reasonFromError_data()
{
    // A value has to have its column's type, and Windows' constants are longs, hence the int()
    // around the codes.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    // The codes are the system's: Windows' own there, errno elsewhere.
#ifdef Q_OS_WIN
    QTest::newRow("no permission")
            << int(ERROR_ACCESS_DENIED) << QStringLiteral("permission denied");
    QTest::newRow("disk full") << int(ERROR_DISK_FULL) << QStringLiteral("the disk is full");
    QTest::newRow("disk full while writing")
            << int(ERROR_HANDLE_DISK_FULL) << QStringLiteral("the disk is full");
    QTest::newRow("read-only medium")
            << int(ERROR_WRITE_PROTECT) << QStringLiteral("the file system is read-only");
    QTest::newRow("open elsewhere")
            << int(ERROR_SHARING_VIOLATION) << QStringLiteral("another program has the file open");
    QTest::newRow("locked elsewhere")
            << int(ERROR_LOCK_VIOLATION) << QStringLiteral("another program has the file open");
    QTest::newRow("path too long")
            << int(ERROR_FILENAME_EXCED_RANGE) << QStringLiteral("the path is too long");
#else
    QTest::newRow("no permission") << int(EACCES) << QStringLiteral("permission denied");
    QTest::newRow("disk full") << int(ENOSPC) << QStringLiteral("the disk is full");
#ifdef EDQUOT
    // Not every system defines EDQUOT. A spent quota shares its text with a full disk.
    QTest::newRow("quota exceeded") << int(EDQUOT) << QStringLiteral("the disk is full");
#endif
    QTest::newRow("read-only file system")
            << int(EROFS) << QStringLiteral("the file system is read-only");
    QTest::newRow("path too long") << int(ENAMETOOLONG) << QStringLiteral("the path is too long");
#endif
    // With 0 there is no cause to name, and the general sentence is expected.
    QTest::newRow("no error number") << 0 << QStringLiteral("the file could not be written");
}

// Any other code is described in the system's own words, as one clause of the message.
void TestSaveReport::reasonInTheSystemsWords()
{
#ifdef Q_OS_WIN
    // Like EIO below, a code without a row in reasonFromError_data().
    const int error = ERROR_NOT_READY;
#else
    const int error = EIO;
#endif
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The home exists and nothing is in the way of the file, so the answer has to come from the
    // error number.
    const QString reason = SaveReport::reason(home.filePath(QStringLiteral("tavrin.ini")), error);
    QVERIFY(!reason.isEmpty());
    // The general sentence would mean that the number had been ignored.
    QVERIFY2(reason != QStringLiteral("the file could not be written"), qPrintable(reason));
    // The reason is set into "The profiles could not be saved to %1: %2.", which brings its own
    // full stop; a second one or a line break would spoil the sentence.
    QVERIFY2(!reason.endsWith(QLatin1Char('.')) && !reason.contains(QLatin1Char('\n')),
             qPrintable(reason));
}

void TestSaveReport::reasonFromError()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // This home has no .tavrin at all, neither as a file nor as a folder, so the number alone
    // decides.
    QCOMPARE(SaveReport::reason(home.filePath(QStringLiteral(".tavrin/tavrin.ini")), error),
             reason);
}

void TestSaveReport::reasonOnANetworkPath_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("share") << QStringLiteral("//nosuchserver/share/.tavrin/tavrin.ini");
    QTest::newRow("share without a folder") << QStringLiteral("//nosuchserver/tavrin.ini");
    // The form in which Windows accepts paths beyond its usual length limit.
    QTest::newRow("share in the long form")
            << QStringLiteral("//?/UNC/nosuchserver/share/.tavrin/tavrin.ini");
}

// The walk up the path to the nearest existing folder ends on a share that is not there, and
// the reason is the error's.
void TestSaveReport::reasonOnANetworkPath()
{
    QFETCH(QString, fileName);
#ifdef Q_OS_WIN
    const int error = ERROR_ACCESS_DENIED;
#else
    const int error = EACCES;
#endif
    // Getting as far as this comparison also shows that the walk comes to an end.
    QCOMPARE(SaveReport::reason(fileName, error), QStringLiteral("permission denied"));
}

void TestSaveReport::spanishMessage()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/tavrin_es.qm")));
    // The texts are translated when they are made, so both calls below have to happen while the
    // translator is installed.
    QCoreApplication::installTranslator(&translator);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QSettings settings(prepare(home.path(), QStringLiteral("file in the way")),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("main/tab_count"), 1);
    const QString message = SaveReport::writeOut(settings);
#ifdef Q_OS_WIN
    const int diskFull = ERROR_DISK_FULL;
#else
    const int diskFull = ENOSPC;
#endif
    const QString reason
            = SaveReport::reason(home.filePath(QStringLiteral("tavrin.ini")), diskFull);
    // Taken out as soon as both texts exist, because the tests that follow expect English.
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(message,
             QStringLiteral("No se pudieron guardar los perfiles en %1: «.tavrin» es un archivo, "
                            "no una carpeta.")
                     .arg(QDir::toNativeSeparators(settings.fileName())));
    QCOMPARE(reason, QStringLiteral("el disco está lleno"));
}

void TestSaveReport::unattendedEnd_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << QStringLiteral("empty home") << true;
    QTest::newRow("not saved") << QStringLiteral("file in the way") << false;
}

// With no one at the screen the failure goes to standard error alone: a dialog would need the
// widgets that this test does not have.
void TestSaveReport::unattendedEnd()
{
    QFETCH(QString, kind);
    QFETCH(bool, saved);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QSettings settings(prepare(home.path(), kind), QSettings::IniFormat);
    settings.setValue(QStringLiteral("main/tab_count"), 1);

    const QString errorsFile = home.filePath(QStringLiteral("stderr"));
    // Sends out what is still buffered for the real standard error before the stream is turned to
    // the file.
    std::fflush(stderr);
    // A second descriptor keeps the real standard error reachable; dup2() puts it back below, and
    // the spare one is then closed.
    const int keptStderr = ::dup(STDERR_FILENO);
    QVERIFY(std::freopen(qPrintable(errorsFile), "w", stderr));
    // The result is only stored here. A check that failed before standard error is back would
    // return and leave the output of later tests in the file.
    const bool result = saveUnattended(settings);
    // While the stream still leads to the file: text left in its buffer would otherwise come out
    // later on the real standard error and be missing from the file.
    std::fflush(stderr);
    ::dup2(keptStderr, STDERR_FILENO);
    ::close(keptStderr);

    QCOMPARE(result, saved);
    QFile errors(errorsFile);
    // As text: Windows' C library ends the line as Windows does.
    QVERIFY(errors.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString written = QString::fromLocal8Bit(errors.readAll());
    // The obstacle is still in place, so a second writeOut() gives the same message again, and one
    // line end has to follow it. After a successful save standard error must have stayed empty.
    QCOMPARE(written, saved ? QString() : SaveReport::writeOut(settings) + u'\n');
}

// Creates a QCoreApplication, without a GUI, so the tests above must do without widgets and
// pixmaps.
QTEST_GUILESS_MAIN(TestSaveReport)
#include "tst_savereport.moc"
