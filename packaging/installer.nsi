; The installer for Excel users: puts the quorlin.xll that matches their Excel
; in a folder and registers it the way Excel's Add-ins dialog does; its
; uninstaller takes everything away again.
;
;   makensis -DVERSION=1.0.0 -DFILES=DIR -DOUTFILE=setup.exe [-DSIGN=COMMAND] installer.nsi
;
; FILES holds 32-bit/quorlin.xll, 64-bit/quorlin.xll, "Quorlin guide.html"
; and acceptance.xlsx. SIGN, when given, is run on the installer and on the
; uninstaller inside it with the file's path as its one argument.
;
; Per user (the default): the files go to %LOCALAPPDATA%\Programs\Quorlin and
; the user's own Excel settings. /ALLUSERS (administrators, SYSTEM): the files
; go to Program Files, and Windows' Active Setup registers every user at their
; next logon, through quorlin-user.exe (a copy of this installer) in
; %ProgramData%\Quorlin, which stays after an uninstall to remove each user's
; entry at their next logon.
;
; setup.exe [/S] [/ALLUSERS] [/BITS=32|64] [/D=FOLDER]   (/D last, no quotes)
; uninstall.exe [/S] _?=FOLDER                            (as the registry holds it)
; Exit codes: see the EXIT_ defines.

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
!define ACTIVE_SETUP_KEY "SOFTWARE\Microsoft\Active Setup\Installed Components\Quorlin"
!define XLL_NAME "quorlin.xll"
!define XLL "$INSTDIR\${XLL_NAME}"
; With SetShellVarContext all, as every user's step runs it: %ProgramData%.
!define USER_STEP "$APPDATA\Quorlin\quorlin-user.exe"
; Office versions, newest first: 16.0 (Excel 2016 and later), 15.0 (2013), 14.0 (2010).
!define NEWEST_OFFICE 16
!define OLDEST_OFFICE 14
!define OPTIONS_KEY "Software\Microsoft\Office\$OfficeVersion\Excel\Options"
!define ADDIN_MANAGER_KEY "Software\Microsoft\Office\$OfficeVersion\Excel\Add-in Manager"

; Exit codes. 1618 is the one IT tools (Intune, Configuration Manager) retry.
!define EXIT_CANCELLED 1
!define EXIT_NO_BITNESS 4
!define EXIT_BAD_FOLDER 5
!define EXIT_NOT_REGISTERED 6
!define EXIT_QUOTED_FOLDER 7
!define EXIT_NEEDS_ADMIN 8
!define EXIT_SYSTEM_ACCOUNT 9
!define EXIT_EXCEL_RUNNING 1618

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorlin"
; A reinstall or an upgrade goes where the last one went.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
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

Var Mode            ; install, userstep (Active Setup: register this user) or userremove
Var AllUsers        ; 1 with /ALLUSERS, or in an all-users install's uninstaller
Var Bits            ; 32 or 64: the quorlin.xll installed
Var BitsReason      ; why, for the last page
Var ExcelPath       ; excel.exe as App Paths names it, or ""
Var ExcelVersion    ; its Office version (16.0, 15.0, 14.0), or ""
Var PreviousFolder  ; the folder of the installation this one replaces, or ""
Var OfficeVersion   ; the Office version the registry functions work on
Var XllLong         ; our quorlin.xll by its long name
Var XllShort        ; and by its short (8.3) name
Var Matching        ; "any": every quorlin.xll is ours; "ours": only our file
Var Replacement     ; the OPEN value that takes the first match's place, or ""
Var Matches         ; how many OPEN values matched
Var Written         ; 1 when the replacement took a match's place
Var NextOpen        ; the number after the last OPEN value kept
Var Listed          ; how many Add-in Manager entries matched
Var Registered      ; how many Office versions open or list our file
Var Probe           ; a function's input
Var Answer          ; a function's answer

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

; Excel rewrites its add-in list when it exits: nothing may change while it
; runs. Checked at start and again right before the registry is written.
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
      IDRETRY +3
    SetErrorLevel ${EXIT_CANCELLED}
    Quit
  ${Loop}
!macroend

; The functions both sides need, once for each: NSIS keeps the uninstaller's
; functions apart, named un.*.
!macro SharedFunctions un

