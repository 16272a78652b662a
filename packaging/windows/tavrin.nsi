; The Windows installer: Tavrin into Program Files for every user of the machine, a Start-menu
; shortcut, and an uninstaller that Windows lists among the installed apps. Its texts are in
; English or Spanish, whichever the system's language is (English for any other language).
; The build passes VERSION (the release's x.y.z, which is what the user reads), FULL_VERSION (the
; four parts a version record needs), FILES (an include with the macros that install the
; program's files, list them and remove them), ICON and OUTFILE on the command line.
;
; Neither the installer nor the uninstaller touches the files while Tavrin runs: they find it by
; its mark (a named mutex, and a property on its main window, src/platform/installermark.h) and ask
; the user to close it, or, when silent, ask it to close as its close button does and wait.
; The installation folder keeps the list of the files put there (FILE_LIST), across updates;
; the uninstaller removes exactly those, and the settings file in the user's profile stays.
;
; Exit statuses besides NSIS's own (1 cancelled, also when Tavrin was not closed, 2 aborted):
; 3 Tavrin still runs, 4 a newer version is installed.
; A 64-bit installer, as the program is: 32-bit Windows refuses to start it at all.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include TextFunc.nsh
!include WordFunc.nsh
!include "${FILES}"

!define PRODUCT "Tavrin"
!define PUBLISHER "Tavrin Works"
!define HOMEPAGE "https://www.tavrinworks.org/tavrin/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tavrin"
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\tavrin.exe"
!define MARK "org.tavrinworks.Tavrin"
!define FILE_LIST "installed-files.txt"
; How long a running Tavrin may take to save and end once asked to close, and how many
; quarter seconds more its mark may take to go.
!define CLOSE_WAIT_MS 10000
!define MARK_WAIT_TICKS 20

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; Started through Explorer, Tavrin runs as the user who is logged on, not as the administrator
; the installer runs as.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(RUN_TAVRIN)"
!define MUI_FINISHPAGE_RUN_FUNCTION RunTavrin

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used on systems in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Spanish"

; The project's summary, as the Linux packages have it (tests/check_install.sh compares them).
LangString SHORTCUT_COMMENT ${LANG_ENGLISH} "Count the time between two dates"
LangString SHORTCUT_COMMENT ${LANG_SPANISH} "Cuenta el tiempo entre dos fechas"
LangString RUN_TAVRIN ${LANG_ENGLISH} "Run ${PRODUCT}"
LangString RUN_TAVRIN ${LANG_SPANISH} "Ejecutar ${PRODUCT}"
LangString TAVRIN_RUNS ${LANG_ENGLISH} "${PRODUCT} is running. Close it (your profiles are saved when it closes), then choose Retry."
LangString TAVRIN_RUNS ${LANG_SPANISH} "${PRODUCT} está abierto. Ciérrelo (sus perfiles se guardan al cerrarlo) y elija Reintentar."
LangString NEWER_INSTALLED ${LANG_ENGLISH} "${PRODUCT} $0 is installed, which is newer than ${VERSION}. Replace it with the older version?"
LangString NEWER_INSTALLED ${LANG_SPANISH} "Está instalado ${PRODUCT} $0, más reciente que ${VERSION}. ¿Sustituirlo por la versión anterior?"

VIProductVersion "${FULL_VERSION}"
VIFileVersion "${FULL_VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "© 2026 ${PUBLISHER}"

; The functions that both the installer and the uninstaller need, once for each ("un.").
!macro RUNNING_TAVRIN un
    ; Pushes 1 when a Tavrin runs in any session of the machine, 0 otherwise. A mark that may
    ; not be opened (ERROR_ACCESS_DENIED: another user's Tavrin, or one that an earlier version
    ; marked for its own user alone) is there all the same.
    Function ${un}TavrinRuns
        Push $0
        Push $2
        StrCpy $1 0
        ; SYNCHRONIZE: enough to open the mutex, which is only tested for.
        System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Global\${MARK}") p .r0 ?e'
        Pop $2
        ${If} $0 = 0
        ${AndIf} $2 <> 5
            System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "Local\${MARK}") p .r0 ?e'
            Pop $2
        ${EndIf}
        ${If} $0 <> 0
            System::Call 'kernel32::CloseHandle(p r0)'
            StrCpy $1 1
        ${ElseIf} $2 = 5
            StrCpy $1 1
        ${EndIf}
        Pop $2
        Pop $0
        Push $1
    FunctionEnd

    ; Asks every Tavrin window of this session to close, as its close button does, so that it
    ; saves the profiles, and waits for each one's process to end.
    Function ${un}CloseTavrin
        StrCpy $0 0
        ${Do}
            FindWindow $0 "" "" "" $0
            ${If} $0 = 0
                ${Break}
            ${EndIf}
            System::Call 'user32::GetPropW(p r0, w "${MARK}") p .r1'
            ${If} $1 <> 0
                System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r2)'
                ; SYNCHRONIZE, to wait for the end of the process.
                System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r2) p .r3'
                ; WM_CLOSE
                System::Call 'user32::PostMessageW(p r0, i 0x0010, p 0, p 0)'
                ${If} $3 <> 0
                    System::Call 'kernel32::WaitForSingleObject(p r3, i ${CLOSE_WAIT_MS})'
                    System::Call 'kernel32::CloseHandle(p r3)'
                ${EndIf}
            ${EndIf}
        ${Loop}
        ; A window that was on its way out may leave its process running for a moment.
        StrCpy $0 0
        ${Do}
            Call ${un}TavrinRuns
            Pop $1
            IntOp $0 $0 + 1
            ${If} $1 = 0
            ${OrIf} $0 > ${MARK_WAIT_TICKS}
                ${Break}
            ${EndIf}
            Sleep 250
        ${Loop}
    FunctionEnd

    ; Returns once no Tavrin runs. Interactively the user closes it and chooses Retry, or
    ; Cancel, which ends the installer or uninstaller; silently it is asked to close, and one
    ; that still runs ends the installer or uninstaller with status 3, nothing changed.
    Function ${un}EnsureTavrinClosed
        ${Do}
            Call ${un}TavrinRuns
            Pop $0
            ${If} $0 = 0
                Return
            ${EndIf}
            ${If} ${Silent}
                Call ${un}CloseTavrin
                Call ${un}TavrinRuns
                Pop $0
                ${If} $0 = 0
                    Return
                ${EndIf}
                SetErrorLevel 3
                Quit
            ${EndIf}
            MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(TAVRIN_RUNS)" IDRETRY +3
            SetErrorLevel 1
            Quit
        ${Loop}
    FunctionEnd

    ; Deletes the files of the list in the installation folder, and each folder they leave
    ; empty. Entries that do not name a file below the installation folder are passed over.
    ; What could not be deleted is appended to the file open as $R9 when that is not empty.
    Function ${un}DeleteListedFiles
        Exch $R0
        Push $R1
        Push $R2
        Push $R3
        ClearErrors
        FileOpen $R1 "$R0" r
        ${IfNot} ${Errors}
            ${Do}
                ClearErrors
                FileRead $R1 $R2
                ${If} ${Errors}
                    ${Break}
                ${EndIf}
                ${TrimNewLines} "$R2" $R2
                StrCpy $R3 $R2 1
                ${If} $R2 == ""
                ${OrIf} $R3 == "\"
                ${OrIf} $R3 == "/"
                    ${Continue}
                ${EndIf}
                ; WordFind sets the error flag when it does not find the text.
                ClearErrors
                ${WordFind} "$R2" ".." "E*" $R3
                ${IfNot} ${Errors}
                    ${Continue}
                ${EndIf}
                ClearErrors
                ${WordFind} "$R2" ":" "E*" $R3
                ${IfNot} ${Errors}
                    ${Continue}
                ${EndIf}
                SetFileAttributes "$INSTDIR\$R2" NORMAL
                Delete "$INSTDIR\$R2"
                ${If} ${FileExists} "$INSTDIR\$R2"
                    ${If} $R9 != ""
                        FileWrite $R9 "$R2$\r$\n"
                    ${EndIf}
                ${Else}
                    ${GetParent} "$INSTDIR\$R2" $R3
                    ${Do}
                        ${If} $R3 == "$INSTDIR"
                        ${OrIf} $R3 == ""
                            ${Break}
                        ${EndIf}
                        RMDir "$R3"
                        ${GetParent} "$R3" $R3
                    ${Loop}
                ${EndIf}
            ${Loop}
            FileClose $R1
        ${EndIf}
        Pop $R3
        Pop $R2
        Pop $R1
        Pop $R0
    FunctionEnd
