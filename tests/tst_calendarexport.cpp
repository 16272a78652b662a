#include "calendarexport.h"
#include "mainwindow.h"
#include "profilestore.h"
#include "testhelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>

// "Export to Calendar…" as the window runs it: the file asked for with a dialog and written in
// one step, or left as it was with a message that names the file and the reason.
class TestCalendarExport : public QObject
{
    Q_OBJECT

private slots:
    void failures_data();
    void failures();
    void throughTheDialog();
    void windowExportsItsProfiles();

private:
    QTemporaryDir dir;
};

namespace {

const QList<Profile> profiles = {
        {QStringLiteral("Ana"), QDate(1980, 3, 15), QDate(),
         QStringLiteral("0b6f3a52-3c4e-4d5f-9a0b-1c2d3e4f5a6b")},
        {QStringLiteral("Leap day"), QDate(2000, 2, 29), QDate(),
         QStringLiteral("7e1d2c3b-4a59-4687-b5a4-c3d2e1f0a9b8")},
};

// Takes from this thread the override of file permissions that root has, while it lives, so
// that a folder without write permission is one for root too.
class PermissionsBind
{
public:
    PermissionsBind()
    {
        if (syscall(SYS_capget, &header, saved) != 0) {
            return;
        }
        __user_cap_data_struct bound[2] = {saved[0], saved[1]};
        bound[0].effective
                &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed = syscall(SYS_capset, &header, bound) == 0;
    }
    ~PermissionsBind()
    {
        if (changed) {
            syscall(SYS_capset, &header, saved);
        }
    }

private:
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    bool changed = false;
};

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Types the file's whole path into the dialog, as a user may, and accepts it.
void choose(QFileDialog *dialog, const QString &fileName)
{
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(name);
    name->setText(fileName);
    static_cast<QDialog *>(dialog)->accept();
}

// Answers each modal dialog that the call opens with the function given, until the call
// returns.
bool answeringDialogs(const std::function<bool()> &call,
                      const std::function<void(QWidget *)> &answer)
{
    QTimer timer;
    QWidget *answered = nullptr;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (dialog && dialog != answered && dialog->isVisible()) {
            answered = dialog;
            // From a timer of its own: an answer that opens the next dialog runs its event
            // loop, and this timer does not fire again until its own slot returns.
            QTimer::singleShot(0, dialog, [&answer, dialog] { answer(dialog); });
        }
    });
    timer.start(10);
    return call();
}

} // namespace

// What stands in the way, and the reason the message gives.
void TestCalendarExport::failures_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a folder that cannot be written")
            << QStringLiteral("read-only") << QStringLiteral("read-only/Tavrin.ics")
            << QStringLiteral("permission denied");
    QTest::newRow("a file in the folder's place")
            << QStringLiteral("file") << QStringLiteral("file/in-the-way/Tavrin.ics")
            << QStringLiteral("“in-the-way” is a file, not a folder");
    QTest::newRow("a folder in the file's place")
            << QStringLiteral("folder") << QStringLiteral("folder/Tavrin.ics")
            << QStringLiteral("it is a folder, not a file");
}

void TestCalendarExport::failures()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);
    QFETCH(QString, reason);

    const QString place = dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(place + QLatin1Char('/') + folder));
    const QString fileName = place + QLatin1Char('/') + file;
    if (file.startsWith(QLatin1String("file/"))) {
        writeFile(place + QStringLiteral("/file/in-the-way"), "kept");
    }
    if (file.startsWith(QLatin1String("folder/"))) {
        QVERIFY(QDir().mkpath(fileName));
    }
    const QString folderPath = place + QLatin1Char('/') + folder;
    if (folder == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(folderPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    const QStringList before = entries(folderPath);

    QString message;
    {
        const PermissionsBind bind;
        message = CalendarExport::write(fileName, profiles);
    }
    QFile::setPermissions(folderPath,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(message, QStringLiteral("The calendar could not be written to %1: %2.")
                              .arg(QDir::toNativeSeparators(fileName), reason));
    QCOMPARE(entries(folderPath), before);
}

// The dialog's file is written whole, and written again over itself, after the dialog's own
// question; a failure shows its message over the window and writes nothing.
void TestCalendarExport::throughTheDialog()
{
    QWidget window;
    window.show();
    const QString fileName = dir.filePath(QStringLiteral("dialog/calendar.ics"));
    QVERIFY(QDir().mkpath(QFileInfo(fileName).absolutePath()));
    QStringList seen;
    const auto answer = [&](QWidget *dialog) {
        if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
            seen.append(QStringLiteral("file dialog"));
            choose(files, fileName);
        } else if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            seen.append(box->text());
            box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes
                                                                  : QMessageBox::Ok)
                    ->click();
        }
    };
    const auto run = [&] {
        return CalendarExport::run(profiles, &window);
    };

    QVERIFY(answeringDialogs(run, answer));
    QCOMPARE(seen, QStringList {QStringLiteral("file dialog")});
    const QByteArray first = readFile(fileName);
    QVERIFY(first.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(first.endsWith("END:VCALENDAR\r\n"));
    for (const Profile &profile : profiles) {
        QVERIFY(first.contains("UID:" + profile.id.toLatin1() + "\r\n"));
    }

    seen.clear();
    writeFile(fileName, "an older export");
    QVERIFY(answeringDialogs(run, answer));
    QCOMPARE(seen.size(), 2);
    QCOMPARE(readFile(fileName).left(17), QByteArray("BEGIN:VCALENDAR\r\n"));

    seen.clear();
    QVERIFY(QFile::remove(fileName));
    const QString folder = QFileInfo(fileName).absolutePath();
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    bool written = true;
    {
        const PermissionsBind bind;
        written = answeringDialogs(run, answer);
    }
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(seen,
             QStringList({QStringLiteral("file dialog"),
                          QStringLiteral("The calendar could not be written to %1: permission "
                                         "denied.")
                                  .arg(QDir::toNativeSeparators(fileName))}));
    QCOMPARE(entries(folder), QStringList());
}

// The window exports its tabs as they are, each under the identifier it then saves.
void TestCalendarExport::windowExportsItsProfiles()
{
    const QString settingsFile = dir.filePath(QStringLiteral("window.ini"));
    const QString fileName = dir.filePath(QStringLiteral("window.ics"));
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        MainWindow window(&settings);
        addTabs(window, 1);
        window.tabs->setTabTitle(1, QStringLiteral("Added, not yet saved"));
        const auto answer = [&](QWidget *dialog) {
            if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                choose(files, fileName);
            }
        };
        answeringDialogs(
                [&] {
                    window.exportCalendar();
                    return true;
                },
                answer);
    }
    const QByteArray calendar = readFile(fileName);
    QVERIFY(calendar.contains("SUMMARY:Added\\, not yet saved\r\n"));
    QSettings settings(settingsFile, QSettings::IniFormat);
    const QList<Profile> saved = ProfileStore(settings).load().profiles;
    QCOMPARE(saved.size(), 2);
    for (const Profile &profile : saved) {
        QVERIFY2(calendar.contains("UID:" + profile.id.toLatin1() + "\r\n"),
                 qPrintable(profile.id));
    }
}

QTEST_MAIN(TestCalendarExport)
#include "tst_calendarexport.moc"
