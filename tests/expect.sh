# shellcheck shell=bash
# The checks of the command tests, sourced by them: each check counts, a
# failed one shows what differed, and `finish` prints the tally and answers
# the exit status. `expect` compares two texts, `expect_contains` finds one in
# another, and `check` takes a status.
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

expect_contains() {  # name, text that must be part of it, actual
  if [[ "$3" == *"$2"* ]]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\nexpected to contain:\n%s\nactual:\n%s\n' "$1" "$2" "$3"
  fi
}

check() {  # name, status of the condition (0: it holds), detail shown when not
  if [[ "$2" -eq 0 ]]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n%s\n' "$1" "$3"
  fi
}

finish() {
  printf '%s passed, %s failed\n' "$passes" "$failures"
  [[ $failures -eq 0 ]]
}
