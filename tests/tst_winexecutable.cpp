#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

#include <windows.h>

// What Windows itself reads from the built tavrin.exe: a program of the graphical subsystem,
// which opens no console window, for the processor the tests are built for, with the icon group
// in every size, the version record and the manifest compiled in; and its companion tavrin.com,
// of the console subsystem, which a console waits for.
class TestWinExecutable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void header_data();
    void header();
    void versionRecord_data();
    void versionRecord();
    void icon();
    void iconSizes();
    void manifest();

private:
    // A resource of the executable as the system's loader finds it.
    QByteArray resource(const wchar_t *type, const wchar_t *name) const;

    std::wstring path;
};

void TestWinExecutable::initTestCase()
{
    path = QDir::toNativeSeparators(QFileInfo(QStringLiteral(TAVRIN_EXECUTABLE)).absoluteFilePath())
                   .toStdWString();
}

void TestWinExecutable::header_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("subsystem");
    QTest::newRow("tavrin.exe") << QStringLiteral(TAVRIN_EXECUTABLE)
                                << int(IMAGE_SUBSYSTEM_WINDOWS_GUI);
    QTest::newRow("tavrin.com") << QStringLiteral(TAVRIN_CONSOLE_EXECUTABLE)
                                << int(IMAGE_SUBSYSTEM_WINDOWS_CUI);
}

void TestWinExecutable::header()
{
    QFETCH(QString, program);
    QFETCH(int, subsystem);
    QFile file(program);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    const QByteArray image = file.read(4096);
    QVERIFY(image.startsWith("MZ"));
    const qsizetype pe = qFromLittleEndian<quint32>(image.constData() + 0x3c);
    QVERIFY(pe + 24 + 70 <= image.size());
    QCOMPARE(image.mid(pe, 4), QByteArray("PE\0\0", 4));
    const quint16 machine = qFromLittleEndian<quint16>(image.constData() + pe + 4);
    QCOMPARE(machine,
             quint16(QT_POINTER_SIZE == 8 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386));
    // The subsystem sits at the same place in the optional headers of 32- and 64-bit images.
    QCOMPARE(int(qFromLittleEndian<quint16>(image.constData() + pe + 24 + 68)), subsystem);
}

void TestWinExecutable::versionRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("ProductName") << QStringLiteral("ProductName")
                                 << QStringLiteral("Tavrin (%1-bit)").arg(QT_POINTER_SIZE * 8);
    QTest::newRow("FileVersion") << QStringLiteral("FileVersion")
                                 << QStringLiteral(TAVRIN_RELEASE_VERSION);
    QTest::newRow("OriginalFilename")
            << QStringLiteral("OriginalFilename") << QStringLiteral("tavrin.exe");
}

void TestWinExecutable::versionRecord()
{
    QFETCH(QString, name);
    QFETCH(QString, value);

    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    QVERIFY(size > 0);
    QByteArray record(size, '\0');
    QVERIFY(GetFileVersionInfoW(path.c_str(), 0, size, record.data()));
    const std::wstring key = L"\\StringFileInfo\\000004b0\\" + name.toStdWString();
    void *text = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(record.constData(), key.c_str(), &text, &length));
    QCOMPARE(QString::fromWCharArray(static_cast<const wchar_t *>(text)), value);
}

void TestWinExecutable::icon()
{
    // Asked for no icon, the call counts the icon groups: the one shown by Explorer and the
    // Start menu comes first.
    QCOMPARE(ExtractIconExW(path.c_str(), -1, nullptr, nullptr, 0), 1u);
    HICON large = nullptr;
    QCOMPARE(ExtractIconExW(path.c_str(), 0, &large, nullptr, 1), 1u);
    QVERIFY(large);
    DestroyIcon(large);
}

QByteArray TestWinExecutable::resource(const wchar_t *type, const wchar_t *name) const
{
    const HMODULE module = LoadLibraryExW(
            path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) {
        return QByteArray();
    }
    QByteArray data;
    if (const HRSRC found = FindResourceW(module, name, type)) {
        if (const HGLOBAL loaded = LoadResource(module, found)) {
            data = QByteArray(static_cast<const char *>(LockResource(loaded)),
                              SizeofResource(module, found));
        }
    }
    FreeLibrary(module);
    return data;
}

void TestWinExecutable::iconSizes()
{
    const QByteArray group = resource(RT_GROUP_ICON, L"IDI_ICON1");
    QVERIFY(group.size() >= 6);
    QList<int> sides;
    for (int entry = 0; entry < qFromLittleEndian<quint16>(group.constData() + 4); ++entry) {
        const int side = uchar(group.at(6 + 14 * entry));
        sides.append(side == 0 ? 256 : side);
    }
    QCOMPARE(sides, QList<int>({16, 20, 24, 32, 40, 48, 64, 128, 256}));
}

// The manifest that Windows applies when it starts the program is the build's, whose fields
// the test of the resource script reads.
void TestWinExecutable::manifest()
{
    QFile built(QStringLiteral(TAVRIN_MANIFEST));
    QVERIFY2(built.open(QIODevice::ReadOnly), qPrintable(built.errorString()));
    QCOMPARE(resource(RT_MANIFEST, MAKEINTRESOURCEW(1)), built.readAll());
}

QTEST_MAIN(TestWinExecutable)
#include "tst_winexecutable.moc"
