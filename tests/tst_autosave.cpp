#include "autosave.h"
#include "mainwindow.h"
#include "messagebar.h"
#include "retrysavedialog.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// Saving as you go, headless: what a change writes and when, what writes nothing, the bar of a
// save that failed, and the answers to the question at close.
class TestAutoSave : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void savedAfterTheDelay_data();
    void savedAfterTheDelay();
    void nothingToWrite_data();
    void nothingToWrite();
    void failedSaveShowsTheBar_data();
    void failedSaveShowsTheBar();
    void fullDisk();
    void closeAnswered_data();
    void closeAnswered();

private:
    // A settings file as a window closed with three profiles left it, and with a fourth closed
    // during its run when withClosedTab.
    void writeClosedRun(bool withClosedTab = false);
    static AutoSave *autoSave(const MainWindow &window);
    static MessageBar *bar(const MainWindow &window);
    // Shows the window and lets the save that its first place and size may call for pass.
    static void showSettled(MainWindow &window);
    // A window on the file that saves after a short delay: what is saved, not when, is tested.
    static void hurry(const MainWindow &window);
    // Shows the window, hurried.
    static void showHurried(MainWindow &window);

    // A home of each test's own, as the program has it.
    std::unique_ptr<QTemporaryDir> home;
    QString fileName;
};

void TestAutoSave::init()
{
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
    fileName = home->filePath(QStringLiteral(".tavrin/tavrin.ini"));
}

void TestAutoSave::writeClosedRun(bool withClosedTab)
{
    writeProfiles(fileName, withClosedTab ? 4 : 3);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (withClosedTab) {
        emit window.tabs->tabCloseRequested(3);
        QCOMPARE(window.tabs->count(), 3);
    }
    QVERIFY(window.close());
    QCOMPARE(window.closingSave(), MainWindow::ClosingSave::Written);
}

AutoSave *TestAutoSave::autoSave(const MainWindow &window)
{
    return window.findChild<AutoSave *>();
}

MessageBar *TestAutoSave::bar(const MainWindow &window)
{
    return window.findChild<MessageBar *>();
}

void TestAutoSave::hurry(const MainWindow &window)
{
    autoSave(window)->setDelay(100);
}

void TestAutoSave::showHurried(MainWindow &window)
{
    hurry(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void TestAutoSave::showSettled(MainWindow &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(!autoSave(window)->isPending(), 20000);
}

// Each change to what the file keeps is written once the delay has passed, and not before.
void TestAutoSave::savedAfterTheDelay_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("delay");
    QTest::newRow("tab added, at the program's own delay")
            << "add"
            << "main/tab_count" << QVariant(4) << int(AutoSave::Delay);
    QTest::newRow("tab added") << "add"
                               << "main/tab_count" << QVariant(4) << 0;
    QTest::newRow("tab after the current one closed") << "close"
                                                      << "main/tab_count" << QVariant(2) << 0;
    QTest::newRow("tab moved") << "move"
                               << "tab_2/name" << QVariant(QStringLiteral("Profile 0")) << 0;
    QTest::newRow("tab made current") << "current"
                                      << "main/current_tab" << QVariant(2) << 0;
    QTest::newRow("title edited in place")
            << "rename"
            << "tab_0/name" << QVariant(QStringLiteral("Renamed")) << 0;
    QTest::newRow("initial date") << "date"
                                  << "tab_1/initial_date" << QVariant(QDate(1999, 9, 9)) << 0;
    QTest::newRow("window moved") << "position"
                                  << "main/position" << QVariant(QPoint(60, 70)) << 0;
    QTest::newRow("window resized") << "size"
                                    << "main/size" << QVariant(QSize(600, 500)) << 0;
    QTest::newRow("window maximized") << "maximize"
                                      << "main/maximized" << QVariant(true) << 0;
}

void TestAutoSave::savedAfterTheDelay()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(int, delay);
    writeClosedRun();
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    hurry(window);
    showSettled(window);
    if (delay != 0) {
        autoSave(window)->setDelay(delay);
    }
    const QByteArray before = readFile(fileName);

    QElapsedTimer sinceChange;
    sinceChange.start();
    if (change == QLatin1String("add")) {
        addTabs(window, 1);
    } else if (change == QLatin1String("close")) {
        emit window.tabs->tabCloseRequested(2);
    } else if (change == QLatin1String("move")) {
        window.tabs->tabBar()->moveTab(0, 2);
    } else if (change == QLatin1String("current")) {
        window.tabs->setCurrentIndex(2);
    } else if (change == QLatin1String("rename")) {
        QTest::keyClick(window.tabs->tabBar(), Qt::Key_F2);
        auto *editor = window.tabs->findChild<QLineEdit *>();
        QVERIFY(editor && editor->isVisible());
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Renamed"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(window.tabs->tabTitle(0), QStringLiteral("Renamed"));
    } else if (change == QLatin1String("date")) {
        page(window, 1)->initial_date_edit->setDate(QDate(1999, 9, 9));
    } else if (change == QLatin1String("position")) {
        window.move(60, 70);
    } else if (change == QLatin1String("size")) {
        window.resize(600, 500);
    } else {
        window.showMaximized();
    }
    QCoreApplication::processEvents();
    // Coarse timers may fire up to a twentieth early.
    const qint64 earliest = autoSave(window)->delay() * 9 / 10;
    // A busy machine can take longer than the short delay for the change itself: the file is
    // only known to be unwritten while the delay cannot have passed yet.
    const QByteArray atOnce = readFile(fileName);
    if (sinceChange.elapsed() < earliest) {
        QCOMPARE(atOnce, before);
    }
    QTRY_VERIFY_WITH_TIMEOUT(readFile(fileName) != before, 20000);
    QVERIFY2(sinceChange.elapsed() >= earliest,
             qPrintable(
                     QStringLiteral("written %1 ms after the change").arg(sinceChange.elapsed())));

    QSettings saved(fileName, QSettings::IniFormat);
    QVariant stored = saved.value(key);
    QVERIFY(stored.convert(value.metaType()));
    QCOMPARE(stored, value);
    QCOMPARE(QDir(QFileInfo(fileName).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             {QStringLiteral("tavrin.ini")});
}

// A window left alone, a change undone before the delay passed, and what a later start does not
// read (the end date) leave the file as it was.
void TestAutoSave::nothingToWrite_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("left alone") << QString();
    QTest::newRow("left alone, with a closed profile kept") << "closed kept";
    QTest::newRow("date changed and changed back") << "date and back";
    QTest::newRow("tab moved and moved back") << "move and back";
    QTest::newRow("end date changed") << "end date";
}

