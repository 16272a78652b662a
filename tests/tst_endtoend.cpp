#include "datetext.h"
#include "localchannel.h"
#include "mainwindow.h"
#include "messagebar.h"
#include "singleinstance.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

// The built program in a real X session, used the way a person uses it: a window manager runs
// in the test's own Xvfb, xdotool moves the pointer and types, and windows are closed through
// the window manager's close request. The driver finds widgets by laying out a main window of
// its own, off screen, in the same state as the program's: same form, style and fonts, hence
// the same geometry inside the window.

namespace {

const QString tavrinPath = QStringLiteral(TAVRIN_EXECUTABLE);
const QString artefactDir = QStringLiteral(ARTEFACT_DIR);

// Every file below a directory with its size and contents, to see whether anything changed.
QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray content = "dir";
        if (info.isFile()) {
            QFile file(path);
            content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
        }
        files.insert(QDir(root).relativeFilePath(path), content);
    }
    return files;
}

// The processor time the process has used so far, in milliseconds.
qint64 processorTime(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    // User and system time are the 14th and 15th fields; the second is the command name, in
    // parentheses, which may hold spaces.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const qint64 ticks = fields.value(11).toLongLong() + fields.value(12).toLongLong();
    return ticks * 1000 / ::sysconf(_SC_CLK_TCK);
}

// Whether every thread of the process is stopped by a signal, as the kernel reports it.
bool isStopped(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly)) {
            return false;
        }
        // The state follows the command name, which is in parentheses and may hold anything.
        const QByteArray line = stat.readAll();
        if (line.mid(line.lastIndexOf(')') + 2, 1) != "T") {
            return false;
        }
    }
    return !threads.isEmpty();
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void personAtWork();
    void endedBySignal_data();
    void endedBySignal();
    void typedDateKept_data();
    void typedDateKept();
    void unwritableSettings_data();
    void unwritableSettings();
    void maximizedComesBack();
    void doubledScale();
    void maximizedRunsKeepThePlace();
    void titleBarReachable_data();
    void titleBarReachable();
    void fullDisk_data();
    void fullDisk();
    void logout();
    void secondStartBringsFirstForward_data();
    void secondStartBringsFirstForward();
    void startedTogether();
    void leftBehind_data();
    void leftBehind();
    void firstFrozen();
    void lockOfAnotherComputer();
    void flooded();
    void reopenAndRename();
    void profileLimit();
    void retryAfterMending_data();
    void retryAfterMending();
    void endedOutright_data();
    void endedOutright();
    void readOnlyDuringTheRun();
    void secondStartWhileASaveWaits();
    void ignoredAtStart_data();
    void ignoredAtStart();

private:
    // Runs a helper program to its end, on the test's display or the one given; its standard
    // output, trimmed.
    QString run(const QString &program, const QStringList &arguments,
                const QString &display = QString());
    // Starts the program with the given home and working directory; the id of its window,
    // active and showing its first frame.
    // With a wrapper, the program runs through it (the wrapper must exec it in place). Its
    // standard error is kept for the test to read.
    QString start(QProcess &tavrin, const QString &home, const QString &workDir,
                  const QStringList &wrapper = {},
                  const QProcessEnvironment &extra = QProcessEnvironment());
    // Sets up the program's environment and folder for start() or a start of one's own.
    void prepare(QProcess &tavrin, const QString &home, const QString &workDir,
                 const QProcessEnvironment &extra = QProcessEnvironment());
    // Starts the program while another runs on the same home, and waits for its end.
    void startAgain(QProcess &second, const QString &home, const QString &workDir,
                    const QProcessEnvironment &extra = QProcessEnvironment());
    // Keys pressed in the active window, 100 ms apart. The program takes them in the order the
    // X server sends its events, so what comes to it by X after them finds them done.
    void keys(const QStringList &keys);
    // A home whose settings file holds the profiles "Profile 0", "Profile 1" and so on.
    void writeProfiles(const QString &home, int count, int current = 0);
    void closeAndWait(QProcess &tavrin, const QString &window);
    // Ends the program through its window or with SIGTERM when its settings cannot be written,
    // and checks that it says so: in a dialog only when its window was closed (where Close
    // Without Saving is chosen), on standard error always, and with a status that is not success.
    void endUnsaved(QProcess &tavrin, const QString &window, const QString &ending,
                    const QString &home, const QString &reason);
    // Ctrl+T twice in the active window, and the third tab drawn: three profiles.
    void addTwoProfiles(const QString &window);
    // Where permission bits would not stop the program (root), the command that runs it without
    // the capabilities that override them; false where that cannot be had.
    static bool boundByPermissions(QStringList &wrapper);
    // Whether the window's picture shows the bar of a save that failed, by its colour.
    static bool showsSaveFailure(const QImage &picture);
    // Waits for the program's end, which must be a success that saved those three profiles.
    void endsSavingThreeProfiles(QProcess &tavrin, const QString &home, const char *notEnded);
    // A click, or a double click with a count of two, never taken as part of the one before.
    void click(const QString &window, QPoint at, int count = 1);
    // Waits until the double-click interval has passed since the last click.
    void awaitSeparateClick();
    QPoint centreOf(const QWidget *widget, const QWidget *window, QPoint offset = {});
    QPoint centreOfTab(const MainWindow &oracle, int index);
    // The window's size as the X server has it.
    QSize sizeOf(const QString &window);
    // Whether the window fills the screen, as the window manager maximizes it.
    bool isMaximized(const QString &window);
    // Has the window manager maximize the window or return it to its normal state.
    void setMaximized(const QString &window, bool on);
    // A settings file in the home whose window returns to (100, 120), 500 x 400 from maximized;
    // its path.
    QString writeNormalGeometry(const QString &home);
    // The position of the window's frame, as the program stores it, after a start with this
    // stored position.
    QPoint startAt(QPoint stored);

    QString xdotool;
    QString wmctrl;
    // Until when a press would make a double click of the last click.
    QDeadlineTimer clickInterval;
    // The middle of the place a third tab takes in a window of new profiles, which is empty
    // while there are fewer.
    QRect thirdTab;
    // Where the first profile's initial date lies in the window.
    QRect firstInitialDate;
};

void TestEndToEnd::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY2(QFile::exists(tavrinPath), qPrintable(tavrinPath));
    xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    wmctrl = QStandardPaths::findExecutable(QStringLiteral("wmctrl"));
    QVERIFY2(!xdotool.isEmpty() && !wmctrl.isEmpty(),
             "xdotool and wmctrl are needed (scripts/debian-packages.txt)");
    // The window manager is run_in_xvfb.sh's, which waits until it manages windows.
    QVERIFY2(run(wmctrl, {QStringLiteral("-m")}).contains(QLatin1String("Openbox")),
             "needs openbox managing the display (tests/run_in_xvfb.sh --window-manager)");

    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    QSettings oracleSettings(scratch.filePath(QStringLiteral("oracle.ini")), QSettings::IniFormat);
    MainWindow oracle(&oracleSettings);
    oracle.setAttribute(Qt::WA_DontShowOnScreen);
    oracle.show();
    auto *newButton = qobject_cast<QToolButton *>(oracle.tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);
    newButton->click();
    newButton->click();
    QCoreApplication::processEvents();
    const QRect tab = oracle.tabs->tabBar()->tabRect(2);
    const QWidget *editor = page(oracle, 0)->initial_date_edit;
    firstInitialDate = QRect(editor->mapTo(&oracle, QPoint()), editor->size());
    thirdTab = QRect(oracle.tabs->tabBar()->mapTo(&oracle, tab.topLeft()), tab.size())
                       .marginsRemoved(QMargins(tab.width() / 4, tab.height() / 4, tab.width() / 4,
                                                tab.height() / 4));
}

QString TestEndToEnd::run(const QString &program, const QStringList &arguments,
                          const QString &display)
{
    QProcess process;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(environment);
    }
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        qWarning() << program << arguments << "failed:" << process.readAllStandardError();
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

void TestEndToEnd::prepare(QProcess &tavrin, const QString &home, const QString &workDir,
                           const QProcessEnvironment &extra)
{
    QProcessEnvironment environment = programEnvironment(home);
    environment.insert(extra);
    tavrin.setProcessEnvironment(environment);
    tavrin.setWorkingDirectory(workDir);
    tavrin.setProcessChannelMode(QProcess::ForwardedOutputChannel);
}

void TestEndToEnd::startAgain(QProcess &second, const QString &home, const QString &workDir,
                              const QProcessEnvironment &extra)
{
    prepare(second, home, workDir, extra);
    second.start(tavrinPath, {});
    if (!second.waitForFinished(20000)) {
        second.kill();
        second.waitForFinished();
    }
}

