#!/usr/bin/env bash
# The installer under Wine, in a throwaway prefix, with Excel installations
# faked by the test: registry keys, and an excel.exe that is a 32-bit or
# 64-bit program of the Windows trees with Excel's window class and version
# resource. Per user: the bitness and Office version found, the user's other
# add-ins kept in order, one entry however often it runs, every earlier
# quorlin.xll replaced in place, gaps closed, the user's unticked choice kept,
# a new profile, /BITS, /D, folders outside the code page or too long, a
# running Excel, no Excel. The uninstaller run exactly as the registry's
# QuietUninstallString holds it, checked the moment it returns. For every
# user (/ALLUSERS): Program Files, Active Setup's step run as logons would,
# the uninstall, and the logon after it. mw.exe weighs the case table through
# the file the registry names.
# Usage: installer_test.sh ROOT SETUP_EXE
# ROOT is a checkout whose release, win32 and win64 trees are built.
set -uo pipefail
root=$(readlink -f "$1")
setup=$(readlink -f "$2")
# shellcheck source=tests/expect.sh
source "$root/tests/expect.sh"
scratch=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; rm -rf "$scratch"' EXIT

# No desktop entries for the Start-menu shortcuts: winemenubuilder would write
# them into the home folder. A home of the test's own shows that none are.
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$HOME"
# Wine makes folders with letters outside ASCII only in a UTF-8 locale.
export LC_ALL=C.UTF-8
mkdir -p "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w
# Windows without a display: Wine's null graphics driver.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
wineserver -w
drive="$WINEPREFIX/drive_c"
user=$(wine cmd /c echo %USERNAME% 2>/dev/null | tr -d '\r')
default_folder="C:\\users\\$user\\AppData\\Local\\Programs\\Quorlin"
xll="$default_folder\\quorlin.xll"
options_of() { printf '%s\n' "HKCU\\Software\\Microsoft\\Office\\$1\\Excel\\Options"; }
manager_of() { printf '%s\n' "HKCU\\Software\\Microsoft\\Office\\$1\\Excel\\Add-in Manager"; }
app_paths='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe'
user_entry='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorlin'
machine_entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorlin'
active_setup='HKLM\SOFTWARE\Microsoft\Active Setup\Installed Components\Quorlin'
version=$(cat "$root/VERSION")

