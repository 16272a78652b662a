/*
 * Prepares what the tests run on and looks at what a started program shows. Some helpers write
 * settings files and drive a window inside the test process; others set up a small disk to fill,
 * or the environment of a separate program. For such a program, the socket of its instance is
 * waited for, its windows are found through xdotool, and a window's id is then used to grab its
 * picture. Waits poll until a deadline and report failure through their return value, which the
 * caller has to check.
 */
#include "testhelpers.h"

#include "mainwindow.h"
#include "singleinstance.h"
#include "tavrinwidget.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// A file that cannot be opened gives the same empty array as an empty one.
QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &fileName, const QByteArray &content)
{
    QFile file(fileName);
    // On failure the macro marks the test failed and returns from this helper only; the caller
    // runs on.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(fileName));
    QCOMPARE(file.write(content), content.size());
}

void writeProfiles(const QString &fileName, int count)
{
    QSettings settings(fileName, QSettings::IniFormat);
    settings.setValue(QStringLiteral("main/tab_count"), count);
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(QStringLiteral("tab_%1").arg(i));
        settings.setValue(QStringLiteral("name"), QStringLiteral("Profile %1").arg(i));
        // Steps of 97 days give each profile its own date: profile 0 has 1 January 1900, profile 1
        // has 8 April 1900. Up to profile 376 they lie before the end date.
        settings.setValue(QStringLiteral("initial_date"), QDate(1900, 1, 1).addDays(97 * i));
        settings.setValue(QStringLiteral("end_date"), QDate(2000, 1, 1));
        settings.endGroup();
    }
}

void addTabs(MainWindow &window, int count)
{
    auto *newButton = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);
    for (int i = 0; i < count; ++i) {
        QTest::mouseClick(newButton, Qt::LeftButton);
    }
}

// Returns an empty string once the disk is mounted, otherwise the reason it is not.
QString mountSmallDisk(const QString &folder)
{
#ifdef Q_OS_UNIX
    if (geteuid() != 0) {
        return QStringLiteral("not root: a full file system needs a tmpfs of its own, which only "
                              "root can mount");
    }
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=256k"), QStringLiteral("tmpfs"), folder});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit
        || mount.exitCode() != 0) {
        return QStringLiteral("mounting a tmpfs failed: ")
               + QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    return QString();
#else
    Q_UNUSED(folder);
    return QStringLiteral("a full file system is a tmpfs of its own, which only Unix mounts");
#endif
}

void unmountSmallDisk(const QString &folder)
{
    QProcess::execute(QStringLiteral("umount"), {folder});
}

void fillDisk(const QString &fileName)
{
    QFile filler(fileName);
    // Unbuffered, so that a full disk shows in the result of the very write that meets it. On a
    // disk of 256k the loop ends after at most 64 whole blocks.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) { }
}

// Looks through the files mapped into this very process; where the map cannot be read, the answer
// is false.
bool formatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// The cast is unchecked, so the index must be that of a tab holding a TavrinWidget.
TavrinWidget *page(const MainWindow &window, int index)
{
    auto *page = static_cast<TavrinWidget *>(window.tabs->widget(index));
    page->build();
    return page;
}

QProcessEnvironment programEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

bool waitForServer(const QString &home, int timeout)
{
    const QString socket = SingleInstance::serverName(home + QStringLiteral("/.tavrin/tavrin.ini"));
    // Neither file nor folder: a plain file left where the socket goes does not count.
    return QTest::qWaitFor(
            [&socket] {
                const QFileInfo info(socket);
                return info.exists() && !info.isFile() && !info.isDir();
            },
            timeout);
}

// A process id of 0 leaves out the filter by process. No match and a search that timed out both
// give an empty list.
QStringList visibleWindows(qint64 processId, bool allTitles)
{
    // --all: a window of this process that has this name, not a window of either.
    QStringList arguments {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--all")};
    if (processId != 0) {
        arguments << QStringLiteral("--pid") << QString::number(processId);
    }
    if (!allTitles) {
        arguments << QStringLiteral("--name") << QStringLiteral("^Tavrin$");
    }
    QProcess search;
    search.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), arguments);
    if (!search.waitForFinished(20000)) {
        // Killed and waited for, so that the process object is not destroyed while its program
        // runs.
        search.kill();
        search.waitForFinished();
        return {};
    }
    return QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString waitForWindow(const QProcess &process, int timeout, const QString &other)
{
    // By its process and its title both, so that no window of another instance counts. A window
    // that goes away while xdotool looks at it ends the search with an error, and a busy machine
    // can take long to show one: the search is made anew until the deadline.
    const QDeadlineTimer deadline(timeout);
    while (!deadline.hasExpired() && process.state() == QProcess::Running) {
        const QStringList windows = visibleWindows(process.processId());
        for (const QString &window : windows) {
            if (window != other) {
                return window;
            }
        }
        // Waiting here also runs the event loop, through which the process object learns that its
        // program ended.
        QTest::qWait(25);
    }
    return QString();
}

QImage grabWindowUntil(const QString &window, const std::function<bool(const QImage &)> &done,
                       int timeout)
{
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        const QImage picture
                = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
        // Tested after the grab, so even a timeout of 0 yields one picture. At the deadline the
        // last picture is returned though it did not satisfy the condition.
        if (done(picture) || deadline.hasExpired()) {
            return picture;
        }
        QTest::qWait(20);
    }
}

bool isPainted(const QImage &picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // The grey value is a weighted mean rounded down, so a nearly black pixel such as (2,
            // 0, 0) still counts as unpainted. A null picture has no pixels and gives false.
            if (qGray(picture.pixel(x, y)) != 0) {
                return true;
            }
        }
    }
    return false;
}