void TestEndToEnd::keys(const QStringList &keys)
{
    run(xdotool,
        QStringList {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100")}
                + keys);
}

void TestEndToEnd::writeProfiles(const QString &home, int count, int current)
{
    QSettings settings(home + QStringLiteral("/.tavrin/tavrin.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("main/tab_count"), count);
    settings.setValue(QStringLiteral("main/current_tab"), current);
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(QStringLiteral("tab_%1").arg(i));
        settings.setValue(QStringLiteral("name"), QStringLiteral("Profile %1").arg(i));
        settings.setValue(QStringLiteral("initial_date"), QDate(1950 + i % 70, 1 + i % 12, 1));
        settings.endGroup();
    }
}

QString TestEndToEnd::start(QProcess &tavrin, const QString &home, const QString &workDir,
                            const QStringList &wrapper, const QProcessEnvironment &extra)
{
    prepare(tavrin, home, workDir, extra);
    if (wrapper.isEmpty()) {
        tavrin.start(tavrinPath, {});
    } else {
        tavrin.start(wrapper.first(), wrapper.mid(1) + QStringList {tavrinPath});
    }
    if (!tavrin.waitForStarted()) {
        return QString();
    }
    const QString window = waitForWindow(tavrin, 60000);
    if (!window.isEmpty()) {
        run(xdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        if (!waitForServer(home, 20000)) {
            qWarning("the program did not begin to serve later starts");
        }
        // The window manager has placed the window before it showed it, and the program has
        // taken that in before its first frame.
        if (!isPainted(grabWindowUntil(window, isPainted, 20000))) {
            qWarning("the program did not paint its window");
        }
    }
    return window;
}

void TestEndToEnd::closeAndWait(QProcess &tavrin, const QString &window)
{
    // What a window manager does when the user clicks the close button of the frame.
    run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), window});
    QVERIFY2(tavrin.waitForFinished(20000), "the program did not end after the close request");
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrin.exitCode(), 0);
    QVERIFY(!tavrin.readAllStandardError().contains("could not be saved"));
}

void TestEndToEnd::endUnsaved(QProcess &tavrin, const QString &window, const QString &ending,
                              const QString &home, const QString &reason)
{
    if (ending == QLatin1String("window")) {
        run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), window});
        const QString dialog = waitForWindow(tavrin, 60000, window);
        QVERIFY2(!dialog.isEmpty(), "no message about the failed save appeared");
        // The window stays while the question is open.
        QVERIFY(visibleWindows().contains(window));
        QVERIFY(grabWindowUntil(dialog, isPainted)
                        .save(artefactDir + QStringLiteral("/endtoend-save-failed.png")));
        run(xdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog,
                      QStringLiteral("key"), QStringLiteral("alt+w")});
    } else {
        // No one is there to read a dialog, and one would keep the program from ending.
        QCOMPARE(::kill(pid_t(tavrin.processId()), SIGTERM), 0);
    }
    QVERIFY2(tavrin.waitForFinished(20000), "the program did not end");
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrin.exitCode(), 1);
    const QString expected = QStringLiteral("The profiles could not be saved to %1: %2.\n")
                                     .arg(home + QStringLiteral("/.tavrin/tavrin.ini"), reason);
    const QString errors = QString::fromLocal8Bit(tavrin.readAllStandardError());
    QVERIFY2(errors.contains(expected), qPrintable(errors));
}

void TestEndToEnd::endsSavingThreeProfiles(QProcess &tavrin, const QString &home,
                                           const char *notEnded)
{
    QVERIFY2(tavrin.waitForFinished(20000), notEnded);
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tavrin.exitCode() == 0,
             qPrintable(QStringLiteral("status %1: %2")
                                .arg(tavrin.exitCode())
                                .arg(QString::fromLocal8Bit(tavrin.readAllStandardError()))));
    QSettings saved(home + QStringLiteral("/.tavrin/tavrin.ini"), QSettings::IniFormat);
    QCOMPARE(saved.status(), QSettings::NoError);
    QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), 3);
    QCOMPARE(saved.value(QStringLiteral("main/profile_count")).toInt(), 3);
    QCOMPARE(saved.value(QStringLiteral("tab_2/name")).toString(), QStringLiteral("New profile"));
    QCOMPARE(QDir(home + QStringLiteral("/.tavrin")).entryList(QDir::Files | QDir::Hidden),
             {QStringLiteral("tavrin.ini")});
}

void TestEndToEnd::addTwoProfiles(const QString &window)
{
    // What follows (a signal, the session's end) does not queue behind the keys as X events do.
    const QImage before = grabWindowUntil(window, isPainted).copy(thirdTab);
    QVERIFY2(isPainted(before), "the window was not painted");
    run(xdotool, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                  QStringLiteral("ctrl+t"), QStringLiteral("ctrl+t")});
    const auto drawn = [this, &before](const QImage &shot) {
        return shot.copy(thirdTab) != before;
    };
    QVERIFY2(drawn(grabWindowUntil(window, drawn)), "no third tab appeared");
}

bool TestEndToEnd::boundByPermissions(QStringList &wrapper)
{
    // Permission bits do not stop root, which CI runs as: there the program runs as a root
    // without the capabilities that override them.
    if (geteuid() != 0) {
        return true;
    }
    wrapper = {QStandardPaths::findExecutable(QStringLiteral("setpriv")),
               QStringLiteral("--bounding-set=-dac_override,-dac_read_search,-fowner"),
               QStringLiteral("--")};
    return QProcess::execute(wrapper.first(), wrapper.mid(1) + QStringList {QStringLiteral("true")})
           == 0;
}

bool TestEndToEnd::showsSaveFailure(const QImage &picture)
{
    // The program's palette is the test's own: the same style on the same display.
    const QColor bar = MessageBar::background(QApplication::palette());
    int tinted = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            tinted += qAbs(pixel.red() - bar.red()) <= 2 && qAbs(pixel.green() - bar.green()) <= 2
                                      && qAbs(pixel.blue() - bar.blue()) <= 2
                              ? 1
                              : 0;
        }
    }
    // The bar spans the window; the warning sign alone has fewer pixels than this.
    return tinted > 3000;
}

void TestEndToEnd::awaitSeparateClick()
{
    if (!clickInterval.hasExpired()) {
        QTest::qWait(int(clickInterval.remainingTime()));
    }
}

void TestEndToEnd::click(const QString &window, QPoint at, int count)
{
    awaitSeparateClick();
    run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                  QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                  QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
                  QStringLiteral("80"), QStringLiteral("1")});
    // Wider than the double-click interval.
    clickInterval.setRemainingTime(600);
}

QPoint TestEndToEnd::centreOf(const QWidget *widget, const QWidget *window, QPoint offset)
{
    return widget->mapTo(window, widget->rect().center() + offset);
}

QPoint TestEndToEnd::centreOfTab(const MainWindow &oracle, int index)
{
    QTabBar *bar = oracle.tabs->tabBar();
    return bar->mapTo(&oracle, bar->tabRect(index).center());
}

