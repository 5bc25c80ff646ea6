#!/usr/bin/env bash
# mw end to end: formulas as arguments and from standard input (binary, line by
# line), the trace in the order things happen, and every way an add-in file can
# be unusable, told in words.
# Usage: mw_command_test.sh MW ADDIN NOT_AN_ADDIN [RUNNER...]
# (ADDIN is the add-in mw loads by default; NOT_AN_ADDIN loads but lacks the
# entry points; RUNNER runs the program, e.g. under Wine.)
set -uo pipefail
absolute() { [[ "$1" == /* ]] && echo "$1" || echo "$PWD/$1"; }
mw=$(absolute "$1")
addin=$(absolute "$2")
not_an_addin=$(absolute "$3")
shift 3
runner=("$@")
# shellcheck source=tests/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

run() { "${runner[@]}" "$mw" "$@"; }

# A refusal: exit status 1, nothing on standard output, and the words on
# standard error.
expect_refusal() {  # name, words, mw arguments...
  local name="$1" words="$2" out status
  shift 2
  out=$(run "$@" H2O 2>"$scratch/err")
  status=$?
  expect "$name: exit status" "1" "$status"
  expect "$name: no answers" "" "$out"
  grep -qF -- "$words" "$scratch/err"
  check "$name: says \"$words\"" $? "said: $(cat "$scratch/err")"
}

tab=$'\t'
out=$(run H2SO4 NaCl 'Fe2(SO4)3' -2 -- --trace)
expect "arguments" "H2SO4${tab}98.07948
NaCl${tab}58.442468
Fe2(SO4)3${tab}#VALUE!
-2${tab}#VALUE!
--trace${tab}#VALUE!" "$out"

# All fifteen significant digits of an answer.
expect "fifteen digits" "H2147483646${tab}2164534666.14924" "$(run H2147483646)"

out=$(printf 'H2O\r\n\nC6H12O6\nh2o' | run)
expect "standard input" "H2O${tab}18.01528
${tab}#VALUE!
C6H12O6${tab}180.15768
h2o${tab}#VALUE!" "$out"

# Binary on every platform: a byte 0x1A is a byte, a CR is part of the text
# unless it is the one before LF, and a cell's text ends at a NUL; the echo
# shows control bytes as \xHH.
printf 'Na\x1aCl\nH2O\r\r\nH2O\0Xy\nNaCl\n' >"$scratch/bytes"
out=$(run <"$scratch/bytes" | od -An -c | tr -s ' \n' ' ')
want=$(printf 'Na\\x1ACl\t#VALUE!\nH2O\\x0D\t#VALUE!\nH2O\\x00Xy\t18.01528\nNaCl\t58.442468\n' |
  od -An -c | tr -s ' \n' ' ')
expect "standard input in binary" "$want" "$out"

# Each answer as soon as its line is read, with the input still open.
coproc asking { run 2>/dev/null; }
printf 'H2O\n' >&"${asking[1]}"
IFS= read -r -t 60 first <&"${asking[0]}"
printf 'NaCl\n' >&"${asking[1]}"
IFS= read -r -t 60 second <&"${asking[0]}"
# shellcheck disable=SC2154 # bash sets NAME_PID for a coproc
asking_pid=$asking_PID
input=${asking[1]}
exec {input}>&-
wait "$asking_pid"
expect "answers while the input is open" "H2O${tab}18.01528 NaCl${tab}58.442468" "${first:-} ${second:-}"

# The trace: the host's calls of the entry points, the add-in's calls of the
# host, each cell's MW call with its answer record, and the answers, in the
# order they happen. Closing leaves MW registered: the host unregisters it as
# it unloads the add-in.
trace=$(run --trace H2O NaCl 2>&1 | sed 's/\[[0-9]*\]"[^"]*quorlin[^"]*"/[N]"ADDIN"/')
expect "trace in order" "addin: xlAutoOpen()
host: xlGetName() -> 0
host: xlfRegister([N]\"ADDIN\", [2]\"MW\", [2]\"RC\", [2]\"MW\", [7]\"formula\", [1]\"1\", [18]\"Engineering Add-In\", [0]\"\") -> 0
host: xlFree([N]\"ADDIN\") -> 0
cell: MW(\"H2O\") -> num 18.01528
H2O${tab}18.01528
cell: MW(\"NaCl\") -> num 58.442468
NaCl${tab}58.442468
addin: xlAutoClose()" "$trace"

# A backslash echoes doubled, so that an escape is never ambiguous.
expect "a backslash echoes as two" 'H\\2'"${tab}#VALUE!" "$(run 'H\2')"

# Options as people try them. Only "--" and a letter starts an option, so a
# word such as --2 is a formula.
expect "--2 is a formula" "H2O${tab}18.01528
--2${tab}#VALUE!" "$(run H2O --2 2>&1)"
run --help >/dev/full 2>/dev/null
expect "--help that cannot be written: exit status" "1" "$?"
out=$(run --help 2>"$scratch/err")
check "--help: exit status" $? ""
expect_contains "--help: the usage on standard output" 'usage: mw' "$out"
expect_contains "--help: tells of standard input" 'standard input' "$out"
expect "--help: nothing on standard error" "" "$(cat "$scratch/err")"
expect "-h as --help" "$out" "$(run -h 2>&1)"
out=$(run --frobnicate H2O 2>"$scratch/err")
expect "an unknown option: exit status" "2" "$?"
expect "an unknown option: no answers" "" "$out"
expect "an unknown option is named, the usage follows" "mw: unknown option --frobnicate
usage: mw [--addin PATH] [--trace] [--] [FORMULA...]" "$(head -n 2 "$scratch/err")"
run --addin >/dev/null 2>&1
expect "--addin without its path: exit status" "2" "$?"
expect "--version" "mw (Quorlin) $(cat "$(dirname "${BASH_SOURCE[0]}")/../VERSION")" \
  "$(run --version 2>&1)"
expect_refusal "an empty --addin" "mw: no add-in file given" --addin ''
expect_refusal "an empty --addin=" "mw: no add-in file given" --addin=

# Answers that cannot be written stop mw at once, with a message: a full
# device, and a reader that went away while SIGPIPE is ignored (as under many
# supervisors, and always on Windows).
run H2O >/dev/full 2>"$scratch/err"
expect "a full device: exit status" "1" "$?"
expect "a full device is told" "mw: writing the answers failed" "$(cat "$scratch/err")"
yes H2O | timeout 120 "${runner[@]}" "$mw" >/dev/full 2>"$scratch/err"
expect "endless input to a full device ends, exit status" "1" "${PIPESTATUS[1]}"
expect "endless input to a full device is told" "mw: writing the answers failed" "$(cat "$scratch/err")"
first=$(yes H2O | (trap '' PIPE && timeout 120 "${runner[@]}" "$mw" 2>"$scratch/err"; echo $? >"$scratch/status") | head -n 1)
expect "a reader that went away: its line" "H2O${tab}18.01528" "$first"
expect "a reader that went away: exit status" "1" "$(cat "$scratch/status")"
expect "a reader that went away is told" "mw: writing the answers failed" "$(cat "$scratch/err")"

# A relative path is taken from the working folder.
out=$(cd "$(dirname "$addin")" && run --addin "$(basename "$addin")" H2O)
expect "relative add-in path" "H2O${tab}18.01528" "$out"

expect_refusal "missing file" "no-such-addin: no such file" --addin no-such-addin
expect_refusal "folder" ": a folder, not an add-in" --addin "$scratch"
printf 'not a library\n' >"$scratch/notes.txt"
expect_refusal "not a library" "notes.txt: not an add-in" --addin "$scratch/notes.txt"
expect_refusal "no entry points" "not an add-in (no entry point xlAutoOpen)" --addin "$not_an_addin"

# The other bitness, read from the file's own header: a copy of the add-in
# marked for the other machine.
other="$scratch/other-$(basename "$addin")"
cp "$addin" "$other"
case "$addin" in
  *.xll)
    pe=$(od -An -tu4 -j 60 -N 4 "$other" | tr -d ' ')
    machine=$(od -An -tx2 -j $((pe + 4)) -N 2 "$other" | tr -d ' ')
    if [[ "$machine" == 8664 ]]; then
      printf '\x4c\x01' | dd of="$other" bs=1 seek=$((pe + 4)) conv=notrunc status=none
      words="$(basename "$other") is a 32-bit add-in; this mw is 64-bit: use build/win32/mw.exe"
    else
      printf '\x64\x86' | dd of="$other" bs=1 seek=$((pe + 4)) conv=notrunc status=none
      words="$(basename "$other") is a 64-bit add-in; this mw is 32-bit: use build/win64/mw.exe"
    fi
    ;;
  *)
    printf '\x01' | dd of="$other" bs=1 seek=4 conv=notrunc status=none
    words="$(basename "$other") is a 32-bit add-in; this mw is 64-bit"
    ;;
esac
expect_refusal "other bitness" "$words" --addin "$other"

# A program is no add-in, though it is a PE file or a position-independent
# ELF object.
if [[ "$addin" == *.xll ]]; then
  expect_refusal "a program, not a DLL" "not an add-in (not a Windows DLL)" --addin "$mw"
else
  expect_refusal "a program, not a shared library" "not an add-in (a program, not a shared library)" \
    --addin "$(command -v bash)"
fi

# A file for another processor: a copy marked for 32-bit Arm (PE) or AArch64 (ELF).
foreign="$scratch/foreign-$(basename "$addin")"
cp "$addin" "$foreign"
if [[ "$addin" == *.xll ]]; then
  pe=$(od -An -tu4 -j 60 -N 4 "$foreign" | tr -d ' ')
  printf '\xc4\x01' | dd of="$foreign" bs=1 seek=$((pe + 4)) conv=notrunc status=none
else
  printf '\xb7\x00' | dd of="$foreign" bs=1 seek=18 conv=notrunc status=none
fi
expect_refusal "another processor" "an add-in built for another processor" --addin "$foreign"

# A file cut short is told before the loader maps it, which would crash.
for length in 1000 5000 20000 40000; do
  head -c "$length" "$addin" >"$scratch/cut-$length-$(basename "$addin")"
  expect_refusal "cut at $length bytes" "truncated or damaged" --addin "$scratch/cut-$length-$(basename "$addin")"
done

# A named pipe would keep the loader waiting for ever.
if [[ "$addin" != *.xll ]]; then
  mkfifo "$scratch/pipe"
  expect_refusal "a named pipe" "not an add-in (not a regular file)" --addin "$scratch/pipe"
fi

# A sanitizer build's module, in an mw without that runtime.
if [[ -n "${QUORLIN_SANITIZED_MODULE:-}" ]]; then
  expect_refusal "a sanitizer build's module" "a build that needs the sanitizer runtime" \
    --addin "$QUORLIN_SANITIZED_MODULE"
fi

# Beside mw.exe in a folder whose name the code page cannot spell: found and
# loaded by its wide name, then handed over in the code page, as the host
# does; the add-in's own alert tells why it could not register.
if [[ "$addin" == *.xll ]]; then
  unspellable="$scratch/Łukasz"
  mkdir "$unspellable"
  cp "$mw" "$addin" "$(dirname "$mw")/XLCALL32.DLL" "$unspellable/"
  out=$(LC_ALL=C.UTF-8 "${runner[@]}" "$unspellable/$(basename "$mw")" H2O 2>&1)
  expect "a folder the code page cannot spell: exit status" "1" "$?"
  grep -qF 'Quorlin could not register MW' <<<"$out" && grep -qF '\?ukasz\quorlin.xll' <<<"$out"
  check "a folder the code page cannot spell: the add-in's alert names ?ukasz" $? "said: $out"
fi

# A path of exactly the 255 bytes the host hands out loads; one more does not.
# Windows names /tmp/x as Z:\tmp\x, two bytes more.
extra=0
[[ "$addin" == *.xll ]] && extra=2
bound="$scratch/bound"
mkdir "$bound"
suffix=$(basename "$addin" | sed 's/^[^.]*//')
for length in 255 256; do
  name="$bound/$length-"
  name="$name$(printf 'q%.0s' $(seq $((length - extra - ${#name} - ${#suffix}))))$suffix"
  ln -s "$addin" "$name"
  if [[ $length -eq 255 ]]; then
    expect "a path of 255 bytes loads" "H2O${tab}18.01528" "$(run --addin "$name" H2O 2>&1)"
    expect "given relative, its full path of 255 bytes loads" "H2O${tab}18.01528" \
      "$(cd "$bound" && run --addin "./${name##*/}" H2O 2>&1)"
  else
    expect_refusal "a path of 256 bytes" "the path has 256 bytes" --addin "$name"
    out=$(cd "$bound" && run --addin "./${name##*/}" H2O 2>&1)
    expect_contains "given relative, a full path of 256 bytes is refused" 'the path has 256 bytes' \
      "$out"
  fi
done

# A file name longer than the host can hand to the add-in.
long="$scratch/$(printf 'q%.0s' {1..200})"
mkdir "$long"
long="$long/$(printf 'q%.0s' {1..60})$(basename "$addin" | sed 's/^[^.]*//')"
ln -s "$addin" "$long"
expect_refusal "path too long for the host" "the host hands an add-in at most 255" --addin "$long"

finish
