#include "editabletabwidget.h"
#include "mainwindow.h"

#include <QAccessible>
#include <QFile>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLineEdit>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <memory>

namespace {

// The text the tab bar shows for a tab, as it tells assistive technology: with the mnemonic
// marks taken out, as they are when drawn.
QString shownText(QTabBar *bar, int index)
{
    QAccessibleInterface *tabBar = QAccessible::queryAccessibleInterface(bar);
    return tabBar && tabBar->child(index) ? tabBar->child(index)->text(QAccessible::Name)
                                          : QString();
}

// The tool tip as the user reads it: markup is shown rendered, anything else as it is.
QString shownToolTip(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip)) {
        return toolTip;
    }
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

const QString longTitle = QStringLiteral("Grandmother's ninetieth birthday & the whole family's "
                                         "reunion at the lake house, summer of 2026");

} // namespace

// Profile titles through the main window: typed into the rename editor, shown in the tab bar,
// opened again for renaming, saved and restored by a restart, always exactly as typed.
class TestTitles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void asTyped_data();
    void asTyped();
    void earlierFileReadsBack();
    void longTitleElidedInTheMiddle();

private:
    std::unique_ptr<MainWindow> showWindow();
    void rename(EditableTabWidget *tabs, int index, const QString &title);

    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    QString fileName;
};

void TestTitles::init()
{
    QVERIFY(dir.isValid());
    fileName = dir.filePath(QString::fromLatin1(QTest::currentTestFunction())
                            + QString::number(qHash(QString::fromUtf8(QTest::currentDataTag())))
                            + QStringLiteral(".ini"));
    settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

std::unique_ptr<MainWindow> TestTitles::showWindow()
{
    auto window = std::make_unique<MainWindow>(settings.get());
    window->show();
    window->activateWindow();
    [&] {
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }();
    return window;
}

void TestTitles::rename(EditableTabWidget *tabs, int index, const QString &title)
{
    QTabBar *bar = tabs->tabBar();
    QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    auto *editor = tabs->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(editor && editor->isVisible());
    QTest::keyClicks(editor, title);
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(!editor->isVisible());
}

void TestTitles::asTyped_data()
{
    QTest::addColumn<QString>("title");

    QTest::newRow("ampersand between words") << QStringLiteral("Tom & Jerry");
    QTest::newRow("ampersand before a letter") << QStringLiteral("Tom &Jerry");
    QTest::newRow("doubled ampersand") << QStringLiteral("Salt && Pepper");
    QTest::newRow("ampersand alone") << QStringLiteral("&");
    QTest::newRow("trailing ampersand") << QStringLiteral("R&");
    QTest::newRow("markup") << QStringLiteral("<b>x</b>");
    QTest::newRow("long") << longTitle;
}

void TestTitles::asTyped()
{
    QFETCH(QString, title);

    {
        const auto window = showWindow();
        EditableTabWidget *tabs = window->tabs;
        QTabBar *bar = tabs->tabBar();
        // A second tab, current, so that a mnemonic of the first would be seen switching to it.
        qobject_cast<QToolButton *>(tabs->cornerWidget())->click();
        QCOMPARE(tabs->currentIndex(), 1);
        rename(tabs, 0, title);
        QCOMPARE(tabs->tabTitle(0), title);
        QCOMPARE(shownText(bar, 0), title);
        QCOMPARE(shownToolTip(bar->tabToolTip(0)), title);
        QVERIFY(QKeySequence::mnemonic(bar->tabText(0)).isEmpty());

        tabs->setCurrentIndex(1);
        for (qsizetype at = title.indexOf(QLatin1Char('&')); at >= 0 && at + 1 < title.size();
             at = title.indexOf(QLatin1Char('&'), at + 1)) {
            const QChar next = title.at(at + 1);
            if (next.isLetter()) {
                QTest::keyClick(window.get(), next.toLower().toLatin1(), Qt::AltModifier);
            }
        }
        QCOMPARE(tabs->currentIndex(), 1);

        // Opened again, the editor holds the title as typed; Escape commits it unchanged.
        QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        auto *editor = tabs->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(editor->text(), title);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(tabs->tabTitle(0), title);
    }
    settings->sync();
    QCOMPARE(QSettings(fileName, QSettings::IniFormat).value("tab_0/name").toString(), title);

    const auto restarted = showWindow();
    QCOMPARE(restarted->tabs->count(), 2);
    QCOMPARE(restarted->tabs->tabTitle(0), title);
    QCOMPARE(shownText(restarted->tabs->tabBar(), 0), title);
    QCOMPARE(shownToolTip(restarted->tabs->tabBar()->tabToolTip(0)), title);
}

// A file written before titles were kept apart from the tab bar's mnemonics holds the same
// titles, as typed; they come back as they were typed.
void TestTitles::earlierFileReadsBack()
{
    {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[main]\ntab_count=3\n"
                   "[tab_0]\nname=Tom & Jerry\n"
                   "[tab_1]\nname=Salt && Pepper\n"
                   "[tab_2]\nname=<b>x</b>\n");
    }
    settings = std::make_unique<QSettings>(fileName, QSettings::IniFormat);
    const QStringList titles = {QStringLiteral("Tom & Jerry"), QStringLiteral("Salt && Pepper"),
                                QStringLiteral("<b>x</b>")};
    {
        const auto window = showWindow();
        QCOMPARE(window->tabs->count(), titles.size());
        for (int i = 0; i < titles.size(); ++i) {
            QCOMPARE(window->tabs->tabTitle(i), titles.at(i));
            QCOMPARE(shownText(window->tabs->tabBar(), i), titles.at(i));
        }
    }
    settings->sync();
    QSettings saved(fileName, QSettings::IniFormat);
    for (int i = 0; i < titles.size(); ++i) {
        QCOMPARE(saved.value(QStringLiteral("tab_%1/name").arg(i)).toString(), titles.at(i));
    }
}

void TestTitles::longTitleElidedInTheMiddle()
{
    const auto window = showWindow();
    EditableTabWidget *tabs = window->tabs;
    QTabBar *bar = tabs->tabBar();
    rename(tabs, 0, longTitle);
    QTRY_VERIFY(bar->tabRect(0).width() < QFontMetrics(bar->font()).horizontalAdvance(longTitle));
    QCOMPARE(tabs->elideMode(), Qt::ElideMiddle);
    // The whole tab stays in view, the "New" button beside it.
    QVERIFY(bar->geometry().right() <= tabs->cornerWidget()->geometry().left());
    QCOMPARE(bar->tabToolTip(0), longTitle);
}

QTEST_MAIN(TestTitles)
#include "tst_titles.moc"