# The values of a key, one "name=data" a line, sorted; empty when it is
# missing. The server holds the registry: what a program wrote is there the
# moment it ends.
values() {  # key [/reg:64]
  wine reg query "$@" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \(.*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p; s/^    \(.*\)    REG_[A-Z_]*$/\1=/p' | sort
}
value_of() { values "${@:2}" | sed -n "s/^$1=//p"; }  # name, key [/reg:64]
set_value() { wine reg add "$1" /v "$2" /d "$3" /f "${@:4}" >/dev/null 2>&1; }
set_values() {  # key, "name=data" lines
  local line
  while IFS= read -r line; do
    [[ -n "$line" ]] && set_value "$1" "${line%%=*}" "${line#*=}"
  done <<<"$2"
}
forget_key() { wine reg delete "$1" /f "${@:2}" >/dev/null 2>&1; }

# A machine with no Excel and nothing installed.
forget_everything() {
  wineserver -w
  forget_key 'HKCU\Software\Microsoft\Office'
  forget_key "$user_entry"
  forget_key 'HKCU\Software\Microsoft\Active Setup\Installed Components\Quorlin'
  for view in 32 64; do
    forget_key "$app_paths" /reg:$view
    forget_key 'HKLM\SOFTWARE\Microsoft\Office' /reg:$view
    forget_key "$machine_entry" /reg:$view
    forget_key "$active_setup" /reg:$view
  done
  rm -rf "$drive/fake" "$drive/users/$user/AppData/Local/Programs/Quorlin" "$drive/Quorlin" \
    "$drive/Elsewhere" "$drive/Quorlin Add-in Folder" "$drive/hand" "$drive/Program Files/Quorlin" \
    "$drive/Program Files (x86)/Quorlin" "$drive/ProgramData/Quorlin" \
    "$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorlin"
  wineserver -w
}

# Excel of this bitness and version, as its App Paths entry and its file tell.
fake_excel() {  # 32|64 [16|15]
  mkdir -p "$drive/fake"
  cp "$root/build/win$1/fake_excel${2:-16}.exe" "$drive/fake/excel.exe"
  wine reg add "$app_paths" /ve /d 'C:\fake\excel.exe' /f /reg:64 >/dev/null 2>&1
}

# Runs a Windows command line as IT tools do; its status is the command's
# whole exit code, which Wine alone would cut to its low byte.
run_command_line() {  # command line
  local status
  status=$(QUORLIN_COMMAND_LINE="$1" wine "$root/build/win64/run_command_line.exe" | tr -d '\r')
  return "$((status > 255 ? 255 : status))"
}
# Statuses above 255 are told by name.
exit_code() {  # command line
  QUORLIN_COMMAND_LINE="$1" wine "$root/build/win64/run_command_line.exe" | tr -d '\r'
}
setup_windows=$(winepath -w "$setup")

# A silent install; the rest of its command line as it is written, so that
# a /D= with spaces is unquoted, as NSIS wants it.
install() {  # rest of the command line
  run_command_line "\"$setup_windows\" /S${1:+ $1}"
  local status=$?
  wineserver -w
  return "$status"
}

# The uninstall command exactly as the registry holds it, run as IT tools
# run it; its status is the command's, and nothing is waited for after it.
uninstall() {  # Uninstall key [/reg:64]
  run_command_line "$(value_of QuietUninstallString "$@")"
}

# Waits up to ten seconds for a path to go; true when it went.
gone_soon() {
  for _ in $(seq 50); do
    [[ -e "$1" ]] || return 0
    sleep 0.2
  done
  return 1
}

# The machine type of a PE file: 014c (32-bit) or 8664 (64-bit).
machine() {
  local pe
  pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -tx2 -j $((pe + 4)) -N 2 "$1" | tr -d ' '
}

# The file an OPEN value names: /R "path".
named_by() { sed -n 's/^\/R "\(.*\)"$/\1/p' <<<"$1"; }

# Excel's window, open until killed.
open_excel() {
  coproc excel { wine "$root/build/win64/xlmain_window.exe"; }
  # shellcheck disable=SC2154 # bash sets NAME_PID for a coproc
  excel_pid=$excel_PID
  IFS= read -r -t 60 ready <&"${excel[0]}"
  expect "the Excel window stand-in is up" "ready" "$(tr -d '\r' <<<"${ready:-}")"
}
close_excel() {
  kill "$excel_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  wait "$excel_pid" 2>/dev/null
}

# ---- 64-bit Excel, the user's own add-ins first ------------------------------
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" OPEN '/R "C:\addins\first.xll"'
set_value "$(options_of 16.0)" OPEN1 '/R "C:\addins\second.xll"'
install
check "a silent install on 64-bit Excel: exit status" $? ""
expect "the other add-ins untouched, ours next" "OPEN1=/R \"C:\\addins\\second.xll\"
OPEN2=/R \"$xll\"
OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
installed=$(winepath -u "$xll")
expect "the 64-bit file installed" "8664" "$(machine "$installed")"
cmp -s "$installed" "$root/build/win64/quorlin.xll"
check "it is the win64 tree's file" $? ""
for file in "Quorlin guide.html" acceptance.xlsx uninstall.exe; do
  [[ -f "$(dirname "$installed")/$file" ]]
  check "$file installed beside it" $? ""
done
menu="$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorlin"
for entry in "Quorlin guide" "Quorlin acceptance test"; do
  [[ -f "$menu/$entry.lnk" ]]
  check "the Start menu holds \"$entry\"" $? "$(ls "$menu" 2>&1)"
done
entry=$(values "$user_entry")
for want in "Publisher=Veltrane" "DisplayVersion=$version" \
  "UninstallString=\"$default_folder\\uninstall.exe\" _?=$default_folder" \
  "QuietUninstallString=\"$default_folder\\uninstall.exe\" /S _?=$default_folder"; do
  expect_contains "Settings > Apps lists it: $want" "$want" "$entry"
done
grep -q '^EstimatedSize=0x[1-9a-f]' <<<"$entry"
check "Settings > Apps knows its size" $? "$entry"

# As Excel finds it: through the registry value, loaded by our host.
path=$(named_by "$(value_of OPEN2 "$(options_of 16.0)")")
"$root/build/release/case_table" |
  perl -ne 'chomp; my ($hex) = split /\t/; print pack("H*", $hex), "\n"' >"$scratch/cases"
"$root/build/release/mw" <"$scratch/cases" >"$scratch/native"
wine "$root/build/win64/mw.exe" --addin "$path" <"$scratch/cases" >"$scratch/installed" 2>&1
cmp -s "$scratch/native" "$scratch/installed"
check "mw.exe weighs the case table through the file the registry names" $? \
  "$(diff "$scratch/native" "$scratch/installed" | head -n 5)"

install
expect "installed again: still one entry" "OPEN1=/R \"C:\\addins\\second.xll\"
OPEN2=/R \"$xll\"
OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"

# Uninstalled after the user added another add-in, with the command IT tools
# run: when it returns, the file, our value and the entry are gone, the gap
# is closed, and the uninstaller and its folder follow within seconds.
set_value "$(options_of 16.0)" OPEN3 '/R "C:\addins\third.xll"'
uninstall "$user_entry"
check "uninstalled as the registry says: exit status" $? ""
[[ ! -e "$installed" ]]
check "the moment it returns: quorlin.xll is gone" $? ""
expect "the moment it returns: ours removed, OPEN3 moved to OPEN2" "OPEN1=/R \"C:\\addins\\second.xll\"
OPEN2=/R \"C:\\addins\\third.xll\"
OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
expect "the moment it returns: Settings > Apps no longer lists it" "" "$(values "$user_entry")"
gone_soon "$(dirname "$installed")"
check "the uninstaller and the folder follow within seconds" $? "$(ls -R "$(dirname "$installed")" 2>&1)"
[[ ! -e "$menu" ]]
check "the Start menu entries removed" $? "$(ls -R "$menu" 2>&1)"

# ---- 32-bit Excel 2013, two Office versions ----------------------------------
forget_everything
fake_excel 32 15
set_value "$(options_of 16.0)" OPEN '/R "C:\addins\first.xll"'
set_value "$(options_of 15.0)" Options '0'
install
check "a silent install on 32-bit Excel: exit status" $? ""
expect "the 32-bit file installed" "014c" "$(machine "$installed")"
expect "registered for Office 16.0" "OPEN1=/R \"$xll\"
OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
expect "registered for Office 15.0" "OPEN=/R \"$xll\"
Options=0" "$(values "$(options_of 15.0)")"
expect "no Office 14.0 made up" "" "$(values "$(options_of 14.0)")"
path=$(named_by "$(value_of OPEN "$(options_of 15.0)")")
wine "$root/build/win32/mw.exe" --addin "$path" <"$scratch/cases" >"$scratch/installed" 2>&1
cmp -s "$scratch/native" "$scratch/installed"
check "32-bit mw.exe weighs the case table through the registered file" $? ""
uninstall "$user_entry"
expect "both versions cleaned: 16.0" "OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
expect "both versions cleaned: 15.0" "Options=0" "$(values "$(options_of 15.0)")"

# ---- A profile that has never started Excel ----------------------------------
# No Options key at all: excel.exe's version resource names the version.
for case in "64 16 16.0 8664" "32 15 15.0 014c"; do
  read -r bits major office want <<<"$case"
  forget_everything
  fake_excel "$bits" "$major"
  install
  check "a new profile, Excel $major ($bits-bit): exit status" $? ""
  expect "a new profile, Excel $major: registered for $office" "OPEN=/R \"$xll\"" \
    "$(values "$(options_of "$office")")"
  expect "a new profile, Excel $major: the $bits-bit file" "$want" "$(machine "$installed")"
done
# Excel known only by Click-to-Run's settings, and no settings of this user:
# installed, but registered nowhere, and the exit status says so.
forget_everything
set_value 'HKLM\SOFTWARE\Microsoft\Office\ClickToRun\Configuration' Platform x64 /reg:64
install
expect "no Excel for this user to register with: exit status" "6" "$?"
[[ -f "$installed" ]]
check "and the files are installed all the same" $? ""

# ---- What the Options list holds before and after ----------------------------
# Each row: a name, the action, the values before, and the values after (the
# other lines of the key are "name=data", sorted, as values() gives them).
# Every OPEN value naming a quorlin.xll is an earlier Quorlin: it is replaced
# in its place, whatever its folder, case, quotes or switches; gaps that
# another vendor's uninstaller left are closed; uninstalling removes ours by
# its long or its short name.
rows=(
  "an upgrade from another folder|install|OPEN=/R \"C:\\addins\\first.xll\"
OPEN1=/R \"C:\\Elsewhere\\quorlin.xll\"
OPEN2=/R \"C:\\addins\\second.xll\"|OPEN1=/R \"$xll\"
OPEN2=/R \"C:\\addins\\second.xll\"
OPEN=/R \"C:\\addins\\first.xll\""
  "a hand-placed copy, in capitals, unquoted|install|OPEN=C:\\hand\\QUORLIN.XLL
OPEN1=/R \"C:\\addins\\first.xll\"|OPEN1=/R \"C:\\addins\\first.xll\"
OPEN=/R \"$xll\""
  "two earlier copies and a gap|install|OPEN=/R \"C:\\addins\\first.xll\"
OPEN2=\"C:\\hand\\quorlin.xll\"
OPEN3=/R \"C:\\addins\\second.xll\"
OPEN5=/R C:\\Elsewhere\\quorlin.xll|OPEN1=/R \"$xll\"
OPEN2=/R \"C:\\addins\\second.xll\"
OPEN=/R \"C:\\addins\\first.xll\""
  "a gap before ours|uninstall|OPEN=/R \"C:\\addins\\first.xll\"
OPEN2=/R \"$xll\"
OPEN4=/R \"C:\\addins\\second.xll\"|OPEN1=/R \"C:\\addins\\second.xll\"
OPEN=/R \"C:\\addins\\first.xll\""
)
for row in "${rows[@]}"; do
  IFS='|' read -r -d '' name action before after <<<"$row"
  after=${after%$'\n'}
  forget_everything
  fake_excel 64
  mkdir -p "$drive/hand" "$drive/Elsewhere"
  echo "a copy placed by hand" >"$drive/hand/quorlin.xll"
  [[ "$action" == uninstall ]] && install
  set_values "$(options_of 16.0)" "$before"
  if [[ "$action" == install ]]; then install; else uninstall "$user_entry"; fi
  check "$name: exit status" $? ""
  expect "$name" "$after" "$(values "$(options_of 16.0)")"
done
[[ -f "$drive/hand/quorlin.xll" ]]
check "a hand-placed copy stays on disk" $? ""

# An upgrade into another folder: the earlier installation goes, files and
# all, and the last folder is offered again next time.
forget_everything
fake_excel 64
install '/D=C:\Elsewhere'
install
expect "a reinstall goes where the last one went" "OPEN=/R \"C:\\Elsewhere\\quorlin.xll\"" \
  "$(values "$(options_of 16.0)")"
install "/D=$default_folder"
expect "an upgrade into another folder: one entry" "OPEN=/R \"$xll\"" "$(values "$(options_of 16.0)")"
[[ ! -e "$drive/Elsewhere" ]]
check "and the earlier installation removed" $? "$(ls -R "$drive/Elsewhere" 2>&1)"
expect "and Settings > Apps names the new folder" "$default_folder" "$(value_of InstallLocation "$user_entry")"

# Registered under its 8.3 name, and listed unticked under it too: the
# uninstaller knows the file by both names.
forget_everything
fake_excel 64
install '/D=C:\Quorlin Add-in Folder'
expect "a folder with a long name is registered by it" "OPEN=/R \"C:\\Quorlin Add-in Folder\\quorlin.xll\"" \
  "$(values "$(options_of 16.0)")"
# The folder's 8.3 name, as Windows made it (Wine's are hashed).
short_folder="C:\\$(wine cmd /c dir /x "C:\\" 2>/dev/null | tr -d '\r' |
  sed -n 's/^.*<DIR> *\([^ ]*\) *Quorlin Add-in Folder$/\1/p')"
