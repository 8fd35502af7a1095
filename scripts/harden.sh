#!/usr/bin/env bash
# The hardening checks, one after another: the whole test suite under ASan and UBSan
# (sanitize.sh, which holds the whole-run fault table), every fuzz harness for a bounded time
# (fuzz.sh, FUZZ_SECONDS each, 60 by default), and valgrind's memcheck of whole tolvane-sim
# runs (valgrind.sh). Ends with one figure line, and fails if any part failed.
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
harnesses=(block_reader scpi_parser burst_answer error_reply rpc_record)
failed=0

bash scripts/sanitize.sh && sanitizer="passed" || { sanitizer="FAILED"; failed=1; }

# The whole-run fault table, counted from the sanitizer build's GoogleTest JSON report:
# every case that ran, those that passed and those skipped (a full disk needs /dev/full).
fault_table=build-asan/tests/measurement_faults_test
fault_report=build-asan/measurement_faults.json
scenarios_passed=0
scenarios_skipped=0
scenarios_total=0
if [ -x "$fault_table" ]; then
  rm -f "$fault_report"
  "$fault_table" --gtest_output="json:$fault_report" >/dev/null 2>&1 || failed=1
  if counts="$(python3 - "$fault_report" <<'PY'
import json
import sys

with open(sys.argv[1]) as report:
    cases = [case for suite in json.load(report)["testsuites"] for case in suite["testsuite"]]
ran = [case for case in cases if case["status"] == "RUN"]
skipped = [case for case in ran if case.get("result") == "SKIPPED"]
passed = [case for case in ran if case.get("result") != "SKIPPED" and not case.get("failures")]
print(len(ran), len(passed), len(skipped))
PY
  )"; then
    read -r scenarios_total scenarios_passed scenarios_skipped <<<"$counts"
  else
    echo "hardening: no readable test report from $fault_table" >&2
    failed=1
  fi
else
  echo "hardening: $fault_table was not built" >&2
  failed=1
fi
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
