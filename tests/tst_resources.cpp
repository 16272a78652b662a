/*
 * Checks the embedded resources from four sides: whether they are found before the application
 * object exists, whether the pictures have the expected size and format, whether the window and
 * the report take the picture that fits the display's scale, and whether the Spanish catalog
 * yields the expected texts. main() probes the paths first and leaves the missing ones in a
 * variable shared by the whole unit, which the first test compares with an empty list. The
 * remaining tests run from tables: a method ending in _data lays out rows, and the method it is
 * named after runs once for each row.
 */
#include "mainwindow.h"
#include "tavrinwidget.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>

namespace {

// What main() probes. A picture added to images_data() has to be listed here as well, or its early
// presence goes unchecked.
const QStringList resourcePaths = {
        QStringLiteral(":/icons/logo.png"),           QStringLiteral(":/icons/logo@2x.png"),
        QStringLiteral(":/icons/tavrin.png"),         QStringLiteral(":/icons/tab_new.png"),
        QStringLiteral(":/icons/tab_new@2x.png"),     QStringLiteral(":/icons/next.png"),
        QStringLiteral(":/icons/next@2x.png"),        QStringLiteral(":/icons/anniversary.png"),
        QStringLiteral(":/icons/anniversary@2x.png"), QStringLiteral(":/translations/tavrin_es.qm"),
};

// A document that notes which pictures it loads.
class RecordingDocument : public QTextDocument
{
public:
    // In the order of the calls, with repeats kept: a picture asked for twice would stand here
    // twice and fail the comparison at the end of picturesForTheScale().
    QStringList loaded;

protected:
    // QTextDocument calls this for a resource it does not hold yet. The name is noted first, then
    // the base class does the loading, so the report is drawn as it would be from a plain
    // document.
    QVariant loadResource(int type, const QUrl &name) override
    {
        loaded.append(name.toString());
        return QTextDocument::loadResource(type, name);
    }
};

// A picture's pixels, whatever form the toolkit keeps them in.
QImage devicePicture(const QPixmap &pixmap)
{
    // QCOMPARE tells two images of different formats apart even when their colours agree, so both
    // sides of a comparison are brought to one format here.
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

// Filled by main() before anything else runs, as the program's start-up relies on.
QStringList missingAtStart;

} // namespace

// The embedded collections: registered before main(), the pictures and the Spanish catalog.
class TestResources : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs the private slots in the order of their declaration; one whose name ends in _data
    // is not a test but supplies the rows for its namesake.
    void registeredBeforeMain();
    void images_data();
    void images();
    void picturesForTheScale_data();
    void picturesForTheScale();
    void catalog_data();
    void catalog();
};

void TestResources::registeredBeforeMain()
{
    // An entry here is a path that could not be found while there was no QApplication yet.
    QCOMPARE(missingAtStart, QStringList());
}

// The sizes are the files' own pixels. Each @2x row doubles both sides of its 1x row: 322 x 58
// becomes 644 x 116.
void TestResources::images_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    QTest::newRow("header logo") << QStringLiteral(":/icons/logo.png") << QSize(322, 58);
    QTest::newRow("calculator") << QStringLiteral(":/icons/tavrin.png") << QSize(128, 128);
    QTest::newRow("new tab") << QStringLiteral(":/icons/tab_new.png") << QSize(32, 32);
    QTest::newRow("report bullet") << QStringLiteral(":/icons/next.png") << QSize(24, 24);
    QTest::newRow("anniversary mark") << QStringLiteral(":/icons/anniversary.png") << QSize(16, 16);
    // Twice the size, for displays scaled beyond 100 %. The calculator, shown at half its
    // size, needs none.
    QTest::newRow("header logo at 2x") << QStringLiteral(":/icons/logo@2x.png") << QSize(644, 116);
    QTest::newRow("new tab at 2x") << QStringLiteral(":/icons/tab_new@2x.png") << QSize(64, 64);
    QTest::newRow("report bullet at 2x") << QStringLiteral(":/icons/next@2x.png") << QSize(48, 48);
    QTest::newRow("anniversary mark at 2x")
            << QStringLiteral(":/icons/anniversary@2x.png") << QSize(32, 32);
}

