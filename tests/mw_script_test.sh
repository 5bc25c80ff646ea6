#!/usr/bin/env bash
# The README's first command as people run it: through a link from another
# folder, under sh, after a source changed; several at once, two in one
# pipeline, and one running while another builds; with an output removed, a
# source dated in the future, a nested header; in a checkout that was copied
# (cp -a or cp -r) or moved; when the build fails; where it cannot build; and
# as a stray copy outside any checkout.
# Usage: mw_script_test.sh MW_SCRIPT
# Clones of MW_SCRIPT's checkout (its HEAD) are built afresh here.
set -uo pipefail
script=$(readlink -f "$1")
root=${script%/*}
# shellcheck source=tests/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
scratch=$(mktemp -d)
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
tab=$'\t'

ln -s "$script" "$scratch/mw"
expect "through a link" "NaCl${tab}58.442468" "$(cd "$scratch" && ./mw NaCl)"
expect "no build tree beside the link" "" "$(find "$scratch" -mindepth 1 -maxdepth 1 ! -name mw)"
expect "under sh" "H2O${tab}18.01528" "$(sh "$script" H2O 2>&1)"

# The published pair a run executes: which one it is changes with each build.
published() { readlink "$1/build/mw/run"; }

# A source newer than the last build: mw is built again before it answers.
before=$(published "$root")
touch "$root/mw_command/mw_main.cpp"
expect "after a change" "H2O${tab}18.01528" "$("$script" H2O)"
after=$(published "$root")
[[ "$after" != "$before" ]]
check "after a change, mw was built again" $? ""
expect "then it is fresh" "H2O${tab}18.01528" "$("$script" H2O)"
expect "and not built again" "$after" "$(published "$root")"

# A copy of the script alone: it says where it belongs and builds nothing.
mkdir "$scratch/stray"
cp "$script" "$scratch/stray/mw"
out=$("$scratch/stray/mw" H2O 2>&1)
expect "a stray copy: exit status" "1" "$?"
expect_contains "a stray copy says where it belongs" 'belongs at the top of a Quorlin checkout' "$out"
expect "a stray copy makes no build tree" "mw" "$(ls "$scratch/stray")"

# Three runs at once, each answering its own formula, all right.
three_at_once() {  # checkout
  local i status=0
  for i in 1 2 3; do "$1/mw" H2O NaCl >"$scratch/run$i.out" 2>"$scratch/run$i.err" & done
  for i in 1 2 3; do wait -n || status=1; done
  for i in 1 2 3; do
    [[ "$(cat "$scratch/run$i.out")" == "H2O${tab}18.01528"$'\n'"NaCl${tab}58.442468" ]] || {
      status=1
      cat "$scratch/run$i.err"
    }
  done
  return "$status"
}
race="$scratch/race"
git clone -q "$root" "$race"
three_at_once "$race"
check "three runs at once in a fresh clone" $? ""
touch "$race/engine/calculator.cpp"
three_at_once "$race"
check "three runs at once after a changed source" $? ""

# Two runs in one pipeline while a build is due: neither waits for the other
# to end, so the pipeline ends.
touch "$race/engine/calculator.cpp"
out=$(timeout 300 "$race/mw" H2O | cut -f1 | timeout 300 "$race/mw" 2>/dev/null)
expect "a pipeline of two runs with a build due" "H2O${tab}18.01528" "$out"

# A running mw is never replaced: one reads a held-open input while a source
# changes and a second run builds; its program stays the file it started.
coproc held { exec "$race/mw" 2>/dev/null; }
# shellcheck disable=SC2154 # bash sets NAME_PID for a coproc
held_pid=$held_PID
printf 'H2O\n' >&"${held[1]}"
IFS= read -r -t 60 first <&"${held[0]}"
cp "/proc/$held_pid/exe" "$scratch/started"
touch "$race/engine/calculator.cpp"
built_before=$(published "$race")
expect "a second run builds meanwhile" "NaCl${tab}58.442468" "$(timeout 300 "$race/mw" NaCl 2>&1)"
[[ "$(published "$race")" != "$built_before" ]]
check "and it did build" $? ""
cmp -s "/proc/$held_pid/exe" "$scratch/started"
check "the running mw's program is the file it started from" $? ""
printf 'NaCl\n' >&"${held[1]}"
IFS= read -r -t 60 second <&"${held[0]}"
input=${held[1]}
exec {input}>&-
wait "$held_pid"
expect "and it answers on" "H2O${tab}18.01528 NaCl${tab}58.442468" "${first:-} ${second:-}"

# Every file the run needs is part of being fresh.
rm "$race/build/mw/quorlin.so"
expect "the build tree's add-in file removed" "H2O${tab}18.01528" "$("$race/mw" H2O 2>&1)"
rm "$race/build/mw/run/quorlin.so"
expect "a removed add-in file is built again" "H2O${tab}18.01528" "$("$race/mw" H2O 2>&1)"

# A file dated in the future (clock skew, an unpacked tarball) builds once,
# and again only when it changes.
touch -d '+1 hour' "$race/engine/calculator.cpp"
"$race/mw" H2O >/dev/null 2>&1
skewed=$(published "$race")
expect "a file from the future: built once" "H2O${tab}18.01528" "$("$race/mw" H2O 2>&1)"
expect "and then fresh" "$skewed" "$(published "$race")"
touch "$race/engine/calculator.cpp"
"$race/mw" H2O >/dev/null 2>&1
[[ "$(published "$race")" != "$skewed" ]]
check "a file from the future that changes is built again" $? ""

# What is watched comes from the build: a header in a new nested folder.
mkdir "$race/engine/detail"
echo '#define QUORLIN_NESTED_TEST 1' >"$race/engine/detail/nested.h"
sed -i '1i #include "detail/nested.h"' "$race/engine/calculator.cpp"
"$race/mw" H2O >/dev/null 2>&1
nested=$(published "$race")
echo '#define QUORLIN_NESTED_TEST 2' >"$race/engine/detail/nested.h"
"$race/mw" H2O >/dev/null 2>&1
[[ "$(published "$race")" != "$nested" ]]
check "a changed header in a nested folder is built again" $? ""
rm -r "$race/engine/detail"
(cd "$race" && git checkout -q engine/calculator.cpp)

# A copy made with cp -r after an edit that was never built: every file's time
# is the copy's, so only the folder in the stamp tells that it must build.
"$race/mw" H2O >/dev/null 2>&1
echo 9.8.6 >"$race/VERSION"
cp -r "$race" "$scratch/copied"
expect "a cp -r copy after an unbuilt edit builds it" "mw (Quorlin) 9.8.6" \
  "$("$scratch/copied/mw" --version 2>&1)"
(cd "$race" && git checkout -q VERSION)

# A copied checkout builds its own sources; a moved one still builds.
cp -a "$race" "$scratch/copy"
echo 9.8.7 >"$scratch/copy/VERSION"
expect "a copied checkout builds the copy's sources" "mw (Quorlin) 9.8.7" \
  "$("$scratch/copy/mw" --version 2>&1)"
expect "and the original its own" "mw (Quorlin) $(cat "$race/VERSION")" \
  "$("$race/mw" --version 2>&1)"
mv "$scratch/copy" "$scratch/moved"
expect "a moved checkout" "H2O${tab}18.01528" "$("$scratch/moved/mw" H2O 2>&1)"

# A failed build shows this build's log alone.
echo "a line of an earlier build" >>"$race/build/mw/mw-build.log"
echo "this does not compile" >>"$race/engine/calculator.cpp"
"$race/mw" H2O >/dev/null 2>"$scratch/failed.err"
expect "a failed build: exit status" "1" "$?"
log=$(sed -n 's/^mw: building the add-in failed; see //p' "$scratch/failed.err")
[[ -f "$log" ]]
check "a failed build names its log, which exists" $? "$(cat "$scratch/failed.err")"
expect "the log is this build's alone" "0" "$(grep -c 'an earlier build' "$log")"
expect_contains "the log tells the error" 'calculator.cpp' "$(cat "$log")"
(cd "$race" && git checkout -q engine/calculator.cpp)
expect "mended, it builds again" "H2O${tab}18.01528" "$("$race/mw" H2O 2>&1)"

# Where the user cannot write, it says so and what to do.
if [[ $(id -u) -eq 0 ]] && id nobody >/dev/null 2>&1; then
  unbuilt="$scratch/unbuilt"
  git clone -q "$root" "$unbuilt"
  chmod -R a+rX "$unbuilt"
  out=$(cd "$unbuilt" && runuser -u nobody -- ./mw H2O 2>&1)
  expect "an unwritable checkout: exit status" "1" "$?"
  expect_contains "an unwritable checkout says it cannot build there" "cannot build in $unbuilt" \
    "$out"
  expect_contains "and what to do" 'use a clone of your own' "$out"
  chmod -R a+rX "$race"
  expect "a checkout built by its owner runs for others" "H2O${tab}18.01528" \
    "$(cd "$race" && runuser -u nobody -- ./mw H2O 2>&1)"
else
  echo "note: the unwritable-checkout cases need root and the user nobody; not run"
fi

finish
