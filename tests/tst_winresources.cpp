/*
 * Checks a compiled Windows resource file byte by byte, without loading a program or calling
 * Windows. The set-up step reads the whole file and splits it into a list of resources, which the
 * tests then share and only read. A test finds its resource by type and name, then decodes the
 * bytes itself: icon directories and bitmaps at fixed offsets, the version record as a tree of
 * nodes, the manifest as XML. The decoders work on byte offsets, and those that read a string or a
 * name also move the offset on, so fields must be read in the order they are stored.
 */
#include <QFile>
#include <QList>
#include <QMap>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

// The Windows icon, version record and manifest, read back from the resource script compiled
// by the cross resource compiler into the .res format that a Windows linker takes.
namespace {

// Two bytes must remain at `at`, since the read goes through a raw pointer. The offset need not be
// aligned, and the result does not depend on the byte order of the machine running the test.
quint16 word(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

// As with word(), the caller answers for the range, here four bytes.
quint32 dword(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// Rounds up to a multiple of four: 5 becomes 8 and 8 stays 8. The offset counts from the start of
// the buffer, so padding comes out right only when the structure itself begins at a multiple of
// four there.
qsizetype align4(qsizetype at)
{
    return (at + 3) & ~qsizetype(3);
}

// A NUL-terminated UTF-16 string at `at`; `at` moves past the terminator.
QString utf16(const QByteArray &data, qsizetype &at)
{
    QString text;
    // The size test ends the loop when the data runs out before a terminator.
    while (at + 1 < data.size() && word(data, at) != 0) {
        text.append(QChar(word(data, at)));
        at += 2;
    }
    // An empty string still takes two bytes, those of its terminator.
    at += 2;
    return text;
}

// A resource type or name: a number, or a string (kept with a leading quote to tell them apart).
QString typeOrName(const QByteArray &data, qsizetype &at)
{
    // The marker 0xffff is not a valid character, so it cannot begin a string. The bytes ff ff 0e
    // 00 give "14" and move `at` by four, while the string IDI_ICON1 comes back with a quote in
    // front and none behind.
    if (word(data, at) == 0xffff) {
        const quint16 id = word(data, at + 2);
        at += 4;
        return QString::number(id);
    }
    return QLatin1Char('"') + utf16(data, at);
}

// One entry of the file. Type and name keep the form typeOrName gives them, and find() compares
// them in that form.
struct Resource
{
    QString type;
    QString name;
    quint16 language = 0;
    QByteArray data;
};

// Walks the entries from header to header, and returns those that have data in file order.
QList<Resource> readResources(const QByteArray &file)
{
    QList<Resource> resources;
    qsizetype at = 0;
    // 32 bytes is the smallest header: two sizes (8), a numeric type and name (4 each) and 16
    // bytes of fixed fields. A shorter remainder cannot hold another entry.
    while (at + 32 <= file.size()) {
        const quint32 dataSize = dword(file, at);
        const quint32 headerSize = dword(file, at + 4);
        // typeOrName moves this offset past the type and then the name, so the two calls below
        // must stay in this order.
        qsizetype field = at + 8;
        Resource resource;
        resource.type = typeOrName(file, field);
        resource.name = typeOrName(file, field);
        // After the name and its padding: data version, memory flags, language, ...
        resource.language = word(file, align4(field) + 6);
        // The data is found by the stored header size, not by where the field reading stopped.
        resource.data = file.mid(at + headerSize, dataSize);
        // The file opens with an empty entry that only marks the format.
        if (dataSize > 0) {
            resources.append(resource);
        }
        // Entries start at multiples of four, but the sizes leave out the padding: an entry at 32
        // with a 32-byte header and 5 data bytes ends at 69, and the next starts at 72.
        at = align4(at + headerSize + dataSize);
    }
    return resources;
}

// One node of the version record: key, value and children, all 32-bit aligned.
struct VersionNode
{
    QString key;
    // 1 marks a text value; anything else is read as binary.
    quint16 type = 0;
    QByteArray value;
    QList<VersionNode> children;
};

// Reads the node at `at`, then its children by recursion. The node opens with three words: its
// whole length in bytes, the length of its value, and its type. For the key "Translation" in a
// node at 0, the key fills bytes 6 to 29, padding brings the value to 32, and its 4 bytes end the
// node at 36.
VersionNode readVersionNode(const QByteArray &data, qsizetype at)
{
    VersionNode node;
    const qsizetype end = at + word(data, at);
    const quint16 valueLength = word(data, at + 2);
    node.type = word(data, at + 4);
    qsizetype field = at + 6;
    node.key = utf16(data, field);
    field = align4(field);
    // Text values count their length in UTF-16 units, binary ones in bytes.
    const qsizetype valueBytes = node.type == 1 ? valueLength * 2 : valueLength;
    // A text value with a stored length of 11 thus takes 22 bytes.
    node.value = data.mid(field, valueBytes);
    field = align4(field + valueBytes);
    // What is left before the end of the node is children. In a leaf the aligned offset is at or
    // past `end`, so the loop does not run.
    while (field < end) {
        const VersionNode child = readVersionNode(data, field);
        node.children.append(child);
        // A child's first word is its own length without trailing padding, so the step to its
        // sibling is rounded up.
        field = align4(field + word(data, field));
    }
    return node;
}

// Looks at direct children only and returns null when none has the key. The pointer leads into
// `node`, so callers keep the record in a local variable while they use it.
const VersionNode *child(const VersionNode &node, const QString &key)
{
    for (const VersionNode &c : node.children) {
        if (c.key == key) {
            return &c;
        }
    }
    return nullptr;
}

// Stops at the first NUL, so a terminator counted in the value does not reach the result. An empty
// value gives an empty string.
QString textValue(const VersionNode &node)
{
    qsizetype at = 0;
    return utf16(node.value, at);
}

// Resource type numbers, written as the decimal strings typeOrName makes of them so that find()
// can compare directly.
constexpr const char *rtIcon = "3";
constexpr const char *rtGroupIcon = "14";
constexpr const char *rtVersion = "16";
constexpr const char *rtManifest = "24";

// Every element of the manifest by its local name, with its text under the key "" and its
// attributes under their names.
QMap<QString, QMap<QString, QString>> manifestElements(const QByteArray &manifest)
{
    // Elements that share a local name share one entry, where a later attribute of the same name
    // replaces the earlier one.
    QMap<QString, QMap<QString, QString>> elements;
    QXmlStreamReader reader(manifest);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            current = reader.name().toString();
            // The subscript creates the entry even for an element without attributes or text, so
            // contains() can tell that it was present.
            QMap<QString, QString> &element = elements[current];
            for (const QXmlStreamAttribute &attribute : reader.attributes()) {
                element.insert(attribute.name().toString(), attribute.value().toString());
            }
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            // Whitespace between tags is skipped above; otherwise indentation would overwrite the
            // text of the element started last.
            elements[current].insert(QString(), reader.text().toString());
        }
    }
    // A parse error ends the loop too. It is handed back as an element named "error", which the
    // manifest test looks for first.
    if (reader.hasError()) {
        elements.insert(QStringLiteral("error"), {{QString(), reader.errorString()}});
    }
    return elements;
}

} // namespace