void TestEndToEnd::personAtWork()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QTemporaryDir scratch;
    QVERIFY(home.isValid() && workDir.isValid() && scratch.isValid());

    QSettings oracleSettings(scratch.filePath(QStringLiteral("oracle.ini")), QSettings::IniFormat);
    MainWindow oracle(&oracleSettings);
    oracle.setAttribute(Qt::WA_DontShowOnScreen);
    oracle.show();
    QCoreApplication::processEvents();
    auto *newButton = qobject_cast<QToolButton *>(oracle.tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);

    QProcess tavrin;
    QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");

    click(window, centreOf(newButton, &oracle));
    click(window, centreOf(newButton, &oracle));
    newButton->click();
    newButton->click();
    QCoreApplication::processEvents();

    // A double-click on the tab's title, the new title typed, Return.
    const auto rename = [&](int index, const QString &title) {
        click(window, centreOfTab(oracle, index), 2);
        run(xdotool,
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), title});
        run(xdotool, {QStringLiteral("key"), QStringLiteral("Return")});
        oracle.tabs->setTabText(index, title);
        QCoreApplication::processEvents();
    };
    rename(0, QStringLiteral("Alpha"));
    rename(2, QStringLiteral("Gamma"));

    // Drag "Gamma" to the front in small steps, as a hand does; the bar moves a tab once it
    // has been dragged past the middle of its neighbour.
    const QPoint from = centreOfTab(oracle, 2);
    const QPoint to
            = centreOfTab(oracle, 0) - QPoint(oracle.tabs->tabBar()->tabRect(0).width() / 2 - 4, 0);
    QStringList drag {
            QStringLiteral("mousemove"), QStringLiteral("--window"), window,
            QString::number(from.x()),   QString::number(from.y()),  QStringLiteral("mousedown"),
            QStringLiteral("1")};
    for (int step = 1; step <= 20; ++step) {
        const QPoint at = from + (to - from) * step / 20;
        drag << QStringLiteral("sleep") << QStringLiteral("0.03") << QStringLiteral("mousemove")
             << QStringLiteral("--window") << window << QString::number(at.x())
             << QString::number(at.y());
    }
    drag << QStringLiteral("sleep") << QStringLiteral("0.2") << QStringLiteral("mouseup")
         << QStringLiteral("1");
    // The press lands where the title was just double-clicked.
    awaitSeparateClick();
    run(xdotool, drag);
    oracle.tabs->tabBar()->moveTab(2, 0);
    oracle.tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();

    // Pick 18 May 1970 in the calendar of the current page's initial date: the drop-down
    // arrow at the editor's right end, four months on, two weeks on, three days on, Return.
    const auto *page = qobject_cast<TavrinWidget *>(oracle.tabs->currentWidget());
    QVERIFY(page);
    const QWidget *editor = page->initial_date_edit;
    click(window, editor->mapTo(&oracle, QPoint(editor->width() - 8, editor->height() / 2)));
    run(xdotool, {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"),
                  QStringLiteral("Next"), QStringLiteral("Next"), QStringLiteral("Next"),
                  QStringLiteral("Next"), QStringLiteral("Down"), QStringLiteral("Down"),
                  QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
                  QStringLiteral("Return")});
    // The picture once Return has closed the calendar.
    if (!QTest::qWaitFor(
                [&] { return visibleWindows(tavrin.processId(), true) == QStringList {window}; })) {
        qWarning("the calendar is still open");
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen->grabWindow(window.toULongLong())
                    .save(artefactDir + QStringLiteral("/endtoend-before-close.png")));

    closeAndWait(tavrin, window);

    const QString iniPath = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    const QStringList titles {QStringLiteral("Gamma"), QStringLiteral("Alpha"),
                              QStringLiteral("New profile")};
    const QList<QDate> initialDates {QDate(1970, 5, 18), QDate(1970, 1, 1), QDate(1970, 1, 1)};
    {
        QSettings saved(iniPath, QSettings::IniFormat);
        QCOMPARE(saved.status(), QSettings::NoError);
        QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), 3);
        QCOMPARE(saved.value(QStringLiteral("main/profile_count")).toInt(), 3);
        for (int i = 0; i < 3; ++i) {
            saved.beginGroup(QStringLiteral("tab_%1").arg(i));
            QCOMPARE(saved.value(QStringLiteral("name")).toString(), titles.at(i));
            QCOMPARE(saved.value(QStringLiteral("initial_date")).toDate(), initialDates.at(i));
            // An end date left from an older day, which the next start must not bring back.
            saved.setValue(QStringLiteral("end_date"), QDate(2000, 1, 1));
            saved.endGroup();
        }
    }

    window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window after the restart");

    // The restarted window shows "Gamma" first and current, with its report filled in: the
    // pane holds dark text on its light background.
    const auto *output = page->output;
    const QRect pane(output->mapTo(&oracle, QPoint()), output->size());
    const auto darkPixels = [&pane](const QImage &shot) {
        int dark = 0;
        for (int y = pane.top() + 4; y < pane.bottom() - 4; ++y) {
            for (int x = pane.left() + 4; x < pane.right() - 4; ++x) {
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return dark;
    };
    const QImage shot = grabWindowUntil(
            window, [&darkPixels](const QImage &shot) { return darkPixels(shot) > 500; });
    QVERIFY(shot.save(artefactDir + QStringLiteral("/endtoend-restarted.png")));
    const int dark = darkPixels(shot);
    QVERIFY2(dark > 500, qPrintable(QStringLiteral("%1 dark pixels in the report").arg(dark)));

    closeAndWait(tavrin, window);
    QSettings saved(iniPath, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), 3);
    for (int i = 0; i < 3; ++i) {
        saved.beginGroup(QStringLiteral("tab_%1").arg(i));
        QCOMPARE(saved.value(QStringLiteral("name")).toString(), titles.at(i));
        QCOMPARE(saved.value(QStringLiteral("initial_date")).toDate(), initialDates.at(i));
        QCOMPARE(saved.value(QStringLiteral("end_date")).toDate(), QDate::currentDate());
        saved.endGroup();
    }
    QCOMPARE(QDir(workDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
}

// The terminal's and the system's ways of ending a program save as closing the window does.
void TestEndToEnd::endedBySignal_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("SIGTERM") << QList<int> {SIGTERM};
    QTest::newRow("SIGINT") << QList<int> {SIGINT};
    QTest::newRow("SIGHUP") << QList<int> {SIGHUP};
    QTest::newRow("SIGTERM, then SIGINT at once") << QList<int> {SIGTERM, SIGINT};
}

void TestEndToEnd::endedBySignal()
{
    QFETCH(QList<int>, numbers);
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    addTwoProfiles(window);
    for (const int number : numbers) {
        QCOMPARE(::kill(pid_t(tavrin.processId()), number), 0);
    }
    endsSavingThreeProfiles(tavrin, home.path(), "the program did not end on the signal");
}

// A date typed without Return or Tab, then the program ended: the date is saved as typed.
void TestEndToEnd::typedDateKept_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("the window's close button") << QStringLiteral("close button");
    QTest::newRow("Ctrl+Q") << QStringLiteral("ctrl+q");
    QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
}

void TestEndToEnd::typedDateKept()
{
    QFETCH(QString, ending);
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    // The new profile's initial date has the focus. Its year could still take a digit, so
    // the date is taken only when the typing ends.
    const QImage before = grabWindowUntil(window, isPainted).copy(firstInitialDate);
    run(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                  QStringLiteral("12/25/60")});
    // A signal does not queue behind the keys as X events do.
    const auto typed = [&](const QImage &shot) {
        return shot.copy(firstInitialDate) != before;
    };
    QVERIFY2(typed(grabWindowUntil(window, typed)), "the typed date did not show");
    if (ending == QLatin1String("close button")) {
        closeAndWait(tavrin, window);
    } else if (ending == QLatin1String("ctrl+q")) {
        keys({ending});
        QVERIFY2(tavrin.waitForFinished(20000), "Ctrl+Q did not end the program");
    } else {
        QCOMPARE(::kill(pid_t(tavrin.processId()), SIGTERM), 0);
        QVERIFY2(tavrin.waitForFinished(20000), "the program did not end on the signal");
    }
    QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tavrin.exitCode(), 0);

    const int last = DateText::systemLastTwoDigitYear();
    const int year = last - (last - 60 + 100) % 100;
    QSettings saved(home.filePath(QStringLiteral(".tavrin/tavrin.ini")), QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("tab_0/initial_date")).toDate(), QDate(year, 12, 25));
}

// A home where the settings cannot be written: the program starts and works, says at its end
// that the profiles could not be saved, ends with a failure status, and writes nothing anywhere.
void TestEndToEnd::unwritableSettings_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("ending");
    for (const QString &ending : {QStringLiteral("window"), QStringLiteral("SIGTERM")}) {
        QTest::addRow(".tavrin is a file, %s", qPrintable(ending))
                << QStringLiteral("file") << ending;
        QTest::addRow("tavrin.ini is a directory, %s", qPrintable(ending))
                << QStringLiteral("directory") << ending;
        QTest::addRow("home read-only, %s", qPrintable(ending))
                << QStringLiteral("read-only") << ending;
    }
}

