#!/usr/bin/env bash
# Installs the Debian packages that building and testing Tolvane needs, when they are missing
# (python3-pyvisa: the tests drive the drop-in VISA library with it, as a client).
# With --windows, also the MinGW-w64 cross compilers, GoogleTest's sources for the cross
# builds and 64-bit Wine, which the Windows builds and their tests need; and, where it can,
# 32-bit Wine (from the i386 architecture) with qemu's user-mode emulator, which run the
# 32-bit build's tests. Without those two the 32-bit build is only checked statically.
set -euo pipefail
here="$(dirname "$0")"
# python3, libxml2-utils and librsvg2-bin read back the CSV file and the plot in the tests;
# strace shows that an output file's contents are synced before its rename.
# libtirpc-dev registers tolvane-sim-server's VXI-11 channel with rpcbind, the portmapper its
# tests start; lxi-tools and python3-pyvisa-py are the network clients the tests drive it with.
# netbase's /etc/services names rpcbind's port: without it (a minimal Debian) rpcbind starts but
# listens nowhere. libbenchmark-dev builds the benchmarks, whose short runs are in the tests.
packages=(g++ cmake make libgtest-dev libgmock-dev libcli11-dev python3 libxml2-utils librsvg2-bin
          python3-pyvisa strace libtirpc-dev rpcbind netbase lxi-tools python3-pyvisa-py
          libbenchmark-dev)
if [ "${1:-}" = "--windows" ]; then
  packages+=(g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest wine wine64)
fi
bash "$here/install-packages.sh" "${packages[@]}"

install_32bit_wine() {
  [ "$(dpkg --print-architecture)" = amd64 ] || return 1
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    # install-packages.sh runs apt-get update before installing, so i386's lists are read.
    $sudo dpkg --add-architecture i386
  fi
  bash "$here/install-packages.sh" wine32:i386 qemu-user
}
if [ "${1:-}" = "--windows" ] && ! install_32bit_wine; then
  echo "Could not install wine32:i386 and qemu-user: the 32-bit Windows build's tests will not run" >&2
fi
