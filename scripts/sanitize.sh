#!/usr/bin/env bash
# Builds every target with AddressSanitizer and UndefinedBehaviorSanitizer (clang 14, no
# recovery: the first fault ends the test) in build-asan, and runs the whole test suite there;
# then the drop-in library's threaded clients and the network server's client tests under
# ThreadSanitizer (tsan.sh, build-tsan).
# The normal build in build/ is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/install-packages.sh clang-14 libclang-rt-14-dev llvm-14

# -O1 and line tables only: quick to build, fast enough to run, and every fault still has
# its file and line.
cmake -S . -B build-asan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DTOLVANE_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_SYMBOLIZER_PATH=/usr/bin/llvm-symbolizer-14
ctest --test-dir build-asan --output-on-failure --timeout 600 -j"$(nproc)"
bash scripts/tsan.sh
