#!/usr/bin/env bash
# Builds Tolvane and starts tolvane-sim: the program against the simulated analyzer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target tolvane-sim
exec ./build/app/tolvane-sim
