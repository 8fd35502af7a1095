#!/usr/bin/env bash
# Runs whole tolvane-sim runs under valgrind's memcheck: a healthy 3-burst measurement, and a
# run whose input ends after an answer that is not a number. Any invalid access, use of an
# undefined value or leak fails the run. The program runs in real time here, so the burst
# count is small. Built in build-vg; the normal build in build/ is not touched.
# tolvane-sim-server is left out on purpose: a server is checked while clients drive it, and
# its client tests do that under ASan with LeakSanitizer (sanitize.sh) and under
# ThreadSanitizer (tsan.sh), where its many threads and socket timeouts run at full speed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/install-packages.sh valgrind

cmake -S . -B build-vg -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_BUILD_TESTS=OFF
cmake --build build-vg -j"$(nproc)" --target tolvane-sim
program="$(pwd)/build-vg/app/tolvane-sim"

VALGRIND_ERROR_STATUS=99
workdir="$(mktemp -d)"
trap 'rm -rf "$workdir"' EXIT

# memcheck <name> <expected exit status> <typed input>
memcheck() {
  local name="$1" expected="$2" typed="$3" status=0
  (cd "$workdir" && printf '%b' "$typed" |
    valgrind --quiet --error-exitcode="$VALGRIND_ERROR_STATUS" --leak-check=full \
      --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
      --track-origins=yes --log-file="$workdir/$name.valgrind" "$program" >"$workdir/$name.out") ||
    status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "valgrind: $name ended with status $status, expected $expected" >&2
    cat "$workdir/$name.valgrind" "$workdir/$name.out" >&2
    return 1
  fi
  if [ -s "$workdir/$name.valgrind" ]; then
    echo "valgrind: $name reported:" >&2
    cat "$workdir/$name.valgrind" >&2
    return 1
  fi
  echo "valgrind: $name clean (exit status $status)"
}

memcheck healthy_run 0 '3\n'
grep -q 'Power of 3 GSM/EDGE bursts:' "$workdir/tolvane.txt" ||
  { echo "valgrind: the healthy run wrote no 3-burst report" >&2; exit 1; }
memcheck input_ends 3 'twelve\n'
