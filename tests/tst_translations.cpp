/*
 * Checks which catalogs a locale name gets and whether the Spanish catalog has the same messages
 * as the code. The tests on loading have loadTranslators fill two translators, one for the
 * program's texts and one for the toolkit's, then query them directly or install them and read the
 * texts off a real MainWindow. Installed translators act on the whole process, so they go in
 * before the window is built and are taken out again for the next test. The last test loads no
 * translator: it reduces two TS files to lists of messages and compares the lists in both
 * directions.
 */
#include "mainwindow.h"
#include "tavrinwidget.h"
#include "translators.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

#ifdef Q_OS_WIN
// The toolkit built for Windows is installed without catalogs of its own; the Windows packages
// put them in "translations" beside the program, and their tests check that they load there.
constexpr char windowsToolkitHasNoCatalogs[] = "the toolkit for Windows has no installed catalogs";
#endif

// A TS file reduced to what the comparison needs: the translations and their state are dropped, so
// a message marked obsolete counts like any other.
struct Catalog
{
    // The language attribute of the root element; empty if the file could not be opened.
    QString language;
    // "context|source|comment" of every message.
    QStringList messages;
};

// Makes one pass over the XML, keeping the latest context, source and comment until a message
// ends. A "TavrinWidget" message with the source "Initial date:" and no comment becomes
// "TavrinWidget|Initial date:|". An XML error ends the loop, and what was read up to there is
// returned.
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
                // Stays in force for the messages that follow, until the next context gives its
                // name.
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                // A message without a comment would otherwise inherit the one before it, and its
                // key would match nothing.
                source.clear();
                comment.clear();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name().endsWith(QLatin1String("comment"))) {
                // A disambiguation, or a note for or from the translator.
                comment += xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
            // Only at the end tag have all the children been read; readElementText has already
            // consumed their own end tags.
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

public:
    // Where the toolkit's catalog is expected to come from; None means that its translator stays
    // empty.
    enum class Source { WorkingDirectory, Installed, None };

private slots:
    // Qt Test pairs a slot with its "_data" slot by name and runs it once for each row, so the two
    // must be renamed together.
    void localeChoosesLanguage_data();
    void localeChoosesLanguage();
    void toolkitCatalog_data();
    void toolkitCatalog();
    void toolkitTextsInSpanish();
    void catalogMatchesSources();
};

Q_DECLARE_METATYPE(TestTranslations::Source)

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
    // For "es_AR" the translator must hold messages; for "de_DE" it must be empty, which leaves
    // the English source texts on show.
    QCOMPARE(program.isEmpty(), !spanish);
    // As at start-up: an empty translator is not installed, and translates nothing anyway.
    QCoreApplication::installTranslator(&program);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file does not exist yet, so no profile is stored and the first tab shows the default
    // name compared below.
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow window(&settings);
    const auto *newButton
            = qobject_cast<QToolButton *>(window.tabs->cornerWidget(Qt::TopRightCorner));
    QVERIFY(newButton);
    const auto *page = qobject_cast<TavrinWidget *>(window.tabs->widget(0));
    QVERIFY(page);
    const QWidget *profilesButton = window.tabs->cornerWidget(Qt::TopLeftCorner);
    QVERIFY(profilesButton);
    // The order must match that of both expected lists below, which are compared entry by entry.
    const QStringList shown = {window.tabs->tabText(0),   newButton->text(),
                               newButton->toolTip(),      profilesButton->accessibleName(),
                               profilesButton->toolTip(), page->label->text(),
                               page->label_2->text(),     window.windowTitle()};
    // What the date editors accept; the dates and years in it follow the system.
    const QString accepted = page->initial_date_edit->toolTip();
    // The texts are already copied, so this cannot change them. It comes before the comparisons
    // because a failing one returns from the function at once.
    QCoreApplication::removeTranslator(&program);
    QVERIFY2(accepted.startsWith(spanish ? QLatin1String("Fechas del ")
                                         : QLatin1String("Dates from ")),
             qPrintable(accepted));

    if (spanish) {
        QCOMPARE(shown, QStringList({QStringLiteral("Nuevo perfil"), QStringLiteral("&Nuevo"),
                                     QStringLiteral("Crear pestaña nueva (Ctrl+T)"),
                                     QStringLiteral("Todos los perfiles"),
                                     QStringLiteral("Lista de todos los perfiles"),
                                     QStringLiteral("Fecha inicial:"),
                                     QStringLiteral("Fecha final:"), QStringLiteral("Tavrin")}));
    } else {
        QCOMPARE(shown,
                 QStringList({QStringLiteral("New profile"), QStringLiteral("&New"),
                              QStringLiteral("Create new tab (Ctrl+T)"),
                              QStringLiteral("All profiles"), QStringLiteral("List all profiles"),
                              QStringLiteral("Initial date:"), QStringLiteral("End date:"),
                              QStringLiteral("Tavrin")}));
    }
}

