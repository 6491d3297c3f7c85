#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Stintbar need (idempotent).
# With --desktops also the desktops that tools/desktop-matrix.sh measures.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qcoro-qt6-dev
  nlohmann-json3-dev libsqlite3-dev libsodium-dev libbenchmark-dev
  xdg-utils xvfb xauth openbox xcompmgr libxcb1-dev xdotool x11-utils imagemagick minisign openssl sqlite3
  fonts-inter fonts-jetbrains-mono fonts-dejavu-core python3-fonttools clang-format
  libxcb-sync-dev libxcb-shape0-dev qtkeychain-qt6-dev libwayland-dev libwayland-bin wayland-protocols
  plasma-wayland-protocols
  mutter xwayland kwin-x11 kwin-wayland sway weston x11-xserver-utils
  at-spi2-core python3-pyatspi dbus-x11 dbus-daemon gnome-keyring libsecret-tools desktop-file-utils
  appstream man-db
  # The fuzzers: clang and libFuzzer's runtime (tools/test.sh builds them when both are there).
  clang libclang-rt-14-dev
)
if [ "${1:-}" = --desktops ]; then
  packages+=(xfwm4 xfce4-panel tint2 i3 python3-tk)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
