#!/usr/bin/env bash
# Builds the libFuzzer harnesses (clang 14, with ASan and UBSan) in build-fuzz, replays each
# one's seed corpus and saved regressions, then fuzzes each for a bounded time.
#
#   bash scripts/fuzz.sh [SECONDS_PER_HARNESS] [HARNESS...]
#
# Harnesses: block_reader scpi_parser burst_answer error_reply rpc_record (all by default); 60 s each by
# default, two at a time. An input that runs longer than FUZZ_INPUT_TIMEOUT seconds is a hang.
# Results go to build-fuzz/results/<harness>.txt; crashing or hanging inputs are kept in
# build-fuzz/artifacts/<harness>/, to be added to fuzz/regressions/<harness>/ once understood.
# The normal build in build/ is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/install-packages.sh clang-14 libclang-rt-14-dev llvm-14

seconds="${1:-60}"
shift || true
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=(block_reader scpi_parser burst_answer error_reply rpc_record)
input_timeout="${FUZZ_INPUT_TIMEOUT:-10}"
rss_limit_mb="${FUZZ_RSS_LIMIT_MB:-2048}"
max_len="${FUZZ_MAX_LEN:-8192}"
jobs="${FUZZ_JOBS:-$(nproc)}"

rm -rf build-fuzz/results
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DTOLVANE_FUZZ=ON
targets=()
for h in "${harnesses[@]}"; do targets+=("fuzz_$h"); done
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"

# A small quarantine keeps the fuzzers' memory and page faults down; leaks are still found.
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:quarantine_size_mb=16
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
root="$(pwd)"
mkdir -p build-fuzz/results

# fuzz_one <harness>: replay, then fuzz; writes build-fuzz/results/<harness>.txt
fuzz_one() {
  local h="$1"
  local program="$root/build-fuzz/fuzz/fuzz_$h"
  local work="$root/build-fuzz/corpus-work/$h"
  local artifacts="$root/build-fuzz/artifacts/$h"
  local log="$root/build-fuzz/results/$h.log"
  local saved=("$root/fuzz/corpus/$h")
  [ -d "$root/fuzz/regressions/$h" ] && saved+=("$root/fuzz/regressions/$h")
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts"
  cp -n "$root/fuzz/corpus/$h"/* "$work"/ 2>/dev/null || true

  local replay_status=0
  find "${saved[@]}" -type f ! -name '.*' -print0 |
    xargs -0 "$program" -timeout="$input_timeout" -rss_limit_mb="$rss_limit_mb" \
      -artifact_prefix="$artifacts/" >"$log" 2>&1 || replay_status=$?

  local fuzz_status=0
  if [ "$replay_status" -eq 0 ]; then
    "$program" "$work" -max_total_time="$seconds" -timeout="$input_timeout" \
      -rss_limit_mb="$rss_limit_mb" -max_len="$max_len" \
      -dict="$root/fuzz/dictionaries/$h.dict" -artifact_prefix="$artifacts/" \
      -print_final_stats=1 >>"$log" 2>&1 || fuzz_status=$?
  fi

  local executions crashes hangs
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  crashes="$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' \
    -o -name 'deadly-*' \) | wc -l)"
  hangs="$(find "$artifacts" -type f -name 'timeout-*' | wc -l)"
  # A harness that failed without leaving an input behind still counts as a crash.
  if [ "$replay_status" -ne 0 ] || [ "$fuzz_status" -ne 0 ]; then
    [ $((crashes + hangs)) -gt 0 ] || crashes=1
  fi
  printf 'executions=%s crashes=%s hangs=%s\n' "${executions:-0}" "$crashes" "$hangs" \
    >"$root/build-fuzz/results/$h.txt"
}

running=0
for h in "${harnesses[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$h" &
  running=$((running + 1))
done
wait

failed=0
for h in "${harnesses[@]}"; do
  read -r result <"build-fuzz/results/$h.txt"
  echo "fuzz $h: $result"
  case "$result" in
    *" crashes=0 hangs=0") ;;
    *)
      failed=1
      echo "fuzz $h: see build-fuzz/results/$h.log; inputs kept in build-fuzz/artifacts/$h/" >&2
      grep -E 'ERROR|property broken|SUMMARY|Test unit written' "build-fuzz/results/$h.log" |
        head -20 >&2 || true
      ;;
  esac
done
exit "$failed"
