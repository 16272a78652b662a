/*
 * Feeds broken INI files to a profile store and a main window and compares what comes back.
 * initTestCase writes one good file through QSettings and keeps its bytes and values in members,
 * from which the later tests copy. Each row of damagedFile_data pairs file content with the
 * expected result; damagedFile passes it through loadTwice, and windowRestoresTheStoredProfiles
 * opens a window on it. mutatedFile makes random copies and, with no expected values, checks only
 * the round trip and the profile limit. loadTwice records failures without ending its caller, so
 * callers must ask for them.
 */
#include "mainwindow.h"
#include "profilestore.h"
#include "tavrinwidget.h"
#include "testhelpers.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Settings files damaged by hand, by a crash or by a broken disk, each read by the profile
// store: it must read every profile it can, and a save followed by a load must give back
// exactly what the first load read. A main window on the same files restores just those.

namespace {

// Reduces the profiles to one list in their stored order, so that QCOMPARE can name the first
// index at which two loads differ.
QStringList titlesOf(const ProfileStore::Contents &contents)
{
    QStringList titles;
    for (const Profile &profile : contents.profiles) {
        titles.append(profile.title);
    }
    return titles;
}

QList<QDate> initialDatesOf(const ProfileStore::Contents &contents)
{
    QList<QDate> dates;
    for (const Profile &profile : contents.profiles) {
        dates.append(profile.initialDate);
    }
    return dates;
}

// The date the rows expect for a profile whose initial date is missing or cannot be read, and for
// the window's "New profile" tab.
const QDate unset(1970, 1, 1);

} // namespace

class TestDamagedSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedFile_data();
    void damagedFile();
    // QTest looks up a data function by the name of its test, so this forwards to the shared
    // table. The window test fetches only content, titles and initialDates and leaves the other
    // two columns alone.
    void windowRestoresTheStoredProfiles_data() { damagedFile_data(); }
    void windowRestoresTheStoredProfiles();
    void mutatedFile();

private:
    // Loads the file, then saves it over itself and loads it again; returns what the first
    // load read, after checking that the second reads the same.
    ProfileStore::Contents loadTwice(const QString &fileName);

    // Holds the files of the whole run, including the renamed copies that loadTwice leaves behind;
    // the directory goes when the test object does.
    QTemporaryDir dir;
    // Bytes of the good file with LF line ends. QTest runs initTestCase before it calls a data
    // function, so the rows can rely on this being filled; they edit copies and leave it as it is.
    QByteArray valid;
    QStringList validTitles;
    QList<QDate> validDates;
};

void TestDamagedSettings::initTestCase()
{
    QVERIFY(dir.isValid());
    // The third title needs quoting and escaping in an INI file: it has quotes, an equals sign,
    // brackets, a semicolon, a backslash, a comma and characters outside ASCII.
    validTitles = {QStringLiteral("Birth"), QStringLiteral("Wedding"),
                   QStringLiteral("Café \"quoted\" = [x]; a\\b, ☕")};
    validDates = {QDate(1985, 5, 12), QDate(2010, 6, 19), QDate(1999, 12, 31)};
    // The valid file is written by QSettings as the program writes it, so the damage starts
    // from the real encoding of every value. Its layout is made the same on every platform, so
    // that each cut below leaves the same keys: the keys are set in alphabetical order, the order
    // in which QSettings writes them on Unix (on Windows it keeps the order they were set in),
    // and the lines end in LF (on Windows it writes CRLF; a row below adds those back).
    const QString fileName = dir.filePath(QStringLiteral("valid.ini"));
    {
        // The settings object lives in a block of its own because its destructor writes pending
        // changes to disk, and readFile below must find them there.
        QSettings settings(fileName, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("main"));
        settings.setValue(QStringLiteral("position"), QPoint(40, 30));
        // Differs from tab_count on purpose: a store that took one key for the other would return
        // 3 where the rows expect 7, or read seven profiles instead of three.
        settings.setValue(QStringLiteral("profile_count"), 7);
        settings.setValue(QStringLiteral("size"), QSize(500, 420));
        settings.setValue(QStringLiteral("tab_count"), 3);
        settings.endGroup();
        for (int i = 0; i < 3; ++i) {
            settings.beginGroup(QStringLiteral("tab_%1").arg(i));
            // A day in the past that no row expects back. The window test requires today's date in
            // the end editor, which shows that this stored value is not what the page displays.
            settings.setValue(QStringLiteral("end_date"), QDate(2020, 1, 1));
            settings.setValue(QStringLiteral("initial_date"), validDates.at(i));
            settings.setValue(QStringLiteral("name"), validTitles.at(i));
            settings.endGroup();
        }
    }
    valid = readFile(fileName).replace("\r\n", "\n");
    // Guards the searches in the rows: replacedIn and the truncating rows look for this header and
    // use the position found without checking it.
    QVERIFY(valid.contains("[tab_2]"));
}

