#include "mainwindow.h"

#include "tavrinwidget.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

MainWindow::MainWindow(QSettings *settings, QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
{
    setupUi(this);
    // The About button's icon, which the form has just read from ":/icons/tavrin.png", is the
    // window icon's picture: taking it spares decoding the same image a second time.
    setWindowIcon(about_button->icon());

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
    // QTabWidget moves between tabs on Ctrl+Tab and Ctrl+Shift+Tab only when the key reaches
    // it, and a focused date editor keeps both keys for itself. As shortcuts of the window they
    // work wherever the focus is. No tab is ever disabled, so the neighbour is always the next
    // one, wrapping round at the ends as QTabWidget does.
    auto *nextShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(nextShortcut, &QShortcut::activated, this,
            [this] { tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count()); });
    // Also matches the Backtab that Shift+Tab arrives as.
    auto *previousShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
    connect(previousShortcut, &QShortcut::activated, this, [this] {
        tabs->setCurrentIndex((tabs->currentIndex() + tabs->count() - 1) % tabs->count());
    });

    this->settings = settings;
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
    auto *page = new TavrinWidget(tabs);
    tabs->setTabTitle(tabs->addTab(page, QString()), tr("New profile"));
    tabs->setCurrentWidget(page);
}

void MainWindow::deleteTab(int index)
{
    QWidget *page = tabs->widget(index);
    tabs->removeTab(index);
    delete page;
    if (tabs->count() <= 0) {
        addTab();
    }
}

void MainWindow::showAbout()
{
    QMessageBox::about(this, tr("About %1").arg(QStringLiteral("Tavrin")),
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
    const QPoint position = settings->value(QStringLiteral("position"), pos()).toPoint();
    QSize restoredSize = settings->value(QStringLiteral("size"), size()).toSize();
    // An empty or invalid size would leave no window to work with.
    if (restoredSize.isEmpty()) {
        restoredSize = size();
    }
    // A window larger than every screen asks for a backing store that cannot be had (beyond
    // the X server's limits the program dies), so the size is bounded by the largest screen.
    restoredSize = restoredSize.boundedTo(largestScreenSize());
    // A position outside every screen (a monitor that is gone) would hide the window, so the
    // window system places it instead.
    if (isOnSomeScreen(position, restoredSize)) {
        move(position);
    }
    resize(restoredSize);
    profile_count = settings->value(QStringLiteral("profile_count"), profile_count).toInt();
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
}

bool MainWindow::isOnSomeScreen(QPoint position, QSize size)
{
    // In 64 bits, as a damaged position near the end of int would overflow the corners.
    const qint64 left = position.x();
    const qint64 top = position.y();
    const qint64 right = left + size.width();
    const qint64 bottom = top + size.height();
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen *screen) {
        const QRect area = screen->availableGeometry();
        return left < qint64(area.x()) + area.width() && right > area.x()
               && top < qint64(area.y()) + area.height() && bottom > area.y();
    });
}

QSize MainWindow::largestScreenSize()
{
    QSize largest(0, 0);
    for (const QScreen *screen : QGuiApplication::screens()) {
        largest = largest.expandedTo(screen->availableGeometry().size());
    }
    return largest;
}

void MainWindow::saveSettings()
{
    settings->beginGroup(QStringLiteral("main"));
    settings->setValue(QStringLiteral("tab_count"), tabs->count());
    settings->setValue(QStringLiteral("position"), pos());
    settings->setValue(QStringLiteral("size"), size());
    settings->setValue(QStringLiteral("profile_count"), profile_count);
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