// Qt Test runs the private slots. One whose name ends in _data fills a table, and the slot of the
// same name without the ending runs once for each row.
class TestWinResources : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entries();
    void iconGroup();
    void iconImage_data();
    void iconImage();
    void iconImage256();
    void manifest_data();
    void manifest();
    void fixedVersion();
    void versionStrings_data();
    void versionStrings();
    void translation();

private:
    const Resource *find(const char *type, const QString &name) const;
    VersionNode versionRecord() const;

    // Filled once before the tests and unchanged after, which keeps the pointers from find()
    // valid.
    QList<Resource> resources;
};

// When a check fails here, Qt Test runs none of the test functions, so they need not ask whether
// the file was read.
void TestWinResources::initTestCase()
{
    QFile file(QStringLiteral(TAVRIN_RES_FILE));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    resources = readResources(file.readAll());
}

// Returns the first match whatever its language, or null. A string name must be passed with its
// leading quote.
const Resource *TestWinResources::find(const char *type, const QString &name) const
{
    for (const Resource &resource : resources) {
        if (resource.type == QLatin1String(type) && resource.name == name) {
            return &resource;
        }
    }
    return nullptr;
}

// Parses the record anew at each call. Without a version resource the result is an empty node,
// which then fails the callers' checks on its key or children.
VersionNode TestWinResources::versionRecord() const
{
    const Resource *version = find(rtVersion, QStringLiteral("1"));
    return version ? readVersionNode(version->data, 0) : VersionNode();
}