// Moves the file from fileName to a read name and then to a written name, so nothing is left under
// fileName and a caller has to write it again before the next call. The first result is returned
// even when a check has failed.
ProfileStore::Contents TestDamagedSettings::loadTwice(const QString &fileName)
{
    // Each read under a name of its own: the toolkit hands a settings object on a file what the
    // one before it held there, which would give back the values saved without reading them.
    static int serial = 0;
    // The counter is static, so no name comes back during the run. With serial at 1, damaged.ini
    // becomes damaged.ini.read-1 and then damaged.ini.written-1.
    ++serial;
    const QString readName = fileName + QStringLiteral(".read-%1").arg(serial);
    const QString writtenName = fileName + QStringLiteral(".written-%1").arg(serial);
    // QVERIFY and QCOMPARE leave the enclosing function with a plain return, which does not
    // compile where a value must be returned. Inside a lambda they end only the lambda: the
    // failure is recorded and loadTwice carries on.
    [&] {
        QVERIFY(QFile::rename(fileName, readName));
    }();
    ProfileStore::Contents first;
    {
        // This block ends the settings object before the file is renamed, so that no later write
        // from its destructor can recreate the old name.
        QSettings settings(readName, QSettings::IniFormat);
        ProfileStore store(settings);
        first = store.load();
        // Saves into the settings that were just read, not into an empty file. Whatever the damage
        // left there is still around unless the save replaces it, and the second load has to cope
        // with it.
        store.save(first);
        // An empty message counts as success; any other text is printed with the failure.
        const QString message = store.writeOut();
        [&] {
            QVERIFY2(message.isEmpty(), qPrintable(message));
        }();
    }
    [&] {
        QVERIFY(QFile::rename(readName, writtenName));
    }();
    QSettings settings(writtenName, QSettings::IniFormat);
    const ProfileStore::Contents second = ProfileStore(settings).load();
    [&] {
        // Compares part by part first, because a failed QCOMPARE prints both values while the
        // comparison of whole contents at the end can only say that they differ. That last check
        // covers whatever else Contents holds.
        QCOMPARE(titlesOf(second), titlesOf(first));
        QCOMPARE(initialDatesOf(second), initialDatesOf(first));
        QCOMPARE(second.placement.position, first.placement.position);
        QCOMPARE(second.placement.size, first.placement.size);
        QCOMPARE(second.profileCount, first.profileCount);
        QVERIFY(second == first);
    }();
    return first;
}