!macroend
!insertmacro RUNNING_TAVRIN ""
!insertmacro RUNNING_TAVRIN "un."

Function .onInit
    SetRegView 64
    SetShellVarContext all
    ; An earlier installation is updated where it is, unless /D names a folder. The entry is
    ; read here, in the registry view that the installation writes to.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $INSTDIR == "$PROGRAMFILES64\${PRODUCT}"
        StrCpy $INSTDIR $0
    ${EndIf}
    ; An older version over a newer one only when the user says so. Missing parts count as
    ; zeros: 1.1.0.0, as earlier versions recorded it, is 1.1.0.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $0 != ""
        ${VersionCompare} "$0" "${VERSION}" $1
        ${If} $1 == 1
            ; No, the safe answer, is the default button.
            MessageBox MB_YESNO|MB_ICONEXCLAMATION|MB_DEFBUTTON2 "$(NEWER_INSTALLED)" /SD IDNO IDYES +3
            SetErrorLevel 4
            Quit
        ${EndIf}
    ${EndIf}
    Call EnsureTavrinClosed
FunctionEnd

Function RunTavrin
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\tavrin.exe"'
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
    ; The copy that the uninstaller, run in place, leaves to remove its file once it has ended.
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/CLEANUP=" $1
    ${IfNot} ${Errors}
        IntOp $1 $1 + 0
        System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
        ${If} $2 <> 0
            System::Call 'kernel32::WaitForSingleObject(p r2, i 30000)'
            System::Call 'kernel32::CloseHandle(p r2)'
        ${EndIf}
        Delete "$INSTDIR\uninstall.exe"
        RMDir "$INSTDIR"
        Quit
    ${EndIf}
    Call un.EnsureTavrinClosed
