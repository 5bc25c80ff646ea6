#!/usr/bin/env bash
# mw end to end: formulas as arguments and from standard input, the trace, and
# modules that cannot be used.
# Usage: mw_command_test.sh MW NOT_AN_ADDIN [RUNNER...]
# (NOT_AN_ADDIN loads but lacks the entry points; RUNNER runs the program, e.g.
# under Wine.)
set -uo pipefail
mw="$1"
not_an_addin="$2"
shift 2
failures=0
passes=0

expect() {  # name, expected, actual
  if [[ "$2" == "$3" ]]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\nexpected:\n%s\nactual:\n%s\n' "$1" "$2" "$3"
  fi
}

tab=$'\t'
out=$("$@" "$mw" H2SO4 NaCl 'Fe2(SO4)3' -2 -- --trace | tr -d '\r')
expect "arguments" "H2SO4${tab}98.07948
NaCl${tab}58.442468
Fe2(SO4)3${tab}#VALUE!
-2${tab}#VALUE!
--trace${tab}#VALUE!" "$out"

out=$(printf 'H2O\r\n\nC6H12O6\nh2o' | "$@" "$mw" | tr -d '\r')
expect "standard input" "H2O${tab}18.01528
${tab}#VALUE!
C6H12O6${tab}180.15768
h2o${tab}#VALUE!" "$out"

trace=$("$@" "$mw" --trace NaCl 2>&1 >/dev/null | tr -d '\r')
expect "trace names the registration" "1" "$(grep -c 'xlfRegister(.*"Engineering Add-In"' <<<"$trace")"

missing=$("$@" "$mw" --addin no-such-addin H2O 2>&1)
status=$?
expect "unloadable module exits non-zero" "1" "$status"
expect "unloadable module says why" "1" "$(grep -c 'no-such-addin' <<<"$missing")"

lacking=$("$@" "$mw" --addin "$not_an_addin" H2O 2>&1)
status=$?
expect "module without entry points exits non-zero" "1" "$status"
expect "module without entry points says which" "1" "$(grep -c 'no entry point xlAutoOpen' <<<"$lacking")"

printf '%s passed, %s failed\n' "$passes" "$failures"
[[ $failures -eq 0 ]]
