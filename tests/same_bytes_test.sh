#!/usr/bin/env bash
# The same bytes in, the same bytes out: a few thousand lines of random bytes
# (NUL, 0x1A, CR alone and doubled before LF, bytes of 128 and above, lines
# longer than the host passes) through the native mw and both Windows builds
# under Wine, whose outputs must be identical.
# Usage: same_bytes_test.sh MW WINE_RUN MW_EXE...
set -uo pipefail
native="$1"
wine_run="$2"
shift 2
# shellcheck source=tests/expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/expect.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# From a fixed seed: pieces of formulas between the bytes that break programs.
perl -e '
  srand(20261222);
  my @pieces = ("H", "O", "C", "Na", "Cl", "S", "Fe", "Cu", "-", "+", "D", "2", "4", "12",
                "0", "99999999999", "(", ")", " ", ".", "\\", "\t", "h", "Xy");
  my @bytes = ("\0", "\x1a", "\r", "\r\r", "\x80", "\xb7", "\xb2", "\xc3\xa9", "\xff", "\x7f");
  binmode STDOUT;
  for my $line (1 .. 4000) {
    my $length = rand() < 0.05 ? 250 + int(rand(100)) : int(rand(24));
    my $text = "";
    while (length($text) < $length) {
      $text .= rand() < 0.2 ? $bytes[int(rand(@bytes))] : $pieces[int(rand(@pieces))];
    }
    print $text, (rand() < 0.1 ? "\r\n" : "\n");
  }
  print "H2O";  # a last line without a line end
' >"$scratch/input"

"$native" <"$scratch/input" >"$scratch/native" 2>&1
echo "native: exit $?, $(wc -l <"$scratch/native") lines"
# What it echoes is printable: no control byte but the tab and the line end.
controls=$(LC_ALL=C tr -d '\t\n\040-\176\200-\377' <"$scratch/native" | wc -c)
expect "$native writes no control byte" "0" "$controls"
for exe in "$@"; do
  "$wine_run" "$exe" <"$scratch/input" >"$scratch/windows" 2>&1
  cmp -s "$scratch/native" "$scratch/windows"
  check "$exe answers the bytes $native answers" $? \
    "$(diff <(od -An -c "$scratch/native") <(od -An -c "$scratch/windows") | head -n 20)"
done
finish
