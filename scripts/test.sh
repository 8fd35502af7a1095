#!/usr/bin/env bash
# Builds Tolvane and runs every test; then the Windows builds and their tests, when the
# MinGW-w64 cross compilers and Wine are installed (bash scripts/install-deps.sh --windows).
# With --harden, then the sanitizer suite, the fuzzers and valgrind (scripts/harden.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
# No test may hang the suite: each is stopped after ten minutes and counted failed.
ctest --test-dir build --output-on-failure --timeout 600 -j"$(nproc)"

if missing="$(bash scripts/test-windows.sh --check)"; then
  bash scripts/test-windows.sh
else
  echo "SKIPPED: the Windows builds and their tests did not run: missing ${missing}"
  echo "         (install them with: bash scripts/install-deps.sh --windows)"
fi

if [ "${1:-}" = "--harden" ]; then
  bash scripts/harden.sh
fi
