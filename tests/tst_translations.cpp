#include "mainwindow.h"
#include "tavrinwidget.h"
#include "translators.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

struct Catalog
{
    QString language;
    // "context|source|comment" of every message.
    QStringList messages;
};

Catalog readCatalog(const QString &fileName)
{
    Catalog catalog;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return catalog;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    QString comment;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("TS")) {
                catalog.language = xml.attributes().value(QLatin1String("language")).toString();
            } else if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                source.clear();
                comment.clear();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name().endsWith(QLatin1String("comment"))) {
                // A disambiguation, or a note for or from the translator.
                comment += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            catalog.messages.append(context + QLatin1Char('|') + source + QLatin1Char('|')
                                    + comment);
        }
    }
    return catalog;
}

} // namespace

// Which catalog a system locale gets, and whether the catalog keeps up with the code.
class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void localeChoosesLanguage_data();
    void localeChoosesLanguage();
    void toolkitCatalogFromWorkingDirectory_data();
    void toolkitCatalogFromWorkingDirectory();
    void catalogMatchesSources();
};

void TestTranslations::localeChoosesLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("spanish");
    QTest::newRow("Spain") << QStringLiteral("es_ES") << true;
    QTest::newRow("Mexico") << QStringLiteral("es_MX") << true;
    QTest::newRow("Spanish without territory") << QStringLiteral("es") << true;
    QTest::newRow("Argentina") << QStringLiteral("es_AR") << true;
    QTest::newRow("English") << QStringLiteral("en_US") << false;
    QTest::newRow("German") << QStringLiteral("de_DE") << false;
    QTest::newRow("Brazilian Portuguese") << QStringLiteral("pt_BR") << false;
    QTest::newRow("C locale") << QStringLiteral("C") << false;
}

void TestTranslations::localeChoosesLanguage()
{
    QFETCH(QString, locale);
    QFETCH(bool, spanish);

    QTranslator program;
    QTranslator toolkit;
    loadTranslators(locale, program, toolkit);
    QCOMPARE(program.isEmpty(), !spanish);
    // As at start-up: an empty translator is not installed, and translates nothing anyway.
    QCoreApplication::installTranslator(&program);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow window(&settings);
    const auto *newButton
            = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);
    const auto *page = qobject_cast<TavrinWidget *>(window.tabs->widget(0));
    QVERIFY(page);
    const QStringList shown
            = {window.tabs->tabText(0), newButton->text(),     newButton->toolTip(),
               page->label->text(),     page->label_2->text(), window.windowTitle()};
    QCoreApplication::removeTranslator(&program);

    if (spanish) {
        QCOMPARE(shown, QStringList({QStringLiteral("Nuevo perfil"), QStringLiteral("&Nuevo"),
                                     QStringLiteral("Crear pestaña nueva"),
                                     QStringLiteral("Fecha inicial:"),
                                     QStringLiteral("Fecha final:"), QStringLiteral("Tavrin")}));
    } else {
        QCOMPARE(shown,
                 QStringList({QStringLiteral("New profile"), QStringLiteral("&New"),
                              QStringLiteral("Create new tab"), QStringLiteral("Initial date:"),
                              QStringLiteral("End date:"), QStringLiteral("Tavrin")}));
    }
}

void TestTranslations::toolkitCatalogFromWorkingDirectory_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("language catalog")
            << QStringLiteral("qt_es.qm") << QStringLiteral("es_MX") << true;
    QTest::newRow("full name without suffix")
            << QStringLiteral("qt_es_MX") << QStringLiteral("es_MX") << true;
    QTest::newRow("no catalog") << QString() << QStringLiteral("es_MX") << false;
    QTest::newRow("catalog of another language")
            << QStringLiteral("qt_es.qm") << QStringLiteral("de_DE") << false;
}

void TestTranslations::toolkitCatalogFromWorkingDirectory()
{
    QFETCH(QString, fileName);
    QFETCH(QString, locale);
    QFETCH(bool, loaded);

    // Any valid catalog serves as the toolkit's; the program's own is at hand.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(translationsPath()));
    if (!fileName.isEmpty()) {
        QVERIFY(QFile::copy(QStringLiteral(":/translations/tavrin_es.qm"),
                            dir.filePath(translationsPath() + QLatin1Char('/') + fileName)));
    }

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QTranslator program;
    QTranslator toolkit;
    loadTranslators(locale, program, toolkit);
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(!toolkit.isEmpty(), loaded);
}

// Both ways: a text the code translates but the catalog lacks stays English in Spanish, and a
// message the code no longer has is dead weight. The build has the translation tool scan the
// sources.
void TestTranslations::catalogMatchesSources()
{
    const Catalog kept
            = readCatalog(QStringLiteral(TAVRIN_SOURCE_DIR "/translations/tavrin_es.ts"));
    QCOMPARE(kept.language, QStringLiteral("es"));

    const Catalog code = readCatalog(QStringLiteral(TAVRIN_SCANNED_CATALOG));
    QVERIFY(!code.messages.isEmpty());
    const auto absentFrom = [](const QStringList &these, const QStringList &others) {
        QStringList absent;
        for (const QString &message : these) {
            if (!others.contains(message)) {
                absent.append(message);
            }
        }
        return absent.join(QLatin1String("; "));
    };
    QCOMPARE(absentFrom(code.messages, kept.messages), QString()); // forgotten in the catalog
    QCOMPARE(absentFrom(kept.messages, code.messages), QString()); // no longer in the code
}

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
