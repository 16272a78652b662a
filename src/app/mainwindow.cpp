#include "mainwindow.h"

#include "keyboardnavigation.h"
#include "reportpane.h"
#include "tavrinwidget.h"
#include "windowplacement.h"

#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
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
    , store(*settings)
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
    auto *copyShortcut = new QShortcut(ReportPane::copyReportKey(), this);
    connect(copyShortcut, &QShortcut::activated, this,
            [this] { copyReport(tabs->currentIndex()); });
    tabs->addTabMenuAction(ReportPane::copyReportText(), [this](int index) { copyReport(index); });

    placement = new WindowPlacement(this);
    connect(about_button, &QToolButton::clicked, this, &MainWindow::showAbout);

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
    TavrinWidget *page = newPage();
    tabs->setTabTitle(tabs->addTab(page, QString()), tr("New profile"));
    tabs->setCurrentWidget(page);
    // The page's focus proxy, its initial date, is what a new profile is filled in from.
    page->setFocus(Qt::OtherFocusReason);
}

TavrinWidget *MainWindow::newPage()
{
    auto *page = new TavrinWidget(tabs);
    connect(page->output, &ReportPane::copyReportRequested, this,
            [this, page] { copyReport(tabs->indexOf(page)); });
    return page;
}

void MainWindow::copyReport(int index) const
{
    if (const auto *page = qobject_cast<const TavrinWidget *>(tabs->widget(index))) {
        page->copyReport(tabs->tabTitle(index));
    }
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
    const ProfileStore::Contents contents = store.load();
    placement->restore(contents.placement);
    profile_count = contents.profileCount;

    // The tab bar lays out all its tabs on each insertion, even while hidden, eliding and
    // measuring every title: N profiles made N squared titles to lay out. So the tabs go in
    // untitled and get their titles once all are in.
    for (const Profile &profile : contents.profiles) {
        TavrinWidget *page = newPage();
        tabs->addTab(page, QString());
        page->setInitialDate(profile.initialDate);
    }
    for (int i = 0; i < contents.profiles.size(); ++i) {
        tabs->setTabTitle(i, contents.profiles.at(i).title);
    }
    // Without the key, or with an index no tab has, the first tab stays current.
    if (contents.currentTab > 0 && contents.currentTab < tabs->count()) {
        tabs->setCurrentIndex(contents.currentTab);
    }
}

void MainWindow::saveSettings()
{
    ProfileStore::Contents contents;
    contents.placement = placement->save();
    contents.profileCount = profile_count;
    contents.currentTab = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
        const auto *page = static_cast<TavrinWidget *>(tabs->widget(i));
        contents.profiles.append({tabs->tabTitle(i), page->initialDate(), page->endDate()});
    }
    store.save(contents);
}
