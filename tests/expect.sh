# The checks of the command tests, sourced by them: each check counts, a
# failed one shows what differed, and `finish` prints the tally and answers
# the exit status.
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

finish() {
  printf '%s passed, %s failed\n' "$passes" "$failures"
  [[ $failures -eq 0 ]]
}