void TestEndToEnd::unwritableSettings()
{
    QFETCH(QString, damage);
    QFETCH(QString, ending);
    QStringList wrapper;
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString home = base.filePath(QStringLiteral("home"));
    const QString workDir = base.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(workDir));
    if (damage == QLatin1String("file")) {
        QFile file(home + QStringLiteral("/.tavrin"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a directory\n");
    } else if (damage == QLatin1String("directory")) {
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.tavrin/tavrin.ini")));
    } else {
        QVERIFY(QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner));
        if (!boundByPermissions(wrapper)) {
            QSKIP("running as root, and setpriv cannot drop the capabilities that override "
                  "permission bits");
        }
    }
    const auto homeBefore = snapshot(home);
    const QString reason
            = damage == QLatin1String("file") ? QStringLiteral("“.tavrin” is a file, not a folder")
              : damage == QLatin1String("directory") ? QStringLiteral("it is a folder, not a file")
                                                     : QStringLiteral("permission denied");

    QProcess tavrin;
    const QString window = start(tavrin, home, workDir, wrapper);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    QSettings oracleSettings(base.filePath(QStringLiteral("oracle.ini")), QSettings::IniFormat);
    {
        MainWindow oracle(&oracleSettings);
        oracle.setAttribute(Qt::WA_DontShowOnScreen);
        oracle.show();
        QCoreApplication::processEvents();
        const QImage before = grabWindowUntil(window, isPainted);
        click(window, centreOf(oracle.tabs->cornerWidget(Qt::TopRightCorner), &oracle));
        // The program still works: "New" adds a second tab.
        const QImage after
                = grabWindowUntil(window, [&before](const QImage &shot) { return shot != before; });
        QVERIFY(!before.isNull());
        QVERIFY(after != before);
    }
    endUnsaved(tavrin, window, ending, home, reason);

    QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(snapshot(home), homeBefore);
    QCOMPARE(QDir(workDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), {});
}

// On a display scaled by 200 % the window has twice as many pixels, its pictures drawn from
// their @2x versions; the settings file keeps the window's size in its own units, so a start at
// 100 % opens it as before. The screenshot is there to be looked at.
void TestEndToEnd::doubledScale()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    const QString iniPath = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    const QStringList titles = {QStringLiteral("Mum"),          QStringLiteral("Dad"),
                                QStringLiteral("Grandma Rosa"), QStringLiteral("Our wedding"),
                                QStringLiteral("Lucía"),        QStringLiteral("Pablo")};
    {
        QSettings settings(iniPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("main/tab_count"), titles.size());
        settings.setValue(QStringLiteral("main/current_tab"), 2);
        for (int i = 0; i < titles.size(); ++i) {
            settings.setValue(QStringLiteral("tab_%1/name").arg(i), titles.at(i));
        }
        settings.setValue(QStringLiteral("tab_2/initial_date"), QDate(1936, 4, 2));
    }

    QProcessEnvironment scaled;
    scaled.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path(), {}, scaled);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    QCOMPARE(sizeOf(window), QSize(954, 788));
    const QImage shot
            = QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage();
    QVERIFY(shot.save(artefactDir + QStringLiteral("/endtoend-scaled-2x.png")));
    QCOMPARE(shot.size(), QSize(954, 788));

    run(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+q")});
    QVERIFY2(tavrin.waitForFinished(20000), "Ctrl+Q did not end the program");
    QCOMPARE(tavrin.exitCode(), 0);
    QSettings saved(iniPath, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("main/size")).toSize(), QSize(477, 394));
    QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), titles.size());
}

QSize TestEndToEnd::sizeOf(const QString &window)
{
    QSize size;
    const QStringList lines
            = run(xdotool, {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window})
                      .split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("WIDTH="))) {
            size.setWidth(line.mid(6).toInt());
        } else if (line.startsWith(QLatin1String("HEIGHT="))) {
            size.setHeight(line.mid(7).toInt());
        }
    }
    return size;
}

bool TestEndToEnd::isMaximized(const QString &window)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QSize size = sizeOf(window);
    return size.width() > screen.width() - 20 && size.height() > screen.height() - 80;
}

void TestEndToEnd::setMaximized(const QString &window, bool on)
{
    run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-r"), window, QStringLiteral("-b"),
                 (on ? QStringLiteral("add") : QStringLiteral("remove"))
                         + QStringLiteral(",maximized_vert,maximized_horz")});
}

QString TestEndToEnd::writeNormalGeometry(const QString &home)
{
    const QString iniPath = home + QStringLiteral("/.tavrin/tavrin.ini");
    QSettings settings(iniPath, QSettings::IniFormat);
    settings.setValue(QStringLiteral("main/position"), QPoint(100, 120));
    settings.setValue(QStringLiteral("main/size"), QSize(500, 400));
    return iniPath;
}

// Maximized by the window manager and closed with Ctrl+Q: the file keeps the geometry the window
// returns to, and the next start opens maximized on the tab that was current.
void TestEndToEnd::maximizedComesBack()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    const QString iniPath = writeNormalGeometry(home.path());
    {
        QSettings settings(iniPath, QSettings::IniFormat);
        settings.setValue(QStringLiteral("main/tab_count"), 3);
        settings.setValue(QStringLiteral("main/current_tab"), 1);
    }

    QProcess tavrin;
    QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    QCOMPARE(sizeOf(window), QSize(500, 400));
    setMaximized(window, true);
    QTRY_VERIFY_WITH_TIMEOUT(isMaximized(window), 10000);
    run(xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+q")});
    QVERIFY2(tavrin.waitForFinished(20000), "Ctrl+Q did not end the program");
    QCOMPARE(tavrin.exitCode(), 0);
    {
        QSettings saved(iniPath, QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("main/maximized")).toBool(), true);
        QCOMPARE(saved.value(QStringLiteral("main/position")).toPoint(), QPoint(100, 120));
        QCOMPARE(saved.value(QStringLiteral("main/size")).toSize(), QSize(500, 400));
        QCOMPARE(saved.value(QStringLiteral("main/current_tab")).toInt(), 1);
    }

    window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window after the restart");
    QTRY_VERIFY_WITH_TIMEOUT(isMaximized(window), 10000);
    setMaximized(window, false);
    QTRY_COMPARE_WITH_TIMEOUT(sizeOf(window), QSize(500, 400), 10000);
    closeAndWait(tavrin, window);
    QSettings saved(iniPath, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("main/maximized")).toBool(), false);
    QCOMPARE(saved.value(QStringLiteral("main/size")).toSize(), QSize(500, 400));
    QCOMPARE(saved.value(QStringLiteral("main/position")).toPoint(), QPoint(100, 120));
}

// Run after run maximized: the first starts in the normal state and is maximized, the others
// start maximized as they were left. The place and size to return to stay where they were,
// although no run but the first saw the window in the normal state.
void TestEndToEnd::maximizedRunsKeepThePlace()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    const QString iniPath = writeNormalGeometry(home.path());
    for (int round = 1; round <= 3; ++round) {
        QProcess tavrin;
        const QString window = start(tavrin, home.path(), workDir.path());
        QVERIFY2(!window.isEmpty(), "no window of the program appeared");
        if (round == 1) {
            QCOMPARE(sizeOf(window), QSize(500, 400));
            setMaximized(window, true);
        }
        QTRY_VERIFY_WITH_TIMEOUT(isMaximized(window), 10000);
        closeAndWait(tavrin, window);
        QSettings saved(iniPath, QSettings::IniFormat);
        QCOMPARE(saved.value(QStringLiteral("main/maximized")).toBool(), true);
        QCOMPARE(saved.value(QStringLiteral("main/position")).toPoint(), QPoint(100, 120));
        QCOMPARE(saved.value(QStringLiteral("main/size")).toSize(), QSize(500, 400));
    }
}

QPoint TestEndToEnd::startAt(QPoint stored)
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    if (!home.isValid() || !workDir.isValid()) {
        return {};
    }
    const QString iniPath = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    QSettings(iniPath, QSettings::IniFormat).setValue(QStringLiteral("main/position"), stored);
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path());
    if (window.isEmpty()) {
        return {};
    }
    closeAndWait(tavrin, window);
    return QSettings(iniPath, QSettings::IniFormat)
            .value(QStringLiteral("main/position"))
            .toPoint();
}

// The window manager frames the window and honours the position asked for; a title bar that
// would be out of reach comes down or in first. The screen is 1280 x 1024, the window 477 x 394.
// (Near the bottom edge the window manager has rules of its own, so that edge is left to the
// offscreen table.)
void TestEndToEnd::titleBarReachable_data()
{
    QTest::addColumn<QPoint>("stored");
    QTest::addColumn<QPoint>("frame");
    QTest::newRow("on the screen") << QPoint(100, 120) << QPoint(100, 120);
    QTest::newRow("above the screen, as a Wayland session leaves it")
            << QPoint(-3, -30) << QPoint(-3, 0);
    QTest::newRow("beside the right edge") << QPoint(1260, 300) << QPoint(1180, 300);
}

void TestEndToEnd::titleBarReachable()
{
    QFETCH(QPoint, stored);
    QFETCH(QPoint, frame);
    QCOMPARE(startAt(stored), frame);
}