void TestResources::picturesForTheScale_data()
{
    // The device pixel ratio that the row expects, its name being the same in percent.
    QTest::addColumn<qreal>("scale");
    // The run at a scale is chosen on the command line (QT_SCALE_FACTOR); the other rows skip.
    QTest::newRow("100") << 1.0;
    QTest::newRow("150") << 1.5;
    QTest::newRow("200") << 2.0;
}

// The window's pictures have as many pixels as the display's scale asks for, taken from the
// @2x pictures wherever the 1x ones would be enlarged, 150 % included.
void TestResources::picturesForTheScale()
{
    QFETCH(qreal, scale);
    // The application's ratio is fixed for the run, so one process matches at most one row. The
    // comparison is fuzzy because the ratio is a floating-point number.
    if (!qFuzzyCompare(qApp->devicePixelRatio(), scale)) {
        QSKIP("run at another scale");
    }
    // At 1.5 the logo needs 483 x 87 pixels: more than the 322 x 58 of the 1x picture, fewer than
    // the 644 x 116 of the @2x one, which is therefore expected.
    const bool enlarged = scale > 1;
    QTemporaryDir dir;
    // A new file in a temporary folder keeps the user's own profiles out of the test. The settings
    // are declared before the window, which holds a pointer to them, and so are destroyed after
    // it.
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.devicePixelRatioF(), scale);

    const QPixmap logo = window.title_label->pixmap();
    // QPixmap::size() counts device pixels and grows with the scale; the ratio checked next is
    // what brings the logo back to 322 x 58 units on the screen.
    QCOMPARE(logo.size(), (QSizeF(322, 58) * scale).toSize());
    QCOMPARE(logo.devicePixelRatio(), scale);
    const auto *newButton
            = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    // QIcon does not enlarge a picture that is too small for the request, so the 48 x 48 pixels
    // expected at 1.5 cannot come from the 32 x 32 picture.
    const QPixmap newIcon = newButton->icon().pixmap(newButton->iconSize(), scale);
    QCOMPARE(newIcon.size(), (QSizeF(32, 32) * scale).toSize());
    QCOMPARE(newIcon.devicePixelRatio(), scale);
    // At a whole scale the pixels must be exactly those of a file. At 1.5 they result from
    // shrinking the @2x picture, so the sizes above have to do.
    if (scale == 1 || scale == 2) {
        const QString suffix = enlarged ? QStringLiteral("@2x.png") : QStringLiteral(".png");
        QCOMPARE(devicePicture(logo),
                 devicePicture(QPixmap(QStringLiteral(":/icons/logo") + suffix)));
        QCOMPARE(devicePicture(newIcon),
                 devicePicture(QPixmap(QStringLiteral(":/icons/tab_new") + suffix)));
    }

    // The report's bullets, drawn by its rich text on a surface of the display's scale.
    RecordingDocument report;
    // Three fixed dates, so the report does not change with the day of the run.
    report.setHtml(TavrinWidget::report(QDate(1990, 5, 17), QDate(2026, 1, 1), QDate(2026, 1, 1)));
    QImage surface((QSizeF(400, 300) * scale).toSize(), QImage::Format_ARGB32);
    // Set before the painter starts, which then works in units: 400 x 300 of them on 600 x 450
    // pixels at 1.5.
    surface.setDevicePixelRatio(scale);
    QPainter painter(&surface);
    report.drawContents(&painter);
    painter.end();
    // The whole list is compared, so loading the 1x picture beside the @2x one would fail too.
    QCOMPARE(report.loaded, QStringList {enlarged ? QStringLiteral("qrc:/icons/next@2x.png")
                                                  : QStringLiteral("qrc:/icons/next.png")});
}

