#!/usr/bin/env bash
# Runs a command on its own virtual X display (1920 x 1080, or STINTBAR_E2E_SCREEN such as
# 1366x768) with a window manager: Openbox, KWin when STINTBAR_E2E_WM=kwin (its settings and
# runtime files in a folder of their own) or Mutter when STINTBAR_E2E_WM=mutter; with the
# compositing manager xcompmgr as well when STINTBAR_E2E_COMPOSITOR=1; the desktop in the colour
# STINTBAR_E2E_DESKTOP when set.
# Usage: run-in-x.sh COMMAND [ARGS...]
set -euo pipefail
if [ -z "${STINTBAR_E2E_INNER:-}" ]; then
  export STINTBAR_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 ${STINTBAR_E2E_SCREEN:-1920x1080}x24 -nolisten tcp" "$0" "$@"
fi
# A private session bus: the accessibility bus is started on it on demand, and nothing the test
# or the program does reaches the machine's own session.
eval "$(dbus-launch --sh-syntax)"
export DBUS_SESSION_BUS_ADDRESS
# The session's secret store, unlocked as a desktop session's is after login, its files in a
# folder of its own: without one the bus would start a keyring that waits for an unlock prompt.
keyring_home=$(mktemp -d)
mkdir -p "$keyring_home/run" && chmod 700 "$keyring_home/run"
printf 'e2e-keyring' | env -u DISPLAY HOME="$keyring_home" XDG_DATA_HOME="$keyring_home/data" \
  XDG_RUNTIME_DIR="$keyring_home/run" gnome-keyring-daemon --foreground --unlock \
  --components=secrets >/dev/null 2>&1 &
keyring=$!
for _ in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
    grep -q 'boolean true' && break
  sleep 0.05
done
wm_home=""
if [ "${STINTBAR_E2E_WM:-openbox}" = kwin ]; then
  wm_home=$(mktemp -d)
  mkdir -p "$wm_home/run" && chmod 700 "$wm_home/run"
  XDG_CONFIG_HOME="$wm_home/config" XDG_DATA_HOME="$wm_home/data" XDG_CACHE_HOME="$wm_home/cache" \
    XDG_RUNTIME_DIR="$wm_home/run" QT_QPA_PLATFORM=xcb kwin_x11 --replace >"$wm_home/kwin.log" 2>&1 &
elif [ "${STINTBAR_E2E_WM:-openbox}" = mutter ]; then
  # GNOME's window manager on X11 (it composites as well).
  mutter --x11 --replace --sm-disable >/dev/null 2>&1 &
else
  openbox --sm-disable >/dev/null 2>&1 &
fi
wm=$!
# The window manager is ready once it has claimed the root window.
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
# A desktop of one colour instead of X's black (STINTBAR_E2E_DESKTOP, say "#3b4654"): pictures
# then show where a window ends.
[ -n "${STINTBAR_E2E_DESKTOP:-}" ] && xsetroot -solid "$STINTBAR_E2E_DESKTOP"
compositor=
if [ "${STINTBAR_E2E_COMPOSITOR:-0}" = 1 ]; then
  # The test waits until it owns the compositing manager's selection (_NET_WM_CM_S0).
  xcompmgr >/dev/null 2>&1 &
  compositor=$!
fi
status=0
"$@" || status=$?
[ -n "$compositor" ] && kill "$compositor" 2>/dev/null || true
kill "$wm" "$keyring" 2>/dev/null || true
wait "$wm" 2>/dev/null || true
if [ -n "$wm_home" ]; then
  if [ $status -ne 0 ]; then
    echo "--- KWin's log ---" >&2
    tail -n 40 "$wm_home/kwin.log" >&2
  fi
  rm -rf "$wm_home"
fi
rm -rf "$keyring_home"
# The accessibility bus launcher and its registry follow the session bus down.
pkill -TERM -f "at-spi-bus-launcher.*" -P "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
exit $status
