#include "anniversary.h"
#include "calendarexport.h"
#include "calendartext.h"
#include "mainwindow.h"
#include "profileid.h"
#include "profilestore.h"
#include "testhelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The profiles as an iCalendar file: its text values and lines as the format has them, and the
// whole file read by a calendar program's parser, through which every profile's anniversaries
// fall on the days the countdown counts to, as the window and the command line write it.
class TestCalendar : public QObject
{
    Q_OBJECT

private slots:
    void escaped_data();
    void escaped();
    void folded_data();
    void folded();
    void anniversariesOverACentury();
    void commandLineKeepsTheIdentifiers();

private:
    QTemporaryDir dir;
};

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QDate from(2026, 1, 1);
const QDate to(2126, 1, 1);

// Awkward titles and the days around the ends of the year, 29 February (one of them still to
// come, with a century year that is no leap year among its anniversaries) and the first and the
// last day a profile can hold.
QList<Profile> awkwardProfiles()
{
    return {
            {QStringLiteral("Ana, Bob; and C:\\Users\\ana"), QDate(1980, 3, 15), QDate()},
            {QStringLiteral("Leap\r\nday\nof\rthe\u2028year"), QDate(2000, 2, 29), QDate()},
            {QStringLiteral("Control \x01\x1b[2J\x7f\u009b end\ttab"), QDate(1999, 12, 31),
             QDate()},
            {QStringLiteral("Cumpleaños de María José 🎂 ").repeated(6), QDate(1990, 1, 1), QDate()},
            {QStringLiteral("Still to come"), QDate(2096, 2, 29), QDate()},
            {QStringLiteral("First"), ProfileStore::firstDate(), QDate()},
            {QStringLiteral("Last"), ProfileStore::lastDate(), QDate()},
            {QString(), QDate(2011, 6, 4), QDate()},
    };
}

// A title as a calendar shows it: control characters replaced, every line break one.
QString shown(QString title)
{
    title.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : title) {
        if (c == u'\r' || c == QChar(0x2028)) {
            c = u'\n';
        } else if (c != u'\n' && c != u'\t' && c.category() == QChar::Other_Control) {
            c = QChar::ReplacementCharacter;
        }
    }
    return title;
}

// What the parser must find: each profile's event with the days of its anniversaries in the
// years looked at, each where the countdown of that year's first day (or of the initial date,
// in the year it lies in) puts it.
QByteArray expectedEvents(const QList<Profile> &profiles)
{
    QJsonObject events;
    for (const Profile &profile : profiles) {
        QJsonArray dates;
        for (int year = from.year(); year < to.year(); ++year) {
            const Anniversary anniversary = Anniversary::next(
                    profile.initialDate, qMax(QDate(year, 1, 1), profile.initialDate));
            if (anniversary.isValid() && anniversary.day().year() == year) {
                dates.append(anniversary.day().toString(Qt::ISODate));
            }
        }
        events.insert(profile.id, QJsonObject {{QStringLiteral("summary"), shown(profile.title)},
                                               {QStringLiteral("description"),
                                                QStringLiteral("Initial date: ")
                                                        + us.toString(profile.initialDate,
                                                                      QStringLiteral("M/d/yyyy"))},
                                               {QStringLiteral("dates"), dates}});
    }
    return QJsonDocument(QJsonObject {{QStringLiteral("from"), from.toString(Qt::ISODate)},
                                      {QStringLiteral("to"), to.toString(Qt::ISODate)},
                                      {QStringLiteral("events"), events}})
            .toJson();
}

// The parser's verdict on the files; empty when it finds what is expected.
QString parserFinds(const QString &expectedFile, const QStringList &calendars)
{
    QProcess check;
    check.start(QStringLiteral(CHECK_CALENDAR), QStringList {expectedFile} + calendars);
    if (!check.waitForFinished(60000)) {
        return QStringLiteral("the parser did not finish");
    }
    const QString said = QString::fromUtf8(check.readAllStandardError());
    if (check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0) {
        return said.isEmpty() ? QStringLiteral("the parser failed") : said;
    }
    return QString();
}

} // namespace

void TestCalendar::escaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");

    QTest::newRow("the format's own characters")
            << QStringLiteral("a,b;c\\d:e\"f") << QStringLiteral("a\\,b\\;c\\\\d:e\"f");
    QTest::newRow("every line break one") << QStringLiteral("1\r\n2\n3\r4\u20285\u20296\n\n")
                                          << QStringLiteral("1\\n2\\n3\\n4\\n5\\n6\\n\\n");
    QTest::newRow("control characters, C0, DEL and C1")
            << QStringLiteral("\x01\x1b[2J\x7f\u009b\u0085x")
            << QStringLiteral("\uFFFD\uFFFD[2J\uFFFD\uFFFD\uFFFDx");
    QTest::newRow("a tab stays") << QStringLiteral("a\tb") << QStringLiteral("a\tb");
    QTest::newRow("a character beyond 16 bits stays, a lone half goes")
            << (QStringLiteral("🎂") + QChar(0xd83c) + QStringLiteral("a") + QChar(0xdf82))
            << QStringLiteral("🎂\uFFFDa\uFFFD");
    QTest::newRow("nothing") << QString() << QString();
}

