#include "installermark.h"

#include <QWidget>

#include <string>

#include <windows.h>

// After windows.h, whose types it uses.
#include <sddl.h>

namespace {

// The global mark of every user's Tavrin is one mutex, which each opens and holds. Its owner
// and the system have every right, everyone else the right to wait on it, which is all that
// opening it here and in the installer asks: so another user's Tavrin, and an installer run by
// an administrator, open it too, where the default rights (its creator's alone) would refuse
// them, and the mark stays while any of them runs.
void *openGlobalMark()
{
    const std::wstring name = std::wstring(L"Global\\") + InstallerMark::Name;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
                L"D:(A;;GA;;;OW)(A;;GA;;;SY)(A;;0x00100000;;;WD)", SDDL_REVISION_1, &descriptor,
                nullptr)) {
        return CreateMutexW(nullptr, FALSE, name.c_str());
    }
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    void *const mutex = CreateMutexExW(&attributes, name.c_str(), 0, SYNCHRONIZE);
    LocalFree(descriptor);
    return mutex;
}

} // namespace

InstallerMark::InstallerMark(QWidget *window)
    : local_mutex(CreateMutexW(nullptr, FALSE, (std::wstring(L"Local\\") + Name).c_str()))
    , global_mutex(openGlobalMark())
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