; Takes $Probe, an OPEN value or an Add-in Manager entry; gives $Answer, the
; path it names: Excel's switches (/R and the like) and quotes taken off.
Function ${un}PathInValue
  Push $0
  Push $1
  Push $2
  StrCpy $0 $Probe
  ${Do}
    StrCpy $1 $0 1
    ${If} $1 == " "
      StrCpy $0 $0 "" 1
      ${Continue}
    ${EndIf}
    ${If} $1 != "/"
      ${Break}
    ${EndIf}
    ; A switch: everything up to the next space.
    StrCpy $2 0
    ${Do}
      IntOp $2 $2 + 1
      StrCpy $1 $0 1 $2
      ${If} $1 == ""
      ${OrIf} $1 == " "
        ${Break}
      ${EndIf}
    ${Loop}
    StrCpy $0 $0 "" $2
  ${Loop}
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 "" 1
    StrCpy $2 0
    ${Do}
      StrCpy $1 $0 1 $2
      ${If} $1 == ""
      ${OrIf} $1 == '"'
        ${Break}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
    StrCpy $0 $0 $2
  ${EndIf}
  StrCpy $Answer $0
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Takes $Probe, a path; gives $Answer 1 when it matches as $Matching says:
; "any" a file named quorlin.xll in any folder; "ours" our own file, by the
; long or the short name of either side (Excel keeps the name it was given).
Function ${un}MatchesPath
  Push $0
  Push $1
  StrCpy $Answer 0
  ${If} $Matching == "any"
    ${GetFileName} $Probe $0
    ${If} $0 == "${XLL_NAME}"
      StrCpy $Answer 1
    ${EndIf}
  ${ElseIf} $Probe == $XllLong
  ${OrIf} $Probe == $XllShort
    StrCpy $Answer 1
  ${Else}
    GetFullPathName /SHORT $0 $Probe
    ${If} $0 != ""
    ${AndIf} $0 == $XllShort
      StrCpy $Answer 1
    ${EndIf}
    System::Call 'kernel32::GetLongPathNameW(w "$Probe", w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
    ${If} $1 > 0
    ${AndIf} $0 == $XllLong
      StrCpy $Answer 1
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Takes $OfficeVersion, $Matching and $Replacement. Reads every value named
; OPEN or OPEN<n>, gaps and all, and writes them back numbered without gaps,
; in their order: each match dropped, except that the first one becomes
; $Replacement when that is not "". Gives $Matches, $Written and $NextOpen.
Function ${un}CompactOpenValues
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  ; The highest number in use.
  StrCpy $0 0
  StrCpy $5 -1
  ${Do}
    ClearErrors
    EnumRegValue $1 HKCU "${OPTIONS_KEY}" $0
    ${If} ${Errors}
    ${OrIf} $1 == ""
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
    StrCpy $2 $1 4
    StrCpy $3 $1 "" 4
    ${If} $2 == "OPEN"
      ${If} $3 == ""
        StrCpy $3 0
      ${EndIf}
      IntOp $4 $3 + 0
      ${If} "$4" == "$3"
      ${AndIf} $4 > $5
        StrCpy $5 $4
      ${EndIf}
    ${EndIf}
  ${Loop}
  StrCpy $Matches 0
  StrCpy $Written ""
  StrCpy $NextOpen 0
  StrCpy $0 0
  ${DoWhile} $0 <= $5
    !insertmacro OpenValueName $0 $1
    ClearErrors
    ReadRegStr $2 HKCU "${OPTIONS_KEY}" $1
    ${IfNot} ${Errors}
      StrCpy $Probe $2
      Call ${un}PathInValue
      StrCpy $Probe $Answer
      Call ${un}MatchesPath
      StrCpy $3 keep
      ${If} $Answer = 1
        IntOp $Matches $Matches + 1
        ; The installer's last page tells of a copy placed by hand; the
        ; uninstaller's summary line says it all.
        !if "${un}" == ""
          Call TellOfMatch
        !endif
        ${If} $Replacement != ""
        ${AndIf} $Written == ""
          StrCpy $2 $Replacement
          StrCpy $Written 1
          StrCpy $3 rewrite
        ${Else}
          StrCpy $3 drop
        ${EndIf}
      ${EndIf}
      !insertmacro OpenValueName $NextOpen $4
      ${If} $3 == drop
        DeleteRegValue HKCU "${OPTIONS_KEY}" $1
      ${Else}
        ${If} $4 != $1
          DeleteRegValue HKCU "${OPTIONS_KEY}" $1
          WriteRegStr HKCU "${OPTIONS_KEY}" $4 $2
        ${ElseIf} $3 == rewrite
          WriteRegStr HKCU "${OPTIONS_KEY}" $4 $2
        ${EndIf}
        IntOp $NextOpen $NextOpen + 1
      ${EndIf}
    ${EndIf}
    IntOp $0 $0 + 1
  ${Loop}
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Takes $OfficeVersion and $Matching; removes every Add-in Manager entry (an
; add-in listed but unticked) that matches, and gives their number in $Listed.
Function ${un}ForgetListed
  Push $0
  Push $1
  StrCpy $Listed 0
  StrCpy $0 0
  ${Do}
    ClearErrors
    EnumRegValue $1 HKCU "${ADDIN_MANAGER_KEY}" $0
    ${If} ${Errors}
    ${OrIf} $1 == ""
      ${Break}
    ${EndIf}
    StrCpy $Probe $1
    Call ${un}PathInValue
    StrCpy $Probe $Answer
    Call ${un}MatchesPath
    ${If} $Answer = 1
      DeleteRegValue HKCU "${ADDIN_MANAGER_KEY}" $1
      IntOp $Listed $Listed + 1
      ; The entries after it moved up: start again.
      StrCpy $0 0
    ${Else}
      IntOp $0 $0 + 1
    ${EndIf}
  ${Loop}
  Pop $1
  Pop $0