// A disk that fills up: the program says so, and the file of the last save stays as it was,
// byte for byte, with nothing left beside it. A damaged file is reported alike, although the
// settings object met a format error before the save.
void TestEndToEnd::fullDisk_data()
{
    QTest::addColumn<QByteArray>("oldFile");
    QTest::newRow("file of an earlier save")
            << QByteArray("[main]\ntab_count=1\nprofile_count=1\n\n[tab_0]\nname=Alpha\n");
    QTest::newRow("damaged file") << QByteArray("[main\ntab_count\n");
}

void TestEndToEnd::fullDisk()
{
    QFETCH(QByteArray, oldFile);
    QTemporaryDir base;
    QVERIFY(base.isValid());
    const QString home = base.filePath(QStringLiteral("home"));
    const QString workDir = base.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(workDir));
    if (const QString notMounted = mountSmallDisk(home); !notMounted.isEmpty()) {
        QSKIP(qPrintable(notMounted));
    }
    const auto unmount = qScopeGuard([&home] { unmountSmallDisk(home); });

    QVERIFY(QDir().mkpath(home + QStringLiteral("/.tavrin")));
    {
        QFile file(home + QStringLiteral("/.tavrin/tavrin.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(oldFile), oldFile.size());
    }
    fillDisk(home + QStringLiteral("/filler"));
    const auto homeBefore = snapshot(home);

    QProcess tavrin;
    const QString window = start(tavrin, home, workDir);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    addTwoProfiles(window);
    endUnsaved(tavrin, window, QStringLiteral("window"), home, QStringLiteral("the disk is full"));
    QCOMPARE(snapshot(home), homeBefore);
}

// A desktop session run by xfce4-session, the session manager of a Debian desktop. Taking a
// checkpoint of the session leaves the program running; logging out ends it, and its profiles
// are saved.
void TestEndToEnd::logout()
{
    const QString sessionManager = QStandardPaths::findExecutable(QStringLiteral("xfce4-session"));
    const QString runSession = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
    QVERIFY2(!sessionManager.isEmpty() && !runSession.isEmpty(),
             "xfce4-session and dbus-run-session are needed (scripts/debian-packages.txt)");
    QTemporaryDir sessionHome;
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(sessionHome.isValid() && home.isValid() && workDir.isValid());

    // A session of one client that tells the test the session's addresses and then waits, with
    // nothing of the system's own configuration and no agents started beside it.
    const QString config = sessionHome.filePath(QStringLiteral("config"));
    const QString channelDir = config + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml");
    QVERIFY(QDir().mkpath(channelDir));
    const QString addresses = sessionHome.filePath(QStringLiteral("addresses"));
    {
        QFile channel(channelDir + QStringLiteral("/xfce4-session.xml"));
        QVERIFY(channel.open(QIODevice::WriteOnly));
        channel.write(QStringLiteral(
                              R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SaveOnExit" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="gpg-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
    <property name="ssh-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array">
        <value type="string" value="sh"/>
        <value type="string" value="-c"/>
        <value type="string" value="{ env; echo CLIENT_PID=$$; } > %1.part &amp;&amp; mv %1.part %1 &amp;&amp; exec sleep 600"/>
      </property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
)")
                              .arg(addresses)
                              .toUtf8());
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), sessionHome.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"),
                       sessionHome.filePath(QStringLiteral("xdg")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       sessionHome.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       sessionHome.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
    QProcess session;
    session.setProcessEnvironment(environment);
    session.setProcessChannelMode(QProcess::ForwardedChannels);
    session.start(runSession, {QStringLiteral("--"), sessionManager});
    QVERIFY(session.waitForStarted());
    // After the logout the session ends by itself, and with it its bus and what that started.
    const auto endSession = qScopeGuard([&session] {
        if (session.waitForFinished(20000)) {
            return;
        }
        session.terminate();
        if (!session.waitForFinished(10000)) {
            session.kill();
            session.waitForFinished();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(addresses), 20000);
    // The session's one client is no client of the session manager's: nothing ends it with the
    // session.
    pid_t clientPid = 0;
    const auto endClient = qScopeGuard([&clientPid] {
        if (clientPid > 0) {
            ::kill(clientPid, SIGTERM);
        }
    });
    QProcessEnvironment sessionEnvironment;
    {
        QFile file(addresses);
        QVERIFY(file.open(QIODevice::ReadOnly));
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QString text = QString::fromLocal8Bit(line);
            const QString name = text.section(u'=', 0, 0);
            if (name == QLatin1String("CLIENT_PID")) {
                clientPid = text.section(u'=', 1).toInt();
            } else if (name == QLatin1String("SESSION_MANAGER")
                       || name == QLatin1String("DBUS_SESSION_BUS_ADDRESS")) {
                sessionEnvironment.insert(name, text.section(u'=', 1));
            }
        }
    }
    QCOMPARE(sessionEnvironment.keys().size(), 2);
    // The program's home is its own; the session's authentication cookie is in the other.
    sessionEnvironment.insert(QStringLiteral("ICEAUTHORITY"),
                              sessionHome.filePath(QStringLiteral(".ICEauthority")));

    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path(), {}, sessionEnvironment);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    addTwoProfiles(window);

    // The session manager refuses requests until it has finished starting the session.
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    busEnvironment.insert(sessionEnvironment);
    const auto askSession = [&busEnvironment](const QString &program,
                                              const QStringList &arguments) {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            QProcess request;
            request.setProcessEnvironment(busEnvironment);
            request.start(program, arguments);
            if (request.waitForFinished(20000) && request.exitStatus() == QProcess::NormalExit
                && request.exitCode() == 0) {
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    };
    QVERIFY(askSession(QStringLiteral("dbus-send"),
                       {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                        QStringLiteral("--dest=org.xfce.SessionManager"),
                        QStringLiteral("/org/xfce/SessionManager"),
                        QStringLiteral("org.xfce.Session.Manager.Checkpoint"),
                        QStringLiteral("string:")}));
    QVERIFY2(!tavrin.waitForFinished(3000), "a checkpoint of the session ended the program");

    QVERIFY(askSession(QStringLiteral("xfce4-session-logout"),
                       {QStringLiteral("--logout"), QStringLiteral("--fast")}));
    endsSavingThreeProfiles(tavrin, home.path(), "the program did not end with the session");
}

// A second start while the program runs opens no window of its own: the running one comes back
// from the task bar, or from the desktop the user left it on to the one the user is on now,
// raised and active, and the second ends with success. Whatever the home's path is, the name it
// is known by fits.
void TestEndToEnd::secondStartBringsFirstForward_data()
{
    QTest::addColumn<QString>("homeName");
    QTest::addColumn<bool>("minimized");
    QTest::addColumn<bool>("otherDesktop");
    QTest::newRow("plain home, minimized") << QStringLiteral("home") << true << false;
    QTest::newRow("long home with letters beyond ASCII, minimized")
            << QStringLiteral("Ñandú ホーム/") + QString(120, u'x') + QStringLiteral("/")
                       + QString(120, u'ý')
            << true << false;
    QTest::newRow("left on another desktop") << QStringLiteral("home") << false << true;
    QTest::newRow("minimized on another desktop") << QStringLiteral("home") << true << true;
}

void TestEndToEnd::secondStartBringsFirstForward()
{
    QFETCH(QString, homeName);
    QFETCH(bool, minimized);
    QFETCH(bool, otherDesktop);
    QTemporaryDir base;
    QTemporaryDir workDir;
    QVERIFY(base.isValid() && workDir.isValid());
    const QString home = base.filePath(homeName);
    QVERIFY(QDir().mkpath(home));
    QProcess first;
    const QString window = start(first, home, workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    const QString onDesktop = run(xdotool, {QStringLiteral("get_desktop_for_window"), window});
    if (minimized) {
        run(xdotool, {QStringLiteral("windowminimize"), QStringLiteral("--sync"), window});
    }
    QString desktop = run(xdotool, {QStringLiteral("get_desktop")});
    if (otherDesktop) {
        // The user goes to the next desktop, where nothing of the program shows.
        desktop = QString::number(desktop.toInt() + 1);
        run(wmctrl, {QStringLiteral("-s"), desktop});
        QTRY_COMPARE_WITH_TIMEOUT(run(xdotool, {QStringLiteral("get_desktop")}), desktop, 10000);
        QCOMPARE(run(xdotool, {QStringLiteral("get_desktop_for_window"), window}), onDesktop);
    }
    QTRY_VERIFY(visibleWindows().isEmpty());

    QProcess second;
    startAgain(second, home, workDir.path());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(), QStringList {window}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(run(xdotool, {QStringLiteral("getactivewindow")}), window, 10000);
    // The user stays where the second start was made, and the window is there.
    QCOMPARE(run(xdotool, {QStringLiteral("get_desktop")}), desktop);
    QCOMPARE(run(xdotool, {QStringLiteral("get_desktop_for_window"), window}), desktop);
    QCOMPARE(first.state(), QProcess::Running);
    closeAndWait(first, window);
    QCOMPARE(QDir(home + QStringLiteral("/.tavrin")).entryList(QDir::Files | QDir::Hidden),
             {QStringLiteral("tavrin.ini")});
}

// Two starts at the same instant, on a home that has never seen the program: one window, and
// the start that did not make it ends with success.
void TestEndToEnd::startedTogether()
{
    for (int round = 0; round < 3; ++round) {
        QTemporaryDir home;
        QTemporaryDir workDir;
        QVERIFY(home.isValid() && workDir.isValid());
        QProcess starts[2];
        for (QProcess &tavrin : starts) {
            prepare(tavrin, home.path(), workDir.path());
        }
        for (QProcess &tavrin : starts) {
            tavrin.start(tavrinPath, {});
        }
        QTRY_VERIFY_WITH_TIMEOUT(starts[0].state() == QProcess::NotRunning
                                         || starts[1].state() == QProcess::NotRunning,
                                 20000);
        QProcess &ended = starts[0].state() == QProcess::NotRunning ? starts[0] : starts[1];
        QProcess &running = &ended == &starts[0] ? starts[1] : starts[0];
        QCOMPARE(ended.exitCode(), 0);
        QString window;
        QTRY_VERIFY_WITH_TIMEOUT(!(window = waitForWindow(running, 60000)).isEmpty(), 20000);
        // The start that ended showed no window before it did.
        QCOMPARE(visibleWindows(), QStringList {window});
        closeAndWait(running, window);
    }
}

// What a program killed with SIGKILL leaves (its lock and its socket), or a plain file where
// the socket goes, keeps no one from starting, and the new instance answers later starts.
void TestEndToEnd::leftBehind_data()
{
    QTest::addColumn<bool>("killed");
    QTest::newRow("lock and socket of a killed program") << true;
    QTest::newRow("a plain file where the socket goes") << false;
}

void TestEndToEnd::leftBehind()
{
    QFETCH(bool, killed);
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".tavrin"))));
    const QString socket
            = SingleInstance::serverName(home.filePath(QStringLiteral(".tavrin/tavrin.ini")));
    const auto removeSocket = qScopeGuard([&socket] { QFile::remove(socket); });
    QProcess tavrin;
    if (killed) {
        QVERIFY2(!start(tavrin, home.path(), workDir.path()).isEmpty(),
                 "no window of the program appeared");
        QCOMPARE(::kill(pid_t(tavrin.processId()), SIGKILL), 0);
        QVERIFY(tavrin.waitForFinished(20000));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral(".tavrin/running.lock"))));
    } else {
        QFile plain(socket);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("not a socket\n");
    }
    QVERIFY(QFileInfo::exists(socket));

    const QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    QProcess second;
    startAgain(second, home.path(), workDir.path());
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(visibleWindows(), QStringList {window});
    closeAndWait(tavrin, window);
    QVERIFY(!QFileInfo::exists(socket));
}

