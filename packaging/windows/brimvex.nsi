; The Windows installer of Brimvex!: for the player alone, without an
; administrator, into %LOCALAPPDATA%\Programs\Brimvex, with a Start-menu
; shortcut and an entry in "Apps & Features". scripts/windows/installer.sh
; runs makensis on it with these defines:
;   VERSION   the game's version, the project's version in CMakeLists.txt,
;             VERSION4 the same in four parts
;   FILES     an include of the File lines of the portable release's folder,
;             UNFILES the lines that delete exactly those files again, SIZE_KB
;             their size
;   ICON      brimvex.ico, PICTURE the pages' side picture (finish-page.bmp,
;             from the asset generator), PUBLISHER, COPYRIGHT, OUTFILE
; The game reads data\ and writes savegame.dat in its working directory, the
; install folder, which is the player's own and so writable; the uninstaller
; leaves savegame.dat there, so a best score survives a reinstall.

!ifndef VERSION | VERSION4 | PICTURE
    !error "makensis needs VERSION, VERSION4 and PICTURE: scripts/windows/installer.sh gives them"
!endif

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The same inputs make the same installer: no file times are stored.
SetDateSave off
ManifestDPIAware true
ManifestSupportedOS all
RequestExecutionLevel user

!define NAME "Brimvex!"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brimvex"
!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Brimvex"
; An upgrade goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION4}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "brimvex-${VERSION}-windows-x86_64-setup.exe"

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
; The side picture is pixel art, 164 by 314 pixels, the panel's size with
; Windows' dialog font at 100%: it is shown as it is, never smeared by a
; stretch to a panel that another font or scale makes larger.
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_WELCOMEFINISHPAGE_BITMAP_NOSTRETCH
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP_NOSTRETCH
!define MUI_ABORTWARNING

; The folder is where the best score is kept too. The stock subtitle ends
; with the name and a full stop, which after the "!" reads as a typo.
!define MUI_PAGE_HEADER_SUBTEXT "Choose the folder in which ${NAME} is installed."
!define MUI_DIRECTORYPAGE_TEXT_TOP "Setup will install ${NAME} in the following folder, \
    which is your own, so no administrator is needed; your best score is kept in it as \
    well. To install in a different folder, click Browse and select another folder. $_CLICK"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The last page tells how to play and where the best score is kept.
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_TEXT "Play with the mouse: press the left button on a tile and pull \
    along its row or column. Escape pauses. In the menus the Up and Down arrows or the \
    pointer pick an entry, and Z, Return or a left click takes it.$\r$\n$\r$\n\
    Your best score is kept in savegame.dat in $INSTDIR."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Play ${NAME} now"
!define MUI_FINISHPAGE_RUN_FUNCTION RunGame
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${NAME} will be uninstalled from the following folder. \
    Your best score, savegame.dat, stays in it. $_CLICK"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; Says what was kept, and where: the Uninstall section words it.
Var Farewell
!define MUI_FINISHPAGE_TEXT "$Farewell"
!insertmacro MUI_UNPAGE_FINISH
!insertmacro MUI_LANGUAGE "English"

; Waits while brimvex.exe in the folder is running: Windows keeps a running
; program's file open, so it can be neither replaced nor deleted, and going
; on would leave a folder of two versions. The player closes the game and
; retries, or cancels with nothing changed; a silent run cancels.
!macro WAIT_FOR_THE_GAME_TO_CLOSE
    ${Do}
        ${IfNot} ${FileExists} "$INSTDIR\brimvex.exe"
            ${Break}
        ${EndIf}
        ClearErrors
        FileOpen $0 "$INSTDIR\brimvex.exe" a
        ${IfNot} ${Errors}
            FileClose $0
            ${Break}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "${NAME} is running from $INSTDIR.$\r$\n$\r$\nClose the game, then choose Retry. Cancel stops here and changes nothing." \
            /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
        retry:
    ${Loop}
!macroend

Function RunGame
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\brimvex.exe"'
FunctionEnd

Section "Brimvex!"
    !insertmacro WAIT_FOR_THE_GAME_TO_CLOSE
    ; An older version's files go first, through its own uninstaller, which
    ; knows them and keeps savegame.dat, so nothing it shipped and this
    ; version does not is left behind.
    ${If} ${FileExists} "$INSTDIR\Uninstall.exe"
        CopyFiles /SILENT "$INSTDIR\Uninstall.exe" "$PLUGINSDIR\old-uninstall.exe"
        ExecWait '"$PLUGINSDIR\old-uninstall.exe" /S _?=$INSTDIR' $0
        ${If} $0 != 0
            MessageBox MB_OK|MB_ICONSTOP "The installed version of ${NAME} could not be removed (status $0)." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    ${EndIf}

    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; The game's working directory is the install folder, where data\ is and
    ; savegame.dat goes: CreateShortcut takes the current output path.
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\brimvex.exe" "" "$INSTDIR\brimvex.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\brimvex.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function .onInit
    InitPluginsDir
FunctionEnd

Section "Uninstall"
    !insertmacro WAIT_FOR_THE_GAME_TO_CLOSE
    ; Exactly the files this version installed; savegame.dat, the player's
    ; best score, stays, and with it the folder.
    !include "${UNFILES}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ${If} ${FileExists} "$INSTDIR\savegame.dat"
        StrCpy $Farewell "${NAME} has been uninstalled from your computer.$\r$\n$\r$\n\
            Your best score stays in $INSTDIR\savegame.dat: that file and its folder are \
            kept, so the score is there again when you reinstall. Delete the folder to \
            remove the score too."
    ${Else}
        StrCpy $Farewell "${NAME} has been uninstalled from your computer."
    ${EndIf}

    SetShellVarContext current
    Delete "${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
