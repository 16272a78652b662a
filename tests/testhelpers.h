#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;
class QProcess;
class TavrinWidget;

// Small helpers that several tests share, compiled once into a library that every test links.
// Those that drive X11 through xdotool build on any platform; only the Linux-only tests call
// them.

// The file's contents; empty if it cannot be read.
QByteArray readFile(const QString &fileName);
// Replaces the file's contents; a failure fails the running test.
void writeFile(const QString &fileName, const QByteArray &content);

// Writes count profiles into the settings file: "Profile 0", ... with initial dates 97 days
// apart from 1 January 1900, each with the end date 1 January 2000, as an earlier run saved it.
void writeProfiles(const QString &fileName, int count);
// Adds tabs with the window's "New" button, as a user does.
void addTabs(MainWindow &window, int count);

// Mounts a file system of 256 KiB of its own (a tmpfs) on the folder, which only root may do:
// an empty string once it is mounted, or else why it is not. unmountSmallDisk() takes it away.
QString mountSmallDisk(const QString &folder);
void unmountSmallDisk(const QString &folder);
// Fills the file system that the file goes on with the file, until a write fails.
void fillDisk(const QString &fileName);

// Whether an image-format plugin has been loaded into this process.
bool formatPluginLoaded();

// The page of the window's tab at the index, as the user would see it: built if it was not
// shown yet.
TavrinWidget *page(const MainWindow &window, int index);

// The test's own environment with the home given, for the built program on X11.
QProcessEnvironment programEnvironment(const QString &home);

// Waits until the program started with the home listens for later starts, which it does from
// the event loop once its window is shown; false if the timeout passes first. A socket left by a
// killed instance passes for it.
bool waitForServer(const QString &home, int timeout);

// The visible windows titled "Tavrin", of the process with the id given or, with 0, of any;
// with allTitles, the process's windows whatever their titles, pop-ups and tooltips included.
QStringList visibleWindows(qint64 processId = 0, bool allTitles = false);
// The first visible window titled "Tavrin" of the process, other than the one given, once it is
// there; none if the process ends or the timeout passes first.
QString waitForWindow(const QProcess &process, int timeout, const QString &other = QString());
// The X11 window's picture once it satisfies done, or the last one taken when the timeout passes.
QImage grabWindowUntil(const QString &window, const std::function<bool(const QImage &)> &done,
                       int timeout = 10000);
// Whether anything is drawn in the picture of a window: until its program first paints it, it
// shows the black of the screen behind it.
bool isPainted(const QImage &picture);
