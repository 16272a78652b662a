#pragma once

#include <QtGlobal>

class QWidget;

// Windows only: marks a running Tavrin for the installer and the uninstaller, which must not
// replace or remove its files while it runs. A named mutex, under the same name in the
// session's and in the global namespace, tells them that Tavrin runs (in any session), and a
// property on the main window tells them which window to ask to close, as its close button
// does. The mutex stays until the process ends, which is when its files are free.
class InstallerMark
{
    Q_DISABLE_COPY_MOVE(InstallerMark)

public:
    // The name of the mutex and of the window's property; the installer script tests for it.
    static constexpr const wchar_t *Name = L"org.tavrinworks.Tavrin";

    // Once the window is shown, so that it has its native window.
    explicit InstallerMark(QWidget *window);
    ~InstallerMark();

private:
    void *local_mutex;
    void *global_mutex;
};
