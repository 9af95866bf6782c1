; SPDX-License-Identifier: MIT
; The Windows installer: for the current user (the default) or for every user of the machine,
; with a Start-menu shortcut, an entry in the list of installed programs, and an uninstaller that
; takes all of it away again. Silent with /S; /AllUsers or /CurrentUser choose without asking,
; and /D=FOLDER, last on the command line, names another folder.
;
; makensis -DVERSION=1.0.0 -DPROGRAM=varnek2009.exe -DLICENSE_FILE=LICENSE -DICON=varnek2009.ico
;          -DPUBLISHER="..." -DHOMEPAGE=https://... -DOUTFILE=setup.exe varnek2009.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define NAME varnek2009
!define UNINSTALL_LIST "Software\Microsoft\Windows\CurrentVersion\Uninstall"
!define UNINSTALL_KEY "${UNINSTALL_LIST}\${NAME}"

; MultiUser offers the choice only to an installer that may install for everyone...
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR ${NAME}
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
; ...but the installer starts as it was started, and asks for an administrator's rights only
; when everyone's install is chosen: it then starts itself again, elevated, for that alone.
RequestExecutionLevel user

Var Elevated

Name "VARNEK2009"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "${NAME}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 FileDescription "${NAME} setup"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 LegalCopyright "MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\${NAME}.exe"

!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE InstallModeChosen
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

; Starts the installer again with an administrator's rights, for everyone, in the folder chosen,
; and ends when it ends. Windows asks the user first; a refusal ends this one with an error.
!macro InstallForEveryoneElevated
  StrCpy $1 "/AllUsers"
  ${If} ${Silent}
    StrCpy $1 "$1 /S"
  ${EndIf}
  ; The folder chosen last, as /D= must be.
  ${If} $INSTDIR != ""
    StrCpy $1 "$1 /D=$INSTDIR"
  ${EndIf}
  ClearErrors
  ExecShellWait "runas" "$EXEPATH" "$1"
  ${If} ${Errors}
    SetErrorLevel 1
  ${EndIf}
  Quit
!macroend

Function .onInit
  ; /D= has named the folder by now, and MultiUser would put its default over it.
  StrCpy $0 $INSTDIR
  UserInfo::GetAccountType
  Pop $Elevated
  ${If} $Elevated != "Admin"
    ; Everyone's install asked for on the command line: elevated at once.
    ${GetParameters} $1
    ${GetOptions} $1 "/AllUsers" $2
    ${IfNot} ${Errors}
      !insertmacro InstallForEveryoneElevated
    ${EndIf}
  ${EndIf}
  !insertmacro MULTIUSER_INIT
  ; Without the rights yet, the choice is still offered: choosing everyone asks for them.
  StrCpy $MultiUser.Privileges "Admin"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function InstallModeChosen
  ${If} $MultiUser.InstallMode == "AllUsers"
  ${AndIf} $Elevated != "Admin"
    HideWindow
    !insertmacro InstallForEveryoneElevated
  ${EndIf}
FunctionEnd

Function un.onInit
  ; Everyone's install is removed with an administrator's rights, asked for now. The uninstaller
  ; runs from a copy of itself, told its folder last (_?=).
  UserInfo::GetAccountType
  Pop $Elevated
  ${If} $Elevated != "Admin"
    ${un.GetParameters} $1
    ${un.GetOptions} $1 "/AllUsers" $2
    ${IfNot} ${Errors}
      StrCpy $1 "/AllUsers"
      ${If} ${Silent}
        StrCpy $1 "$1 /S"
      ${EndIf}
      ClearErrors
      ExecShellWait "runas" "$EXEPATH" "$1 _?=$INSTDIR"
      ${If} ${Errors}
        SetErrorLevel 1
      ${EndIf}
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro MULTIUSER_UNINIT
  ; Started from the folder by hand rather than from the list of programs, the uninstaller learns
  ; how it was installed from the entry that names its folder.
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" InstallLocation
  ${If} $0 == $INSTDIR
    Call un.MultiUser.InstallMode.AllUsers
  ${ElseIf} $1 == $INSTDIR
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
FunctionEnd

Section
  ; A first installation may make the folder above the program's and the list of uninstall
  ; entries; the uninstaller takes away what this one made, once nothing else is in it.
  ; A later installation over this one keeps what the first recorded.
  ${GetParent} "$INSTDIR" $0
  StrCpy $1 ""
  ${IfNot} ${FileExists} "$0\*.*"
    StrCpy $1 "$0"
  ${EndIf}
  ClearErrors
  EnumRegKey $2 SHCTX "${UNINSTALL_LIST}" 0
  ${If} ${Errors}
    StrCpy $2 1
  ${Else}
    StrCpy $2 0
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "/oname=${NAME}.exe" "${PROGRAM}"
  File "/oname=LICENSE.txt" "${LICENSE_FILE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${NAME}.exe" "" "$INSTDIR\${NAME}.exe" 0

  ; SHCTX is HKLM for every user and HKCU for one, as MultiUser set the shell's context.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" Publisher "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" URLInfoAbout "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${NAME}.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString \
    '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
  SectionGetSize 0 $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize $0
  ${If} $1 != ""
    WriteRegStr SHCTX "${UNINSTALL_KEY}" MadeFolder "$1"
  ${EndIf}
  ${If} $2 = 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" MadeUninstallList 1
  ${EndIf}
SectionEnd

Section Uninstall
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" MadeFolder
  ReadRegDWORD $1 SHCTX "${UNINSTALL_KEY}" MadeUninstallList
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ${If} $1 = 1
    DeleteRegKey /ifempty SHCTX "${UNINSTALL_LIST}"
  ${EndIf}
  Delete "$INSTDIR\${NAME}.exe"
  Delete "$INSTDIR\LICENSE.txt"
  ; This runs from a copy of the uninstaller, started by the one in the folder, which may still
  ; be ending: give it a few seconds, then leave the rest to the next restart.
  StrCpy $2 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
      ${ExitDo}
    ${EndIf}
    Sleep 100
    IntOp $2 $2 + 1
  ${LoopUntil} $2 >= 50
  Delete /REBOOTOK "$INSTDIR\uninstall.exe"
  RMDir /REBOOTOK "$INSTDIR"
  ${If} $0 != ""
    RMDir "$0"
  ${EndIf}
SectionEnd
