#!/usr/bin/env bash
# Makes the documentation's screenshots anew in docs/: every view in the dark and the light theme,
# under a virtual X display with the real fonts. The strip, panel, alert (without and with a
# compositing manager), settings and the recovery notice come from the real program (their end-to-end tests save them); the main window with its
# banners, the per-day editor, the send, finish and calendar dialogs and the add dialog from their
# view tests.
# Usage: tools/screenshots.sh   (builds first; needs the packages of tools/deps.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build -j "$(nproc)"

docs="$PWD/docs"
for test in TestMainWindow TestMainWindowKeys TestAddDialog; do
  STINTBAR_SCREENSHOTS="$docs" QT_QPA_PLATFORM=xcb \
    tests/e2e/run-in-x.sh build/tests/tests_ui_views "$test" screenshots
done

shots=build/tests/screenshots
rm -rf "$shots"
ctest --test-dir build -R 'e2e_Test(Strip|Panel|Alert|Alert_composited|Settings|Notices)$' \
  --output-on-failure
for theme in dark light; do
  for name in strip panel panel-halted alert alert-composited settings notice; do
    cp "$shots/$name-$theme.png" "$docs/$name-$theme.png"
  done
done
echo "screenshots in $docs"
