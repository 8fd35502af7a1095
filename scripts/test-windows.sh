#!/usr/bin/env bash
# The Windows builds, with Debian's MinGW-w64 cross compilers:
#   - 32-bit (the release target): built as Release with the whole test suite, installed to a
#     staging folder and checked statically, every test run under 32-bit Wine in qemu's
#     user-mode emulator, then zipped. Without qemu or 32-bit Wine its tests are skipped, said
#     in a line beginning "SKIPPED:", and the rest runs;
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

# What runs the 32-bit build's programs: the 32-bit Wine loader and its Windows DLLs (package
# wine32:i386), and the emulator of the 32-bit CPU that runs the loader (package qemu-user).
missing_32bit_runner() {
  command -v qemu-i386 >/dev/null 2>&1 || echo "qemu-i386"
  [ -x /usr/lib/wine/wine ] && [ -f /usr/lib/i386-linux-gnu/wine/i386-windows/kernel32.dll ] ||
    echo "wine32:i386"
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
wineserver="$(dirname "$(wine_loader)")/wineserver64"
[ -x "$wineserver" ] || wineserver="$(command -v wineserver)"

# Runs a build's whole test suite under Wine, in the build's own prefix. Wine's first start
# makes the prefix and is slow: it is done once, with FIRST_PROGRAM, and then one Wine server,
# with Wine's own background services, keeps running for all the tests instead of one per
# test. The services are started here with no console of their own: had a test started them,
# they would hold its output open and CTest would wait for them to end.
# Usage: suite_under_wine BUILD_DIR FIRST_PROGRAM
suite_under_wine() {
  export WINEPREFIX="$PWD/$1/wineprefix"
  mkdir -p "$WINEPREFIX"
  # A server left running in this build's private prefix (by an earlier run, or by tests run
  # by hand) is ended first: wineserver -p refuses while another server runs there.
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w
  "$wineserver" -p
  "$1/wine-run.sh" "$2" /c exit </dev/null >/dev/null 2>&1
  ctest --test-dir "$1" --output-on-failure --timeout 600 -j"$jobs"
  "$wineserver" -k || true
}
trap '"$wineserver" -k >/dev/null 2>&1 || true' EXIT

echo "== 32-bit Windows (release target): build, static checks, every test under 32-bit Wine, package"
missing_32bit="$(missing_32bit_runner | tr '\n' ' ')"
if [ -n "$missing_32bit" ]; then
  echo "SKIPPED: the 32-bit build's tests did not run: missing ${missing_32bit}"
  echo "         (install them with: bash scripts/install-deps.sh --windows); its static checks run"
  tests_32bit=OFF
else
  tests_32bit=ON
fi
# The tested build is the packaged one: Release.
cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake \
  -DCMAKE_BUILD_TYPE=Release -DTOLVANE_BUILD_TESTS=$tests_32bit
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
if [ $tests_32bit = ON ]; then
  # A 32-bit program cannot start another program here (that would need the kernel to start
  # the 32-bit loader), so the first run names the 32-bit command interpreter by its path.
  suite_under_wine build-win32 'C:\windows\syswow64\cmd.exe'
fi
(cd build-win32 && cpack)

echo "== 64-bit Windows: build, every test under Wine, package"
cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-win64 -j"$jobs"
suite_under_wine build-win64 cmd
(cd build-win64 && cpack)
