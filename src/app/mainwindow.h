#pragma once

#include "profilestore.h"
#include "ui_mainwindow.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

class QSettings;
class TavrinWidget;
class WindowPlacement;

// The top-level window: a header with the logo and the About button above the tab set that
// holds one profile (a TavrinWidget) per tab. Profiles and geometry are read from the settings
// in the constructor and written back in the destructor, never in between, through the store.
class MainWindow : public QWidget, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QSettings *settings, QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~MainWindow() override;

    // The most profiles a start restores: as many as the store reads.
    static constexpr int MaxRestoredProfiles = ProfileStore::MaxProfiles;

    // Profiles ever created through addTab(), carried from run to run.
    int profileCount() const { return profile_count; }

protected slots:
    void addTab();
    void deleteTab(int index);
    void showAbout();

private:
    void loadSettings();
    void saveSettings();
    // A page whose pane's Copy Report copies its tab's report.
    TavrinWidget *newPage();
    void copyReport(int index) const;

    int profile_count = 0;
    WindowPlacement *placement = nullptr;
    ProfileStore store;
};
