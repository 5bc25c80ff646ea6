#!/usr/bin/env bash
# The README's first command as a person meets it: through a link from another
# folder, and after a source has changed, when it must build again first.
# Usage: mw_script_test.sh MW_SCRIPT
set -uo pipefail
script=$(readlink -f "$1")
root=${script%/*}
tree="$root/build/release"
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tab=$'\t'
ln -s "$script" "$scratch/mw"
expect "through a link" "NaCl${tab}58.442468" "$(cd "$scratch" && ./mw NaCl)"
expect "no build tree beside the link" "" "$(ls "$scratch" | grep -v '^mw$')"

# A source newer than the last build: mw is built again before it answers.
before=$(stat -c %.9Y "$tree/mw")
sleep 0.01
touch "$root/host/mw_main.cpp"
expect "after a change" "H2O${tab}18.01528" "$("$script" H2O)"
after=$(stat -c %.9Y "$tree/mw")
[[ "$after" != "$before" ]]
expect "after a change, mw was built again" "0" "$?"
expect "then it is fresh" "H2O${tab}18.01528" "$("$script" H2O)"
expect "and not built again" "$after" "$(stat -c %.9Y "$tree/mw")"

finish
