#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tolvane needs, when they are missing
# (python3-pyvisa: the tests drive the drop-in VISA library with it, as a client).
# With --windows, also the MinGW-w64 cross compilers, GoogleTest's sources for the cross
# builds and 64-bit Wine, which the Windows builds and their tests need.
set -euo pipefail
# python3, libxml2-utils and librsvg2-bin read back the CSV file and the plot in the tests.
packages=(g++ cmake make libgtest-dev libgmock-dev libcli11-dev python3 libxml2-utils librsvg2-bin
          python3-pyvisa)
if [ "${1:-}" = "--windows" ]; then
  packages+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine64)
fi
bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