// A running program that does not answer (stopped here) is not joined by a second window: after
// a few seconds the second start says so, on standard error where it shows no window, and in a
// dialog on the screen, whose Try Again hands over once the first answers again. The command
// line's answers need no one and come at once.
void TestEndToEnd::firstFrozen()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    QProcess first;
    // A process group of its own: the kernel sends SIGHUP and SIGCONT to every process of a
    // group that becomes orphaned while one of them is stopped, which the exit of any process
    // that links the test's group to its parents (under ctest, the whole suite's) can bring
    // about at any moment. That would resume the first while the second start waits for it.
    first.setChildProcessModifier([] { ::setpgid(0, 0); });
    const QString window = start(first, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    const pid_t frozen = pid_t(first.processId());
    QCOMPARE(::kill(frozen, SIGSTOP), 0);
    // Only while it runs: the id of a process that has ended is 0, and a signal to 0 would
    // reach every process of the test's group, which under ctest is the whole suite.
    const auto resume = qScopeGuard([&first] {
        if (first.state() == QProcess::Running) {
            ::kill(pid_t(first.processId()), SIGCONT);
        }
    });
    // The signal is sent at once but taken by each thread in its own time: the second start
    // comes only once every thread of the first has stopped.
    QTRY_VERIFY2_WITH_TIMEOUT(isStopped(frozen), "the first instance did not stop", 10000);

    QProcess version;
    prepare(version, home.path(), workDir.path());
    version.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer clock;
    clock.start();
    version.start(tavrinPath, {QStringLiteral("--version")});
    QVERIFY(version.waitForFinished(20000));
    QCOMPARE(version.exitCode(), 0);
    QVERIFY(version.readAllStandardOutput().startsWith("Tavrin "));
    QVERIFY2(clock.elapsed() < SingleInstance::AnswerTimeout,
             qPrintable(QStringLiteral("--version took %1 ms").arg(clock.elapsed())));

    QProcess second;
    clock.restart();
    QProcessEnvironment headless;
    headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    startAgain(second, home.path(), workDir.path(), headless);
    const qint64 waited = clock.elapsed();
    // Whatever the second start did, what it said and whether the first stayed frozen tell why.
    const QString errors = QString::fromLocal8Bit(second.readAllStandardError());
    QVERIFY2(second.error() != QProcess::FailedToStart, qPrintable(second.errorString()));
    QVERIFY2(isStopped(frozen),
             qPrintable(QStringLiteral("something other than the test resumed or ended the "
                                       "stopped first instance; the second start said: %1")
                                .arg(errors)));
    QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 1,
             qPrintable(QStringLiteral("the second start ended with %1 after %2 ms, saying: %3")
                                .arg(second.exitStatus() == QProcess::NormalExit
                                             ? QStringLiteral("status %1").arg(second.exitCode())
                                             : second.errorString())
                                .arg(waited)
                                .arg(errors)));
    QVERIFY(waited >= SingleInstance::AnswerTimeout);
    QVERIFY2(errors.contains(QStringLiteral("Tavrin is already running with %1/.tavrin/tavrin.ini, "
                                            "but it does not answer.")
                                     .arg(home.path())),
             qPrintable(errors));
    QCOMPARE(visibleWindows(), QStringList {window});

    QProcess asking;
    prepare(asking, home.path(), workDir.path());
    asking.start(tavrinPath, {});
    QVERIFY(asking.waitForStarted());
    const QString dialog = waitForWindow(asking, 60000);
    QVERIFY2(!dialog.isEmpty(), "no dialog about the first that does not answer appeared");
    QVERIFY(grabWindowUntil(dialog, isPainted)
                    .save(artefactDir + QStringLiteral("/endtoend-no-answer.png")));
    QVERIFY(isStopped(frozen));
    QCOMPARE(::kill(frozen, SIGCONT), 0);
    // Once the first answers a request of the test's, it has also taken those that waited while
    // it was stopped, and brought its window forward for each: none can take the focus from the
    // dialog after this.
    QByteArray answer;
    QCOMPARE(LocalChannel::ask(SingleInstance::serverName(
                                       home.filePath(QStringLiteral(".tavrin/tavrin.ini"))),
                               "bring-forward", 20000, &answer),
             LocalChannel::Outcome::Answered);
    // Try Again is the default.
    run(xdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog,
                  QStringLiteral("key"), QStringLiteral("Return")});
    QVERIFY2(asking.waitForFinished(20000), "the start did not hand over after Try Again");
    QCOMPARE(asking.exitStatus(), QProcess::NormalExit);
    QCOMPARE(asking.exitCode(), 0);
    // The dialog's window may still be going when the search looks at it.
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(), QStringList {window}, 20000);
    closeAndWait(first, window);
}

