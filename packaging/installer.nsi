; The per-user installer for Excel users: puts the quorlin.xll that matches
; their Excel in a folder of their own and registers it the way Excel's
; Add-ins dialog does; its uninstaller takes everything away again.
;
;   makensis -DVERSION=1.0.0 -DFILES=DIR -DOUTFILE=setup.exe [-DSIGN=COMMAND] installer.nsi
;
; FILES holds 32-bit/quorlin.xll, 64-bit/quorlin.xll, "Quorlin guide.html"
; and acceptance.xlsx. SIGN, when given, is run on the installer and on the
; uninstaller inside it with the file's path as its one argument.
;
; Silent use: setup.exe /S [/BITS=32|64] [/D=FOLDER]; uninstall.exe /S.
; Exit codes: 0 done, 1 cancelled, 3 Excel is running, 4 Excel's bitness not
; found (give /BITS), 5 the folder cannot be handed to Excel (give /D).

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma
; The same bytes from the same files, whatever their times.
SetDateSave off

!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!define PRODUCT "Quorlin"
!define PUBLISHER "Veltrane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorlin"
!define EXIT_CANCELLED 1
!define EXIT_EXCEL_RUNNING 3
!define EXIT_NO_BITNESS 4
!define EXIT_BAD_FOLDER 5

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorlin"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION} by ${PUBLISHER}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey ProductName "${PRODUCT}"
VIAddVersionKey CompanyName "${PUBLISHER}"
VIAddVersionKey FileDescription "${PRODUCT} ${VERSION} setup"
VIAddVersionKey FileVersion "${VERSION}"
VIAddVersionKey ProductVersion "${VERSION}"
VIAddVersionKey LegalCopyright "Copyright (C) 2026 ${PUBLISHER}"

!ifdef SIGN
!finalize '${SIGN} "%1"' = 0
!uninstfinalize '${SIGN} "%1"' = 0
!endif

Var Bits

Page directory "" "" DirectoryLeave
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; ---- Shared by installer and uninstaller -------------------------------------

; The value name of the n-th add-in Excel opens at start: OPEN, OPEN1, OPEN2...
!macro OpenValueName n out
  ${If} ${n} = 0
    StrCpy ${out} "OPEN"
  ${Else}
    StrCpy ${out} "OPEN${n}"
  ${EndIf}
!macroend

; Whether an OPEN value names the file: /R "path", "path" or the bare path,
; compared as Windows compares paths, without regard to case.
!macro NamesFile value file out
  ${If} ${value} == '/R "${file}"'
  ${OrIf} ${value} == '"${file}"'
  ${OrIf} ${value} == '${file}'
  ${OrIf} ${value} == '/R ${file}'
    StrCpy ${out} 1
  ${EndIf}
!macroend

; Excel rewrites its add-in list when it exits: nothing may change while it runs.
!macro WaitForExcelToClose
  ${Do}
    FindWindow $0 "XLMAIN"
    ${If} $0 = 0
      ${Break}
    ${EndIf}
    ${If} ${Silent}
      SetErrorLevel ${EXIT_EXCEL_RUNNING}
      Quit
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Excel is running. Please close every Excel window, then press Retry.$\n$\nExcel rewrites its list of add-ins when it closes, so nothing can change while it runs." \
      IDRETRY excelRetry
    SetErrorLevel ${EXIT_CANCELLED}
    Quit
    excelRetry:
  ${Loop}
!macroend

; ---- Excel's bitness ---------------------------------------------------------

; 32 or 64 from the machine type in the PE header of $0, or "" when it cannot
; be read. Excel on Windows 11 on Arm is an x64 (Arm64EC) process, and 32-bit
; Excel the only one on Windows 10 on Arm: the header tells both.
Function BitsOfExecutable
  StrCpy $1 ""
  ClearErrors
  FileOpen $2 $0 r
  ${If} ${Errors}
    Return
  ${EndIf}
  FileSeek $2 0x3C SET
  FileReadByte $2 $3
  FileReadByte $2 $4
  FileReadByte $2 $5
  FileReadByte $2 $6
  IntOp $4 $4 << 8
  IntOp $5 $5 << 16
  IntOp $6 $6 << 24
  IntOp $3 $3 | $4
  IntOp $3 $3 | $5
  IntOp $3 $3 | $6
  FileSeek $2 $3 SET
  FileReadByte $2 $4
  FileReadByte $2 $5
  FileReadByte $2 $6
  FileReadByte $2 $7
  ${If} $4 = 0x50  ; "PE\0\0"
  ${AndIf} $5 = 0x45
  ${AndIf} $6 = 0
  ${AndIf} $7 = 0
    FileReadByte $2 $4
    FileReadByte $2 $5
    IntOp $5 $5 << 8
    IntOp $4 $4 | $5
    ${If} $4 = 0x014C
      StrCpy $1 32
    ${ElseIf} $4 = 0x8664
    ${OrIf} $4 = 0xAA64
      StrCpy $1 64
    ${EndIf}
  ${EndIf}
  FileClose $2
FunctionEnd