// The expected columns describe the first load. There is none for the position or the end dates,
// so rows that damage those check that the rest is unharmed, and loadTwice checks that the
// position stays the same over a save.
void TestDamagedSettings::damagedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<QDate>>("initialDates");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("profileCount");

    const QSize stored(500, 420);
    // What a size that is missing or does not convert reads as.
    const QSize noSize;
    // Empty lists stand for a store that reads no profile at all. damagedFile expects just that,
    // while the window test turns it into a single "New profile" tab.
    const QStringList fresh;
    const QList<QDate> freshDates;
    // Replaces the text from the first match of the key to the end of its line, so the new text
    // must be a whole line without its line break. For example, replaced("size", "size=big") turns
    // "size=@Size(500 420)" into "size=big" and keeps the LF. It suits the keys of main, the first
    // section.
    const auto replaced = [this](const char *from, const QByteArray &to) {
        QByteArray content = valid;
        const QByteArray key(from);
        const qsizetype at = content.indexOf(key);
        Q_ASSERT(at >= 0);
        const qsizetype end = content.indexOf('\n', at);
        return content.replace(at, end - at, to);
    };
    // The n-th occurrence of key, for the keys that every profile repeats.
    const auto replacedIn = [this](int tab, const char *from, const QByteArray &to) {
        QByteArray content = valid;
        // Starts the search for the key at the section's header, so that replacedIn(1,
        // "initial_date", ...) passes over the same key in tab_0. Both the section and the key
        // must exist in the good file.
        qsizetype at = content.indexOf(QByteArray("[tab_") + QByteArray::number(tab) + ']');
        at = content.indexOf(from, at);
        const qsizetype end = content.indexOf('\n', at);
        return content.replace(at, end - at, to);
    };

    QTest::newRow("the valid file") << valid << validTitles << validDates << stored << 7;
    QTest::newRow("empty file") << QByteArray() << fresh << freshDates << noSize << 0;

    QByteArray garbage(8192, Qt::Uninitialized);
    // The fixed seed gives the same 8192 bytes on every run. The loop overwrites each byte, so
    // none is left uninitialized.
    QRandomGenerator bytes(7);
    for (char &c : garbage) {
        c = char(bytes.bounded(256));
    }
    QTest::newRow("garbage bytes") << garbage << fresh << freshDates << noSize << 0;
    QTest::newRow("NUL bytes only") << QByteArray(4096, '\0') << fresh << freshDates << noSize << 0;
    // Puts two junk lines before each section that follows a line break. The first ends in a
    // backslash, which joins the next line to it when QSettings reads the file. The sections after
    // them must still be found.
    QTest::newRow("garbage lines between the sections")
            << QByteArray(valid).replace("\n[", "\n\x01\xff\xfe=\x7f\\\n\x80\x81\n[") << validTitles
            << validDates << stored << 7;

    // Looks from the last section's header on, since the key also occurs in the two profiles
    // before it.
    const qsizetype lastDate = valid.indexOf("initial_date", valid.indexOf("[tab_2]"));
    // The title comes after the dates.
    QTest::newRow("truncated inside the last initial date")
            << valid.left(lastDate + 20)
            << QStringList {validTitles.at(0), validTitles.at(1), QString()}
            << QList<QDate> {validDates.at(0), validDates.at(1), unset} << stored << 7;
    // Leaves "[ta" at the end. The count in main still promises three profiles, so the third is
    // read as an empty one instead of being dropped.
    QTest::newRow("truncated before the last profile")
            << valid.left(valid.indexOf("[tab_2]") + 3)
            << QStringList {validTitles.at(0), validTitles.at(1), QString()}
            << QList<QDate> {validDates.at(0), validDates.at(1), unset} << stored << 7;
    // Leaves "tab_" with no value, and no section after main. The keys written before it survive,
    // so size and profile count are still expected, but without a count no profile is read.
    QTest::newRow("truncated inside main, before tab_count")
            << valid.left(valid.indexOf("tab_count") + 4) << fresh << freshDates << stored << 7;
    // In the file the backslash of the title is doubled, and the cut falls between the two. The
    // lone backslash and the missing closing quote must not cost the text before them.
    QTest::newRow("truncated after a backslash")
            << valid.left(valid.indexOf("a\\\\b") + 2)
            << validTitles.mid(0, 2) + QStringList {QStringLiteral("Café \"quoted\" = [x]; a")}
            << validDates << stored << 7;

    // The length has to be given, as a plain literal would end at its first NUL: five bytes for
    // "name=" and seven for the value make 12. The expected title keeps both NULs.
    QTest::newRow("NUL bytes inside a title")
            << replacedIn(0, "name=", QByteArray("name=Bi\0r\0th", 12))
            << QStringList {QString::fromUtf16(u"Bi\0r\0th", 7), validTitles.at(1),
                            validTitles.at(2)}
            << validDates << stored << 7;
    // With no line break left, the whole file is one line that opens with a section header, and
    // none of the keys behind it is read.
    QTest::newRow("NUL bytes instead of the line breaks")
            << QByteArray(valid).replace('\n', '\0') << fresh << freshDates << noSize << 0;

    // However large the count, the start stays quick: the first profiles are read, as many as
    // the store takes, each missing one as an empty profile.
    QStringList capped = validTitles;
    QList<QDate> cappedDates = validDates;
    // Pads the three real profiles with empty ones up to the store's limit, the result expected of
    // any count above that limit.
    while (capped.size() < ProfileStore::MaxProfiles) {
        capped.append(QString());
        cappedDates.append(unset);
    }
    QTest::newRow("tab_count the highest int") << replaced("tab_count", "tab_count=2147483647")
                                               << capped << cappedDates << stored << 7;
    // The smallest count that gets capped. It must give the same lists as the highest int does.
    QTest::newRow("tab_count just above the limit") << replaced(
            "tab_count", "tab_count=" + QByteArray::number(ProfileStore::MaxProfiles + 1))
                                                    << capped << cappedDates << stored << 7;
    // From here to the row with a point, the count is not a usable number. The store then reads no
    // profile and does not guess from the sections present, while size and profile count come
    // through unharmed.
    QTest::newRow("tab_count negative")
            << replaced("tab_count", "tab_count=-1") << fresh << freshDates << stored << 7;
    QTest::newRow("tab_count the lowest int")
            << replaced("tab_count", "tab_count=-2147483648") << fresh << freshDates << stored << 7;
    QTest::newRow("tab_count beyond int") << replaced("tab_count", "tab_count=99999999999999999999")
                                          << fresh << freshDates << stored << 7;
    QTest::newRow("tab_count a word")
            << replaced("tab_count", "tab_count=three") << fresh << freshDates << stored << 7;
    // Neither rounded nor cut to 2: a count with a fraction is no count.
    QTest::newRow("tab_count a fraction")
            << replaced("tab_count", "tab_count=2.5") << fresh << freshDates << stored << 7;
    QTest::newRow("tab_count empty")
            << replaced("tab_count", "tab_count=") << fresh << freshDates << stored << 7;
    QTest::newRow("tab_count a point")
            << replaced("tab_count", "tab_count=@Point(3 3)") << fresh << freshDates << stored << 7;
    // The sections tab_3 and tab_4 do not exist, so two empty profiles follow the three real ones.
    QTest::newRow("tab_count larger than the profiles present")
            << replaced("tab_count", "tab_count=5")
            << validTitles + QStringList {QString(), QString()}
            << validDates + QList<QDate> {unset, unset} << stored << 7;

    QTest::newRow("position a word")
            << replaced("position", "position=north") << validTitles << validDates << stored << 7;
    QTest::newRow("position a size") << replaced("position", "position=@Size(40 30)") << validTitles
                                     << validDates << stored << 7;
    QTest::newRow("position one number") << replaced("position", "position=@Point(40)")
                                         << validTitles << validDates << stored << 7;
    QTest::newRow("size a word") << replaced("size", "size=big") << validTitles << validDates
                                 << noSize << 7;
    // The value is well formed but of another type. QSettings makes a point of it, and a point
    // does not convert to a size.
    QTest::newRow("size a point") << replaced("size", "size=@Point(500 420)") << validTitles
                                  << validDates << noSize << 7;
    QTest::newRow("size unterminated")
            << replaced("size", "size=@Size(500 ") << validTitles << validDates << noSize << 7;
    // The count becomes 0 although three profiles are read, so it is not derived from them.
    QTest::newRow("profile_count a word") << replaced("profile_count", "profile_count=many")
                                          << validTitles << validDates << stored << 0;
    QTest::newRow("profile_count a date")
            << replaced("profile_count", "profile_count=@Variant(\\0\\0\\0\\xe\\0%Sv)")
            << validTitles << validDates << stored << 0;
    // QSettings turns this text into a QSize, which has no string form, hence the empty title. The
    // row after it differs: 42 is plain text to QSettings and stays a title.
    QTest::newRow("name a size") << replacedIn(0, "name=", "name=@Size(1 2)")
                                 << QStringList {QString(), validTitles.at(1), validTitles.at(2)}
                                 << validDates << stored << 7;
    QTest::newRow("name a number")
            << replacedIn(0, "name=", "name=42")
            << QStringList {QStringLiteral("42"), validTitles.at(1), validTitles.at(2)}
            << validDates << stored << 7;
    // The value is decoded as a date, and a date does convert to a string, in ISO 8601 form. The
    // doubled backslashes are C++ escapes; the file has single ones.
    QTest::newRow("name a date") << replacedIn(0, "name=", "name=@Variant(\\0\\0\\0\\xe\\0%Sv)")
                                 << QStringList {QStringLiteral("1985-05-12"), validTitles.at(1),
                                                 validTitles.at(2)}
                                 << validDates << stored << 7;
    QTest::newRow("initial_date a word")
            << replacedIn(1, "initial_date", "initial_date=yesterday") << validTitles
            << QList<QDate> {validDates.at(0), unset, validDates.at(2)} << stored << 7;
    QTest::newRow("initial_date a point")
            << replacedIn(1, "initial_date", "initial_date=@Point(1 2)") << validTitles
            << QList<QDate> {validDates.at(0), unset, validDates.at(2)} << stored << 7;
    // Plain text in ISO 8601 form converts to a date, so a date typed into the file by hand works
    // without the encoding that QSettings uses.
    QTest::newRow("initial_date written by hand")
            << replacedIn(1, "initial_date", "initial_date=2001-09-08") << validTitles
            << QList<QDate> {validDates.at(0), QDate(2001, 9, 8), validDates.at(2)} << stored << 7;
    QTest::newRow("end_date a word") << replacedIn(1, "end_date", "end_date=tomorrow")
                                     << validTitles << validDates << stored << 7;

    // Has the right form but names no real day. It counts as unreadable and is not moved to a
    // neighbouring day.
    QTest::newRow("initial_date the 30th of February")
            << replacedIn(1, "initial_date", "initial_date=2021-02-30") << validTitles
            << QList<QDate> {validDates.at(0), unset, validDates.at(2)} << stored << 7;
    // A date that can be read but lies outside the editor's range is moved to the nearest end,
    // here 31 December 9999 and in the next row 14 September 1752. Only an unreadable one becomes
    // the unset date.
    QTest::newRow("initial_date after the editor's last day") << replacedIn(
            1, "initial_date",
            "initial_date=@Variant(\\0\\0\\0\\xe\\0\\x7f\\xff\\xff\\xff\\xff\\xff\\xff\\xff)")
                                                              << validTitles
                                                              << QList<QDate> {validDates.at(0),
                                                                               QDate(9999, 12, 31),
                                                                               validDates.at(2)}
                                                              << stored << 7;
    QTest::newRow("initial_date before the editor's first day")
            << replacedIn(1, "initial_date", "initial_date=1000-01-01") << validTitles
            << QList<QDate> {validDates.at(0), QDate(1752, 9, 14), validDates.at(2)} << stored << 7;
    QTest::newRow("initial_date of an unknown type")
            << replacedIn(1, "initial_date", "initial_date=@Variant(\\0\\0\\x3\\xe8\\0\\x1\\x2)")
            << validTitles << QList<QDate> {validDates.at(0), unset, validDates.at(2)} << stored
            << 7;
    // The same kind of value as in the row "name a date", but ending too early to hold a full
    // date.
    QTest::newRow("initial_date a cut variant")
            << replacedIn(1, "initial_date", "initial_date=@Variant(\\0\\0\\0\\xe\\0%)")
            << validTitles << QList<QDate> {validDates.at(0), unset, validDates.at(2)} << stored
            << 7;
    // The window test runs this row too, and there the window must still be shown and hold its
    // tabs.
    QTest::newRow("position far off every screen")
            << replaced("position", "position=@Point(-2147483648 -2147483648)") << validTitles
            << validDates << stored << 7;
    QTest::newRow("position at the end of int")
            << replaced("position", "position=@Point(2147483647 2147483647)") << validTitles
            << validDates << stored << 7;
    // A size that converts is returned as it stands, even if no window could have it: zero,
    // negative or huge. Only one that does not convert reads as noSize.
    QTest::newRow("size zero") << replaced("size", "size=@Size(0 0)") << validTitles << validDates
                               << QSize(0, 0) << 7;
    QTest::newRow("size negative") << replaced("size", "size=@Size(-500 -420)") << validTitles
                                   << validDates << QSize(-500, -420) << 7;
    QTest::newRow("size at the end of int")
            << replaced("size", "size=@Size(2147483647 2147483647)") << validTitles << validDates
            << QSize(2147483647, 2147483647) << 7;
    QTest::newRow("size negative in one direction")
            << replaced("size", "size=@Size(500 -420)") << validTitles << validDates
            << QSize(500, -420) << 7;

    // A title longer than a title may be is cut where a character the user sees ends.
    const int most = ProfileStore::MaxTitleLength;
    // Each of these letters takes two bytes in UTF-8, so the value is 200,000 bytes long in the
    // file. The limit counts QString units, not bytes, as left(most) shows.
    const QString longTitle = QString(100000, QChar(u'ж'));
    QTest::newRow("title of 100,000 characters")
            << replacedIn(2, "name=", "name=" + longTitle.toUtf8())
            << QStringList {validTitles.at(0), validTitles.at(1), longTitle.left(most)}
            << validDates << stored << 7;
    // U+1F382, a surrogate pair, straddling the limit.
    const QString cake = QString(most - 1, QLatin1Char('a')) + QString::fromUtf16(u"\U0001F382");
    // The pair takes up units most - 1 and most, counted from 0. A plain cut at most would keep
    // its first half alone, so the title has to end one unit earlier, after the last "a". The
    // added "b"s bring the total to 20,000.
    QTest::newRow("title of 20,000 characters, a surrogate pair at the limit")
            << replacedIn(2, "name=", "name=" + (cake + QString(20000 - most - 1, u'b')).toUtf8())
            << QStringList {validTitles.at(0), validTitles.at(1), cake.left(most - 1)} << validDates
            << stored << 7;
    // "e" with two combining accents, the limit after the first of them.
    const QString accents
            = QString(most - 2, QLatin1Char('a')) + QString::fromUtf16(u"e\u0301\u0302");
    // Here a cut at most would leave the "e" with one of its two accents, which is another
    // character to the user. The whole sequence goes, and the "a"s before it remain.
    QTest::newRow("title of 20,000 characters, a combining sequence at the limit")
            << replacedIn(2,
                          "name=", "name=" + (accents + QString(20000 - most - 1, u'b')).toUtf8())
            << QStringList {validTitles.at(0), validTitles.at(1), accents.left(most - 2)}
            << validDates << stored << 7;
    // The other side of the limit: a title of exactly this length must not lose anything.
    QTest::newRow("title exactly as long as a title may be")
            << replacedIn(2, "name=", "name=" + QString(most, QChar(u'ж')).toUtf8())
            << QStringList {validTitles.at(0), validTitles.at(1), QString(most, QChar(u'ж'))}
            << validDates << stored << 7;
    // QSettings splits an unquoted value at its commas and returns a list of strings. The title
    // must nevertheless come back as the line was typed, comma and blank included.
    QTest::newRow("title with an unquoted comma, as typed by hand")
            << replacedIn(0, "name=", "name=Anna, Bob")
            << QStringList {QStringLiteral("Anna, Bob"), validTitles.at(1), validTitles.at(2)}
            << validDates << stored << 7;
    // The first two bytes can never occur in UTF-8 and give one replacement character each. The
    // third opens a two-byte sequence that the line end cuts off, and no character is expected for
    // it.
    QTest::newRow("title not UTF-8") << replacedIn(0, "name=", "name=\xff\xfe\xc3")
                                     << QStringList {QString(2, QChar::ReplacementCharacter),
                                                     validTitles.at(1), validTitles.at(2)}
                                     << validDates << stored << 7;

    QTest::newRow("profile nested in main")
            << valid + "\n[main/tab_3]\nname=Nested\n\n[tab_1/tab_0]\nname=Deeper\n"
            << validTitles << validDates << stored << 7;
    // The count asks for a profile 3, and the only group of that name lies inside main. It must
    // not be taken for the missing one, so an empty profile is expected.
    QTest::newRow("profile nested, standing in for a missing one")
            << replaced("tab_count", "tab_count=4") + "\n[main/tab_3]\nname=Nested\n"
            << validTitles + QStringList {QString()} << validDates + QList<QDate> {unset} << stored
            << 7;
    // In sorted order the keys of the subgroup come before the profile's own end_date,
    // initial_date and name. The nested name must not become the title of profile 1.
    QTest::newRow("group nested in a profile, sorting before its keys")
            << valid + "\n[tab_1/a]\nname=Nested\n"
            << validTitles << validDates << stored << 7;
    // Both names would give 3 if the part after "tab_" were parsed as a number. Only the exact
    // name tab_3 counts, and it is absent.
    QTest::newRow("profile groups with a leading zero or blank")
            << replaced("tab_count", "tab_count=4")
                       + "\n[tab_03]\nname=Zero\n\n[tab_ 3]\nname=Blank\n"
            << validTitles + QStringList {QString()} << validDates + QList<QDate> {unset} << stored
            << 7;

    // The second tab_count, 2, decides, so the third profile is not read although its section is
    // there. The later name, Birth, beats First in the same way.
    QTest::newRow("duplicate keys, the last wins")
            << QByteArray(valid)
                       .replace("tab_count=3\n", "tab_count=1\ntab_count=2\n")
                       .replace("name=Birth\n", "name=First\nname=Birth\n")
            << validTitles.mid(0, 2) << validDates.mid(0, 2) << stored << 7;
    // The second tab_0 changes only the name; the initial date from the first section of that name
    // stays.
    QTest::newRow("duplicate sections, merged")
            << valid + "\n[tab_0]\nname=Again\n\n[main]\ntab_count=2\n"
            << QStringList {QStringLiteral("Again"), validTitles.at(1)} << validDates.mid(0, 2)
            << stored << 7;

    // A section named with a slash before it means the group without the slash from the first
    // save on, as the toolkit writes it so: it is read that way from the start.
    QTest::newRow("main named with a leading slash")
            << QByteArray(valid).replace("[main]", "[/main]") << validTitles << validDates << stored
            << 7;
    // QSettings keeps the length of an array under the key "size". Here it announces two entries
    // and none follows, which must neither disturb the open profiles nor make the second load
    // differ from the first.
    QTest::newRow("closed profiles named with a leading slash, holding nothing")
            << valid + "\n[/closed_tabs]\nsize=2\n"
            << validTitles << validDates << stored << 7;
    QTest::newRow("closed profiles named with and without a leading slash, holding nothing")
            << valid + "\n[closed_tabs]\nsize=none\n\n[/closed_tabs]\nsize=2\n"
            << validTitles << validDates << stored << 7;

    QTest::newRow("Windows line breaks")
            << QByteArray(valid).replace('\n', "\r\n") << validTitles << validDates << stored << 7;
    // The mark stands in front of "[main]". It has to be skipped, or the first line would not
    // begin with its bracket.
    QTest::newRow("byte order mark")
            << "\xef\xbb\xbf" + valid << validTitles << validDates << stored << 7;
    QTest::newRow("section without its closing bracket")
            << QByteArray(valid).replace("[tab_1]", "[tab_1") << validTitles << validDates << stored
            << 7;
    // This is the last value in the file, so the open quote runs on to the end and takes in the
    // line break, which is why the expected title ends in one.
    QTest::newRow("title with an unterminated quote")
            << replacedIn(2, "name=", "name=\"Birth")
            << QStringList {validTitles.at(0), validTitles.at(1), QStringLiteral("Birth\n")}
            << validDates << stored << 7;
}