void TestResources::images()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    // The raw bytes are looked at before decoding, because a decoded image no longer tells how the
    // file stored its colours.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    // The signature, then the IHDR chunk: width, height, bit depth, colour type (6 is RGBA).
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR"));
    // The signature takes 8 bytes, the chunk's length and name 8, width and height 4 each, which
    // puts the bit depth at 24 and the colour type at 25.
    QCOMPARE(int(uchar(png.at(24))), 8);
    QCOMPARE(int(uchar(png.at(25))), 6);

    const QImage image(path);
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    const int right = size.width() - 1;
    const int bottom = size.height() - 1;
    // An alpha channel alone could still be opaque throughout; transparent corners show that it is
    // used. For 322 x 58 the far corner is (321, 57).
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
    // The count of a text with plural forms; -1 for the others.
    QTest::addColumn<int>("count");
    // Context and source make up the row's name, passed as arguments so that a "%1" in them is not
    // taken for a format. The count is added where there is one: it keeps the rows for 30 and 2
    // years apart, whose source is the same.
    const auto row
            = [](const char *context, const char *source, const char *spanish, int count = -1) {
                  QTest::addRow("%s: %s%s", context, source,
                                count == -1 ? "" : qPrintable(QStringLiteral(" (%1)").arg(count)))
                          << QByteArray(context) << QString::fromUtf8(source)
                          << QString::fromUtf8(spanish) << count;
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
    row("MainWindow", "&Retry", "&Reintentar");
    row("RetrySaveDialog", "Close &Without Saving", "Cerrar &sin guardar");
    row("RetrySaveDialog", "&Cancel", "&Cancelar");
    row("MainWindow", "About %1", "Acerca de %1");
    row("MainWindow", "Create new tab", "Crear pestaña nueva");
    row("MainWindow", "New profile", "Nuevo perfil");
    row("TavrinWidget", "Report", "Informe");
    // The letter after the ampersand is the mnemonic, and it may change with the language: R here,
    // N in Spanish.
    row("EditableTabWidget", "&Rename", "Cambiar &nombre");
    row("EditableTabWidget", "&Close", "&Cerrar");
    row("EditableTabWidget", "Tab title", "Título de la pestaña");
    row("ProfileListButton", "All profiles", "Todos los perfiles");
    row("ProfileListButton", "List all profiles", "Lista de todos los perfiles");
    row("ProfileListButton", "Coming up", "Próximamente");
    row("ProfileListButton", "Export to Calendar…", "Exportar al calendario…");
    row("ProfileListPopup", "Search profiles", "Buscar perfiles");
    row("ProfileListPopup", "No profile matches", "Ningún perfil coincide");
    // One year is a source text of its own, without plural forms, and so keeps the default count
    // of -1.
    row("AnniversaryMarks", "Anniversary today: 1 year", "Aniversario hoy: 1 año");
    row("AnniversaryMarks", "Anniversary today: %n years", "Aniversario hoy: 30 años", 30);
    row("AnniversaryMarks", "Anniversary today: %n years", "Aniversario hoy: 2 años", 2);
    row("SaveReport", "The profiles could not be saved to %1: %2.",
        "No se pudieron guardar los perfiles en %1: %2.");
    row("SaveReport", "it is a folder, not a file", "es una carpeta, no un archivo");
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
    QFETCH(int, count);

    // Used directly and not installed, so the language of the rest of the run stays as it is.
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/tavrin_es.qm")));
    QCOMPARE(translator.language(), QStringLiteral("es"));
    // A text that the catalog lacks comes back as a null string, so even "Error", the same word in
    // both languages, fails if its entry is gone. The source goes in as UTF-8, which matters for
    // texts with “ or ….
    QString translated = translator.translate(context.constData(), source.toUtf8().constData(),
                                              nullptr, count);
    // The translator leaves %n for tr() to fill in.
    if (count != -1) {
        translated.replace(QLatin1String("%n"), QString::number(count));
    }
    QCOMPARE(translated, spanish);
}

// Written out in place of QTEST_MAIN, which would create the application before the paths could be
// probed.
int main(int argc, char *argv[])
{
    for (const QString &path : resourcePaths) {
        if (!QFile::exists(path)) {
            missingAtStart.append(path);
        }
    }
    QApplication app(argc, argv);
    TestResources test;
    // The result is the number of failed tests, so the process ends with 0 when none failed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_resources.moc"