; 32 or 64 from an Office "x86"/"x64" value in $0, else "".
Function BitsOfPlatform
  StrCpy $1 ""
  ${If} $0 == "x86"
    StrCpy $1 32
  ${ElseIf} $0 == "x64"
    StrCpy $1 64
  ${EndIf}
FunctionEnd

; $Bits: 32 or 64 as Excel's own file says, else as Office's settings say, else "".
Function FindExcelBits
  StrCpy $Bits ""
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe" ""
  ${If} $0 == ""
    SetRegView 32
    ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe" ""
  ${EndIf}
  ${If} $0 != ""
    ; The value may be quoted.
    StrCpy $1 $0 1
    ${If} $1 == '"'
      StrCpy $0 $0 "" 1
      StrCpy $0 $0 -1
    ${EndIf}
    Call BitsOfExecutable
    StrCpy $Bits $1
  ${EndIf}
  ${If} $Bits == ""
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
    ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Office\ClickToRun\Configuration" "Platform"
    Call BitsOfPlatform
    StrCpy $Bits $1
  ${EndIf}
  ${If} $Bits == ""
    ${ForEach} $8 16 14 - 1
      ${If} ${RunningX64}
        SetRegView 64
        ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Office\$8.0\Outlook" "Bitness"
        Call BitsOfPlatform
        StrCpy $Bits $1
      ${EndIf}
      ${If} $Bits == ""
        SetRegView 32
        ReadRegStr $0 HKLM "SOFTWARE\Microsoft\Office\$8.0\Outlook" "Bitness"
        Call BitsOfPlatform
        StrCpy $Bits $1
      ${EndIf}
      ${If} $Bits != ""
        ${Break}
      ${EndIf}
    ${Next}
  ${EndIf}
  SetRegView lastused
FunctionEnd

; ---- The folder --------------------------------------------------------------

; $0 = 1 when $INSTDIR\quorlin.xll comes through the system's code page
; unchanged and within the 255 bytes Excel hands an add-in; $1 its length.
Function PathSurvivesCodePage
  StrCpy $9 "$INSTDIR\quorlin.xll"
  ; CP_ACP, WC_NO_BEST_FIT_CHARS: a letter the code page lacks is reported,
  ; never replaced by a look-alike.
  System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w r9, i -1, i 0, i 0, i 0, *i 0 r2) i .r1'
  StrCpy $0 0
  ${If} $1 > 0
  ${AndIf} $2 = 0
  ${AndIf} $1 <= 256  ; with its NUL
    StrCpy $0 1
  ${EndIf}
FunctionEnd

; Makes $INSTDIR one Excel can be handed: as it is, or by its short (8.3)
; name. $0 = 1 when that worked.
Function ResolveInstallFolder
  Call PathSurvivesCodePage
  ${If} $0 = 1
    Return
  ${EndIf}
  CreateDirectory "$INSTDIR"
  GetFullPathName /SHORT $3 "$INSTDIR"
  ${If} $3 != ""
    StrCpy $4 $INSTDIR
    StrCpy $INSTDIR $3
    Call PathSurvivesCodePage
    ${If} $0 = 1
      Return
    ${EndIf}
    StrCpy $INSTDIR $4
  ${EndIf}
  RMDir "$INSTDIR"  ; only if it is empty
  StrCpy $0 0
FunctionEnd

Function DirectoryLeave
  Call ResolveInstallFolder
  ${If} $0 <> 1
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Excel could not load Quorlin from this folder:$\n$INSTDIR$\n$\nExcel hands an add-in its own path in the system's code page, at most 255 characters long, and this path has a letter outside it (or is too long), with no short name to use instead. Please choose a folder whose path has only plain letters, for example C:\Quorlin."
    Abort
  ${EndIf}
FunctionEnd

; ---- Installing ---------------------------------------------------------------

Function .onInit
  SetShellVarContext current
  !insertmacro WaitForExcelToClose
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/BITS=" $R1
  ${If} ${Errors}
    Call FindExcelBits
  ${ElseIf} $R1 == "32"
  ${OrIf} $R1 == "64"
    StrCpy $Bits $R1
  ${Else}
    StrCpy $Bits ""
  ${EndIf}
  ${If} $Bits == ""
    ${If} ${Silent}
      SetErrorLevel ${EXIT_NO_BITNESS}
      Quit
    ${EndIf}
    MessageBox MB_YESNOCANCEL|MB_ICONQUESTION \
      "Setup could not find out whether your Excel is 32-bit or 64-bit.$\n$\nIn Excel, File > Account > About Excel says it on its first line.$\n$\nIs your Excel 64-bit? (Yes: 64-bit, No: 32-bit)" \
      IDYES bits64 IDNO bits32
    SetErrorLevel ${EXIT_CANCELLED}
    Quit
    bits64:
    StrCpy $Bits 64
    Goto bitsKnown
    bits32:
    StrCpy $Bits 32
    bitsKnown:
  ${EndIf}
  ${If} ${Silent}
    Call ResolveInstallFolder
    ${If} $0 <> 1
      SetErrorLevel ${EXIT_BAD_FOLDER}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Adds OPENn = /R "file" for Office version $8, at the first free number,