void TestTranslations::toolkitCatalog_data()
{
    // Empty when no catalog is to be put in the working directory.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<Source>("source");
    QTest::newRow("language catalog in the working directory")
            << QStringLiteral("qtbase_es.qm") << QStringLiteral("es_MX")
            << Source::WorkingDirectory;
    QTest::newRow("full name without suffix in the working directory")
            << QStringLiteral("qtbase_es_MX") << QStringLiteral("es_MX")
            << Source::WorkingDirectory;
    QTest::newRow("none in the working directory")
            << QString() << QStringLiteral("es_MX") << Source::Installed;
    // The Spanish file must not be taken for a German locale; the search has to go on to the
    // installed catalogs.
    QTest::newRow("another language in the working directory")
            << QStringLiteral("qtbase_es.qm") << QStringLiteral("de_DE") << Source::Installed;
    // Holds only as long as the installed toolkit brings no Greek catalog.
    QTest::newRow("a language the toolkit has no catalog for")
            << QString() << QStringLiteral("el_GR") << Source::None;
}

void TestTranslations::toolkitCatalog()
{
    QFETCH(QString, fileName);
    QFETCH(QString, locale);
    QFETCH(Source, source);
#ifdef Q_OS_WIN
    if (source == Source::Installed) {
        QSKIP(windowsToolkitHasNoCatalogs);
    }
#endif

    // The program's own catalog stands in for the toolkit's in the working directory, so that
    // where a catalog came from shows in what it translates.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // mkdir makes a single level, so translationsPath() has to be a plain relative name here.
    QVERIFY(QDir(dir.path()).mkdir(translationsPath()));
    if (!fileName.isEmpty()) {
        QVERIFY(QFile::copy(QStringLiteral(":/translations/tavrin_es.qm"),
                            dir.filePath(translationsPath() + QLatin1Char('/') + fileName)));
    }

    // The working directory belongs to the whole process. It is put back right after loading,
    // before any comparison can return early and leave later tests in a directory that is about to
    // be deleted.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    QTranslator program;
    QTranslator toolkit;
    loadTranslators(locale, program, toolkit);
    QVERIFY(QDir::setCurrent(previous));
    // Two probes tell the sources apart, as translate() gives an empty string for an unknown text.
    // With "es_MX" and no file, "Initial date:" must be unknown and "Cancel" known; with the
    // copied catalog it is the reverse; with None both are unknown.
    QCOMPARE(toolkit.isEmpty(), source == Source::None);
    QCOMPARE(toolkit.translate("TavrinWidget", "Initial date:").isEmpty(),
             source != Source::WorkingDirectory);
    QCOMPARE(toolkit.translate("QPlatformTheme", "Cancel").isEmpty(), source != Source::Installed);
}