void TestAutoSave::nothingToWrite()
{
    QFETCH(QString, change);
    writeClosedRun(change == QLatin1String("closed kept"));
    const QByteArray before = readFile(fileName);
    const QDateTime modified = QFileInfo(fileName).lastModified();
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    hurry(window);
    showSettled(window);
    TavrinWidget *first = page(window, 0);
    if (change == QLatin1String("date and back")) {
        const QDate date = first->initialDate();
        first->initial_date_edit->setDate(QDate(1999, 9, 9));
        first->initial_date_edit->setDate(date);
    } else if (change == QLatin1String("move and back")) {
        window.tabs->tabBar()->moveTab(0, 2);
        window.tabs->tabBar()->moveTab(2, 0);
    } else if (change == QLatin1String("end date")) {
        first->end_date_edit->setDate(QDate(2030, 1, 1));
    }
    if (change == QLatin1String("date and back") || change == QLatin1String("move and back")) {
        QVERIFY(autoSave(window)->isPending());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!autoSave(window)->isPending(), 20000);
    QCoreApplication::processEvents();
    QCOMPARE(readFile(fileName), before);
    QCOMPARE(QFileInfo(fileName).lastModified(), modified);
}

// A save that fails shows a bar above the tabs that names the file and the reason; once the
// cause is mended, Retry or the next change writes the file and the bar goes.
void TestAutoSave::failedSaveShowsTheBar_data()
{
    QTest::addColumn<bool>("retry");
    QTest::newRow("Retry") << true;
    QTest::newRow("the next change") << false;
}

void TestAutoSave::failedSaveShowsTheBar()
{
    QFETCH(bool, retry);
    const QString folder = QFileInfo(fileName).absolutePath();
    writeFile(folder, "in the way\n");
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showHurried(window);
    // Nothing restored, so the new profile is a change.
    QTRY_VERIFY_WITH_TIMEOUT(bar(window) && bar(window)->isVisible(), 20000);
    MessageBar *shown = bar(window);
    QCOMPARE(shown->text(),
             QStringLiteral("The profiles could not be saved to %1: “.tavrin” is a file, not a "
                            "folder.")
                     .arg(QDir::toNativeSeparators(fileName)));
    QVERIFY(shown->geometry().bottom() < window.tabs->geometry().top());
    QVERIFY(shown->geometry().top() > window.title_label->geometry().bottom());

    // Still in the way: the next change tries again and fails again.
    addTabs(window, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!autoSave(window)->isPending(), 20000);
    QVERIFY(shown->isVisible());

    QVERIFY(QFile::remove(folder));
    if (retry) {
        QTest::mouseClick(shown->button(), Qt::LeftButton);
        QVERIFY(shown->isHidden());
    } else {
        addTabs(window, 1);
        QTRY_VERIFY_WITH_TIMEOUT(shown->isHidden(), 20000);
    }
    QSettings saved(fileName, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), retry ? 2 : 3);
}

