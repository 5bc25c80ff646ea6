#!/usr/bin/env bash
# mw on a batch of formulas under valgrind memcheck.
# Usage: memcheck_mw_test.sh MW VALGRIND [OPTION...]
set -euo pipefail
mw="$1"
shift
memcheck=("$@")
batch=$(mktemp)
trap 'rm -f "$batch"' EXIT
{
  printf '%s\n' H2O H2SO4 NaCl 'Fe2(SO4)3' SO4-2 '' h2o HClX H99999999999 -2 'H2 O'
  for ((i = 1; i <= 2000; i++)); do printf 'C%dH%dO%dNa%s\n' "$i" "$((i * 2))" "$((i % 7))" "$((i % 3))"; done
} >"$batch"
lines=$("${memcheck[@]}" "$mw" <"$batch" | wc -l)
[[ "$lines" -eq 2011 ]] || { echo "mw answered $lines lines, not 2011"; exit 1; }
"${memcheck[@]}" "$mw" --trace H2O NaCl >/dev/null 2>&1
echo "memcheck: mw clean on a batch of $lines formulas"