FunctionEnd

; Takes $INSTDIR; gives $XllLong and $XllShort, the names of our file there.
Function ${un}NameOurFile
  Push $0
  Push $1
  StrCpy $XllLong "${XLL}"
  System::Call 'kernel32::GetLongPathNameW(w "${XLL}", w .r0, i ${NSIS_MAX_STRLEN}) i .r1'
  ${If} $1 > 0
    StrCpy $XllLong $0
  ${EndIf}
  GetFullPathName /SHORT $XllShort "${XLL}"
  ${If} $XllShort == ""
    StrCpy $XllShort $XllLong
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Takes $XllLong and $XllShort; removes our file from every Office version's
; lists of this user: opened at start, or listed unticked.
Function ${un}UnregisterUser
  Push $0
  StrCpy $Matching "ours"
  StrCpy $Replacement ""
  ${ForEach} $0 ${NEWEST_OFFICE} ${OLDEST_OFFICE} - 1
    StrCpy $OfficeVersion "$0.0"
    Call ${un}ForgetListed
    Call ${un}CompactOpenValues
    IntOp $Matches $Matches + $Listed
    ${If} $Matches > 0
      DetailPrint "Excel $OfficeVersion no longer opens or lists $XllLong"
    ${EndIf}
  ${Next}
  Pop $0
FunctionEnd

; Gives $Answer, the next Version of our Active Setup entry, and counts it:
; Windows runs its StubPath once for each user whose recorded Version is older,
; so every install and every uninstall takes a newer one.
Function ${un}NextActiveSetupVersion
  Push $0
  ClearErrors
  ReadRegDWORD $0 HKLM "${ACTIVE_SETUP_KEY}" "Generation"
  ${If} ${Errors}
    StrCpy $0 0
  ${EndIf}
  IntOp $0 $0 + 1
  WriteRegDWORD HKLM "${ACTIVE_SETUP_KEY}" "Generation" $0
  StrCpy $Answer "1,0,0,$0"
  Pop $0
FunctionEnd

!macroend

; Takes $Probe, the path of an OPEN value that matched as $Matching says;
; tells on the last page when it is a copy placed by hand, which stays on disk.
Function TellOfMatch
  ${If} $Matching == "any"
    Push $Answer
    Push $Matching
    StrCpy $Matching "ours"
    Call MatchesPath
    ${If} $Answer <> 1
      ${GetParent} $Probe $Answer
      ${If} $Answer != $PreviousFolder
        DetailPrint "Excel $OfficeVersion no longer opens $Probe, placed there by hand: that file stays where it is, and this installation's quorlin.xll takes its place"
      ${EndIf}
    ${EndIf}
    Pop $Matching
    Pop $Answer
  ${EndIf}
