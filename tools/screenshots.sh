#!/usr/bin/env bash
# Makes the documentation's screenshots anew in docs/: every view in the dark and the light theme,
# at scale 1 and at scale 2 (QT_SCALE_FACTOR=2 on a 3840 x 2160 display; files named …@2x.png),
# under a virtual X display with the real fonts. The strip, panel, alert, settings and the recovery
# notice come from the real program (their end-to-end tests save them); the strip, the panel and
# the alert also with a compositing manager (xcompmgr; files named …-composited-…). The main
# window with its banners, the per-day editor, the send, finish and calendar dialogs, the add
# dialog and the update window come from their view tests.
# Usage: tools/screenshots.sh   (builds first; needs the packages of tools/deps.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build build -j "$(nproc)"

docs="$PWD/docs"
# A plain desktop, so that the rounded corners of the windows show what lies beneath them.
export STINTBAR_E2E_DESKTOP="#3b4654"
shots="$PWD/build/tests/screenshots"
views_out=$(mktemp -d)
trap 'rm -rf "$views_out"' EXIT

# The view tests' pictures at one scale: SCALE and the suffix of the file names.
view_shots() {
  local scale=$1 suffix=$2 screen=$3
  rm -rf "${views_out:?}"/*
  for test in TestMainWindow TestMainWindowKeys TestAddDialog TestUpdateView; do
    STINTBAR_SCREENSHOTS="$views_out" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
      STINTBAR_E2E_SCREEN=$screen tests/e2e/run-in-x.sh build/tests/tests_ui_views "$test" screenshots
  done
  for file in "$views_out"/*.png; do
    cp "$file" "$docs/$(basename "$file" .png)$suffix.png"
  done
}

# The real program's pictures at one scale, with or without a compositing manager.
program_shots() {
  local scale=$1 suffix=$2 screen=$3 composited=$4
  rm -rf "$shots"
  local cases=(e2e_TestStrip:screenshotsInBothThemes e2e_TestPanel:screenshots
    e2e_TestAlert:screenshotsInBothThemes)
  [ "$composited" = 0 ] && cases+=(e2e_TestSettings:screenshotsInBothThemes
    e2e_TestNotices:screenshotsInBothThemes)
  for c in "${cases[@]}"; do
    STINTBAR_E2E_SCALE=$scale STINTBAR_E2E_SCREEN=$screen STINTBAR_E2E_COMPOSITOR=$composited \
      tests/e2e/run-in-x.sh "build/tests/${c%%:*}" "${c##*:}"
  done
  local names=(strip panel panel-halted)
  [ "$composited" = 0 ] && names+=(alert settings notice) || names+=(alert-composited)
  for theme in dark light; do
    for name in "${names[@]}"; do
      local target=$name
      # The alert test names its composited pictures itself; the others get it here.
      [ "$composited" = 1 ] && [ "$name" != alert-composited ] && target=$name-composited
      cp "$shots/$name-$theme.png" "$docs/$target-$theme$suffix.png"
    done
  done
}

view_shots 1 "" 1920x1080
program_shots 1 "" 1920x1080 0
program_shots 1 "" 1920x1080 1
view_shots 2 "@2x" 3840x2160
program_shots 2 "@2x" 3840x2160 0
program_shots 2 "@2x" 3840x2160 1
echo "screenshots in $docs"