void TestCalendar::escaped()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    QCOMPARE(CalendarText::escaped(text), value);
}

void TestCalendar::folded_data()
{
    QTest::addColumn<QByteArray>("line");
    // Where the folded line's pieces begin, in octets of the line.
    QTest::addColumn<QList<int>>("pieces");

    QTest::newRow("75 octets, whole") << QByteArray(75, 'a') << QList<int> {0};
    QTest::newRow("76 octets, the last on a line of its own")
            << QByteArray(76, 'a') << QList<int> {0, 75};
    QTest::newRow("pieces of 74 after the first, each below its space")
            << QByteArray(75 + 74 + 1, 'a') << QList<int> {0, 75, 149};
    QTest::newRow("a two-byte character across the 75th octet goes whole to the next line")
            << QByteArray(74, 'a') + "ñb" << QList<int> {0, 74};
    QTest::newRow("a four-byte character across it")
            << QByteArray(73, 'a') + "🎂" << QList<int> {0, 73};
    QTest::newRow("a three-byte character that ends at it")
            << QByteArray(72, 'a') + "€b" << QList<int> {0, 75};
    QTest::newRow("nothing") << QByteArray() << QList<int> {0};
}

void TestCalendar::folded()
{
    QFETCH(QByteArray, line);
    QFETCH(QList<int>, pieces);

    const QByteArray text = CalendarText::folded(line);
    QVERIFY(text.endsWith("\r\n"));
    const QList<QByteArray> lines = text.chopped(2).split('\n');
    QList<int> starts;
    int at = 0;
    QByteArray unfolded;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray piece = lines.at(i);
        if (i + 1 < lines.size()) {
            QVERIFY(piece.endsWith('\r'));
            piece.chop(1);
        }
        QVERIFY2(piece.size() <= 75, piece.constData());
        if (i > 0) {
            QVERIFY(piece.startsWith(' '));
            piece.remove(0, 1);
        }
        starts.append(at);
        at += int(piece.size());
        unfolded += piece;
        // Each piece is UTF-8 of its own.
        QCOMPARE(QString::fromUtf8(piece).toUtf8(), piece);
    }
    QCOMPARE(unfolded, line);
    QCOMPARE(starts, pieces);
}

void TestCalendar::anniversariesOverACentury()
{
    QList<Profile> profiles = awkwardProfiles();
    for (Profile &profile : profiles) {
        profile.id = ProfileId::create();
    }
    const QString calendar = dir.filePath(QStringLiteral("century.ics"));
    writeFile(calendar,
              CalendarText::write(profiles, QDateTime(QDate(2026, 12, 19), QTime(6, 0)), us));
    const QString expected = dir.filePath(QStringLiteral("century.json"));
    writeFile(expected, expectedEvents(profiles));
    QCOMPARE(parserFinds(expected, {calendar}), QString());
}

// tavrin --calendar on a file of an older release gives each profile an identifier that stays
// the same from one run to the next, and after the window has saved the file, renamed profiles
// included: a calendar that imports each file updates its events instead of doubling them.
// The command line leaves the file as it was.
void TestCalendar::commandLineKeepsTheIdentifiers()
{
    const QList<Profile> profiles = awkwardProfiles();
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString settingsFile = home + QStringLiteral("/.tavrin/tavrin.ini");
    QVERIFY(QDir().mkpath(QFileInfo(settingsFile).absolutePath()));
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        ProfileStore::Contents contents;
        contents.profiles = profiles;
        ProfileStore(settings).save(contents);
        // An older release's file: no identifiers.
        for (int i = 0; i < profiles.size(); ++i) {
            settings.remove(QStringLiteral("tab_%1/id").arg(i));
        }
    }
    const QByteArray older = readFile(settingsFile);
    QVERIFY(!older.contains("id="));

    const auto exported = [&](const QString &name) {
        QProcess tavrin;
        QProcessEnvironment environment = programEnvironment(home);
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        tavrin.setProcessEnvironment(environment);
        tavrin.start(QStringLiteral(TAVRIN_EXECUTABLE), {QStringLiteral("--calendar")});
        const QString file = dir.filePath(name);
        if (tavrin.waitForFinished(20000) && tavrin.exitCode() == 0) {
            writeFile(file, tavrin.readAllStandardOutput());
        }
        return file;
    };
    const QString first = exported(QStringLiteral("first.ics"));
    const QString second = exported(QStringLiteral("second.ics"));
    QCOMPARE(readFile(settingsFile), older);

    QList<Profile> read;
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        read = ProfileStore(settings).load().profiles;
    }
    const QString expected = dir.filePath(QStringLiteral("older.json"));
    writeFile(expected, expectedEvents(read));
    QCOMPARE(parserFinds(expected, {first, second}), QString());

    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        MainWindow window(&settings);
        window.tabs->setTabTitle(0, QStringLiteral("Renamed"));
        read[0].title = QStringLiteral("Renamed");
    }
    QVERIFY(readFile(settingsFile).contains("id="));
    const QString saved = exported(QStringLiteral("saved.ics"));
    writeFile(expected, expectedEvents(read));
    QCOMPARE(parserFinds(expected, {saved}), QString());
}

QTEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
