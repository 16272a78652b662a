// Prints what a Windows shortcut (.lnk) points to, one "key=value" line each, for the installer
// test: the target, its working folder and the icon with its index.
//   shortcutinfo FILE.lnk
#include <windows.h>

#include <shlobj.h>

#include <cstdio>

int wmain(int argc, wchar_t **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcutinfo FILE.lnk\n");
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) {
        return 1;
    }
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    int status = 1;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link)))
        && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file)))
        && SUCCEEDED(file->Load(argv[1], STGM_READ))) {
        wchar_t target[MAX_PATH] = {};
        wchar_t workDir[MAX_PATH] = {};
        wchar_t icon[MAX_PATH] = {};
        int iconIndex = 0;
        if (SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH))
            && SUCCEEDED(link->GetWorkingDirectory(workDir, MAX_PATH))
            && SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &iconIndex))) {
            // UTF-8, whatever the console's code page.
            const auto print = [](const char *key, const wchar_t *value) {
                char utf8[4 * MAX_PATH] = {};
                WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8, sizeof utf8, nullptr, nullptr);
                std::printf("%s=%s\n", key, utf8);
            };
            print("target", target);
            print("working_folder", workDir);
            print("icon", icon);
            std::printf("icon_index=%d\n", iconIndex);
            status = 0;
        }
    }
    if (file) {
        file->Release();
    }
    if (link) {
        link->Release();
    }
    CoUninitialize();
    return status;
}
