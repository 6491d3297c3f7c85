#!/usr/bin/env bash
# Runs a command in a sway session of its own: sway (a wlroots compositor) drawing into a window
# of a virtual X display (WLR_BACKENDS=x11, 1920 x 1080), whose pointer the test moves with
# xdotool, with Xwayland, on a private session bus. sway refuses to run as root: as root it runs
# as the user nobody, with a runtime folder of that user's, and lets root's clients into its
# Xwayland. The command gets DISPLAY (Xwayland), WAYLAND_DISPLAY, SWAYSOCK,
# XDG_SESSION_TYPE=wayland, XDG_CURRENT_DESKTOP=sway and STINTBAR_E2E_POINTER_DISPLAY (the
# virtual display under sway, where pointer input is made).
# Usage: run-in-sway.sh COMMAND [ARGS...]
set -euo pipefail
work=$(mktemp -d)
# sway's user writes the name of its X display here.
chmod 1777 "$work"
if [ ! -d /tmp/.X11-unix ]; then
  (umask 0 && mkdir -p -m 1777 /tmp/.X11-unix)
fi
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
mkdir -m 700 "$work/run"
[ ${#as_user[@]} -gt 0 ] && chown nobody:nogroup "$work/run"

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/xvfb.display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
sway=""
cleanup() {
  [ -n "$sway" ] && kill "$sway" 2>/dev/null || true
  [ -n "$sway" ] && wait "$sway" 2>/dev/null || true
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
[ ${#as_user[@]} -gt 0 ] && DISPLAY="$outer" xhost "+si:localuser:nobody" >/dev/null

printf 'output X11-1 resolution 1920x1080\nxwayland enable\n' >"$work/config"
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$work" DISPLAY="$outer" XDG_RUNTIME_DIR="$work/run" \
  WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 sway -c "$work/config" >"$work/sway.log" 2>&1 &
sway=$!
swaysock=""
for _ in $(seq 1 100); do
  swaysock=$(ls "$work"/run/sway-ipc.*.sock 2>/dev/null | head -1 || true)
  [ -n "$swaysock" ] && [ -S "$work/run/wayland-1" ] && break
  kill -0 "$sway" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$swaysock" ]; then
  echo "sway did not start:" >&2
  cat "$work/sway.log" >&2
  exit 1
fi
export SWAYSOCK="$swaysock"
# Xwayland starts with the first X client; this one also lets root's clients in and names the
# display.
# (A script: sway would take ";" in the command for the end of its own command.)
cat >"$work/name-display.sh" <<SCRIPT
#!/bin/sh
xhost +si:localuser:$(id -un) >"$work/xhost.log" 2>&1
echo "\$DISPLAY" >"$work/display.tmp" && mv "$work/display.tmp" "$work/display"
SCRIPT
chmod 755 "$work/name-display.sh"
for _ in $(seq 1 50); do
  swaymsg exec "$work/name-display.sh" >/dev/null 2>&1 && break
  sleep 0.1
done
display=""
for _ in $(seq 1 100); do
  display=$(cat "$work/display" 2>/dev/null || true)
  [ -n "$display" ] && DISPLAY="$display" xprop -root >/dev/null 2>&1 && break
  display=""
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "sway's Xwayland did not start ($(cat "$work/xhost.log" 2>/dev/null)):" >&2
  cat "$work/sway.log" >&2
  exit 1
fi
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
export DISPLAY="$display" WAYLAND_DISPLAY="$work/run/wayland-1" STINTBAR_E2E_POINTER_DISPLAY="$outer"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway
unset XAUTHORITY
status=0
"$@" || status=$?
if [ $status -ne 0 ]; then
  echo "--- sway's log ---" >&2
  tail -n 40 "$work/sway.log" >&2
fi
exit $status
