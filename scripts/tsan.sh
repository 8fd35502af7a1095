#!/usr/bin/env bash
# Builds the drop-in VISA library and its threaded client test with ThreadSanitizer (clang 14)
# in build-tsan and runs the test: client threads sharing the library must not race. Then the
# same for tolvane-sim-server, a thread for each connection on the one analyzer: its client
# tests (lxi-tools, pyvisa-py, many links at once) drive it built so.
# The normal build in build/ is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/install-packages.sh clang-14 libclang-rt-14-dev llvm-14

cmake -S . -B build-tsan -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTOLVANE_TSAN=ON
cmake --build build-tsan -j"$(nproc)" --target tolvane_visa_dropin dropin_threads_test \
  tolvane-sim-server tolvane-sim

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir build-tsan --output-on-failure --timeout 600 \
  -R '^(dropin_threads_test|sim_server_network_clients_test)$'
