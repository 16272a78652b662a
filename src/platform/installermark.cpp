#include "installermark.h"

#include <QWidget>

#include <string>

#include <windows.h>

InstallerMark::InstallerMark(QWidget *window)
    : local_mutex(CreateMutexW(nullptr, FALSE, (std::wstring(L"Local\\") + Name).c_str()))
    , global_mutex(CreateMutexW(nullptr, FALSE, (std::wstring(L"Global\\") + Name).c_str()))
{
    SetPropW(reinterpret_cast<HWND>(window->winId()), Name, reinterpret_cast<HANDLE>(1));
}

// Closed only once the program is about to return from its main function; the window, and its
// property, are gone by then.
InstallerMark::~InstallerMark()
{
    for (void *mutex : {local_mutex, global_mutex}) {
        if (mutex) {
            CloseHandle(mutex);
        }
    }
}