// A lock written on another computer, as in a home shared over the network, cannot be judged:
// the start asks, and takes it over only once the user has chosen Take Over and confirmed it.
// Then the start goes on as a first one, and its end leaves no lock.
void TestEndToEnd::lockOfAnotherComputer()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".tavrin"))));
    const QString lock = home.filePath(QStringLiteral(".tavrin/running.lock"));
    const QByteArray foreign = "4242\ntavrin\nelsewhere.example\n";
    writeFile(lock, foreign);

    QProcess tavrin;
    prepare(tavrin, home.path(), workDir.path());
    tavrin.start(tavrinPath, {});
    QVERIFY(tavrin.waitForStarted());
    const QString question = waitForWindow(tavrin, 60000);
    QVERIFY2(!question.isEmpty(), "no dialog about the lock appeared");
    QVERIFY(grabWindowUntil(question, isPainted)
                    .save(artefactDir + QStringLiteral("/endtoend-other-computer.png")));
    QCOMPARE(readFile(lock), foreign);
    run(xdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), question,
                  QStringLiteral("key"), QStringLiteral("alt+t")});
    const QString confirmation = waitForWindow(tavrin, 60000, question);
    QVERIFY2(!confirmation.isEmpty(), "no confirmation of the take-over appeared");
    QCOMPARE(readFile(lock), foreign);
    run(xdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), confirmation,
                  QStringLiteral("key"), QStringLiteral("alt+t")});

    QTRY_VERIFY_WITH_TIMEOUT(
            readFile(lock).startsWith(QByteArray::number(tavrin.processId()) + '\n'), 20000);
    QVERIFY(waitForServer(home.path(), 20000));
    const QString window = waitForWindow(tavrin, 60000, confirmation);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared after the take-over");
    closeAndWait(tavrin, window);
    QVERIFY(!QFileInfo::exists(lock));
}

// Two hundred connections to the server that say nothing and stay open, as a broken or
// hostile program of the same user may hold, with 32 files left to the program: the user
// adds two profiles and closes the window, and they are saved. The program meanwhile spends
// little of the processor's time.
void TestEndToEnd::flooded()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    const pid_t pid = pid_t(tavrin.processId());

    // Room for 32 more files, far fewer than the connections made: the server holds at most
    // eight, one more while it lets the oldest go, and the rest must stay the window's and the
    // save's. Those take files as they go (the X server's shared images, the save's lock,
    // temporary and settings files, fonts, plugins): with 16, the seven or so left were now and
    // then all in use at once, and the save failed or the X connection broke on a shared image
    // whose descriptor could not be received. The system gives a new file the lowest free
    // number, and refuses numbers from the limit on.
    QList<int> numbers;
    const QStringList files
            = QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                      .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &file : files) {
        numbers.append(file.toInt());
    }
    int room = 0;
    for (int number = 0;; ++number) {
        if (!numbers.contains(number) && ++room == 32) {
            room = number + 1;
            break;
        }
    }
    rlimit limit = {};
    QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, nullptr, &limit), 0);
    const rlimit lowered = {rlim_t(room), limit.rlim_max};
    QCOMPARE(::prlimit(pid, RLIMIT_NOFILE, &lowered, nullptr), 0);

    const qint64 timeBefore = processorTime(pid);
    QElapsedTimer clock;
    clock.start();
    const QByteArray path = QFile::encodeName(
            SingleInstance::serverName(home.filePath(QStringLiteral(".tavrin/tavrin.ini"))));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    QList<int> peers;
    const auto closePeers = qScopeGuard([&peers] {
        for (const int peer : peers) {
            ::close(peer);
        }
    });
    const QDeadlineTimer deadline(60000);
    while (peers.size() < 200) {
        const int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        QVERIFY(peer != -1);
        // The server's queue is full until it takes or turns away the waiting ones.
        while (::connect(peer, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
            QVERIFY2(errno == EAGAIN && !deadline.hasExpired(), strerror(errno));
            QTest::qWait(1);
        }
        peers.append(peer);
    }

    addTwoProfiles(window);
    const qint64 spent = processorTime(pid) - timeBefore;
    QVERIFY2(spent < clock.elapsed() / 2,
             qPrintable(QStringLiteral("%1 ms of the processor in %2 ms")
                                .arg(spent)
                                .arg(clock.elapsed())));
    run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), window});
    endsSavingThreeProfiles(tavrin, home.path(), "the program did not end after the close request");
}

// Ctrl+W twice, Ctrl+Shift+T twice: both profiles come back where they were, with their
// titles and dates. Then F2, a title typed, Ctrl+Page Down in mid-edit, more typed, Return: the
// title goes to the tab it was typed on.
void TestEndToEnd::reopenAndRename()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    writeProfiles(home.path(), 3, 1);
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    keys({QStringLiteral("ctrl+w"), QStringLiteral("ctrl+w"), QStringLiteral("ctrl+shift+t"),
          QStringLiteral("ctrl+shift+t")});
    keys({QStringLiteral("F2")});
    run(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                  QStringLiteral("Renamed")});
    keys({QStringLiteral("ctrl+Next")});
    run(xdotool, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                  QStringLiteral("more")});
    keys({QStringLiteral("Return")});
    closeAndWait(tavrin, window);

    QSettings saved(home.filePath(QStringLiteral(".tavrin/tavrin.ini")), QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), 3);
    QCOMPARE(saved.value(QStringLiteral("main/current_tab")).toInt(), 2);
    const QStringList titles {QStringLiteral("Profile 0"), QStringLiteral("Renamed"),
                              QStringLiteral("Profile 2")};
    for (int i = 0; i < 3; ++i) {
        saved.beginGroup(QStringLiteral("tab_%1").arg(i));
        QCOMPARE(saved.value(QStringLiteral("name")).toString(), titles.at(i));
        QCOMPARE(saved.value(QStringLiteral("initial_date")).toDate(), QDate(1950 + i, 1 + i, 1));
        QCOMPARE(saved.value(QStringLiteral("end_date")).toDate(), QDate::currentDate());
        saved.endGroup();
    }
}

// At the limit neither Ctrl+T nor Ctrl+Shift+T makes a profile, and the "New" button is greyed
// out; below it both work again.
void TestEndToEnd::profileLimit()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    constexpr int limit = MainWindow::MaxRestoredProfiles;
    writeProfiles(home.path(), limit);
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    // Closed, reopened, refused; closed again, replaced by a new one, and that one not reopened.
    keys({QStringLiteral("ctrl+t"), QStringLiteral("ctrl+w"), QStringLiteral("ctrl+shift+t"),
          QStringLiteral("ctrl+t"), QStringLiteral("ctrl+w"), QStringLiteral("ctrl+t"),
          QStringLiteral("ctrl+shift+t")});
    QSettings oracleSettings(workDir.filePath(QStringLiteral("oracle.ini")), QSettings::IniFormat);
    {
        MainWindow oracle(&oracleSettings);
        oracle.setAttribute(Qt::WA_DontShowOnScreen);
        oracle.show();
        QCoreApplication::processEvents();
        // Hovered, the greyed-out button tells why.
        run(xdotool, {QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                      QString::number(centreOf(oracle.tabs->cornerWidget(), &oracle).x()),
                      QString::number(centreOf(oracle.tabs->cornerWidget(), &oracle).y())});
    }
    QFile::remove(workDir.filePath(QStringLiteral("oracle.ini")));
    // The picture once the tooltip is there, a window of its own.
    if (!QTest::qWaitFor([&] { return visibleWindows(tavrin.processId(), true).size() > 1; })) {
        qWarning("no tooltip appeared");
    }
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
            artefactDir + QStringLiteral("/endtoend-profile-limit.png")));
    closeAndWait(tavrin, window);

    QSettings saved(home.filePath(QStringLiteral(".tavrin/tavrin.ini")), QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), limit);
    QCOMPARE(saved.value(QStringLiteral("main/profile_count")).toInt(), 1);
    QCOMPARE(saved.value(QStringLiteral("tab_0/name")).toString(), QStringLiteral("Profile 1"));
    QCOMPARE(saved.value(QStringLiteral("tab_%1/name").arg(limit - 2)).toString(),
             QStringLiteral("Profile %1").arg(limit - 1));
    QCOMPARE(saved.value(QStringLiteral("tab_%1/name").arg(limit - 1)).toString(),
             QStringLiteral("New profile"));
    QVERIFY(!saved.contains(QStringLiteral("tab_%1/name").arg(limit)));
}

// The settings folder is a file when the window closes: the window stays, and the question
// names the cause. Cancel, by Escape or by the dialog's close button, keeps the window open and
// the program running; closed again once the file is removed, Retry saves the profiles and
// the run ends with success.
void TestEndToEnd::retryAfterMending_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancelled by Escape") << true;
    QTest::newRow("cancelled by the dialog's close button") << false;
}

