#!/usr/bin/env bash
# The per-user installer under Wine, in a throwaway prefix, with Excel
# installations faked by the test: registry keys, and an excel.exe that is a
# 32-bit or 64-bit program of the Windows trees. Silent installs find Excel's
# bitness and install the matching file, register it after the user's other
# add-ins, keep one entry when run again; mw.exe weighs the case table
# through the file the registry names; the uninstaller removes our entry and
# closes the gap; two Office versions, /BITS, /D, a user folder with a letter
# outside the code page, a running Excel and no Excel at all.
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
options_of() { printf '%s\n' "HKCU\\Software\\Microsoft\\Office\\$1\\Excel\\Options"; }
app_paths='HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\excel.exe'

# The values of a key, one "name=data" a line, sorted; empty when it is missing.
values() {  # key [/reg:64]
  wineserver -w
  wine reg query "$@" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    \([^ ]*\)    REG_[A-Z_]*    \(.*\)$/\1=\2/p' | sort
}
set_value() { wine reg add "$1" /v "$2" /d "$3" /f "${@:4}" >/dev/null 2>&1; }

# A machine with no Excel and nothing installed.
forget_everything() {
  wineserver -w
  for key in 'HKCU\Software\Microsoft\Office' 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorlin'; do
    wine reg delete "$key" /f >/dev/null 2>&1
  done
  for view in 32 64; do
    wine reg delete "$app_paths" /f /reg:$view >/dev/null 2>&1
    wine reg delete 'HKLM\SOFTWARE\Microsoft\Office' /f /reg:$view >/dev/null 2>&1
  done
  rm -rf "$drive/fake" "$drive/users/$user/AppData/Local/Programs/Quorlin" "$drive/Quorlin" \
    "$drive/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quorlin"
  wineserver -w
}

# Excel of this bitness, as its App Paths entry and its file tell.
fake_excel() {  # 32|64
  mkdir -p "$drive/fake"
  cp "$root/build/win$1/mw.exe" "$drive/fake/excel.exe"
  wine reg add "$app_paths" /ve /d 'C:\fake\excel.exe' /f /reg:64 >/dev/null 2>&1
}

install() {  # setup arguments...
  wine "$setup" /S "$@"
  local status=$?
  wineserver -w
  return "$status"
}

uninstall() {  # install folder, as Windows names it
  wine "$(winepath -u "$1")/uninstall.exe" /S
  local status=$?
  wineserver -w
  return "$status"
}

