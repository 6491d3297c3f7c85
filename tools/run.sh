#!/usr/bin/env bash
# Installs what is missing, builds Stintbar and starts it. Without a graphical session (an SSH
# shell, a service) it says so first, still builds, and tells how to start it later.
set -euo pipefail
cd "$(dirname "$0")/.."
no_display=""
case "${QT_QPA_PLATFORM:-xcb}" in
  xcb* | wayland*)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      no_display=1
      echo "Stintbar potřebuje grafické sezení: není nastavena proměnná DISPLAY ani WAYLAND_DISPLAY." >&2
      echo "Stintbar se teď jen sestaví." >&2
    fi
    ;;
esac
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_BUILD_TESTS=OFF -DSTINTBAR_BUILD_BENCH=OFF \
  -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=OFF "$@"
cmake --build build --target stintbar
if [ -n "$no_display" ]; then
  echo "Sestaveno. Až bude displej k dispozici, spusťte Stintbar v terminálu grafického sezení:" >&2
  echo "  tools/run.sh   (nebo rovnou ./build/src/stintbar)" >&2
  exit 2
fi
exec ./build/src/stintbar
