#!/usr/bin/env bash
# Installs what is missing, builds what the example needs, and runs the main job on the
# bundled example: import a transfer file and print its summary.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the example runs: the host program and the transfer-text plug-in
# (the tests and benchmarks are built by scripts/test.sh).
cmake --build build --target hostrun vlmport
build/bin/hostrun stats examples/board.qtx