FunctionEnd

Section
    ; Tavrin may have been started while the installer's pages were shown.
    Call EnsureTavrinClosed
    CreateDirectory "$INSTDIR"
    ; The files of the earlier installation go first, so that none that this version dropped
    ; stays behind. Before anything changes, the list holds them and this version's files: an
    ; interrupted installation leaves a list from which the next one, or the uninstaller,
    ; removes whatever is there.
    Delete "$INSTDIR\${FILE_LIST}.old"
    Rename "$INSTDIR\${FILE_LIST}" "$INSTDIR\${FILE_LIST}.old"
    ${If} ${FileExists} "$INSTDIR\${FILE_LIST}.old"
        CopyFiles /SILENT "$INSTDIR\${FILE_LIST}.old" "$INSTDIR\${FILE_LIST}"
    ${EndIf}
    FileOpen $R9 "$INSTDIR\${FILE_LIST}" a
    FileSeek $R9 0 END
    !insertmacro WRITE_FILE_LIST $R9
    FileClose $R9
    ; Whatever of the earlier files cannot be deleted stays on the list.
    FileOpen $R9 "$INSTDIR\${FILE_LIST}.kept" w
    Push "$INSTDIR\${FILE_LIST}.old"
    Call DeleteListedFiles
    FileClose $R9

    !insertmacro INSTALL_PROGRAM_FILES
    WriteUninstaller "$INSTDIR\uninstall.exe"

    FileOpen $R9 "$INSTDIR\${FILE_LIST}.new" w
    !insertmacro WRITE_FILE_LIST $R9
    FileOpen $R8 "$INSTDIR\${FILE_LIST}.kept" r
    ${Do}
        ClearErrors
        FileRead $R8 $0
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        FileWrite $R9 $0
    ${Loop}
    FileClose $R8
    FileClose $R9
    Delete "$INSTDIR\${FILE_LIST}"
    Rename "$INSTDIR\${FILE_LIST}.new" "$INSTDIR\${FILE_LIST}"
    Delete "$INSTDIR\${FILE_LIST}.kept"
    Delete "$INSTDIR\${FILE_LIST}.old"

    ; The shortcut's working folder is the output folder.
    SetOutPath "$INSTDIR"
    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tavrin.exe" "" \
        "$INSTDIR\tavrin.exe" 0 SW_SHOWNORMAL "" "$(SHORTCUT_COMMENT)"
    ; Win+R and the Start menu's search find "tavrin".
    WriteRegStr HKLM "${APP_PATHS_KEY}" "" "$INSTDIR\tavrin.exe"
    WriteRegStr HKLM "${APP_PATHS_KEY}" "Path" "$INSTDIR"

    ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallDate" "$2$1$0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrin.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    ; Run in place (_?=, which must come last), the uninstaller is the process that does the
    ; work, so whoever started it waits for it and gets its status; only its own file goes a
    ; moment after it has ended.
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" \
        '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ; Windows shows the size from this value, in KiB.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    IntFmt $0 "0x%08X" $0
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Only what the installer put there goes; the settings file lives in the user's profile folder
; and stays, as does anything else a user may have left in the installation folder.
Section "Uninstall"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    StrCpy $R9 ""
    ${If} ${FileExists} "$INSTDIR\${FILE_LIST}"
        Push "$INSTDIR\${FILE_LIST}"
        Call un.DeleteListedFiles
        Delete "$INSTDIR\${FILE_LIST}"
    ${Else}
        ; Installed by a version that kept no list: its files are this version's.
        !insertmacro REMOVE_PROGRAM_FILES
    ${EndIf}
    DeleteRegKey HKLM "${APP_PATHS_KEY}"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; Run in place, the uninstaller cannot delete its own file while it runs: a copy of it in
    ; the temporary folder waits for its end and removes the file and the folder then. The
    ; copy cannot delete itself either, so the command processor starts it, waits for it and
    ; deletes it, in a process without a window (CREATE_NO_WINDOW), so that nothing stays in
    ; the temporary folder.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        System::Call 'kernel32::GetCurrentProcessId() i .r0'
        StrCpy $1 "$TEMP\tavrin-uninstall-$0.exe"
        CopyFiles /SILENT "$EXEPATH" "$1"
        ; The outer quotes are the command processor's, which it takes off.
        StrCpy $2 '"$SYSDIR\cmd.exe" /d /c "start "" /wait "$1" /CLEANUP=$0 /S _?=$INSTDIR & del /f /q "$1""'
        ; A STARTUPINFOW of 64-bit Windows with its size alone set, and a PROCESS_INFORMATION.
        System::Alloc 104
        Pop $3
        System::Call '*$3(i 104)'
        System::Alloc 24
        Pop $4
        System::Call 'kernel32::CreateProcessW(p 0, w r2, p 0, p 0, i 0, i 0x08000000, p 0, p 0, p r3, p r4) i .r5'
        ${If} $5 <> 0
            System::Call '*$4(p .r6, p .r7)'
            System::Call 'kernel32::CloseHandle(p r6)'
            System::Call 'kernel32::CloseHandle(p r7)'
        ${EndIf}
        System::Free $3
        System::Free $4
    ${EndIf}
SectionEnd
