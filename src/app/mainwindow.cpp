#include "mainwindow.h"

#include "anniversarymarks.h"
#include "artwork.h"
#include "autosave.h"
#include "calendarexport.h"
#include "clock.h"
#include "daywatcher.h"
#include "keyboardnavigation.h"
#include "messagebar.h"
#include "profileid.h"
#include "profilelistbutton.h"
#include "reportpane.h"
#include "retrysavedialog.h"
#include "tavrinwidget.h"
#include "titletabbar.h"
#include "windowplacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>

namespace {

// Light blue at the top to dark blue at the bottom, over the label's whole height, painted by
// its auto-filled background in place of the palette's grey. A style sheet with the same
// gradient paints the same pixels, but it puts the label under the style-sheet style, whose
// parsing and code the start then waits for.
QLinearGradient headerGradient()
{
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, QColor(167, 207, 223));
    gradient.setColorAt(1, QColor(35, 83, 138));
    return gradient;
}

QString aboutTitle()
{
    return MainWindow::tr("About %1").arg(QStringLiteral("Tavrin"));
}

// The title of a profile made by "New", by which an untouched one is also known.
QString newProfileTitle()
{
    return MainWindow::tr("New profile");
}

QKeySequence newTabKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_T);
}

// The key is not part of the translated text, so that the two cannot disagree.
QString newTabToolTip()
{
    return QStringLiteral("%1 (%2)").arg(MainWindow::tr("Create new tab"),
                                         newTabKeys().toString(QKeySequence::NativeText));
}

} // namespace

