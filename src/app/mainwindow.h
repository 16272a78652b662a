#pragma once

#include "ui_mainwindow.h"

#include <QPoint>
#include <QSize>
#include <QWidget>

class QSettings;
class WindowPlacement;

// The top-level window: a header with the logo and the About button above the tab set that
// holds one profile (a TavrinWidget) per tab. Profiles and geometry are read from the settings
// in the constructor and written back in the destructor, never in between.
class MainWindow : public QWidget, public Ui::MainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QSettings *settings, QWidget *parent = nullptr, Qt::WindowFlags f = {});
    ~MainWindow() override;

    // A damaged or hand-edited tab_count must not make start-up build tabs without end, so
    // no more profiles than this are restored; the groups beyond it stay in the file unread.
    static constexpr int MaxRestoredProfiles = 300;

    // Profiles ever created through addTab(), carried from run to run.
    int profileCount() const { return profile_count; }

protected slots:
    void addTab();
    void deleteTab(int index);
    void showAbout();

private:
    void loadSettings();
    void saveSettings();

    int profile_count = 0;
    WindowPlacement *placement = nullptr;
    QSettings *settings = nullptr;
};