# The machine type of a PE file: 014c (32-bit) or 8664 (64-bit).
machine() {
  local pe
  pe=$(od -An -tu4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -tx2 -j $((pe + 4)) -N 2 "$1" | tr -d ' '
}

# The file an OPEN value names: /R "path".
named_by() { sed -n 's/^\/R "\(.*\)"$/\1/p' <<<"$1"; }

# ---- 64-bit Excel, the user's own add-ins first ------------------------------
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" OPEN '/R "C:\addins\first.xll"'
set_value "$(options_of 16.0)" OPEN1 '/R "C:\addins\second.xll"'
install
check "a silent install on 64-bit Excel: exit status" $? ""
xll="$default_folder\\quorlin.xll"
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
entry=$(values 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorlin')
for want in "Publisher=Veltrane" "DisplayVersion=$(cat "$root/VERSION")" \
  "UninstallString=\"$default_folder\\uninstall.exe\""; do
  expect_contains "Settings > Apps lists it: $want" "$want" "$entry"
done
grep -q '^EstimatedSize=0x[1-9a-f]' <<<"$entry"
check "Settings > Apps knows its size" $? "$entry"

# As Excel finds it: through the registry value, loaded by our host.
path=$(named_by "$(values "$(options_of 16.0)" | sed -n 's/^OPEN2=//p')")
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

# Uninstalled after the user added another add-in: the gap is closed.
set_value "$(options_of 16.0)" OPEN3 '/R "C:\addins\third.xll"'
set_value 'HKCU\Software\Microsoft\Office\16.0\Excel\Add-in Manager' "$xll" ''
uninstall "$default_folder"
check "uninstalled: exit status" $? ""
expect "ours removed, OPEN3 moved to OPEN2" "OPEN1=/R \"C:\\addins\\second.xll\"
OPEN2=/R \"C:\\addins\\third.xll\"
OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
expect "the Add-in Manager's entry removed" "" \
  "$(values 'HKCU\Software\Microsoft\Office\16.0\Excel\Add-in Manager')"
[[ ! -e "$(dirname "$installed")" && ! -e "$menu" ]]
check "the files, the folder and the Start menu entries removed" $? "$(ls -R "$(dirname "$installed")" "$menu" 2>&1)"
expect "Settings > Apps no longer lists it" "" \
  "$(values 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorlin')"

# ---- 32-bit Excel, two Office versions ---------------------------------------
forget_everything
fake_excel 32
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
path=$(named_by "$(values "$(options_of 15.0)" | sed -n 's/^OPEN=//p')")
wine "$root/build/win32/mw.exe" --addin "$path" <"$scratch/cases" >"$scratch/installed" 2>&1
cmp -s "$scratch/native" "$scratch/installed"
check "32-bit mw.exe weighs the case table through the registered file" $? ""
uninstall "$default_folder"
expect "both versions cleaned: 16.0" "OPEN=/R \"C:\\addins\\first.xll\"" "$(values "$(options_of 16.0)")"
expect "both versions cleaned: 15.0" "Options=0" "$(values "$(options_of 15.0)")"

# ---- /BITS and /D ------------------------------------------------------------
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" Options '0'
install /BITS=32 '/D=C:\Quorlin'
check "/BITS and /D: exit status" $? ""
expect "/BITS=32 installs the 32-bit file on 64-bit Excel" "014c" "$(machine "$drive/Quorlin/quorlin.xll")"
expect "/D sets the folder Excel is given" "OPEN=/R \"C:\\Quorlin\\quorlin.xll\"
Options=0" "$(values "$(options_of 16.0)")"
# Unticked in the Add-ins dialog: Excel drops the OPEN value and keeps the file
# listed under the Add-in Manager's key.
wine reg delete "$(options_of 16.0)" /v OPEN /f >/dev/null 2>&1
set_value 'HKCU\Software\Microsoft\Office\16.0\Excel\Add-in Manager' 'C:\Quorlin\quorlin.xll' ''
uninstall 'C:\Quorlin'
expect "unticked, then uninstalled: the Add-in Manager's entry removed" "" \
  "$(values 'HKCU\Software\Microsoft\Office\16.0\Excel\Add-in Manager')"
expect "and the other options kept" "Options=0" "$(values "$(options_of 16.0)")"

# ---- A user folder with a letter outside the code page -----------------------
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" Options '0'
install '/D=C:\users\Łukasz\AppData\Local\Programs\Quorlin'
check "a folder outside the code page: exit status" $? ""
value=$(values "$(options_of 16.0)" | sed -n 's/^OPEN=//p')
path=$(named_by "$value")
[[ -n "$path" && "$path" == "$(LC_ALL=C tr -cd '\040-\176' <<<"$path")" ]]
check "the path Excel is given is plain ASCII" $? "OPEN=$value"
[[ -f "$(winepath -u "$path")" ]]
check "and names the installed file" $? "OPEN=$value"
wine "$root/build/win64/mw.exe" --addin "$path" H2SO4 >"$scratch/short" 2>&1
expect "mw.exe loads it by that path" "H2SO4	98.07948" "$(cat "$scratch/short")"
uninstall "${path%\\*}"
expect "uninstalled by its short name" "Options=0" "$(values "$(options_of 16.0)")"

# ---- Excel running -----------------------------------------------------------
forget_everything
fake_excel 64
set_value "$(options_of 16.0)" OPEN '/R "C:\addins\first.xll"'
before=$(values "$(options_of 16.0)")
coproc excel { wine "$root/build/win64/xlmain_window.exe"; }
# shellcheck disable=SC2154 # bash sets NAME_PID for a coproc
excel_pid=$excel_PID
IFS= read -r -t 60 ready <&"${excel[0]}"
expect "the Excel window stand-in is up" "ready" "$(tr -d '\r' <<<"${ready:-}")"
# Not install(): its wait for every Windows program would wait for "Excel" too.
wine "$setup" /S
expect "a silent install while Excel runs fails" "3" "$?"
kill "$excel_pid" 2>/dev/null
wineserver -k 2>/dev/null
wait "$excel_pid" 2>/dev/null
expect "and changes nothing" "$before" "$(values "$(options_of 16.0)")"
[[ ! -e "$(dirname "$installed")" ]]
check "and installs nothing" $? ""

# ---- Where Excel's bitness comes from when excel.exe cannot tell --------------
forget_everything
set_value "$(options_of 16.0)" Options '0'
install
expect "no Excel found: a silent install says so" "4" "$?"
[[ ! -e "$(dirname "$installed")" ]]
check "and installs nothing" $? ""
set_value 'HKLM\SOFTWARE\Microsoft\Office\ClickToRun\Configuration' Platform x86 /reg:64
install
check "Click-to-Run's Platform x86: exit status" $? ""
expect "Click-to-Run's Platform x86: the 32-bit file" "014c" "$(machine "$installed")"
uninstall "$default_folder"
forget_everything
set_value "$(options_of 16.0)" Options '0'
set_value 'HKLM\SOFTWARE\Microsoft\Office\16.0\Outlook' Bitness x64 /reg:64
install
expect "Outlook's Bitness x64: the 64-bit file" "8664" "$(machine "$installed")"
uninstall "$default_folder"

wineserver -w
expect "no desktop entries, menus or icons in the home folder" "" \
  "$(find "$HOME" -path '*applications/wine*' -o -path '*/menus/*' -o -path '*/icons/*' 2>/dev/null)"

finish