void TestDamagedSettings::damagedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, titles);
    QFETCH(QList<QDate>, initialDates);
    QFETCH(QSize, size);
    QFETCH(int, profileCount);

    const QString fileName = dir.filePath(QStringLiteral("damaged.ini"));
    writeFile(fileName, content);
    const ProfileStore::Contents contents = loadTwice(fileName);
    // A check that failed in loadTwice has ended only its lambda. Stopping here keeps a second
    // failure from following the first.
    if (QTest::currentTestFailed()) {
        return;
    }
    QCOMPARE(titlesOf(contents), titles);
    QCOMPARE(initialDatesOf(contents), initialDates);
    QCOMPARE(contents.placement.size, size);
    QCOMPARE(contents.profileCount, profileCount);
}

// The window builds its tabs from what the store reads, dates the editors could not take
// included, and adds its "New profile" tab only where the store read none.
void TestDamagedSettings::windowRestoresTheStoredProfiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, titles);
    QFETCH(QList<QDate>, initialDates);

    const QString fileName = dir.filePath(QStringLiteral("window.ini"));
    writeFile(fileName, content);
    // Declared before the window, so that it outlives the window, which was given its address.
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The row's empty lists mean that the store read nothing; the window then offers one fresh tab
    // instead of none.
    if (titles.isEmpty()) {
        titles = {QStringLiteral("New profile")};
        initialDates = {unset};
    }
    QCOMPARE(window.tabs->count(), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        const auto *page = qobject_cast<const TavrinWidget *>(window.tabs->widget(i));
        QVERIFY(page);
        QCOMPARE(window.tabs->tabTitle(i), titles.at(i));
        QCOMPARE(page->initialDate(), initialDates.at(i));
        // The file says 1 January 2020 for each profile, yet the page must end today.
        QCOMPARE(page->endDate(), QDate::currentDate());
    }
}