FunctionEnd

!insertmacro SharedFunctions ""
!insertmacro SharedFunctions "un."

; ---- Excel ------------------------------------------------------------------

; Takes $ExcelPath; gives $ExcelVersion, the Office version its version
; resource names, or "".
Function FindExcelVersion
  Push $0
  Push $1
  StrCpy $ExcelVersion ""
  ${If} $ExcelPath != ""
    ClearErrors
    GetDLLVersion $ExcelPath $0 $1
    ${IfNot} ${Errors}
      IntOp $0 $0 >> 16
      ${If} $0 >= ${NEWEST_OFFICE}
        StrCpy $ExcelVersion "${NEWEST_OFFICE}.0"
      ${ElseIf} $0 >= ${OLDEST_OFFICE}
        StrCpy $ExcelVersion "$0.0"
      ${EndIf}
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Gives $ExcelPath: excel.exe as App Paths names it, unquoted, or "".
Function FindExcelPath
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ReadRegStr $ExcelPath HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe" ""
  ${If} $ExcelPath == ""
    SetRegView 32
    ReadRegStr $ExcelPath HKLM "SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe" ""
  ${EndIf}
  SetRegView lastused
  StrCpy $Probe $ExcelPath
  Call PathInValue
  StrCpy $ExcelPath $Answer
FunctionEnd

; Gives $Answer 1 when this process runs as the SYSTEM account, as Intune's
; System context, Configuration Manager and startup scripts do.
Function RunningAsSystem
  Push $0
  Push $1
  StrCpy $Answer 0
  System::Call 'advapi32::GetUserNameW(w .r0, *i ${NSIS_MAX_STRLEN} r1) i .r1'
  ${If} $0 == "SYSTEM"
    StrCpy $Answer 1
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd


; Takes $Probe, an executable; gives $Answer, 32 or 64 from the machine type in
; its PE header, or "" when it cannot be read. Excel on Windows 11 on Arm is
; an x64 (Arm64EC) process, and 32-bit Excel the only one on Windows 10 on
; Arm: the header tells both.
Function BitsOfExecutable
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  StrCpy $Answer ""
  ClearErrors
  FileOpen $0 $Probe r
  ${IfNot} ${Errors}
    FileSeek $0 0x3C SET
    FileReadByte $0 $1
    FileReadByte $0 $2
    FileReadByte $0 $3
    FileReadByte $0 $4
    IntOp $2 $2 << 8
    IntOp $3 $3 << 16
    IntOp $4 $4 << 24
    IntOp $1 $1 | $2
    IntOp $1 $1 | $3
    IntOp $1 $1 | $4
    FileSeek $0 $1 SET
    FileReadByte $0 $1
    FileReadByte $0 $2
    FileReadByte $0 $3
    FileReadByte $0 $4
    ${If} $1 = 0x50  ; "PE\0\0"
    ${AndIf} $2 = 0x45
    ${AndIf} $3 = 0
    ${AndIf} $4 = 0
      FileReadByte $0 $1
      FileReadByte $0 $2
      IntOp $2 $2 << 8
      IntOp $1 $1 | $2
      ${If} $1 = 0x014C
        StrCpy $Answer 32
      ${ElseIf} $1 = 0x8664
      ${OrIf} $1 = 0xAA64
        StrCpy $Answer 64
      ${EndIf}
    ${EndIf}
    FileClose $0
  ${EndIf}
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Takes $Probe, an Office "x86"/"x64" value; gives $Answer 32 or 64, else "".
Function BitsOfPlatform
  StrCpy $Answer ""
  ${If} $Probe == "x86"
    StrCpy $Answer 32
  ${ElseIf} $Probe == "x64"
    StrCpy $Answer 64
  ${EndIf}
FunctionEnd

