#!/usr/bin/env bash
# Installs what is missing, builds Stintbar and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_BUILD_TESTS=OFF -DSTINTBAR_BUILD_BENCH=OFF \
  -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=OFF "$@"
cmake --build build --target stintbar
exec ./build/src/stintbar
