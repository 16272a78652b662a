#include "editabletabwidget.h"
#include "mainwindow.h"
#include "profilelistbutton.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A menu entry as it reads: "&&" is one "&".
QString shown(const QAction *entry)
{
    return entry->text().replace(QLatin1String("&&"), QLatin1String("&"));
}

} // namespace

// The list of all profiles beside the tabs: what its menu holds when it opens, and choosing
// from it, by mouse and by keyboard.
class TestProfileListButton : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void entries_data();
    void entries();
    void filledWhenOpened();
    void choosingMakesCurrent_data();
    void choosingMakesCurrent();
    void inTheMainWindow();

private:
    void showTabs(const QStringList &titles, int current);
    QMenu *open();
    QStringList entryTexts() const;
    int checkedEntry() const;

    std::unique_ptr<QWidget> window;
    EditableTabWidget *tabs = nullptr;
    ProfileListButton *button = nullptr;
};

void TestProfileListButton::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    window.reset();
}

void TestProfileListButton::showTabs(const QStringList &titles, int current)
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    tabs = new EditableTabWidget;
    layout->addWidget(tabs);
    for (const QString &title : titles) {
        auto *page = new QWidget;
        new QLineEdit(page);
        page->setFocusProxy(page->findChild<QLineEdit *>());
        tabs->setTabTitle(tabs->addTab(page, QString()), title);
    }
    tabs->setCurrentIndex(current);
    button = new ProfileListButton(tabs);
    tabs->setCornerWidget(button, Qt::TopLeftCorner);
    window->resize(400, 200);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

QMenu *TestProfileListButton::open()
{
    QTest::mouseClick(button, Qt::LeftButton);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    [&] {
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
    }();
    return menu;
}

QStringList TestProfileListButton::entryTexts() const
{
    QStringList texts;
    for (const QAction *entry : button->findChild<QMenu *>()->actions()) {
        texts.append(shown(entry));
    }
    return texts;
}

int TestProfileListButton::checkedEntry() const
{
    const QList<QAction *> entries = button->findChild<QMenu *>()->actions();
    int checked = -1;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i)->isChecked()) {
            if (checked != -1) {
                return -2;
            }
            checked = i;
        }
    }
    return checked;
}

void TestProfileListButton::entries_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected");

    const QStringList family
            = {QStringLiteral("Mum"), QStringLiteral("Dad"), QStringLiteral("Grandma Rosa")};
    QTest::newRow("one profile") << QStringList {QStringLiteral("New profile")} << 0
                                 << QStringList {QStringLiteral("New profile")};
    QTest::newRow("three, the last current") << family << 2 << family;
    // Neither makes a mnemonic, markup stays text, and a tab character would start the
    // entry's shortcut text.
    const QStringList odd = {QStringLiteral("Tom & Jerry"), QStringLiteral("&Salt"),
                             QStringLiteral("<b>x</b>"), QStringLiteral("one\ttwo"), QString()};
    QTest::newRow("ampersands, markup, a tab, an empty title")
            << odd << 1
            << QStringList {odd.at(0), odd.at(1), odd.at(2), QStringLiteral("one two"), QString()};
}

// Every tab by its title, in tab order, the current one checked and no other.
void TestProfileListButton::entries()
{
    QFETCH(QStringList, titles);
    QFETCH(int, current);
    QFETCH(QStringList, expected);

    showTabs(titles, current);
    QVERIFY(button->isVisible());
    QCOMPARE(button->accessibleName(), QStringLiteral("All profiles"));
    QVERIFY(!button->toolTip().isEmpty());
    QMenu *menu = open();
    QVERIFY(menu);
    QCOMPARE(entryTexts(), expected);
    QCOMPARE(checkedEntry(), current);
}

// The menu is made at the first click and filled when it opens, from the tabs as they are
// then: none of their changes before costs anything, and every change shows.
void TestProfileListButton::filledWhenOpened()
{
    showTabs({QStringLiteral("Mum"), QStringLiteral("Dad")}, 0);
    QVERIFY(!button->findChild<QMenu *>());
    QMenu *menu = open();
    QVERIFY(menu);
    QCOMPARE(entryTexts(), QStringList({QStringLiteral("Mum"), QStringLiteral("Dad")}));
    menu->close();

    tabs->setTabTitle(tabs->addTab(new QWidget, QString()), QStringLiteral("Pablo"));
    tabs->setTabTitle(0, QStringLiteral("Mother"));
    tabs->tabBar()->moveTab(2, 1);
    tabs->setCurrentIndex(2);
    delete tabs->widget(1);
    tabs->setTabTitle(tabs->addTab(new QWidget, QString()), QStringLiteral("Lucía"));
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(open());
    QCOMPARE(entryTexts(), QStringList({QStringLiteral("Mother"), QStringLiteral("Dad"),
                                        QStringLiteral("Lucía")}));
    QCOMPARE(checkedEntry(), 1);
}

void TestProfileListButton::choosingMakesCurrent_data()
{
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("with the mouse") << false;
    QTest::newRow("from the keyboard") << true;
}

// Choosing an entry makes its tab current and puts the focus in its page; the keyboard opens
// the menu from the focused button with Space, on the current tab's entry, and chooses with the
// arrows and Return.
void TestProfileListButton::choosingMakesCurrent()
{
    QFETCH(bool, keyboard);

    showTabs({QStringLiteral("Mum"), QStringLiteral("Dad"), QStringLiteral("Grandma Rosa")}, 0);
    QMenu *menu = nullptr;
    if (keyboard) {
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Space);
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    } else {
        menu = open();
        QVERIFY(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->actionGeometry(menu->actions().at(2)).center());
    }
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(tabs->currentIndex(), 2);
    QTRY_COMPARE(QApplication::focusWidget(), tabs->widget(2)->focusProxy());

    // Choosing the current tab changes nothing.
    QVERIFY(open());
    QCOMPARE(checkedEntry(), 2);
    QApplication::activePopupWidget()->close();
    QCOMPARE(tabs->currentIndex(), 2);
}

// The window has it in the corner where the tabs begin, and Tab reaches it between the tab bar
// and New.
void TestProfileListButton::inTheMainWindow()
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("tavrin.ini")), QSettings::IniFormat);
    MainWindow main(&settings);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto *corner = qobject_cast<ProfileListButton *>(main.tabs->cornerWidget(Qt::TopLeftCorner));
    QVERIFY(corner);
    QVERIFY(corner->isVisible());
    QVERIFY(corner->focusPolicy() & Qt::TabFocus);
    // What Tab reaches next: the following widget in the chain that takes the focus itself.
    const auto next = [](QWidget *from) {
        QWidget *widget = from->nextInFocusChain();
        while (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible()
               || widget->focusProxy()) {
            widget = widget->nextInFocusChain();
        }
        return widget;
    };
    QCOMPARE(next(main.tabs->tabBar()), corner);
    QCOMPARE(next(corner), main.tabs->cornerWidget(Qt::TopRightCorner));
}

QTEST_MAIN(TestProfileListButton)
#include "tst_profilelistbutton.moc"