set_value "$(options_of 16.0)" OPEN "/R \"$short_folder\\QUORLIN.XLL\""
set_value "$(options_of 16.0)" OPEN1 '/R "C:\addins\first.xll"'
set_value "$(manager_of 16.0)" "$short_folder\\quorlin.xll" ''
uninstall "$user_entry"
expect "uninstalled by its short name too" "OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
expect "and its Add-in Manager entry under the short name" "" "$(values "$(manager_of 16.0)")"

# ---- The user's own choice, and how the folder is given -------------------------
# Unticked in the Add-ins dialog: Excel drops the OPEN value and keeps the file
# listed under the Add-in Manager's key. A reinstall keeps it unticked, and
# the uninstaller removes the entry.
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" Options '0'
install '/BITS=32 /D=C:\Quorlin'
check "/BITS and /D: exit status" $? ""
expect "/BITS=32 installs the 32-bit file on 64-bit Excel" "014c" "$(machine "$drive/Quorlin/quorlin.xll")"
expect "/D sets the folder Excel is given" "OPEN=/R \"C:\\Quorlin\\quorlin.xll\"
Options=0" "$(values "$(options_of 16.0)")"
forget_key "$(options_of 16.0)" /v OPEN
set_value "$(manager_of 16.0)" 'C:\Quorlin\quorlin.xll' ''
install
expect "unticked, then installed again: no OPEN value" "Options=0" "$(values "$(options_of 16.0)")"
expect "and still listed, once" 'C:\Quorlin\quorlin.xll=' "$(values "$(manager_of 16.0)")"
uninstall "$user_entry"
expect "unticked, then uninstalled: the Add-in Manager's entry removed" "" "$(values "$(manager_of 16.0)")"
expect "and the other options kept" "Options=0" "$(values "$(options_of 16.0)")"