; Takes $ExcelPath; gives $Bits and $BitsReason: as Excel's own file says,
; else as Office's settings say, else "".
Function FindExcelBits
  Push $0
  StrCpy $Bits ""
  ${If} $ExcelPath != ""
    StrCpy $Probe $ExcelPath
    Call BitsOfExecutable
    StrCpy $Bits $Answer
    StrCpy $BitsReason "as the header of $ExcelPath says"
  ${EndIf}
  ${If} $Bits == ""
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
    ReadRegStr $Probe HKLM "SOFTWARE\Microsoft\Office\ClickToRun\Configuration" "Platform"
    Call BitsOfPlatform
    StrCpy $Bits $Answer
    StrCpy $BitsReason "as Click-to-Run's Platform setting says"
  ${EndIf}
  ${If} $Bits == ""
    ${ForEach} $0 ${NEWEST_OFFICE} ${OLDEST_OFFICE} - 1
      ${If} ${RunningX64}
        SetRegView 64
        ReadRegStr $Probe HKLM "SOFTWARE\Microsoft\Office\$0.0\Outlook" "Bitness"
        Call BitsOfPlatform
        StrCpy $Bits $Answer
      ${EndIf}
      ${If} $Bits == ""
        SetRegView 32
        ReadRegStr $Probe HKLM "SOFTWARE\Microsoft\Office\$0.0\Outlook" "Bitness"
        Call BitsOfPlatform
        StrCpy $Bits $Answer
      ${EndIf}
      ${If} $Bits != ""
        StrCpy $BitsReason "as Outlook's Bitness setting for Office $0.0 says"
        ${Break}
      ${EndIf}
    ${Next}
  ${EndIf}
  SetRegView lastused
  Pop $0
FunctionEnd

; ---- The folder --------------------------------------------------------------

; Gives $Answer 1 when our file in $INSTDIR comes through the system's code
; page unchanged and within the 255 bytes Excel hands an add-in.
Function PathSurvivesCodePage
  Push $0
  Push $1
  Push $2
  StrCpy $0 "${XLL}"
  ; CP_ACP, WC_NO_BEST_FIT_CHARS: a letter the code page lacks is reported,
  ; never replaced by a look-alike.
  System::Call 'kernel32::WideCharToMultiByte(i 0, i 0x400, w r0, i -1, i 0, i 0, i 0, *i 0 r2) i .r1'
  StrCpy $Answer 0
  ${If} $1 > 0
  ${AndIf} $2 = 0
  ${AndIf} $1 <= 256  ; with its NUL
    StrCpy $Answer 1
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Makes $INSTDIR one Excel can be handed: as it is, or by its short (8.3)
; name. Gives $Answer 1 when that worked.
Function ResolveInstallFolder
  Push $0
  Push $1
  Call PathSurvivesCodePage
  ${If} $Answer <> 1
    CreateDirectory "$INSTDIR"
    GetFullPathName /SHORT $0 "$INSTDIR"
    ${If} $0 != ""
      StrCpy $1 $INSTDIR
      StrCpy $INSTDIR $0
      Call PathSurvivesCodePage
      ${If} $Answer <> 1
        StrCpy $INSTDIR $1
      ${EndIf}
    ${EndIf}
    ${If} $Answer <> 1
      RMDir "$INSTDIR"  ; only if it is empty
    ${EndIf}
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

Function DirectoryLeave
  Call ResolveInstallFolder
  ${If} $Answer <> 1
    MessageBox MB_OK|MB_ICONEXCLAMATION \
      "Excel could not load Quorlin from this folder:$\n$INSTDIR$\n$\nExcel hands an add-in its own path in the system's code page, at most 255 characters long, and this path has a letter outside it (or is too long), with no short name to use instead. Please choose a folder whose path has only plain letters, for example C:\Quorlin."
    Abort
  ${EndIf}
FunctionEnd

; ---- Installing ---------------------------------------------------------------

; Takes $Probe, a text, and $Answer, the text to find in it; gives $Answer 1
; when it is there, without regard to case, else 0.
Function Contains
  Push $0
  Push $1
  Push $2
  Push $3
  StrLen $1 $Answer
  StrCpy $0 0
  StrCpy $2 $Answer
  StrCpy $Answer 0
  ${Do}
    StrCpy $3 $Probe $1 $0
    ${If} $3 == ""
      ${Break}
    ${EndIf}
    ${If} $3 == $2
      StrCpy $Answer 1
      ${Break}
    ${EndIf}
    IntOp $0 $0 + 1
  ${Loop}
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Ends the run with `code`, after a message unless it is silent.
!macro Refuse code text
  ${IfNot} ${Silent}
    MessageBox MB_OK|MB_ICONSTOP "${text}"
  ${EndIf}
  SetErrorLevel ${code}
  Quit
