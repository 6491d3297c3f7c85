#!/usr/bin/env bash
# Runs a command in a KWin Wayland session of its own: kwin_wayland drawing into a window of a
# virtual X display (1920 x 1080), whose pointer is real input to it, with Xwayland, on a private
# session bus. The binary carries a file capability that a container may refuse to execute: a
# copy without it runs. The command gets DISPLAY (Xwayland), WAYLAND_DISPLAY,
# XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=KDE and STINTBAR_E2E_POINTER_DISPLAY (the virtual
# display under KWin).
# Usage: run-in-kwin-wayland.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d)
mkdir -m 700 "$work/run"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
kwin=""
cleanup() {
  [ -n "$kwin" ] && kill "$kwin" 2>/dev/null || true
  [ -n "$kwin" ] && wait "$kwin" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then
    for child in $(pgrep -P "$DBUS_SESSION_BUS_PID" || true); do kill "$child" 2>/dev/null || true; done
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  [ -s "$work/xvfb.display" ] && break
  sleep 0.05
done
outer=":$(head -1 "$work/xvfb.display")"
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
cp /usr/bin/kwin_wayland "$work/kwin_wayland"
# KWin starts this client once its Xwayland is up; it names the display.
cat >"$work/name-display.sh" <<SCRIPT
#!/bin/sh
echo "\$XAUTHORITY" >"$work/xauthority"
echo "\$DISPLAY" >"$work/display.tmp" && mv "$work/display.tmp" "$work/display"
SCRIPT
chmod 755 "$work/name-display.sh"
env HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work/run" KWIN_COMPOSE=Q QT_QPA_PLATFORM=wayland \
  "$work/kwin_wayland" --x11-display "$outer" --width 1920 --height 1080 --xwayland \
  --socket wayland-e2e --no-lockscreen "$work/name-display.sh" >"$work/kwin.log" 2>&1 &
kwin=$!
display=""
for _ in $(seq 1 300); do
  display=$(cat "$work/display" 2>/dev/null || true)
  [ -n "$display" ] && break
  kill -0 "$kwin" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "KWin did not start:" >&2
  cat "$work/kwin.log" >&2
  exit 1
fi
XAUTHORITY=$(cat "$work/xauthority")
[ -n "$XAUTHORITY" ] && export XAUTHORITY || unset XAUTHORITY
export DISPLAY="$display" WAYLAND_DISPLAY="$work/run/wayland-e2e" STINTBAR_E2E_POINTER_DISPLAY="$outer"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
status=0
"$@" || status=$?
if [ $status -ne 0 ]; then
  echo "--- KWin's log ---" >&2
  tail -n 40 "$work/kwin.log" >&2
fi
exit $status