void TestWinResources::entries()
{
    QStringList found;
    for (const Resource &resource : resources) {
        found.append(resource.type + QLatin1Char(' ') + resource.name + QLatin1Char(' ')
                     + QString::number(resource.language));
    }
    // Both lists are sorted, so the order in the file does not matter, while a missing, extra or
    // repeated entry or another language still fails.
    found.sort();
    // Every entry in English (United States), 1033: nine icon images, their group, the version
    // record and the manifest.
    QStringList expected;
    for (int image = 1; image <= 9; ++image) {
        expected.append(QStringLiteral("3 %1 1033").arg(image));
    }
    expected << QStringLiteral("14 \"IDI_ICON1 1033") << QStringLiteral("16 1 1033")
             << QStringLiteral("24 1 1033");
    expected.sort();
    QCOMPARE(found, expected);
}

void TestWinResources::iconGroup()
{
    const Resource *group = find(rtGroupIcon, QStringLiteral("\"IDI_ICON1"));
    QVERIFY(group);
    const QByteArray &dir = group->data;
    QCOMPARE(word(dir, 2), 1); // icons
    const int count = word(dir, 4);
    // A header of 6 bytes and 14 for each image. This check also keeps the offsets in the loop
    // within the data.
    QCOMPARE(dir.size(), 6 + 14 * count);
    QList<int> sides;
    QList<int> identifiers;
    for (int entry = 0; entry < count; ++entry) {
        const qsizetype at = 6 + 14 * entry;
        // A side of 256 is stored as 0.
        const int side = uchar(dir.at(at)) == 0 ? 256 : uchar(dir.at(at));
        // The height is stored like the width: 48 as 48, but 256 as 0.
        QCOMPARE(int(uchar(dir.at(at + 1))), side % 256);
        QCOMPARE(word(dir, at + 4), 1); // planes
        QCOMPARE(word(dir, at + 6), 32); // bits per pixel
        sides.append(side);
        identifiers.append(word(dir, at + 12));
        const Resource *icon = find(rtIcon, QString::number(identifiers.last()));
        QVERIFY(icon);
        // The directory repeats the size of each image, which must match the icon resource it
        // refers to.
        QCOMPARE(qsizetype(dword(dir, at + 8)), icon->data.size());
    }
    QCOMPARE(sides, QList<int>({16, 20, 24, 32, 40, 48, 64, 128, 256}));
    // The order matters to the image tests, which take number 1 for 16 px and so on up to 9 for
    // 256 px.
    QCOMPARE(identifiers, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

void TestWinResources::iconImage_data()
{
    QTest::addColumn<int>("identifier");
    QTest::addColumn<int>("side");
    const QList<int> sides = {16, 20, 24, 32, 40, 48, 64, 128};
    for (int i = 0; i < sides.size(); ++i) {
        // Rows run from identifier 1 at 16 px to 8 at 128 px. Number 9 is stored in another format
        // and has its own test.
        QTest::addRow("%d px", sides[i]) << i + 1 << sides[i];
    }
}

// Every image below 256 px is a bitmap at 32 bits per pixel with its mask, as the oldest
// readers of icons expect.
void TestWinResources::iconImage()
{
    QFETCH(int, identifier);
    QFETCH(int, side);
    const Resource *icon = find(rtIcon, QString::number(identifier));
    QVERIFY(icon);
    const QByteArray &bitmap = icon->data;
    const int colourBytes = side * side * 4;
    // One bit a pixel, each row padded to four bytes.
    const int maskRowBytes = (side + 31) / 32 * 4;
    // For a side of 20 this is 40 + 1600 + 20 * 4 = 1720 bytes; at 48 a mask row needs 8 bytes,
    // which gives 40 + 9216 + 384 = 9640.
    QCOMPARE(bitmap.size(), 40 + colourBytes + side * maskRowBytes);
    QCOMPARE(dword(bitmap, 0), 40u);
    QCOMPARE(qint32(dword(bitmap, 4)), side);
    QCOMPARE(qint32(dword(bitmap, 8)), 2 * side); // colour and mask stacked
    QCOMPARE(word(bitmap, 14), 32);

    // The mask marks exactly the fully transparent pixels, and the corners are among them.
    int mismatches = 0;
    int transparent = 0;
    for (int row = 0; row < side; ++row) {
        for (int x = 0; x < side; ++x) {
            // Alpha is the last of a pixel's four bytes. Colour and mask store their rows in the
            // same order, so one row number serves both.
            const int alpha = uchar(bitmap.at(40 + (row * side + x) * 4 + 3));
            // The leftmost pixel is the highest bit: x = 10 is tested in byte 1 of the row with
            // 0x80 >> 2, or 0x20.
            const bool masked = uchar(bitmap.at(40 + colourBytes + row * maskRowBytes + x / 8))
                                & (0x80 >> (x % 8));
            mismatches += masked != (alpha == 0);
            transparent += alpha == 0;
        }
    }
    QCOMPARE(mismatches, 0);
    QVERIFY(transparent > 0 && transparent < side * side / 2);
    // The first and last stored pixels are opposite corners; at 16 px their alpha bytes are at 43
    // and 1063.
    QCOMPARE(int(uchar(bitmap.at(40 + 3))), 0);
    QCOMPARE(int(uchar(bitmap.at(40 + colourBytes - 1))), 0);
}

// The 256 px image, for Explorer's largest views, is a PNG of its own size with alpha.
void TestWinResources::iconImage256()
{
    const Resource *icon = find(rtIcon, QStringLiteral("9"));
    QVERIFY(icon);
    const QByteArray &png = icon->data;
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    // PNG stores numbers with the high byte first, unlike the little-endian resource data around
    // it. Width and height follow the chunk name directly.
    QCOMPARE(qFromBigEndian<quint32>(png.constData() + 16), 256u);
    QCOMPARE(qFromBigEndian<quint32>(png.constData() + 20), 256u);
    QCOMPARE(int(uchar(png.at(25))), 6); // colour with alpha
}

// A row with an empty attribute checks the element's text instead, through the empty key
// manifestElements uses for it.
void TestWinResources::manifest_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::newRow("identity") << QStringLiteral("assemblyIdentity") << QStringLiteral("name")
                              << QStringLiteral("TavrinWorks.Tavrin");
    QTest::newRow("version") << QStringLiteral("assemblyIdentity") << QStringLiteral("version")
                             << QStringLiteral(TAVRIN_VERSION);
    // The expected value follows the pointer size of the test's own build, so test and resource
    // script must be built for the same architecture.
    QTest::newRow("architecture") << QStringLiteral("assemblyIdentity")
                                  << QStringLiteral("processorArchitecture")
                                  << QString(QT_POINTER_SIZE == 8 ? QStringLiteral("amd64")
                                                                  : QStringLiteral("x86"));
    QTest::newRow("no elevation") << QStringLiteral("requestedExecutionLevel")
                                  << QStringLiteral("level") << QStringLiteral("asInvoker");
    QTest::newRow("Windows 10 and 11") << QStringLiteral("supportedOS") << QStringLiteral("Id")
                                       << QStringLiteral("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}");
    QTest::newRow("DPI awareness")
            << QStringLiteral("dpiAwareness") << QString() << QStringLiteral("PerMonitorV2");
    QTest::newRow("DPI awareness before Windows 10")
            << QStringLiteral("dpiAware") << QString() << QStringLiteral("true/pm");
    QTest::newRow("long paths") << QStringLiteral("longPathAware") << QString()
                                << QStringLiteral("true");
    QTest::newRow("code page") << QStringLiteral("activeCodePage") << QString()
                               << QStringLiteral("UTF-8");
}

void TestWinResources::manifest()
{
    QFETCH(QString, element);
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    const Resource *manifest = find(rtManifest, QStringLiteral("1"));
    QVERIFY(manifest);
    const auto elements = manifestElements(manifest->data);
    // Checked first, so that malformed XML is reported with the parser's message and not as a
    // missing element.
    QVERIFY2(!elements.contains(QStringLiteral("error")),
             qPrintable(elements.value(QStringLiteral("error")).value(QString())));
    QVERIFY2(elements.contains(element), qPrintable(element));
    // An absent attribute reads as an empty string, which equals none of the expected values.
    QCOMPARE(elements.value(element).value(attribute), value);
}

// The root node's value is binary, a fixed block of 32-bit fields read here by offset.
void TestWinResources::fixedVersion()
{
    const VersionNode record = versionRecord();
    QCOMPARE(record.key, QStringLiteral("VS_VERSION_INFO"));
    const QByteArray &fixed = record.value;
    QCOMPARE(fixed.size(), 52);
    QCOMPARE(dword(fixed, 0), 0xfeef04bdu);

    const QList<QByteArray> parts = QByteArray(TAVRIN_VERSION).split('.');
    QCOMPARE(parts.size(), 4);
    const quint32 high = parts[0].toUInt() << 16 | parts[1].toUInt();
    const quint32 low = parts[2].toUInt() << 16 | parts[3].toUInt();
    QCOMPARE(dword(fixed, 8), high); // file version
    QCOMPARE(dword(fixed, 12), low);
    QCOMPARE(dword(fixed, 16), high); // product version
    QCOMPARE(dword(fixed, 20), low);
    QCOMPARE(dword(fixed, 24), 0u); // flags mask
    QCOMPARE(dword(fixed, 28), 0u); // flags
    QCOMPARE(dword(fixed, 32), 0x40004u); // Windows NT, 32-bit
    QCOMPARE(dword(fixed, 36), 1u); // application
    QCOMPARE(dword(fixed, 40), 0u); // subtype
    QCOMPARE(dword(fixed, 44), 0u); // date
    QCOMPARE(dword(fixed, 48), 0u);
}

void TestWinResources::versionStrings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The strings are compared with the release version, whereas the fixed block and the manifest
    // use TAVRIN_VERSION.
    const QString version = QStringLiteral(TAVRIN_RELEASE_VERSION);
    QTest::newRow("CompanyName") << QStringLiteral("CompanyName") << QStringLiteral("Tavrin Works");
    QTest::newRow("FileDescription")
            << QStringLiteral("FileDescription") << QStringLiteral("Tavrin");
    QTest::newRow("FileVersion") << QStringLiteral("FileVersion") << version;
    QTest::newRow("InternalName") << QStringLiteral("InternalName") << QStringLiteral("tavrin");
    QTest::newRow("LegalCopyright")
            << QStringLiteral("LegalCopyright") << QStringLiteral("© 2026 Tavrin Works");
    QTest::newRow("OriginalFilename")
            << QStringLiteral("OriginalFilename") << QStringLiteral("tavrin.exe");
    // The word size of the build, which the tests share with the program.
    QTest::newRow("ProductName") << QStringLiteral("ProductName")
                                 << QStringLiteral("Tavrin (%1-bit)").arg(QT_POINTER_SIZE * 8);
    QTest::newRow("ProductVersion") << QStringLiteral("ProductVersion") << version;
}