# NSIS takes /D= only last and unquoted: a quoted one is refused, not ignored.
forget_everything
fake_excel 64
install '"/D=C:\My Add-ins\Quorlin"'
expect "a quoted /D=: exit status" "7" "$?"
[[ ! -e "$installed" && ! -e "$drive/My Add-ins" ]]
check "and nothing installed" $? ""
install '/D=C:\My Add-ins\Quorlin'
check "an unquoted /D= with spaces: exit status" $? ""
expect "and it is used" "OPEN=/R \"C:\\My Add-ins\\Quorlin\\quorlin.xll\"" "$(values "$(options_of 16.0)")"
uninstall "$user_entry"
rm -rf "$drive/My Add-ins"

# A folder Excel cannot be handed, its short name no shorter: exit 5.
deep='C:'
for _ in $(seq 32); do deep="$deep\\abcdefgh"; done
forget_everything
fake_excel 64
install "/D=$deep"
expect "a folder of ${#deep} characters: exit status" "5" "$?"
[[ ! -e "$installed" && -z "$(find "$drive/abcdefgh" -name quorlin.xll 2>/dev/null)" ]]
check "and nothing installed" $? ""
rm -rf "$drive/abcdefgh"

# ---- A user folder with a letter outside the code page -----------------------
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" Options '0'
install '/D=C:\users\Łukasz\AppData\Local\Programs\Quorlin'
check "a folder outside the code page: exit status" $? ""
value=$(value_of OPEN "$(options_of 16.0)")
path=$(named_by "$value")
[[ -n "$path" && "$path" == "$(LC_ALL=C tr -cd '\040-\176' <<<"$path")" ]]
check "the path Excel is given is plain ASCII" $? "OPEN=$value"
[[ -f "$(winepath -u "$path")" ]]
check "and names the installed file" $? "OPEN=$value"
wine "$root/build/win64/mw.exe" --addin "$path" H2SO4 >"$scratch/short" 2>&1
expect "mw.exe loads it by that path" "H2SO4	98.07948" "$(cat "$scratch/short")"
# Unticked: Excel lists it by the short name it was given.
forget_key "$(options_of 16.0)" /v OPEN
set_value "$(manager_of 16.0)" "$path" ''
uninstall "$user_entry"
check "uninstalled by its short name: exit status" $? ""
expect "uninstalled by its short name" "Options=0" "$(values "$(options_of 16.0)")"
expect "the Add-in Manager's entry under the short name removed" "" "$(values "$(manager_of 16.0)")"

