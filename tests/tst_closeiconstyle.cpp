#include "closeiconstyle.h"

#include "artwork.h"
#include "testhelpers.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

const QString pictureFolder = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");

QImage picture(const QIcon &icon, int side, QIcon::Mode mode, QIcon::State state, qreal scale = 1.0)
{
    return icon.pixmap(QSize(side, side), scale, mode, state)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage painted(const QIcon &icon, int side, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    QImage canvas(QSize(side, side) * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icon.paint(&painter, QRect(0, 0, side, side), Qt::AlignCenter, mode, state);
    return canvas;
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
    void readsPaintedPicturesOnly_data();
    void readsPaintedPicturesOnly();
};

void TestCloseIconStyle::noFormatPlugin()
{
#ifndef Q_OS_LINUX
    QSKIP("reads the process's mappings from /proc");
#endif
    CloseIconStyle style;
    const QIcon icon = style.standardIcon(QStyle::SP_TabCloseButton);
    QVERIFY(!icon.isNull());
    QVERIFY(!picture(icon, 16, QIcon::Normal, QIcon::Off).isNull());
    QVERIFY(!formatPluginLoaded());
}

void TestCloseIconStyle::samePictures_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addColumn<QIcon::State>("state");
    static const struct
    {
        const char *name;
        QIcon::Mode mode;
        QIcon::State state;
    } kinds[] = {
            {"normal", QIcon::Normal, QIcon::Off},
            {"pressed", QIcon::Normal, QIcon::On},
            {"hovered", QIcon::Active, QIcon::Off},
            {"hovered and pressed", QIcon::Active, QIcon::On},
            {"disabled", QIcon::Disabled, QIcon::Off},
            {"disabled and pressed", QIcon::Disabled, QIcon::On},
            {"selected", QIcon::Selected, QIcon::Off},
            {"selected and pressed", QIcon::Selected, QIcon::On},
    };
    // The sizes of the pictures, one between them, one above both; the scales of common screens.
    for (const int side : {16, 24, 32, 48}) {
        for (const qreal scale : {1.0, 1.5, 2.0}) {
            for (const auto &kind : kinds) {
                QTest::addRow("%d at %g %s", side, scale, kind.name)
                        << side << scale << kind.mode << kind.state;
            }
        }
    }
}

void TestCloseIconStyle::samePictures()
{
    QFETCH(int, side);
    QFETCH(qreal, scale);
    QFETCH(QIcon::Mode, mode);
    QFETCH(QIcon::State, state);
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(fusion);
    const QIcon expected = fusion->standardIcon(QStyle::SP_TabCloseButton);
    QVERIFY(!picture(expected, side, mode, state, scale).isNull());
    CloseIconStyle style;
    const QIcon icon = style.standardIcon(QStyle::SP_TabCloseButton);
    const QSize request(side, side);
    // The sizes first, which the program asks of an icon before it paints.
    QCOMPARE(icon.availableSizes(mode, state), expected.availableSizes(mode, state));
    QCOMPARE(icon.actualSize(request, mode, state), expected.actualSize(request, mode, state));
    QCOMPARE(icon.pixmap(request, scale, mode, state).devicePixelRatio(),
             expected.pixmap(request, scale, mode, state).devicePixelRatio());
    QCOMPARE(picture(icon, side, mode, state, scale), picture(expected, side, mode, state, scale));
    QCOMPARE(painted(icon, side, mode, state, scale), painted(expected, side, mode, state, scale));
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

void TestCloseIconStyle::readsPaintedPicturesOnly_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QString>("file");
    // The run at a scale is chosen on the command line (QT_SCALE_FACTOR); the other rows skip.
    QTest::newRow("100") << 1.0 << QStringLiteral("standardbutton-closetab-16.png");
    QTest::newRow("150") << 1.5 << QStringLiteral("standardbutton-closetab-32.png");
    QTest::newRow("200") << 2.0 << QStringLiteral("standardbutton-closetab-32.png");
}

// A window's tabs paint the current tab's close button in the normal mode and the others' in the
// disabled one, which the style makes from the normal picture: one file of six is read, the
// 16-pixel one at the scale 1 and the 32-pixel one above it, and none before the first paint.
void TestCloseIconStyle::readsPaintedPicturesOnly()
{
    QFETCH(qreal, scale);
    QFETCH(QString, file);
    if (!qFuzzyCompare(qApp->devicePixelRatio(), scale)) {
        QSKIP("run at another scale");
    }
    QStringList read;
    CloseIconStyle style([&read](const QString &path) {
        read.append(path);
        return Artwork::pixmap(path);
    });
    QTabWidget tabs;
    tabs.setTabsClosable(true);
    for (const char *title : {"one", "two", "three"}) {
        tabs.addTab(new QWidget, QString::fromLatin1(title));
    }
    tabs.setStyle(&style);
    const auto children = tabs.findChildren<QWidget *>();
    for (QWidget *child : children) {
        child->setStyle(&style);
    }
    tabs.resize(400, 200);
    QCOMPARE(style.standardIcon(QStyle::SP_TabCloseButton).availableSizes(),
             QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    QVERIFY(read.isEmpty());
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QVERIFY(!tabs.grab().isNull());
    QCOMPARE(read, QStringList {pictureFolder + file});
}

QTEST_MAIN(TestCloseIconStyle)
#include "tst_closeiconstyle.moc"