void TestWinResources::versionStrings()
{
    QFETCH(QString, name);
    QFETCH(QString, value);

    const VersionNode record = versionRecord();
    const VersionNode *info = child(record, QStringLiteral("StringFileInfo"));
    QVERIFY(info);
    QCOMPARE(info->children.size(), 1);
    // The key is the language and code page in hexadecimal, 0000 and 04b0, the same pair the
    // translation test expects.
    const VersionNode *table = child(*info, QStringLiteral("000004b0"));
    QVERIFY(table);
    // One for each row of the data table. With the lookup below this rules out extra strings, so a
    // new string needs a new row and a new count.
    QCOMPARE(table->children.size(), 8);
    const VersionNode *entry = child(*table, name);
    QVERIFY(entry);
    QCOMPARE(textValue(*entry), value);
}

// Programs that read the version record use this pair to build the key of the string table, so the
// two must agree.
void TestWinResources::translation()
{
    const VersionNode record = versionRecord();
    const VersionNode *info = child(record, QStringLiteral("VarFileInfo"));
    QVERIFY(info);
    const VersionNode *var = child(*info, QStringLiteral("Translation"));
    QVERIFY(var);
    QCOMPARE(var->value.size(), 4);
    QCOMPARE(word(var->value, 0), 0x0000); // language neutral
    QCOMPARE(word(var->value, 2), 0x04b0); // Unicode
}

// The tests only read a file and decode bytes, so no application object is created.
QTEST_APPLESS_MAIN(TestWinResources)
#include "tst_winresources.moc"