// What the toolkit itself shows, on the real widgets of a Spanish window: the About box's
// button, the tab's close button and the date editors' context menu.
void TestTranslations::toolkitTextsInSpanish()
{
#ifdef Q_OS_WIN
    QSKIP(windowsToolkitHasNoCatalogs);
#endif
    QTranslator program;
    QTranslator toolkit;
    loadTranslators(QStringLiteral("es_ES"), program, toolkit);
    QVERIFY2(!toolkit.isEmpty(), "the toolkit's Spanish catalog is not installed");
    QCoreApplication::installTranslator(&program);
    QCoreApplication::installTranslator(&toolkit);
    // Runs on every way out, failed checks included. Being declared before the window, it acts
    // after the window is destroyed and while both translators still exist.
    const auto removeTranslators = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&toolkit);
        QCoreApplication::removeTranslator(&program);
    });

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Null if the style puts the close button on the other side.
    QWidget *closeButton = window.tabs->tabBar()->tabButton(0, QTabBar::RightSide);
    QVERIFY(closeButton);
    QCOMPARE(closeButton->toolTip(), QStringLiteral("Cerrar pestaña"));

    // Both open modally: what they show is read while they are open, then they are closed.
    QStringList aboutButtons;
    QString aboutText;
    // Must be set before the click, which does not return while the box is open: the timer fires
    // in the box's own event loop, and accept() lets the click return. If no box is found, the
    // list stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            aboutText = box->text();
            for (const QAbstractButton *button : box->buttons()) {
                aboutButtons << button->text();
            }
            box->accept();
        }
    });
    window.about_button->click();
    // The order of the buttons follows the platform's layout, so it is taken out of the
    // comparison.
    aboutButtons.sort();
    QCOMPARE(aboutButtons,
             QStringList({QStringLiteral("Aceptar"), QStringLiteral("Acerca de &Qt")}));
    // The box's own texts too, but the names and the address.
    for (const char *spanish : {"Versión ", "Todos los derechos reservados.", "Tavrin usa "}) {
        QVERIFY2(aboutText.contains(QString::fromUtf8(spanish)), qPrintable(aboutText));
    }

    const auto *page = qobject_cast<TavrinWidget *>(window.tabs->widget(0));
    QVERIFY(page);
    for (QDateEdit *editor : {page->initial_date_edit, page->end_date_edit}) {
        QStringList menuTexts;
        // The same scheme as for the About box: the menu holds up sendEvent() until the timer
        // closes it.
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (menu) {
                for (const QAction *action : menu->actions()) {
                    // The shortcuts after the tab are the platform's.
                    if (!action->isSeparator()) {
                        // "&Deshacer\tCtrl+Z" gives "&Deshacer"; a text without a tab is kept
                        // whole.
                        menuTexts << action->text().section(QLatin1Char('\t'), 0, 0);
                    }
                }
                menu->close();
            }
        });
        const QPoint inside = editor->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, editor->mapToGlobal(inside));
        // Sent to the editor itself, whose menu adds the two stepping entries at the end to the
        // usual editing ones.
        QCoreApplication::sendEvent(editor, &event);
        QCOMPARE(menuTexts, QStringList({QStringLiteral("&Deshacer"), QStringLiteral("&Rehacer"),
                                         QStringLiteral("Cor&tar"), QStringLiteral("&Copiar"),
                                         QStringLiteral("&Pegar"), QStringLiteral("Borrar"),
                                         QStringLiteral("&Seleccionar todo"),
                                         QStringLiteral("&Aumentar"), QStringLiteral("Re&ducir")}));
    }
}

// Both ways: a text the code translates but the catalog lacks stays English in Spanish, and a
// message the code no longer has is dead weight. The build has the translation tool scan the
// sources.
void TestTranslations::catalogMatchesSources()
{
    const Catalog kept
            = readCatalog(QStringLiteral(TAVRIN_SOURCE_DIR "/translations/tavrin_es.ts"));
    // Fails as well when the file cannot be opened, since the language is then empty.
    QCOMPARE(kept.language, QStringLiteral("es"));

    const Catalog code = readCatalog(QStringLiteral(TAVRIN_SCANNED_CATALOG));
    // With an empty list the first comparison below would pass without having checked anything.
    QVERIFY(!code.messages.isEmpty());
    // Returns the missing messages as one text, so that a failed comparison names them. A reworded
    // source is missing both ways: the new wording from the catalog, the old one from the code.
    // Repeated messages make no difference.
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

// Creates the QApplication that the widgets need before the tests run.
QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
