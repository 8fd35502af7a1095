#!/usr/bin/env bash
# The Windows builds, with Debian's MinGW-w64 cross compilers:
#   - 32-bit (the release target): built, installed to a staging folder and checked
#     statically (this machine cannot run 32-bit Windows code), then zipped;
#   - 64-bit: built with the whole test suite, every test run under Wine, then zipped.
# With --check it only says whether the tools are here: it lists the missing ones and fails.
set -euo pipefail
cd "$(dirname "$0")/.."

wine_loader() {
  local candidate
  for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
      echo "$candidate"
      return 0
    fi
  done
  return 1
}

missing_tools() {
  local tool
  for tool in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix; do
    command -v "$tool" >/dev/null 2>&1 || echo "$tool"
  done
  wine_loader >/dev/null || echo "wine64"
  [ -f /usr/src/googletest/CMakeLists.txt ] || echo "/usr/src/googletest"
}

missing="$(missing_tools | tr '\n' ' ')"
if [ "${1:-}" = "--check" ]; then
  if [ -n "$missing" ]; then
    echo "$missing"
    exit 1
  fi
  exit 0
fi
if [ -n "$missing" ]; then
  echo "Cannot build for Windows: missing $missing(install them with: bash scripts/install-deps.sh --windows)" >&2
  exit 1
fi

jobs="$(nproc)"

echo "== 32-bit Windows (release target): build, static checks, package"
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_TESTS=OFF
cmake --build build-win32 -j"$jobs"
staging=build-win32/staging
rm -rf "$staging"
cmake --install build-win32 --prefix "$staging" --strip
cmake -DOBJDUMP=i686-w64-mingw32-objdump -DMACHINE=pei-i386 \
  -DPROGRAM="$staging/tolvane.exe" \
  -DEXECUTABLES="$staging/tolvane.exe,$staging/tolvane-sim.exe" \
  -DDROPIN="$staging/simulated-analyzer/visa32.dll" \
  -DLIBRARY_NAMES=visa32.dll -DABSENT_NAMES=visa64.dll \
  -P tests/program_runs/check_windows_binaries.cmake
(cd build-win32 && cpack)

echo "== 64-bit Windows: build, every test under Wine, package"
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-win64 -j"$jobs"
# Wine's first start makes the prefix and is slow: do it once, then keep one Wine server,
# with Wine's own background services, running for all the tests instead of one per test.
# The services are started here with no console of their own: had a test started them, they
# would hold its output open and CTest would wait for them to end.
export WINEPREFIX="$PWD/build-win64/wineprefix"
mkdir -p "$WINEPREFIX"
wineserver="$(dirname "$(wine_loader)")/wineserver64"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"
# A server left running in this build's private prefix (by an earlier run, or by tests run
# by hand) is ended first: wineserver -p refuses while another server runs there.
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w
"$wineserver" -p
trap '"$wineserver" -k || true' EXIT
build-win64/wine-run.sh cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir build-win64 --output-on-failure --timeout 600 -j"$jobs"
(cd build-win64 && cpack)
