#include "artwork.h"
#include "testhelpers.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList pictures = {
        QStringLiteral(":/icons/logo.png"),       QStringLiteral(":/icons/logo@2x.png"),
        QStringLiteral(":/icons/tavrin.png"),     QStringLiteral(":/icons/tab_new.png"),
        QStringLiteral(":/icons/tab_new@2x.png"), QStringLiteral(":/icons/next.png"),
        QStringLiteral(":/icons/next@2x.png"),
};

} // namespace

// The program's pictures, built in as pixels: the pixels the toolkit reads from their PNG files,
// none of its image-format plugins loaded, and an icon's larger variants chosen as
// QIcon::addFile() chooses them.
class TestArtwork : public QObject
{
    Q_OBJECT

private slots:
    // First, while nothing in the process has read a picture the toolkit's way.
    void noFormatPlugin();
    void samePixels_data();
    void samePixels();
    void scaledVariants();
};

void TestArtwork::noFormatPlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mappings from /proc");
#endif
    for (const QString &path : pictures) {
        QVERIFY(!Artwork::pixmap(path).isNull());
        QVERIFY(!Artwork::icon(path).isNull());
    }
    QVERIFY(!formatPluginLoaded());
    // The same picture read as QImage(path) does loads them, where any is installed.
    QVERIFY(!QImage(pictures.first()).isNull());
    if (!formatPluginLoaded()) {
        QSKIP("no image-format plugin is installed, so none could have been loaded");
    }
}

void TestArtwork::samePixels_data()
{
    QTest::addColumn<QString>("path");
    for (const QString &path : pictures) {
        QTest::newRow(qPrintable(path)) << path;
    }
}

void TestArtwork::samePixels()
{
    QFETCH(QString, path);
    const QImage expected = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    const QPixmap pixmap = Artwork::pixmap(path);
    QCOMPARE(pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    // Built into the program, not decoded: a second read has the very same pixels. A variant
    // for a higher scale is copied to carry the scale.
    if (pixmap.devicePixelRatio() == 1) {
        QCOMPARE(Artwork::pixmap(path).toImage().constBits(), pixmap.toImage().constBits());
    }
    // An icon gives its pixmaps the scale they are drawn at, here 1, whatever the picture's.
    QImage unscaled = expected;
    unscaled.setDevicePixelRatio(1);
    QCOMPARE(Artwork::icon(path)
                     .pixmap(expected.size())
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
             unscaled);
}

// Run once at the scale 1 and once with QT_SCALE_FACTOR=2, where the "@2x" file is taken and
// the "@3x" one is not.
void TestArtwork::scaledVariants()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    for (const auto &[suffix, side] : {std::pair(".png", 16), {"@2x.png", 32}, {"@3x.png", 48}}) {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(dir.filePath(QStringLiteral("picture") + QLatin1String(suffix))));
    }

    QIcon byFile;
    byFile.addFile(path);
    QCOMPARE(Artwork::icon(path).availableSizes(), byFile.availableSizes());
    QCOMPARE(Artwork::icon(path).availableSizes().size(), qApp->devicePixelRatio() > 1 ? 2 : 1);
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
