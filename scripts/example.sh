#!/usr/bin/env bash
# Installs what is missing, builds the suite, and runs its main job on the
# bundled example: import a transfer file and print its summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
build/bin/hostrun stats examples/board.qtx