# ---- Excel running -----------------------------------------------------------
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" OPEN '/R "C:\addins\first.xll"'
before=$(values "$(options_of 16.0)")
open_excel
# Not install(): its wait for every Windows program would wait for "Excel" too.
expect "a silent install while Excel runs: the status IT tools retry" "1618" \
  "$(exit_code "\"$setup_windows\" /S")"
close_excel
expect "and changes nothing" "$before" "$(values "$(options_of 16.0)")"
[[ ! -e "$(dirname "$installed")" ]]
check "and installs nothing" $? ""
install
before=$(values "$(options_of 16.0)")
open_excel
expect "a silent uninstall while Excel runs: the status IT tools retry" "1618" \
  "$(exit_code "$(value_of QuietUninstallString "$user_entry")")"
expect "and every OPEN value stays as it was" "$before" "$(values "$(options_of 16.0)")"
[[ -f "$installed" ]]
check "and the file stays" $? ""
close_excel
uninstall "$user_entry"

# ---- Where Excel's bitness comes from ------------------------------------------
forget_everything
set_value "$(options_of 16.0)" Options '0'
install
expect "no Excel found: a silent install says so" "4" "$?"
[[ ! -e "$(dirname "$installed")" ]]
check "and installs nothing" $? ""
# excel.exe's header wins over Click-to-Run's Platform.
fake_excel 64
set_value 'HKLM\SOFTWARE\Microsoft\Office\ClickToRun\Configuration' Platform x86 /reg:64
install
expect "excel.exe's header wins over Click-to-Run's Platform" "8664" "$(machine "$installed")"
uninstall "$user_entry"
forget_everything
set_value "$(options_of 16.0)" Options '0'
set_value 'HKLM\SOFTWARE\Microsoft\Office\ClickToRun\Configuration' Platform x86 /reg:64
install
check "Click-to-Run's Platform x86: exit status" $? ""
expect "Click-to-Run's Platform x86: the 32-bit file" "014c" "$(machine "$installed")"
uninstall "$user_entry"
forget_everything
set_value "$(options_of 16.0)" Options '0'
set_value 'HKLM\SOFTWARE\Microsoft\Office\16.0\Outlook' Bitness x64 /reg:64
install
expect "Outlook's Bitness x64: the 64-bit file" "8664" "$(machine "$installed")"
uninstall "$user_entry"

