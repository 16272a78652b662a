#include "closeiconstyle.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <memory>

namespace {

bool formatPluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

QImage picture(const QIcon &icon, int side, QIcon::Mode mode, QIcon::State state)
{
    return icon.pixmap(QSize(side, side), 1.0, mode, state)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// The tabs' close buttons under the proxy look as under Fusion itself, and their pictures come
// without the image-format plugins.
class TestCloseIconStyle : public QObject
{
    Q_OBJECT

private slots:
    // First, while nothing in the process has read a picture the toolkit's way.
    void noFormatPlugin();
    void samePictures_data();
    void samePictures();
    void coversFusionOnly();
    void otherIconsFromFusion();
};

void TestCloseIconStyle::noFormatPlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mappings from /proc");
#endif
    CloseIconStyle style;
    QVERIFY(!style.standardIcon(QStyle::SP_TabCloseButton).isNull());
    QVERIFY(!formatPluginLoaded());
}

void TestCloseIconStyle::samePictures_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<QIcon::State>("state");
    for (const int side : {16, 32, 24}) {
        const QByteArray size = QByteArray::number(side);
        QTest::newRow(size + " normal") << side << QIcon::Normal << QIcon::Off;
        QTest::newRow(size + " pressed") << side << QIcon::Normal << QIcon::On;
        QTest::newRow(size + " hovered") << side << QIcon::Active << QIcon::Off;
        QTest::newRow(size + " disabled") << side << QIcon::Disabled << QIcon::Off;
    }
}

void TestCloseIconStyle::samePictures()
{
    QFETCH(int, side);
    QFETCH(QIcon::Mode, mode);
    QFETCH(QIcon::State, state);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(fusion);
    const QImage expected
            = picture(fusion->standardIcon(QStyle::SP_TabCloseButton), side, mode, state);
    QVERIFY(!expected.isNull());
    CloseIconStyle style;
    QCOMPARE(picture(style.standardIcon(QStyle::SP_TabCloseButton), side, mode, state), expected);
}

void TestCloseIconStyle::coversFusionOnly()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    const std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
    QVERIFY(CloseIconStyle::covers(fusion.get()));
    QVERIFY(!CloseIconStyle::covers(windows.get()));
    QVERIFY(!CloseIconStyle::covers(nullptr));
}

void TestCloseIconStyle::otherIconsFromFusion()
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    CloseIconStyle style;
    QCOMPARE(picture(style.standardIcon(QStyle::SP_DialogCloseButton), 16, QIcon::Normal,
                     QIcon::Off),
             picture(fusion->standardIcon(QStyle::SP_DialogCloseButton), 16, QIcon::Normal,
                     QIcon::Off));
}

QTEST_MAIN(TestCloseIconStyle)
#include "tst_closeiconstyle.moc"