!macroend

Function .onInit
  ; Whether /D= was given: NSIS takes it off the parameters, and sets $INSTDIR
  ; from it, else from the per-user default or the last per-user folder.
  SetShellVarContext current
  ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $R3 1
  ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Quorlin"
  ${OrIf} $INSTDIR == $R2
    StrCpy $R3 0
  ${EndIf}
  ${GetParameters} $R0
  ; NSIS takes /D= only unquoted and last: a quoted one would be ignored
  ; without a word, and the default folder used.
  StrCpy $Probe $CMDLINE
  StrCpy $Answer '"/D='
  Call Contains
  ${If} $Answer = 1
    !insertmacro Refuse ${EXIT_QUOTED_FOLDER} \
      "Setup takes /D=FOLDER only as the last option and without quotes, even when the folder has spaces:$\n$\nsetup.exe /S /D=C:\My Add-ins\Quorlin"
  ${EndIf}
  StrCpy $Mode install
  ClearErrors
  ${GetOptions} $R0 "/USERSTEP" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode userstep
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/USERREMOVE" $R1
  ${IfNot} ${Errors}
    StrCpy $Mode userremove
  ${EndIf}
  StrCpy $AllUsers 0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  Call RunningAsSystem
  ${If} $Answer = 1
  ${AndIf} $AllUsers = 0
  ${AndIf} $Mode == install
    !insertmacro Refuse ${EXIT_SYSTEM_ACCOUNT} \
      "Setup runs as the SYSTEM account, whose own Excel settings no user sees. Install for every user of this PC with setup.exe /S /ALLUSERS."
  ${EndIf}
  ${If} $AllUsers = 1
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
      !insertmacro Refuse ${EXIT_NEEDS_ADMIN} \
        "Installing for every user (/ALLUSERS) needs administrator rights."
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  Call FindExcelPath
  Call FindExcelVersion
  ${If} $Mode != install
    ; Active Setup's step for one user: the files are in place (/D names them).
    Return
  ${EndIf}
  !insertmacro WaitForExcelToClose

  ClearErrors
  ${GetOptions} $R0 "/BITS=" $R1
  ${If} ${Errors}
    Call FindExcelBits
  ${ElseIf} $R1 == "32"
  ${OrIf} $R1 == "64"
    StrCpy $Bits $R1
    StrCpy $BitsReason "as /BITS=$R1 says"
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
    Goto bitsAnswered
    bits32:
    StrCpy $Bits 32
    bitsAnswered:
    StrCpy $BitsReason "as you said"
  ${EndIf}

  ; The folder: the one given with /D, else the last installation's, else the default.
  ${If} $AllUsers = 1
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
    ReadRegStr $PreviousFolder HKLM "${UNINSTALL_KEY}" "InstallLocation"
    SetRegView lastused
    ${If} $R3 = 0
      ${If} $PreviousFolder != ""
        StrCpy $INSTDIR $PreviousFolder
      ${ElseIf} $Bits = 64
        StrCpy $INSTDIR "$PROGRAMFILES64\Quorlin"
      ${Else}
        StrCpy $INSTDIR "$PROGRAMFILES32\Quorlin"
      ${EndIf}
    ${EndIf}
  ${Else}
    ReadRegStr $PreviousFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} ${Silent}
    Call ResolveInstallFolder
    ${If} $Answer <> 1
      SetErrorLevel ${EXIT_BAD_FOLDER}
      Quit
    ${EndIf}
  ${EndIf}
FunctionEnd