# ---- Every user of the PC ----------------------------------------------------
# SYSTEM (Intune's System context) without /ALLUSERS would install for nobody.
forget_everything
fake_excel 64
USER=SYSTEM install
expect "as SYSTEM without /ALLUSERS: exit status" "9" "$?"
wineserver -w
[[ ! -e "$drive/Program Files/Quorlin" && ! -e "$(dirname "$installed")" ]]
check "and nothing installed" $? ""

USER=SYSTEM install /ALLUSERS
check "as SYSTEM with /ALLUSERS: exit status" $? ""
wineserver -w
everyone="C:\\Program Files\\Quorlin"
expect "64-bit Excel: the 64-bit file in Program Files" "8664" \
  "$(machine "$drive/Program Files/Quorlin/quorlin.xll")"
expect "HKLM's Uninstall entry" "\"$everyone\\uninstall.exe\" /S _?=$everyone" \
  "$(value_of QuietUninstallString "$machine_entry" /reg:64)"
stub=$(value_of StubPath "$active_setup" /reg:64)
expect "Active Setup's step for each user" "\"C:\\ProgramData\\Quorlin\\quorlin-user.exe\" /S /USERSTEP /D=$everyone" "$stub"
expect_contains "Active Setup names Quorlin" "Quorlin" "$(value_of '(Default)' "$active_setup" /reg:64)"
installed_version=$(value_of Version "$active_setup" /reg:64)
[[ "$installed_version" =~ ^[0-9]+(,[0-9]+)*$ ]]
check "Active Setup's Version is comma-separated numbers" $? "$installed_version"
expect "SYSTEM's own settings untouched" "" "$(values "$(options_of 16.0)")"

