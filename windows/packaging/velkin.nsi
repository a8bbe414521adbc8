; Per-user installer of Velkin: no administrator rights, installs under the user's local programs
; folder, adds a Start-menu entry carrying the app's notification identity, and an uninstaller that
; removes the program but leaves the user's data (%APPDATA%\Velkin, the saved session) alone.
; Defines come from package.sh.
; A 64-bit installer for the 64-bit app (and one that Wine's 64-bit build can run in tests).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
; Solid LZMA for releases (smallest); zlib where speed counts more (the test runs).
!if "${VELKIN_COMPRESSION}" == "zlib"
SetCompressor zlib
!else
SetCompressor /SOLID lzma
!endif
Name "Velkin"
OutFile "${VELKIN_OUT}"
InstallDir "$LOCALAPPDATA\Programs\Velkin"
InstallDirRegKey HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkin" "InstallLocation"
Icon "${VELKIN_ICON}"
UninstallIcon "${VELKIN_ICON}"
VIProductVersion "${VELKIN_FILE_VERSION}"
VIFileVersion "${VELKIN_FILE_VERSION}"
VIAddVersionKey "ProductName" "Velkin"
VIAddVersionKey "FileDescription" "Velkin installer"
VIAddVersionKey "ProductVersion" "${VELKIN_VERSION_TEXT}"
VIAddVersionKey "FileVersion" "${VELKIN_VERSION_TEXT}"
VIAddVersionKey "CompanyName" "${VELKIN_COMPANY}"
VIAddVersionKey "LegalCopyright" "${VELKIN_COMPANY}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkin"
!define SHORTCUT "$SMPROGRAMS\Velkin.lnk"
; The toast activator: Windows starts this server (with -Embedding) for a click on a toast of the app.
!define ACTIVATOR_KEY "Software\Classes\CLSID\${VELKIN_ACTIVATOR}"

; Sets System.AppUserModel.ID and System.AppUserModel.ToastActivatorCLSID on the shortcut at
; ${SHORTCUT}: Windows shows an unpackaged app's toasts only for an id a Start-menu shortcut carries.
Function SetShortcutIdentity
    System::Call 'ole32::CoCreateInstance(g "{00021401-0000-0000-C000-000000000046}", p 0, i 1, g "{000214F9-0000-0000-C000-000000000046}", *p .r1) i .r0'
    IntCmp $0 0 0 done done
    ; IShellLinkW::SetPath, SetWorkingDirectory
    System::Call '$1->20(w "$INSTDIR\velkin.exe") i'
    System::Call '$1->9(w "$INSTDIR") i'
    ; IPropertyStore
    System::Call '$1->0(g "{886D8EEB-8CF2-4446-8D02-CDBA1DBDCF99}", *p .r2) i .r0'
    IntCmp $0 0 0 release release
    ; PROPERTYKEY {9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3},5 and a VT_LPWSTR value
    System::Call '*(g "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}", i 5) p .r3'
    System::Call '*(w "${VELKIN_AUMID}") p .r4'
    System::Call '*(&i2 31, &i6 0, p r4, p 0) p .r5'
    System::Call '$2->6(p r3, p r5) i'
    System::Free $5
    System::Free $3
    ; ...,26 and a VT_CLSID value
    System::Call '*(g "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}", i 26) p .r3'
    System::Call '*(g "${VELKIN_ACTIVATOR}") p .r6'
    System::Call '*(&i2 72, &i6 0, p r6, p 0) p .r5'
    System::Call '$2->6(p r3, p r5) i'
    System::Call '$2->7() i'
    System::Free $5
    System::Free $6
    System::Free $4
    System::Free $3
    System::Call '$2->2()'
    ; IPersistFile::Save
    System::Call '$1->0(g "{0000010b-0000-0000-C000-000000000046}", *p .r2) i .r0'
    IntCmp $0 0 0 release release
    System::Call '$2->6(w "${SHORTCUT}", i 1) i'
    System::Call '$2->2()'
release:
    System::Call '$1->2()'
done:
FunctionEnd

Section "Velkin"
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File /r "${VELKIN_DEPLOY}\*.*"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    System::Call 'ole32::CoInitialize(p 0) i'
    Call SetShortcutIdentity
    IfFileExists "${SHORTCUT}" +2
    CreateShortcut "${SHORTCUT}" "$INSTDIR\velkin.exe"
    WriteRegStr HKCU "${ACTIVATOR_KEY}" "" "Velkin toast activator"
    WriteRegStr HKCU "${ACTIVATOR_KEY}\LocalServer32" "" '"$INSTDIR\velkin.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Velkin"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VELKIN_VERSION_TEXT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${VELKIN_COMPANY}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\velkin.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put down, nothing else: the cache under %APPDATA%\Velkin and the
; session in the Credential Manager belong to the user.
Section "Uninstall"
    SetShellVarContext current
    Delete "${SHORTCUT}"
    RMDir /r "$INSTDIR\plugins"
    RMDir /r "$INSTDIR\qml"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\velkin.exe"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${ACTIVATOR_KEY}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