; Takes $OfficeVersion, $XllLong, $XllShort and $PreviousFolder. Excel opens
; our file at start, in the place of any quorlin.xll it opened before; or, if
; the user had unticked Quorlin, lists ours unticked as they left it.
Function RegisterForVersion
  Push $0
  StrCpy $Matching "any"
  Call ForgetListed
  ; Excel is handed the folder as resolved: by its short name when the long
  ; one has letters outside the code page.
  StrCpy $Replacement '/R "${XLL}"'
  Call CompactOpenValues
  ${If} $Written == 1
    DetailPrint "Excel $OfficeVersion opens ${XLL} at start"
  ${ElseIf} $Listed > 0
    WriteRegStr HKCU "${ADDIN_MANAGER_KEY}" "${XLL}" ""
    DetailPrint "Excel $OfficeVersion lists Quorlin unticked, as you left it: tick it in File > Options > Add-ins > Go... to use MW"
  ${Else}
    !insertmacro OpenValueName $NextOpen $0
    WriteRegStr HKCU "${OPTIONS_KEY}" $0 $Replacement
    DetailPrint "Excel $OfficeVersion opens ${XLL} at start ($0)"
  ${EndIf}
  IntOp $Registered $Registered + 1
  Pop $0
FunctionEnd

; Takes $INSTDIR, where our file is, and $ExcelVersion; registers it for this
; user in every Office version whose settings exist, and in excel.exe's own,
; made when this user has never started it. Gives $Registered.
Function RegisterUser
  Push $0
  Push $1
  Call NameOurFile
  StrCpy $Registered 0
  ${ForEach} $0 ${NEWEST_OFFICE} ${OLDEST_OFFICE} - 1
    StrCpy $OfficeVersion "$0.0"
    ClearErrors
    EnumRegValue $1 HKCU "${OPTIONS_KEY}" 0
    ${If} $OfficeVersion == $ExcelVersion
    ${OrIfNot} ${Errors}
      Call RegisterForVersion
    ${EndIf}
  ${Next}
  ${If} $Registered = 0
    DetailPrint "No Excel was found for this user: Quorlin is installed but not registered. Add it in Excel: File > Options > Add-ins > Go... > Browse, then ${XLL}"
  ${EndIf}
  Pop $1
  Pop $0
FunctionEnd

; Takes $INSTDIR; the folder of an earlier installation that this one does
; not use goes, files and all.
Function RemovePreviousFolder
  ${If} $PreviousFolder != ""
  ${AndIf} $PreviousFolder != $INSTDIR
  ${AndIf} ${FileExists} "$PreviousFolder\uninstall.exe"
    Delete "$PreviousFolder\${XLL_NAME}"
    Delete "$PreviousFolder\Quorlin guide.html"
    Delete "$PreviousFolder\acceptance.xlsx"
    Delete "$PreviousFolder\uninstall.exe"
    RMDir "$PreviousFolder"
    DetailPrint "The earlier installation in $PreviousFolder was removed"
  ${EndIf}
FunctionEnd

Section "Quorlin"
  ${If} $Mode == userremove
    Call NameOurFile
    !insertmacro WaitForExcelToClose
    Call UnregisterUser
    Return
  ${EndIf}
  ${If} $Mode == userstep
    !insertmacro WaitForExcelToClose
    Call RegisterUser
    Return
  ${EndIf}

  DetailPrint "The $Bits-bit quorlin.xll, $BitsReason"
  Call RemovePreviousFolder
  SetOutPath "$INSTDIR"
  ${If} $Bits = 64
    File "/oname=${XLL_NAME}" "${FILES}/64-bit/quorlin.xll"
  ${Else}
    File "/oname=${XLL_NAME}" "${FILES}/32-bit/quorlin.xll"
  ${EndIf}
  File "/oname=Quorlin guide.html" "${FILES}/Quorlin guide.html"
  File "/oname=acceptance.xlsx" "${FILES}/acceptance.xlsx"
  ; Files written here carry no internet mark; one left from an earlier copy goes.
  Delete "${XLL}:Zone.Identifier"
  Delete "$INSTDIR\acceptance.xlsx:Zone.Identifier"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; No folder of ours may stay the working folder of what runs later.
  SetOutPath "$TEMP"

  CreateDirectory "$SMPROGRAMS\Quorlin"
  CreateShortCut "$SMPROGRAMS\Quorlin\Quorlin guide.lnk" "$INSTDIR\Quorlin guide.html"
  CreateShortCut "$SMPROGRAMS\Quorlin\Quorlin acceptance test.lnk" "$INSTDIR\acceptance.xlsx"
  CreateShortCut "$SMPROGRAMS\Quorlin\Uninstall Quorlin.lnk" "$INSTDIR\uninstall.exe"

  !insertmacro WaitForExcelToClose
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${If} $AllUsers = 1
    CreateDirectory "$APPDATA\Quorlin"
    CopyFiles /SILENT "$EXEPATH" "${USER_STEP}"
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
    Call NextActiveSetupVersion
    WriteRegStr HKLM "${ACTIVE_SETUP_KEY}" "" "Quorlin ${VERSION} for Excel (${PUBLISHER})"
    WriteRegStr HKLM "${ACTIVE_SETUP_KEY}" "Version" $Answer
    WriteRegStr HKLM "${ACTIVE_SETUP_KEY}" "StubPath" '"${USER_STEP}" /S /USERSTEP /D=$INSTDIR'
    DetailPrint "Every user of this PC gets Quorlin at their next logon (Active Setup $Answer)"
  ${EndIf}
  ; HKLM for every user, HKCU for one: SetShellVarContext chose.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION} for Excel (${PUBLISHER})"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\uninstall.exe"
  ; Run in place (_?=, last and unquoted), so that the command returns when
  ; the work is done, with its real exit code.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  SetRegView lastused

  ${If} $AllUsers = 1
    Call RunningAsSystem
    ${If} $Answer <> 1
      Call RegisterUser
    ${EndIf}
  ${Else}
    Call RegisterUser
    ${If} $Registered = 0
      SetErrorLevel ${EXIT_NOT_REGISTERED}
    ${EndIf}
  ${EndIf}