// A disk that fills up during the run: the file of the last save stays whole, nothing is left
// beside it, the bar says why; once there is room again, the next change is written.
void TestAutoSave::fullDisk()
{
    const QString home = this->home->path();
    if (const QString notMounted = mountSmallDisk(home); !notMounted.isEmpty()) {
        QSKIP(qPrintable(notMounted));
    }
    const auto unmount = qScopeGuard([&home] { unmountSmallDisk(home); });
    writeClosedRun();
    const QByteArray before = readFile(fileName);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    hurry(window);
    showSettled(window);
    const QString filler = home + QStringLiteral("/filler");
    fillDisk(filler);

    addTabs(window, 1);
    QTRY_VERIFY_WITH_TIMEOUT(bar(window) && bar(window)->isVisible(), 20000);
    QCOMPARE(bar(window)->text(),
             QStringLiteral("The profiles could not be saved to %1: the disk is full.")
                     .arg(fileName));
    QCOMPARE(readFile(fileName), before);
    QCOMPARE(QDir(QFileInfo(fileName).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             {QStringLiteral("tavrin.ini")});

    QVERIFY(QFile::remove(filler));
    addTabs(window, 1);
    QTRY_VERIFY_WITH_TIMEOUT(bar(window)->isHidden(), 20000);
    QSettings saved(fileName, QSettings::IniFormat);
    QCOMPARE(saved.value(QStringLiteral("main/tab_count")).toInt(), 5);
}

// The question at close when the file cannot be written. Cancel, whether by Escape or by the
// dialog's close button, keeps the window open and the run going, the bar telling why;
// Close Without Saving closes it unsaved; Retry once the cause is mended writes the file.
void TestAutoSave::closeAnswered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Escape") << "escape" << false;
    QTest::newRow("the dialog's close button") << "close button" << false;
    QTest::newRow("Close Without Saving") << "close without saving" << true;
    QTest::newRow("Retry once mended") << "retry" << true;
}

void TestAutoSave::closeAnswered()
{
    QFETCH(QString, answer);
    QFETCH(bool, closed);
    const QString folder = QFileInfo(fileName).absolutePath();
    writeFile(folder, "in the way\n");
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    showHurried(window);

    bool asked = false;
    QTimer answering;
    connect(&answering, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<RetrySaveDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            return;
        }
        answering.stop();
        asked = true;
        QCOMPARE(dialog->defaultButton()->text(), QStringLiteral("&Retry"));
        if (answer == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (answer == QLatin1String("close button")) {
            dialog->close();
        } else if (answer == QLatin1String("close without saving")) {
            for (QAbstractButton *button : dialog->buttons()) {
                if (button->text() == QLatin1String("Close &Without Saving")) {
                    button->click();
                }
            }
        } else {
            QVERIFY(QFile::remove(folder));
            QTest::keyClick(dialog, Qt::Key_Return);
        }
    });
    answering.start(10);
    QCOMPARE(window.close(), closed);
    QVERIFY(asked);
    QCOMPARE(window.isVisible(), !closed);
    if (!closed) {
        QCOMPARE(window.closingSave(), MainWindow::ClosingSave::NotMade);
        QVERIFY(bar(window) && bar(window)->isVisible());
        // The run goes on: a change is still saved as the user goes (at the program's own
        // delay, which a slow click cannot outlast).
        autoSave(window)->setDelay(AutoSave::Delay);
        addTabs(window, 1);
        QVERIFY(autoSave(window)->isPending());
        return;
    }
    const bool written = answer == QLatin1String("retry");
    QCOMPARE(window.closingSave(),
             written ? MainWindow::ClosingSave::Written : MainWindow::ClosingSave::Discarded);
    QCOMPARE(QFileInfo::exists(fileName), written);
}

QTEST_MAIN(TestAutoSave)
#include "tst_autosave.moc"
