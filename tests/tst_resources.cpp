#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTranslator>

namespace {

const QStringList resourcePaths = {
        QStringLiteral(":/icons/logo.png"),
        QStringLiteral(":/icons/tavrin.png"),
        QStringLiteral(":/icons/tab_new.png"),
        QStringLiteral(":/icons/next.png"),
        QStringLiteral(":/translations/tavrin_es.qm"),
};

// Filled by main() before anything else runs, as the program's start-up relies on.
QStringList missingAtStart;

} // namespace

// The embedded collections: registered before main(), the pictures and the Spanish catalog.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void registeredBeforeMain();
    void images_data();
    void images();
    void catalog_data();
    void catalog();
};

void TestResources::registeredBeforeMain()
{
    QCOMPARE(missingAtStart, QStringList());
}

void TestResources::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("header logo") << QStringLiteral(":/icons/logo.png") << QSize(322, 58);
    QTest::newRow("calculator") << QStringLiteral(":/icons/tavrin.png") << QSize(128, 128);
    QTest::newRow("new tab") << QStringLiteral(":/icons/tab_new.png") << QSize(32, 32);
    QTest::newRow("report bullet") << QStringLiteral(":/icons/next.png") << QSize(24, 24);
}

void TestResources::images()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    // The signature, then the IHDR chunk: width, height, bit depth, colour type (6 is RGBA).
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"));
    QCOMPARE(int(uchar(png.at(24))), 8);
    QCOMPARE(int(uchar(png.at(25))), 6);

    const QImage image(path);
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        QCOMPARE(qAlpha(image.pixel(corner)), 0);
    }
}

void TestResources::catalog_data()
{
    QTest::addColumn<QByteArray>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("spanish");
    const auto row = [](const char *context, const char *source, const char *spanish) {
        QTest::addRow("%s: %s", context, source)
                << QByteArray(context) << QString::fromUtf8(source) << QString::fromUtf8(spanish);
    };
    row("TavrinWidget", "%1 days", "%1 días");
    row("TavrinWidget", "%1 hours", "%1 horas");
    row("TavrinWidget", "%1 minutes", "%1 minutos");
    row("TavrinWidget", "%1 months %2 days", "%1 meses %2 días");
    row("TavrinWidget", "%1 seconds", "%1 segundos");
    row("TavrinWidget", "%1 until next birthday/anniversary",
        "%1 hasta el próximo cumpleaños o aniversario");
    row("TavrinWidget", "%1 weeks %2 days", "%1 semanas %2 días");
    row("TavrinWidget", "%1 years %2 months %3 days", "%1 años %2 meses %3 días");
    row("TavrinWidget", "Age", "Edad");
    row("TavrinWidget", "End date:", "Fecha final:");
    row("TavrinWidget", "Error", "Error");
    row("TavrinWidget", "Initial date:", "Fecha inicial:");
    row("TavrinWidget", "the end date should be greater than the initial date",
        "la fecha final debe ser mayor que la fecha inicial");
    row("MainWindow", "&New", "&Nuevo");
    row("MainWindow", "About %1", "Acerca de %1");
    row("MainWindow", "Create new tab", "Crear pestaña nueva");
    row("MainWindow", "New profile", "Nuevo perfil");
    row("TavrinWidget", "Report", "Informe");
    row("EditableTabWidget", "&Rename", "Cambiar &nombre");
    row("EditableTabWidget", "&Close", "&Cerrar");
    row("EditableTabWidget", "Tab title", "Título de la pestaña");
    row("SaveReport", "The profiles could not be saved to %1: %2.",
        "No se pudieron guardar los perfiles en %1: %2.");
    row("SaveReport", "“%1” is a folder, not a file", "«%1» es una carpeta, no un archivo");
    row("SaveReport", "“%1” is a file, not a folder", "«%1» es un archivo, no una carpeta");
    row("SaveReport", "the file could not be written", "no se pudo escribir el archivo");
    row("SaveReport", "permission denied", "permiso denegado");
    row("SaveReport", "the disk is full", "el disco está lleno");
    row("SaveReport", "the file system is read-only", "el sistema de archivos es de solo lectura");
}

void TestResources::catalog()
{
    QFETCH(QByteArray, context);
    QFETCH(QString, source);
    QFETCH(QString, spanish);

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/tavrin_es.qm")));
    QCOMPARE(translator.language(), QStringLiteral("es"));
    QCOMPARE(translator.translate(context.constData(), source.toUtf8().constData()), spanish);
}

int main(int argc, char *argv[])
{
    for (const QString &path : resourcePaths) {
        if (!QFile::exists(path)) {
            missingAtStart.append(path);
        }
    }
    QApplication app(argc, argv);
    TestResources test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resources.moc"