SectionEnd

; ---- Uninstalling -------------------------------------------------------------

Function un.onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CLEANUP" $R1
  ${IfNot} ${Errors}
    ; The copy that removes the uninstaller and the folder once it has ended.
    ${ForEach} $R1 1 50 + 1
      Delete "$INSTDIR\uninstall.exe"
      ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
        ${Break}
      ${EndIf}
      Sleep 200
    ${Next}
    RMDir "$INSTDIR"
    Delete /REBOOTOK "$EXEPATH"
    SetErrorLevel 0
    Quit
  ${EndIf}
  StrCpy $AllUsers 0
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  SetRegView lastused
  ${If} $R1 != ""
  ${AndIf} $R1 == $INSTDIR
    StrCpy $AllUsers 1
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
      !insertmacro Refuse ${EXIT_NEEDS_ADMIN} \
        "Quorlin was installed for every user of this PC: removing it needs administrator rights."
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  !insertmacro WaitForExcelToClose
  Call un.NameOurFile
FunctionEnd

Section "Uninstall"
  !insertmacro WaitForExcelToClose
  Call un.UnregisterUser
  ${If} $AllUsers = 1
    ${If} ${RunningX64}
      SetRegView 64
    ${EndIf}
    ; Each user who had Quorlin loses the entry at their next logon.
    Call un.NextActiveSetupVersion
    WriteRegStr HKLM "${ACTIVE_SETUP_KEY}" "Version" $Answer
    WriteRegStr HKLM "${ACTIVE_SETUP_KEY}" "StubPath" '"${USER_STEP}" /S /USERREMOVE /D=$INSTDIR'
    WriteRegStr HKLM "${ACTIVE_SETUP_KEY}" "" "Quorlin for Excel, removed (${PUBLISHER})"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    SetRegView lastused
  ${Else}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ${EndIf}
  Delete "${XLL}"
  Delete "$INSTDIR\Quorlin guide.html"
  Delete "$INSTDIR\acceptance.xlsx"
  Delete "$SMPROGRAMS\Quorlin\Quorlin guide.lnk"
  Delete "$SMPROGRAMS\Quorlin\Quorlin acceptance test.lnk"
  Delete "$SMPROGRAMS\Quorlin\Uninstall Quorlin.lnk"
  RMDir "$SMPROGRAMS\Quorlin"
  ; Run in place (_?=), as the registry's commands do, this program cannot
  ; remove itself: a copy of it does, once this one has ended.
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\uninstall.exe"
    GetTempFileName $0
    Delete $0
    CopyFiles /SILENT "$EXEPATH" "$0.exe"
    SetOutPath "$TEMP"
    Exec '"$0.exe" /S /CLEANUP _?=$INSTDIR'
  ${EndIf}
SectionEnd
