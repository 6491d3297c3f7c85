#!/usr/bin/env bash
# Runs a command in a GNOME Wayland session of its own: Mutter without a screen (one virtual
# 1920 x 1080 monitor) with Xwayland, on a private session bus and in a runtime folder of its own.
# The command gets DISPLAY and XAUTHORITY of Mutter's Xwayland, WAYLAND_DISPLAY,
# XDG_SESSION_TYPE=wayland and XDG_CURRENT_DESKTOP=GNOME, as a program in a GNOME session does.
# MUTTER_DEBUG_RESET_IDLETIME lets the test call org.gnome.Mutter.IdleMonitor.ResetIdletime,
# which stands for a user working in Wayland-native windows.
# Usage: run-in-gnome-wayland.sh COMMAND [ARGS...]
set -euo pipefail
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
# Xwayland's socket folder must be shared and sticky (1777) as on a desktop, or Mutter refuses to
# start Xwayland; where nothing made it yet, Mutter itself would make it with the umask's mode.
if [ ! -d /tmp/.X11-unix ]; then
  (umask 0 && mkdir -p -m 1777 /tmp/.X11-unix)
elif [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ] && [ -O /tmp/.X11-unix ]; then
  chmod 1777 /tmp/.X11-unix
fi
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS
wayland_display="stintbar-wayland-$$"
MUTTER_DEBUG_RESET_IDLETIME=1 mutter --headless --wayland --virtual-monitor 1920x1080 \
  --wayland-display "$wayland_display" --sm-disable >"$runtime/mutter.log" 2>&1 &
mutter=$!

cleanup() {
  kill "$mutter" 2>/dev/null || true
  wait "$mutter" 2>/dev/null || true
  # What the bus started (the accessibility bus launcher) goes with it.
  for child in $(pgrep -P "$DBUS_SESSION_BUS_PID" || true); do kill "$child" 2>/dev/null || true; done
  kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

# Mutter names its Xwayland display in its log once Xwayland runs.
display=""
for _ in $(seq 1 200); do
  display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$runtime/mutter.log" | head -1)
  [ -n "$display" ] && break
  kill -0 "$mutter" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "Mutter did not start Xwayland:" >&2
  cat "$runtime/mutter.log" >&2
  exit 1
fi
export DISPLAY="$display" WAYLAND_DISPLAY="$wayland_display"
export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
export XAUTHORITY=""
for _ in $(seq 1 100); do
  XAUTHORITY=$(ls "$runtime"/.mutter-Xwaylandauth.* 2>/dev/null | head -1 || true)
  [ -n "$XAUTHORITY" ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    break
  sleep 0.1
done
status=0
"$@" || status=$?
if [ $status -ne 0 ]; then
  echo "--- Mutter's log ---" >&2
  tail -n 40 "$runtime/mutter.log" >&2
fi
exit $status
