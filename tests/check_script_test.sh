#!/usr/bin/env bash
# ./check where it cannot work: in a copy without git, such as a source
# tarball, it says so in one line and ends, and never reads standard input.
# Usage: check_script_test.sh ROOT
set -uo pipefail
root=$(readlink -f "$1")
# shellcheck source=tests/expect.sh
source "$root/tests/expect.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

copy="$scratch/quorlin-tarball"
mkdir "$copy"
git -C "$root" archive HEAD | tar -x -C "$copy"
# Standard input that never ends and never gives a byte.
mkfifo "$scratch/input"
exec 3<>"$scratch/input"
out=$(timeout 120 "$copy/check" <&3 2>&1)
expect "in a copy without git: exit status" "1" "$?"
expect "it says why in one line" "check: $copy is not the top of a git clone; ./check tests builds of commits: clone the repository and run it there" "$out"

finish
