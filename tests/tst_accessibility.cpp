#include "mainwindow.h"
#include "tavrinwidget.h"
#include "translators.h"

#include <QAccessible>
#include <QApplication>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <memory>

// The window as a screen reader sees it: the toolkit's accessibility tree, walked from the
// window down through the interfaces that the platform's bridge (AT-SPI on Linux, UI Automation
// on Windows) hands on to assistive technology. It runs on every platform; check_atspi.py asks
// the same questions over the real AT-SPI bus on Linux, change events included.

namespace {

struct Node
{
    QAccessible::Role role;
    QString name;
    QString description;
    QAccessible::State state;
    QObject *object;
};

void walk(QAccessibleInterface *interface, QList<Node> &nodes)
{
    if (!interface || !interface->isValid()) {
        return;
    }
    nodes.append({interface->role(), interface->text(QAccessible::Name),
                  interface->text(QAccessible::Description), interface->state(),
                  interface->object()});
    for (int i = 0; i < interface->childCount(); ++i) {
        walk(interface->child(i), nodes);
    }
}

QList<Node> tree(QWidget *window)
{
    QList<Node> nodes;
    walk(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

// What a screen reader announces for an object: its role and name.
QString announced(const QList<Node> &nodes, QObject *object)
{
    for (const Node &node : nodes) {
        if (node.object == object) {
            return QStringLiteral("%1 \"%2\"").arg(int(node.role)).arg(node.name);
        }
    }
    return QStringLiteral("not in the tree");
}

QString expected(QAccessible::Role role, const QString &name)
{
    return QStringLiteral("%1 \"%2\"").arg(int(role)).arg(name);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void names_data();
    void names();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void labelsLabelTheirEditors();
    void reportTextFollowsTheCalculation();

private:
    // A fresh settings file for every test and row, in a folder of its own.
    std::unique_ptr<QTemporaryDir> dir;
    QString fileName;
};

void TestAccessibility::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    fileName = dir->filePath(QStringLiteral("tavrin.ini"));
}

void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("names");
    // Logo, About button (name and description), New button, the two tabs, both date editors,
    // the report pane, the button listing all profiles.
    QTest::newRow("English") << QStringLiteral("en_US")
                             << QStringList {"Tavrin",        "About Tavrin", "About Tavrin",
                                             "New",           "New profile",  "Second",
                                             "Initial date:", "End date:",    "Report",
                                             "All profiles"};
    QTest::newRow("Spanish") << QStringLiteral("es_ES")
                             << QStringList {"Tavrin",           "Acerca de Tavrin",
                                             "Acerca de Tavrin", "Nuevo",
                                             "Nuevo perfil",     "Second",
                                             "Fecha inicial:",   "Fecha final:",
                                             "Informe",          "Todos los perfiles"};
}

void TestAccessibility::names()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, names);
    QTranslator program;
    QTranslator toolkit;
    loadTranslators(locale, program, toolkit);
    QCoreApplication::installTranslator(&program);

    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    QCoreApplication::removeTranslator(&program);
    window.tabs->addTab(new TavrinWidget, QStringLiteral("Second"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QList<Node> nodes = tree(&window);
    const auto *page = static_cast<TavrinWidget *>(window.tabs->widget(0));
    QWidget *newButton = window.tabs->cornerWidget(Qt::TopRightCorner);

    QCOMPARE(announced(nodes, window.title_label), expected(QAccessible::Graphic, names.at(0)));
    QCOMPARE(announced(nodes, window.about_button), expected(QAccessible::Button, names.at(1)));
    QCOMPARE(QAccessible::queryAccessibleInterface(window.about_button)
                     ->text(QAccessible::Description),
             names.at(2));
    QCOMPARE(announced(nodes, newButton), expected(QAccessible::Button, names.at(3)));
    QStringList tabs;
    QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(window.tabs->tabBar());
    for (int i = 0; i < bar->childCount(); ++i) {
        if (bar->child(i)->role() == QAccessible::PageTab) {
            tabs << bar->child(i)->text(QAccessible::Name);
        }
    }
    QCOMPARE(tabs, names.mid(4, 2));
    QCOMPARE(announced(nodes, page->initial_date_edit),
             expected(QAccessible::SpinBox, names.at(6)));
    QCOMPARE(announced(nodes, page->end_date_edit), expected(QAccessible::SpinBox, names.at(7)));
    QCOMPARE(announced(nodes, page->output), expected(QAccessible::StaticText, names.at(8)));
    QCOMPARE(announced(nodes, window.tabs->cornerWidget(Qt::TopLeftCorner)),
             expected(QAccessible::Button, names.at(9)));
}

void TestAccessibility::everyControlIsNamed_data()
{
    QTest::addColumn<int>("tabs");
    QTest::newRow("one profile") << 1;
    QTest::newRow("three profiles") << 3;
}

// Whatever takes the focus or a click and is on screen says what it is. A widget that passes its
// focus on to another (the tab set to its tab bar) is never where the focus lands.
void TestAccessibility::everyControlIsNamed()
{
    QFETCH(int, tabs);
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    for (int i = 1; i < tabs; ++i) {
        window.tabs->addTab(new TavrinWidget, QStringLiteral("Profile %1").arg(i));
    }
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList unnamed;
    for (const Node &node : tree(&window)) {
        const bool control = node.state.focusable || node.role == QAccessible::Button
                             || node.role == QAccessible::Graphic;
        const auto *widget = qobject_cast<QWidget *>(node.object);
        const bool passesFocusOn = widget && widget->focusProxy();
        if (control && !passesFocusOn && !node.state.invisible && node.name.isEmpty()) {
            unnamed << QStringLiteral("%1 (role %2)")
                               .arg(QString::fromLatin1(node.object->metaObject()->className()))
                               .arg(int(node.role));
        }
    }
    QCOMPARE(unnamed.join(QLatin1String(", ")), QString());
}

void TestAccessibility::labelsLabelTheirEditors()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto *page = static_cast<TavrinWidget *>(window.tabs->widget(0));
    const QList<std::pair<QWidget *, QWidget *>> pairs {{page->label, page->initial_date_edit},
                                                        {page->label_2, page->end_date_edit}};
    for (const auto &[label, editor] : pairs) {
        // In the toolkit's terms an editor's Label relations are the labels that label it, and
        // a label's Labelled relations the editors it labels.
        const auto labelledBy
                = QAccessible::queryAccessibleInterface(editor)->relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.constFirst().first->object(), label);
        const auto labels
                = QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.constFirst().first->object(), editor);
    }
}

// A screen reader reads the report from the pane's text interface, which follows every
// calculation. (The toolkit sends its change events only while a platform's accessibility
// bridge is active, which an in-process test cannot make it.)
void TestAccessibility::reportTextFollowsTheCalculation()
{
    QSettings settings(fileName, QSettings::IniFormat);
    MainWindow window(&settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *page = static_cast<TavrinWidget *>(window.tabs->widget(0));
    QAccessibleTextInterface *text
            = QAccessible::queryAccessibleInterface(page->output)->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 0);

    page->setEndDate(QDate(2020, 6, 15));
    page->setInitialDate(QDate(2000, 6, 15));

    // The interface separates lines as Unicode does.
    const QString report
            = text->text(0, text->characterCount()).replace(QChar(0x2028), QLatin1Char('\n'));
    QVERIFY2(report.contains(QLatin1String("20 years 0 months 0 days")), qPrintable(report));
    QCOMPARE(report, page->output->toPlainText());

    page->setInitialDate(QDate(2010, 6, 15));
    QVERIFY(text->text(0, text->characterCount()).contains(QLatin1String("10 years 0 months")));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