void TestEndToEnd::retryAfterMending()
{
    QFETCH(bool, escape);
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    const QString folder = home.filePath(QStringLiteral(".tavrin"));
    {
        QFile file(folder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("in the way\n");
    }
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    addTwoProfiles(window);
    run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), window});
    QString dialog;
    QTRY_VERIFY_WITH_TIMEOUT(!(dialog = waitForWindow(tavrin, 60000, window)).isEmpty(), 10000);
    QVERIFY(visibleWindows().contains(window));
    if (escape) {
        run(xdotool, {QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialog,
                      QStringLiteral("key"), QStringLiteral("Escape")});
    } else {
        run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), dialog});
    }
    QTRY_COMPARE_WITH_TIMEOUT(visibleWindows(tavrin.processId()), QStringList {window}, 20000);
    QCOMPARE(tavrin.state(), QProcess::Running);
    // The window is still at work, and says why its profiles are not saved.
    QVERIFY(showsSaveFailure(grabWindowUntil(window, showsSaveFailure)));

    QVERIFY(QFile::remove(folder));
    run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), window});
    // Saved as the window closes, unless the save as you go came first: no question either way.
    endsSavingThreeProfiles(tavrin, home.path(), "the program did not end once mended");
}

// A run that ends without a word, its X server killed or itself killed outright, after a tab
// was added and renamed: once the delay has passed, both are in the file, and the next start
// has them.
void TestEndToEnd::endedOutright_data()
{
    QTest::addColumn<bool>("displayLost");
    QTest::newRow("X server killed") << true;
    QTest::newRow("SIGKILL") << false;
}

void TestEndToEnd::endedOutright()
{
    QFETCH(bool, displayLost);
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    // An X server of the test's own, on the display it chose, which can be killed without
    // taking the test's display with it. Its only clients are the program and xdotool.
    QProcess server;
    server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("1280x1024x24")});
    QVERIFY2(server.waitForStarted(), "Xvfb is needed (scripts/debian-packages.txt)");
    const auto endServer = qScopeGuard([&server] {
        server.kill();
        server.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 20000);
    const QString display = QLatin1Char(':') + QString::fromLatin1(server.readLine()).trimmed();

    QProcessEnvironment onServer;
    onServer.insert(QStringLiteral("DISPLAY"), display);
    QProcess tavrin;
    prepare(tavrin, home.path(), workDir.path(), onServer);
    tavrin.start(tavrinPath, {});
    QVERIFY(tavrin.waitForStarted());
    QString window;
    QTRY_VERIFY_WITH_TIMEOUT(
            !(window = run(xdotool,
                           {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                            QStringLiteral("--pid"), QString::number(tavrin.processId()),
                            QStringLiteral("--name"), QStringLiteral("^Tavrin$")},
                           display))
                     .isEmpty(),
            60000);
    QVERIFY(waitForServer(home.path(), 20000));
    // No window manager there: the focus is given by hand.
    run(xdotool, {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}, display);
    run(xdotool,
        {QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
         QStringLiteral("ctrl+t"), QStringLiteral("F2")},
        display);
    run(xdotool,
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
         QStringLiteral("Renamed")},
        display);
    run(xdotool, {QStringLiteral("key"), QStringLiteral("Return")}, display);

    const QString iniPath = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    const auto saved = [&iniPath] {
        QSettings settings(iniPath, QSettings::IniFormat);
        return settings.value(QStringLiteral("main/tab_count")).toInt() == 2
               && settings.value(QStringLiteral("tab_1/name")).toString()
                          == QLatin1String("Renamed");
    };
    QTRY_VERIFY_WITH_TIMEOUT(saved(), 30000);

    if (displayLost) {
        server.kill();
        QVERIFY(tavrin.waitForFinished(20000));
        QCOMPARE(tavrin.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tavrin.exitCode(), 1);
    } else {
        QCOMPARE(::kill(pid_t(tavrin.processId()), SIGKILL), 0);
        QVERIFY(tavrin.waitForFinished(20000));
    }
    QVERIFY(saved());

    QProcess report;
    prepare(report, home.path(), workDir.path());
    report.setProcessChannelMode(QProcess::SeparateChannels);
    report.start(tavrinPath, {QStringLiteral("--report")});
    QVERIFY(report.waitForFinished(20000));
    QCOMPARE(report.exitCode(), 0);
    const QString printed = QString::fromLocal8Bit(report.readAllStandardOutput());
    QVERIFY2(printed.startsWith(QLatin1String("New profile\n"))
                     && printed.contains(QLatin1String("\n\nRenamed\n")),
             qPrintable(printed));

    const QString window2 = start(tavrin, home.path(), workDir.path());
    QVERIFY2(!window2.isEmpty(), "no window after the restart");
    closeAndWait(tavrin, window2);
    QVERIFY(saved());
}

// The settings folder made read-only while the program runs: the next change cannot be saved,
// and a bar above the tabs says so; once the folder can be written again, Retry on the bar saves
// the change and the bar goes.
void TestEndToEnd::readOnlyDuringTheRun()
{
    QStringList wrapper;
    if (!boundByPermissions(wrapper)) {
        QSKIP("running as root, and setpriv cannot drop the capabilities that override "
              "permission bits");
    }
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    writeProfiles(home.path(), 1);
    const QString folder = home.filePath(QStringLiteral(".tavrin"));
    const QString iniPath = folder + QStringLiteral("/tavrin.ini");
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path(), wrapper);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    const auto writable = qScopeGuard([&folder] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    keys({QStringLiteral("ctrl+t")});
    const QImage failing = grabWindowUntil(window, showsSaveFailure, 30000);
    QVERIFY(failing.save(artefactDir + QStringLiteral("/endtoend-save-failing.png")));
    QVERIFY2(showsSaveFailure(failing), "no bar told of the failed save");
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value(QStringLiteral("main/tab_count")),
             QVariant(QStringLiteral("1")));

    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    keys({QStringLiteral("alt+r")});
    QTRY_COMPARE_WITH_TIMEOUT(
            QSettings(iniPath, QSettings::IniFormat).value(QStringLiteral("main/tab_count")),
            QVariant(QStringLiteral("2")), 20000);
    const auto mended = [](const QImage &picture) {
        return !showsSaveFailure(picture);
    };
    QVERIFY2(mended(grabWindowUntil(window, mended, 20000)), "the bar stayed");
    closeAndWait(tavrin, window);
}

// A second start while a change waits to be saved: the running window comes forward, no other
// opens, and the change is saved all the same.
void TestEndToEnd::secondStartWhileASaveWaits()
{
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    writeProfiles(home.path(), 2);
    QProcess first;
    const QString window = start(first, home.path(), workDir.path());
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    keys({QStringLiteral("ctrl+t")});
    QProcess second;
    startAgain(second, home.path(), workDir.path());
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(visibleWindows(), QStringList {window});
    const QString iniPath = home.filePath(QStringLiteral(".tavrin/tavrin.ini"));
    QTRY_COMPARE_WITH_TIMEOUT(
            QSettings(iniPath, QSettings::IniFormat).value(QStringLiteral("main/tab_count")),
            QVariant(QStringLiteral("3")), 30000);
    QCOMPARE(first.state(), QProcess::Running);
    closeAndWait(first, window);
    QCOMPARE(QSettings(iniPath, QSettings::IniFormat).value(QStringLiteral("main/tab_count")),
             QVariant(QStringLiteral("3")));
}

// A signal ignored when the program was started (nohup, a background job of a shell) leaves it
// running; the window still ends it with its profiles saved.
void TestEndToEnd::ignoredAtStart_data()
{
    QTest::addColumn<QStringList>("wrapper");
    QTest::addColumn<int>("number");
    QTest::newRow("SIGHUP under nohup")
            << QStringList {QStandardPaths::findExecutable(QStringLiteral("nohup"))} << int(SIGHUP);
    QTest::newRow("SIGINT ignored by the shell")
            << QStringList {QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                            QStringLiteral("trap '' INT; exec \"$0\"")}
            << int(SIGINT);
}

void TestEndToEnd::ignoredAtStart()
{
    QFETCH(QStringList, wrapper);
    QFETCH(int, number);
    QTemporaryDir home;
    QTemporaryDir workDir;
    QVERIFY(home.isValid() && workDir.isValid());
    QProcess tavrin;
    const QString window = start(tavrin, home.path(), workDir.path(), wrapper);
    QVERIFY2(!window.isEmpty(), "no window of the program appeared");
    addTwoProfiles(window);
    QCOMPARE(::kill(pid_t(tavrin.processId()), number), 0);
    QVERIFY2(!tavrin.waitForFinished(1500), "the ignored signal ended the program");
    run(wmctrl, {QStringLiteral("-i"), QStringLiteral("-c"), window});
    endsSavingThreeProfiles(tavrin, home.path(), "the program did not end on the close request");
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