# A logon runs the step: once, and again, leaves one entry.
set_value "$(options_of 16.0)" OPEN '/R "C:\addins\first.xll"'
logon() { run_command_line "$1"; }
logon "$stub"
check "the first logon's step: exit status" $? ""
logon "$stub"
expect "two logons: one entry, after the user's own" "OPEN1=/R \"$everyone\\quorlin.xll\"
OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
# Another user, who has never started Excel: a profile of nothing.
forget_key 'HKCU\Software\Microsoft\Office'
logon "$stub"
expect "another user's first logon" "OPEN=/R \"$everyone\\quorlin.xll\"" "$(values "$(options_of 16.0)")"
wine "$root/build/win64/mw.exe" --addin "$everyone\\quorlin.xll" H2SO4 >"$scratch/everyone" 2>&1
expect "mw.exe weighs through the file every user is given" "H2SO4	98.07948" "$(cat "$scratch/everyone")"

# The uninstall, as IT tools run it: files and HKLM entries gone, and the next
# logon of a user who still has the entry removes it.
uninstall "$machine_entry" /reg:64
check "the all-users uninstall: exit status" $? ""
expect "HKLM's Uninstall entry removed" "" "$(values "$machine_entry" /reg:64)"
gone_soon "$drive/Program Files/Quorlin"
check "the files and the folder removed" $? "$(ls -R "$drive/Program Files/Quorlin" 2>&1)"
removal=$(value_of StubPath "$active_setup" /reg:64)
expect "Active Setup's step now removes" "\"C:\\ProgramData\\Quorlin\\quorlin-user.exe\" /S /USERREMOVE /D=$everyone" "$removal"
[[ "$(value_of Version "$active_setup" /reg:64)" != "$installed_version" ]]
check "with a newer Version, so that it runs for every user" $? ""
set_value "$(options_of 16.0)" OPEN '/R "C:\addins\first.xll"'
set_value "$(options_of 16.0)" OPEN1 "/R \"$everyone\\quorlin.xll\""
set_value "$(options_of 16.0)" OPEN2 '/R "C:\addins\second.xll"'
logon "$removal"
check "the logon after the uninstall: exit status" $? ""
expect "the logon after the uninstall removes the user's entry" "OPEN1=/R \"C:\\addins\\second.xll\"
OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"

# /D= sets the folder for every user too.
install '/ALLUSERS /D=C:\All Quorlin'
check "/ALLUSERS with /D=: exit status" $? ""
expect "/ALLUSERS with /D=: the folder used" 'C:\All Quorlin' "$(value_of InstallLocation "$machine_entry" /reg:64)"
[[ -f "$drive/All Quorlin/quorlin.xll" ]]
check "and the file is there" $? ""
uninstall "$machine_entry" /reg:64
check "and uninstalled: exit status" $? ""

wineserver -w
expect "no desktop entries, menus or icons in the home folder" "" \
  "$(find "$HOME" -path '*applications/wine*' -o -path '*/menus/*' -o -path '*/icons/*' 2>/dev/null)"

finish