MainWindow::MainWindow(QSettings *settings, QWidget *parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , store(*settings)
{
    setupUi(this);
    // The About button's icon is the window icon's picture, decoded once for both. It is set
    // here rather than in the form, whose icons are read through the image-format plugins.
    about_button->setIcon(Artwork::icon(QStringLiteral(":/icons/tavrin.png")));
    setWindowIcon(about_button->icon());

    // The logo and the About button show pictures only; screen readers need their names.
    title_label->setAccessibleName(QStringLiteral("Tavrin"));
    about_button->setAccessibleName(aboutTitle());
    about_button->setToolTip(aboutTitle());

    const QSize logoSize(322, 58);
    title_label->setPixmap(Artwork::icon(QStringLiteral(":/icons/logo.png"))
                                   .pixmap(logoSize, devicePixelRatioF()));
    QPalette header = title_label->palette();
    header.setBrush(QPalette::Window, headerGradient());
    title_label->setPalette(header);

    tabs->setMovable(true);
    // A restored page is built when it first becomes current, before the tab widget shows it
    // and before anyone else hears of the change. While the tabs are restored, the first is
    // current for a moment: only the one that stays current is built.
    connect(static_cast<TitleTabBar *>(tabs->tabBar()), &TitleTabBar::currentChangedFirst, this,
            [this](int index) {
                auto *page = static_cast<TavrinWidget *>(tabs->widget(index));
                if (page && (restored_current == -1 || index == restored_current)) {
                    page->build();
                }
            });

    new_button = new QToolButton(this);
    new_button->setText(tr("&New"));
    new_button->setToolTip(newTabToolTip());
    new_button->setIconSize(QSize(32, 32));
    new_button->setIcon(Artwork::icon(QStringLiteral(":/icons/tab_new.png")));
    connect(new_button, &QToolButton::clicked, this, &MainWindow::addTab);
    tabs->setCornerWidget(new_button, Qt::TopRightCorner);
    profiles_button = new ProfileListButton(tabs, this);
    tabs->setCornerWidget(profiles_button, Qt::TopLeftCorner);
    anniversary_marks = new AnniversaryMarks(tabs);
    profiles_button->setCountdownSource([this] { return anniversary_marks->countdowns(); });
    connect(profiles_button, &ProfileListButton::exportCalendarRequested, this,
            &MainWindow::exportCalendar);

    tabs->setTabsClosable(true);
    connect(tabs, &QTabWidget::tabCloseRequested, this, &MainWindow::deleteTab);

    // The keys of other tabbed programs, doing what the "New" and close buttons do.
    new_shortcut = new QShortcut(newTabKeys(), this);
    connect(new_shortcut, &QShortcut::activated, this, &MainWindow::addTab);
    auto *closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    tabs->setCloseKey(closeShortcut->key());
    connect(closeShortcut, &QShortcut::activated, this,
            [this] { deleteTab(tabs->currentIndex()); });
    new KeyboardNavigation(this, tabs, {tabs->tabBar(), profiles_button, new_button, about_button});
    auto *copyShortcut = new QShortcut(ReportPane::copyReportKey(), this);
    connect(copyShortcut, &QShortcut::activated, this,
            [this] { copyReport(tabs->currentIndex()); });
    tabs->addTabMenuAction(ReportPane::copyReportText(), [this](int index) { copyReport(index); });
    closed_profiles = new ClosedProfiles(this);
    tabs->addTabMenuAction(closed_profiles->reopenAction());
    connect(closed_profiles, &ClosedProfiles::reopenRequested, this, &MainWindow::reopenTab);

    placement = new WindowPlacement(this);
    connect(about_button, &QToolButton::clicked, this, &MainWindow::showAbout);

    // Pages are made with today's end date; those still on the day that was today follow it.
    // The watcher reads the day before any page does, so a midnight between them is seen.
    connect(new DayWatcher(this), &DayWatcher::dayChanged, this, [this](const QDate &previous) {
        for (int i = 0; i < tabs->count(); ++i) {
            static_cast<TavrinWidget *>(tabs->widget(i))->followToday(previous);
        }
        anniversary_marks->markAll();
        profiles_button->refresh();
    });

    // Made before the profiles are restored, so that it hears of the window's first place and
    // size, which the file may not hold yet.
    auto_save = new AutoSave(store, this);
    connect(auto_save, &AutoSave::due, this, &MainWindow::saveSettings);
    connect(auto_save, &AutoSave::failed, this, &MainWindow::showSaveFailure);
    connect(auto_save, &AutoSave::mended, this, [this] { save_failure_bar->hide(); });
    connect(tabs, &QTabWidget::currentChanged, auto_save, &AutoSave::schedule);
    connect(tabs->tabBar(), &QTabBar::tabMoved, auto_save, &AutoSave::schedule);
    tabs->setRenamed([this](int) { auto_save->schedule(); });

    loadSettings();
    if (tabs->count() <= 0) {
        addTab();
    }
    updateRoom();
}

MainWindow::~MainWindow()
{
    auto_save->finish();
    if (closing_save == ClosingSave::NotMade) {
        saveSettings();
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Asked to close again while the question about a failed save is open: that one decides.
    if (closing) {
        event->ignore();
        return;
    }
    if (closing_save == ClosingSave::NotMade) {
        closing = true;
        auto_save->finish();
        saveSettings();
        const RetrySaveDialog::Outcome outcome = RetrySaveDialog::writeOut(store, this);
        closing = false;
        if (outcome == RetrySaveDialog::Outcome::Cancelled) {
            // The run goes on, and the bar tells what the file still lacks.
            auto_save->resume();
            auto_save->saveNow();
            event->ignore();
            return;
        }
        closing_save = outcome == RetrySaveDialog::Outcome::Written ? ClosingSave::Written
                                                                    : ClosingSave::Discarded;
    }
    QWidget::closeEvent(event);
}

void MainWindow::showSaveFailure(const QString &message)
{
    if (!save_failure_bar) {
        save_failure_bar = new MessageBar(tr("&Retry"), this);
        verticalLayout->insertWidget(verticalLayout->indexOf(tabs), save_failure_bar);
        connect(save_failure_bar, &MessageBar::buttonClicked, auto_save, &AutoSave::saveNow);
    }
    save_failure_bar->setText(message);
    save_failure_bar->show();
}

void MainWindow::addTab()
{
    if (tabs->count() >= MaxRestoredProfiles) {
        return;
    }
    ++profile_count;
    TavrinWidget *page = newPage();
    const int index = tabs->addTab(page, QString());
    tabs->setTabTitle(index, newProfileTitle());
    setProfileId(index, QString());
    tabs->setCurrentWidget(page);
    // The page's focus proxy, its initial date, is what a new profile is filled in from.
    page->setFocus(Qt::OtherFocusReason);
    updateRoom();
    auto_save->schedule();
}

TavrinWidget *MainWindow::newPage()
{
    return watched(new TavrinWidget(tabs));
}

TavrinWidget *MainWindow::watched(TavrinWidget *page)
{
    connect(page, &TavrinWidget::copyReportRequested, this,
            [this, page] { copyReport(tabs->indexOf(page)); });
    connect(page, &TavrinWidget::countdownChanged, anniversary_marks,
            [this, page] { anniversary_marks->mark(page); });
    connect(page, &TavrinWidget::initialDateChanged, auto_save, &AutoSave::schedule);
    return page;
}

void MainWindow::copyReport(int index)
{
    if (auto *page = qobject_cast<TavrinWidget *>(tabs->widget(index))) {
        page->copyReport(tabs->tabTitle(index));
    }
}

void MainWindow::deleteTab(int index)
{
    auto *page = static_cast<TavrinWidget *>(tabs->widget(index));
    if (!page) {
        return;
    }
    // A date typed but not confirmed is what the user sees, and so what comes back.
    page->takeTypedDates();
    // A tab that holds nothing of the user's is not worth one of the places kept for reopening.
    if (!isUntouched(index)) {
        closed_profiles->remember(profile(index), index);
    }
    tabs->removeTab(index);
    delete page;
    if (tabs->count() <= 0) {
        addTab();
    } else {
        // The focus went down with the closed page, or stays where the close was asked from.
        tabs->currentWidget()->setFocus(Qt::OtherFocusReason);
    }
    updateRoom();
    auto_save->schedule();
}

void MainWindow::reopenTab(const Profile &profile, int closedAt)
{
    // The one tab left, when it holds nothing of the user's, stands in for the last one closed:
    // it gives way to the profile that comes back.
    if (tabs->count() == 1 && isUntouched(0)) {
        QWidget *placeholder = tabs->widget(0);
        tabs->removeTab(0);
        delete placeholder;
    }
    TavrinWidget *page = newPage();
    const int index = tabs->insertTab(qMin(closedAt, tabs->count()), page, QString());
    tabs->setTabTitle(index, profile.title);
    setProfileId(index, profile.id);
    page->setInitialDate(profile.initialDate);
    // One closed in an earlier run comes back, as every restored profile does, counted to today.
    if (profile.endDate.isValid()) {
        page->setEndDate(profile.endDate);
    }
    tabs->setCurrentWidget(page);
    page->setFocus(Qt::OtherFocusReason);
    updateRoom();
    auto_save->schedule();
}

bool MainWindow::isUntouched(int index) const
{
    const auto *page = static_cast<const TavrinWidget *>(tabs->widget(index));
    return tabs->tabTitle(index) == newProfileTitle()
           && page->initialDate() == ProfileStore::unsetDate() && page->endDate() == Clock::today();
}

void MainWindow::updateRoom()
{
    const bool room = tabs->count() < MaxRestoredProfiles;
    new_button->setEnabled(room);
    new_shortcut->setEnabled(room);
    new_button->setToolTip(room ? newTabToolTip()
                                : tr("Tavrin holds at most %1 profiles: close one to make room "
                                     "for a new one.")
                                           .arg(MaxRestoredProfiles));
    closed_profiles->setRoomForMore(room);
}

// The program's name and version and its own notice, then the toolkit's and its licence, as the
// LGPL asks of a program that shows copyright notices; "About Qt" opens the toolkit's own box, with
// its terms. On Windows the licences shipped with the program are a click away.
void MainWindow::showAbout()
{
    QString notices = tr("Tavrin uses the Qt toolkit, version %1, under the GNU Lesser General "
                         "Public License, version 3.")
                              .arg(QString::fromLatin1(qVersion()));
#ifdef Q_OS_WIN
    notices += QLatin1Char(' ')
               + tr("Its licences are in the folder <a href=\"%1\">licenses</a>.")
                         .arg(QUrl::fromLocalFile(QCoreApplication::applicationDirPath()
                                                  + QStringLiteral("/licenses"))
                                      .toString(QUrl::FullyEncoded));
#endif
    QMessageBox box(QMessageBox::Information, aboutTitle(),
                    QStringLiteral("<b>Tavrin</b><br>")
                            + tr("Version %1").arg(QStringLiteral(TAVRIN_RELEASE_VERSION))
                            + QStringLiteral("<br>&copy; 2026 Tavrin Works<br>")
                            + tr("All rights reserved.") + QStringLiteral("<br><br>") + notices
                            + QStringLiteral("<br><br>"
                                             "<a href=\"https://www.tavrinworks.org/tavrin/\">"
                                             "www.tavrinworks.org/tavrin/</a>"),
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    // The window's icon, as the toolkit's own About box shows it.
    const QIcon icon = box.windowIcon();
    box.setIconPixmap(icon.pixmap(icon.actualSize(QSize(64, 64))));
    const QPushButton *aboutQt = box.addButton(tr("About &Qt"), QMessageBox::HelpRole);
    box.exec();
    if (box.clickedButton() == aboutQt) {
        QApplication::aboutQt();
    }
}

void MainWindow::loadSettings()
{
    const ProfileStore::Contents contents = store.load();
    auto_save->setKept(contents);
    placement->restore(contents.placement);
    profile_count = contents.profileCount;
    closed_profiles->restore(contents.closedProfiles);
    // Without the key, or with an index no tab has, the first tab stays current.
    const bool currentKept
            = contents.currentTab > 0 && contents.currentTab < contents.profiles.size();
    restored_current = currentKept ? contents.currentTab : 0;

    // The tab bar lays out all its tabs on each insertion, even while hidden, measuring every
    // title: N profiles made N squared titles to measure, unless it waits for all of them. Each
    // page is built when it is first shown: most of those of a long list never are.
    auto *bar = static_cast<TitleTabBar *>(tabs->tabBar());
    bar->beginManyInsertions();
    for (const Profile &profile : contents.profiles) {
        const int index
                = tabs->addTab(watched(new TavrinWidget(profile.initialDate, tabs)), QString());
        tabs->setTabTitle(index, profile.title);
        setProfileId(index, profile.id);
    }
    bar->endManyInsertions();
    anniversary_marks->markAll();
    if (currentKept) {
        tabs->setCurrentIndex(contents.currentTab);
    }
    restored_current = -1;
}

void MainWindow::saveSettings()
{
    ProfileStore::Contents contents;
    contents.placement = placement->save();
    contents.profileCount = profile_count;
    contents.currentTab = tabs->currentIndex();
    contents.closedProfiles = closed_profiles->kept();
    takeTypedDates();
    contents.profiles = profiles();
    auto_save->save(contents);
}

Profile MainWindow::profile(int index) const
{
    const auto *page = static_cast<TavrinWidget *>(tabs->widget(index));
    return {tabs->tabTitle(index), page->initialDate(), page->endDate(),
            tabs->tabBar()->tabData(index).toString()};
}

QList<Profile> MainWindow::profiles() const
{
    QList<Profile> list;
    list.reserve(tabs->count());
    for (int i = 0; i < tabs->count(); ++i) {
        list.append(profile(i));
    }
    return list;
}

// The identifier goes with the tab, wherever it is dragged.
void MainWindow::setProfileId(int index, const QString &id)
{
    tabs->tabBar()->setTabData(index, id.isEmpty() ? ProfileId::create() : id);
}

void MainWindow::takeTypedDates()
{
    for (int i = 0; i < tabs->count(); ++i) {
        static_cast<TavrinWidget *>(tabs->widget(i))->takeTypedDates();
    }
}

void MainWindow::exportCalendar()
{
    takeTypedDates();
    CalendarExport::run(profiles(), this);
}
