#include "mainwindow.h"

#include "daywatcher.h"
#include "keyboardnavigation.h"
#include "tavrinwidget.h"
#include "windowplacement.h"

#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QSettings>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>

namespace {

QString aboutTitle()
{
    return MainWindow::tr("About %1").arg(QStringLiteral("Tavrin"));
}

} // namespace

MainWindow::MainWindow(QSettings *settings, QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
{
    setupUi(this);
    // The About button's icon, which the form has just read from ":/icons/tavrin.png", is the
    // window icon's picture: taking it spares decoding the same image a second time.
    setWindowIcon(about_button->icon());

    // The logo and the About button show pictures only; screen readers need their names.
    title_label->setAccessibleName(QStringLiteral("Tavrin"));
    about_button->setAccessibleName(aboutTitle());
    about_button->setToolTip(aboutTitle());

    title_label->setPixmap(QPixmap(QStringLiteral(":/icons/logo.png")));
    title_label->setStyleSheet(QStringLiteral(
            "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgb(167,207,223), "
            "stop: 1 rgb(35,83,138));"));

    tabs->setMovable(true);

    auto *newButton = new QToolButton(this);
    newButton->setText(tr("&New"));
    newButton->setToolTip(tr("Create new tab"));
    newButton->setIcon(QIcon(QPixmap(QStringLiteral(":/icons/tab_new.png"))));
    newButton->setIconSize(QSize(32, 32));
    connect(newButton, &QToolButton::clicked, this, &MainWindow::addTab);
    tabs->setCornerWidget(newButton, Qt::TopRightCorner);

    tabs->setTabsClosable(true);
    connect(tabs, &QTabWidget::tabCloseRequested, this, &MainWindow::deleteTab);

    // The keys of other tabbed programs, doing what the "New" and close buttons do.
    auto *newShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(newShortcut, &QShortcut::activated, this, &MainWindow::addTab);
    auto *closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeShortcut, &QShortcut::activated, this,
            [this] { deleteTab(tabs->currentIndex()); });
    new KeyboardNavigation(this, tabs, {tabs->tabBar(), newButton, about_button});

    placement = new WindowPlacement(this);
    this->settings = settings;
    connect(about_button, &QToolButton::clicked, this, &MainWindow::showAbout);

    // Pages are made with today's end date; those still on the day that was today follow it.
    // The watcher reads the day before any page does, so a midnight between them is seen.
    connect(new DayWatcher(this), &DayWatcher::dayChanged, this, [this](const QDate &previous) {
        for (int i = 0; i < tabs->count(); ++i) {
            static_cast<TavrinWidget *>(tabs->widget(i))->followToday(previous);
        }
    });

    loadSettings();
    if (tabs->count() <= 0) {
        addTab();
    }
}

MainWindow::~MainWindow()
{
    saveSettings();
}

void MainWindow::addTab()
{
    ++profile_count;
    auto *page = new TavrinWidget(tabs);
    tabs->setTabTitle(tabs->addTab(page, QString()), tr("New profile"));
    tabs->setCurrentWidget(page);
    // The page's focus proxy, its initial date, is what a new profile is filled in from.
    page->setFocus(Qt::OtherFocusReason);
}

void MainWindow::deleteTab(int index)
{
    QWidget *page = tabs->widget(index);
    tabs->removeTab(index);
    delete page;
    if (tabs->count() <= 0) {
        addTab();
    } else {
        // The focus went down with the closed page, or stays where the close was asked from.
        tabs->currentWidget()->setFocus(Qt::OtherFocusReason);
    }
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, aboutTitle(),
                       QStringLiteral("<b>Tavrin</b><br>"
                                      "&copy; 2026 Tavrin Works<br>"
                                      "All rights reserved.<br><br>"
                                      "<a href=\"https://www.tavrinworks.org/tavrin/\">"
                                      "www.tavrinworks.org/tavrin/</a>"));
}

void MainWindow::loadSettings()
{
    // The INI reader parses sections on demand, and Qt 6.4 then misses a key of a group that
    // also has a nested group sorting before the key ("[main/a]" hides "main/tab_count", and
    // with it every profile). Listing all keys first parses every section, so each later read
    // finds its value.
    settings->allKeys();

    settings->beginGroup(QStringLiteral("main"));
    const int count
            = qMin(settings->value(QStringLiteral("tab_count"), 0).toInt(), MaxRestoredProfiles);
    placement->restore(*settings);
    profile_count = settings->value(QStringLiteral("profile_count"), profile_count).toInt();
    const int current = settings->value(QStringLiteral("current_tab"), 0).toInt();
    settings->endGroup();

    // The tab bar lays out all its tabs on each insertion, even while hidden, eliding and
    // measuring every title: N profiles made N squared titles to lay out. So the tabs go in
    // untitled and get their titles once all are in.
    QStringList names;
    for (int i = 0; i < count; ++i) {
        settings->beginGroup(QStringLiteral("tab_%1").arg(i));
        names.append(settings->value(QStringLiteral("name"), QString()).toString());
        auto *page = new TavrinWidget(tabs);
        tabs->addTab(page, QString());
        page->setInitialDate(
                settings->value(QStringLiteral("initial_date"), page->initialDate()).toDate());
        settings->endGroup();
    }
    for (int i = 0; i < names.size(); ++i) {
        tabs->setTabTitle(i, names.at(i));
    }
    // Without the key, or with an index no tab has, the first tab stays current.
    if (current > 0 && current < tabs->count()) {
        tabs->setCurrentIndex(current);
    }
}

void MainWindow::saveSettings()
{
    settings->beginGroup(QStringLiteral("main"));
    settings->setValue(QStringLiteral("tab_count"), tabs->count());
    placement->save(*settings);
    settings->setValue(QStringLiteral("profile_count"), profile_count);
    settings->setValue(QStringLiteral("current_tab"), tabs->currentIndex());
    settings->endGroup();

    for (int i = 0; i < tabs->count(); ++i) {
        settings->beginGroup(QStringLiteral("tab_%1").arg(i));
        settings->setValue(QStringLiteral("name"), tabs->tabTitle(i));
        const auto *page = static_cast<TavrinWidget *>(tabs->widget(i));
        settings->setValue(QStringLiteral("initial_date"), page->initialDate());
        settings->setValue(QStringLiteral("end_date"), page->endDate());
        settings->endGroup();
    }
}
