#!/usr/bin/env bash
# The hardening checks, one after another: the whole test suite under ASan and UBSan
# (sanitize.sh, which holds the whole-run fault tables), every fuzz harness for a bounded time
# (fuzz.sh, FUZZ_SECONDS each, 60 by default), and valgrind's memcheck of whole tolvane-sim
# runs (valgrind.sh). Ends with one figure line, and fails if any part failed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
harnesses=(block_reader scpi_parser burst_answer error_reply)
failed=0

bash scripts/sanitize.sh && sanitizer="passed" || { sanitizer="FAILED"; failed=1; }

# The whole-run fault tables, counted from the sanitizer build.
scenarios_passed=0
scenarios_skipped=0
scenarios_total=0
for table in build-asan/tests/fault_scenarios_test build-asan/tests/fault_matrix/fault_matrix_test; do
  if [ ! -x "$table" ]; then
    echo "hardening: $table was not built" >&2
    failed=1
    continue
  fi
  output="$("$table" --gtest_brief=0 2>&1)" || failed=1
  ran="$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' <<<"$output")"
  passed="$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' <<<"$output")"
  skipped="$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below.*/\1/p' <<<"$output")"
  scenarios_total=$((scenarios_total + ${ran:-0}))
  scenarios_passed=$((scenarios_passed + ${passed:-0}))
  scenarios_skipped=$((scenarios_skipped + ${skipped:-0}))
done
[ "$scenarios_total" -gt 0 ] &&
  [ $((scenarios_passed + scenarios_skipped)) -eq "$scenarios_total" ] || failed=1
skipped_note=""
[ "$scenarios_skipped" -eq 0 ] || skipped_note=" (${scenarios_skipped} skipped)"

bash scripts/fuzz.sh "$seconds" "${harnesses[@]}" || failed=1
executions=""
crashes=0
hangs=0
for h in "${harnesses[@]}"; do
  result="executions=? crashes=1 hangs=0"
  [ -f "build-fuzz/results/$h.txt" ] && read -r result <"build-fuzz/results/$h.txt"
  runs="$(sed -n 's/.*executions=\([0-9?]*\).*/\1/p' <<<"$result")"
  c="$(sed -n 's/.*crashes=\([0-9]*\).*/\1/p' <<<"$result")"
  t="$(sed -n 's/.*hangs=\([0-9]*\).*/\1/p' <<<"$result")"
  executions+=" $h=${runs}"
  crashes=$((crashes + ${c:-1}))
  hangs=$((hangs + ${t:-0}))
done

bash scripts/valgrind.sh && memcheck="clean" || { memcheck="FAILED"; failed=1; }

echo "hardening: fault scenarios passed ${scenarios_passed}/${scenarios_total}${skipped_note}," \
  "fuzz executions${executions}, crashes ${crashes}, hangs ${hangs}," \
  "sanitizer suite ${sanitizer}, valgrind ${memcheck}"
exit "$failed"
