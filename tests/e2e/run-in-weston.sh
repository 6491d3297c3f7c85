#!/usr/bin/env bash
# Runs a command in a Weston session of its own: Weston (with its desktop shell and panel)
# drawing into a window of a virtual X display (1920 x 1080), whose pointer is real input to it
# and whose screen shows what Weston shows, with Xwayland, on a private session bus. The command
# gets DISPLAY (Xwayland), WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=weston
# and STINTBAR_E2E_POINTER_DISPLAY (the virtual display under Weston).
# Usage: run-in-weston.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d)
mkdir -m 700 "$work/run"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
weston=""
cleanup() {
  [ -n "$weston" ] && kill "$weston" 2>/dev/null || true
  [ -n "$weston" ] && wait "$weston" 2>/dev/null || true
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
printf '[core]\nxwayland=true\n' >"$work/weston.ini"
env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$outer" XDG_RUNTIME_DIR="$work/run" \
  weston --config="$work/weston.ini" --backend=x11-backend.so --width=1920 --height=1080 \
  --socket=wayland-e2e --log="$work/weston.log" >/dev/null 2>&1 &
weston=$!
display=""
for _ in $(seq 1 100); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" 2>/dev/null | tail -1 || true)
  [ -n "$display" ] && [ -S "$work/run/wayland-e2e" ] && break
  kill -0 "$weston" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "weston did not start:" >&2
  cat "$work/weston.log" >&2
  exit 1
fi
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
export DISPLAY="$display" WAYLAND_DISPLAY="$work/run/wayland-e2e" STINTBAR_E2E_POINTER_DISPLAY="$outer"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=weston
unset XAUTHORITY
status=0
"$@" || status=$?
if [ $status -ne 0 ]; then
  echo "--- Weston's log ---" >&2
  tail -n 40 "$work/weston.log" >&2
fi
exit $status
