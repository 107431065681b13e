; The installer of the Windows program, made by the build's windows_package target:
;   makensis -DVERSION=... -DSTAGE=<program folder> -DLISTS=<folder of install.nsh, uninstall.nsh>
;            -DOUTFILE=<setup.exe> -DICON=<app.ico> MyAlbatros.nsi
; Installs the program folder for all users, a start-menu entry and the four kinds of teacher data
; file opened by the program; the uninstaller removes exactly that again. The users' own settings
; (HKEY_CURRENT_USER) and files stay, so that they survive an update or a reinstallation.
; A 64-bit installer for the 64-bit program (and for Wine without its 32-bit part).
Target amd64-unicode
!include "MUI2.nsh"

!define PRODUCT "MyAlbatros"
!define PUBLISHER "MyAlbatros-Team"
!define PROGRAM "myalbatros.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\MyAlbatros"
!define CLASSES "Software\Classes"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

; A kind of teacher data file: extension, class name, description.
!macro Associate EXT CLASS TEXT
  WriteRegStr HKLM "${CLASSES}\.${EXT}" "" "${CLASS}"
  WriteRegStr HKLM "${CLASSES}\${CLASS}" "" "${TEXT}"
  WriteRegStr HKLM "${CLASSES}\${CLASS}\DefaultIcon" "" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "${CLASSES}\${CLASS}\shell\open\command" "" '"$INSTDIR\${PROGRAM}" "%1"'
!macroend

; Removes the extension's entry only while it still names this program's class.
!macro Dissociate EXT CLASS
  ReadRegStr $0 HKLM "${CLASSES}\.${EXT}" ""
  StrCmp $0 "${CLASS}" 0 +2
    DeleteRegKey HKLM "${CLASSES}\.${EXT}"
  DeleteRegKey HKLM "${CLASSES}\${CLASS}"
!macroend

Section "Install"
  SetShellVarContext all
  SetRegView 64
  !include "${LISTS}\install.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Deinstallieren.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0

  !insertmacro Associate "qvb7" "MyAlbatros.qvb7" "MyAlbatros-Lehrerdatei (Binärformat)"
  !insertmacro Associate "qvb" "MyAlbatros.qvb" "MyAlbatros-Lehrerdatei (Binärformat, veraltet)"
  !insertmacro Associate "qvbx" "MyAlbatros.qvbx" "MyAlbatros-Lehrerdatei (XML-Format, verschlüsselt)"
  !insertmacro Associate "qvbxr" "MyAlbatros.qvbxr" "MyAlbatros-Lehrerdatei (XML-Format, unverschlüsselt)"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM},0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; SHCNE_ASSOCCHANGED: the shell shows the new icons at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  SetRegView 64
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !insertmacro Dissociate "qvb7" "MyAlbatros.qvb7"
  !insertmacro Dissociate "qvb" "MyAlbatros.qvb"
  !insertmacro Dissociate "qvbx" "MyAlbatros.qvbx"
  !insertmacro Dissociate "qvbxr" "MyAlbatros.qvbxr"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  !include "${LISTS}\uninstall.nsh"
  Delete "$INSTDIR\Deinstallieren.exe"
  RMDir "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
