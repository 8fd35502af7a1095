#!/usr/bin/env bash
# Builds Tolvane and runs every test, installing what is missing first:
#   1. the native build and its test suite;
#   2. the Windows builds, each with the whole suite under Wine (the 32-bit one in qemu's
#      user-mode emulator), the 32-bit release build checked statically too;
#   3. the hardening checks: the suite under ASan and UBSan, bounded fuzzing, valgrind, and
#      their figure line (scripts/harden.sh).
# With --native, only the first (a quick run while working; nothing else is installed).
set -euo pipefail
cd "$(dirname "$0")/.."

native_only=0
[ "${1:-}" = "--native" ] && native_only=1

if [ $native_only = 1 ]; then
  bash scripts/install-deps.sh
else
  bash scripts/install-deps.sh --windows
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVANE_BUILD_TESTS=ON
cmake --build build -j"$(nproc)"
# No test may hang the suite: each is stopped after ten minutes and counted failed.
ctest --test-dir build --output-on-failure --timeout 600 -j"$(nproc)"

if [ $native_only = 1 ]; then
  echo "SKIPPED: the Windows builds and the hardening checks (--native)"
  exit 0
fi

if missing="$(bash scripts/test-windows.sh --check)"; then
  bash scripts/test-windows.sh
else
  echo "SKIPPED: the Windows builds and their tests did not run: missing ${missing}"
  echo "         (install them with: bash scripts/install-deps.sh --windows)"
fi

bash scripts/harden.sh