; unless a value names the file already: then that one is kept in place.
Function RegisterForVersion
  StrCpy $5 "Software\Microsoft\Office\$8\Excel\Options"
  StrCpy $6 "$INSTDIR\quorlin.xll"
  StrCpy $7 0
  ${Do}
    !insertmacro OpenValueName $7 $3
    ClearErrors
    ReadRegStr $4 HKCU $5 $3
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    StrCpy $2 0
    !insertmacro NamesFile $4 $6 $2
    ${If} $2 = 1
      ${Break}
    ${EndIf}
    IntOp $7 $7 + 1
  ${Loop}
  WriteRegStr HKCU $5 $3 '/R "$6"'
  DetailPrint "Excel $8 opens $6 at start ($3)"
FunctionEnd

Section "Quorlin"
  SetOutPath "$INSTDIR"
  ${If} $Bits = 64
    File "/oname=quorlin.xll" "${FILES}/64-bit/quorlin.xll"
  ${Else}
    File "/oname=quorlin.xll" "${FILES}/32-bit/quorlin.xll"
  ${EndIf}
  File "/oname=Quorlin guide.html" "${FILES}/Quorlin guide.html"
  File "/oname=acceptance.xlsx" "${FILES}/acceptance.xlsx"
  ; Files written here carry no internet mark; one left from an earlier copy goes.
  Delete "$INSTDIR\quorlin.xll:Zone.Identifier"
  Delete "$INSTDIR\acceptance.xlsx:Zone.Identifier"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${ForEach} $9 16 14 - 1
    StrCpy $8 "$9.0"
    ClearErrors
    EnumRegValue $0 HKCU "Software\Microsoft\Office\$8\Excel\Options" 0
    ${IfNot} ${Errors}
      Call RegisterForVersion
    ${EndIf}
  ${Next}

  CreateDirectory "$SMPROGRAMS\Quorlin"
  CreateShortCut "$SMPROGRAMS\Quorlin\Quorlin guide.lnk" "$INSTDIR\Quorlin guide.html"
  CreateShortCut "$SMPROGRAMS\Quorlin\Quorlin acceptance test.lnk" "$INSTDIR\acceptance.xlsx"
  CreateShortCut "$SMPROGRAMS\Quorlin\Uninstall Quorlin.lnk" "$INSTDIR\uninstall.exe"

  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION} for Excel (${PUBLISHER})"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; ---- Uninstalling -------------------------------------------------------------

Function un.onInit
  SetShellVarContext current
  !insertmacro WaitForExcelToClose
  GetFullPathName $R7 "$INSTDIR\quorlin.xll"
  GetFullPathName /SHORT $R6 "$INSTDIR\quorlin.xll"
FunctionEnd

; Removes the OPENn value of Office version $8 that names our file and moves
; every value after it down by one: Excel stops reading at the first missing
; number, so a gap would unload the user's other add-ins.
Function un.UnregisterForVersion
  StrCpy $5 "Software\Microsoft\Office\$8\Excel\Options"
  StrCpy $6 "$INSTDIR\quorlin.xll"
  ; Excel's record of an add-in that is listed but not opened: what unticking
  ; it leaves, with no OPEN value left to name it.
  StrCpy $0 "Software\Microsoft\Office\$8\Excel\Add-in Manager"
  DeleteRegValue HKCU $0 $6
  DeleteRegValue HKCU $0 $R6
  DeleteRegValue HKCU $0 $R7
  StrCpy $7 0
  ${Do}
    !insertmacro OpenValueName $7 $3
    ClearErrors
    ReadRegStr $4 HKCU $5 $3
    ${If} ${Errors}
      Return  ; not ours to remove
    ${EndIf}
    ; The folder by either of its names: Excel keeps the one it was given.
    StrCpy $2 0
    !insertmacro NamesFile $4 $6 $2
    !insertmacro NamesFile $4 $R6 $2
    !insertmacro NamesFile $4 $R7 $2
    ${If} $2 = 1
      ${Break}
    ${EndIf}
    IntOp $7 $7 + 1
  ${Loop}
  ${Do}
    IntOp $1 $7 + 1
    !insertmacro OpenValueName $1 $0
    ClearErrors
    ReadRegStr $4 HKCU $5 $0
    ${If} ${Errors}
      DeleteRegValue HKCU $5 $3
      ${Break}
    ${EndIf}
    WriteRegStr HKCU $5 $3 $4
    StrCpy $3 $0
    StrCpy $7 $1
  ${Loop}
  DetailPrint "Excel $8 no longer opens $6"
FunctionEnd

Section "Uninstall"
  ${ForEach} $9 16 14 - 1
    StrCpy $8 "$9.0"
    Call un.UnregisterForVersion
  ${Next}
  Delete "$INSTDIR\quorlin.xll"
  Delete "$INSTDIR\Quorlin guide.html"
  Delete "$INSTDIR\acceptance.xlsx"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quorlin\Quorlin guide.lnk"
  Delete "$SMPROGRAMS\Quorlin\Quorlin acceptance test.lnk"
  Delete "$SMPROGRAMS\Quorlin\Uninstall Quorlin.lnk"
  RMDir "$SMPROGRAMS\Quorlin"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