// Random damage from a fixed seed, so that a failure comes back on every run: 800 files, each
// with one to six flipped bits, cuts or inserted bytes (some 2,800 edits in all), bounded so
// that the sanitizer build runs it in about half a minute.
void TestDamagedSettings::mutatedFile()
{
    const QString fileName = dir.filePath(QStringLiteral("mutated.ini"));
    QRandomGenerator random(20261218);
    static const char specialBytes[] = "[]=\\\"@()\n\r\0,;x0123456789";
    // The list contains a NUL, so its length comes from sizeof, less one for the terminator. Built
    // from the pointer alone, the array would stop at that NUL and lose the characters after it.
    const QByteArray special(specialBytes, sizeof specialBytes - 1);
    const int rounds = 800;
    for (int round = 0; round < rounds; ++round) {
        QByteArray content = valid;
        const int edits = 1 + random.bounded(6);
        for (int e = 0; e < edits; ++e) {
            // Ranges from 0 to the size itself, so that an insertion can also land at the very
            // end. The position is drawn anew for each edit because the content may have grown or
            // shrunk, even to nothing.
            const qsizetype at = random.bounded(qsizetype(content.size() + 1));
            switch (random.bounded(3)) {
            case 0:
                if (at < content.size()) {
                    // Flips a single bit: bit 0 turns "m" (0x6D) into "l" (0x6C). At the end of
                    // the content there is no byte to flip, and the edit does nothing.
                    content[at] = char(content.at(at) ^ (1 << random.bounded(8)));
                }
                break;
            case 1:
                content.truncate(at);
                break;
            default:
                // Inserts one to eight bytes at one place. Each is, with equal chance, a character
                // that matters to the INI syntax or any byte at all.
                for (int n = 1 + random.bounded(8); n > 0; --n) {
                    content.insert(at, random.bounded(2)
                                               ? special.at(random.bounded(special.size()))
                                               : char(random.bounded(256)));
                }
            }
        }
        writeFile(fileName, content);
        const ProfileStore::Contents contents = loadTwice(fileName);
        if (QTest::currentTestFailed()) {
            // Percent-encoding keeps unprintable bytes readable in the log, so the failing file
            // can be rebuilt from it.
            qWarning() << "round" << round << "file" << content.toPercentEncoding();
            return;
        }
        // The edits may have changed the count to anything, so the limit is the one thing known
        // about the number of profiles.
        QVERIFY2(contents.profiles.size() <= ProfileStore::MaxProfiles,
                 qPrintable(QString::number(round)));
    }
}

// The window test needs an application with widgets, which the main function made here sets up.
// The .moc include below is needed because the test class is declared in a source file.
QTEST_MAIN(TestDamagedSettings)
#include "tst_damagedsettings.moc"
