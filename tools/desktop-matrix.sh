#!/usr/bin/env bash
# Measures the program on real desktops, one session at a time, and prints one table row per
# desktop: idle source, 80 s without input, input ending idleness, the strip at the work area's
# top, on top of another application's window, off the task bar, click-through, the panel on
# hover, the alert over the work area (tools/desktop-matrix.py reads each cell).
#
# Usage: tools/desktop-matrix.sh [--quick] [--keep DIR] [--program PATH] DESKTOP...
#   DESKTOP: openbox openbox-tint2 xfwm4 xfwm4-panel kwin-x11 kwin-wayland sway weston
#            mutter-x11 mutter-wayland i3 two-monitors, or "all" (one after the other; start
#            several runs of this script in the background to measure them side by side).
#   --quick leaves out the 80 s without input; --keep DIR keeps screenshots and the program's
#   logs there. The desktops' packages: tools/deps.sh --desktops.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program="$root/build/src/stintbar"
keep=""
idle=1
desktops=()
while [ $# -gt 0 ]; do
  case "$1" in
    --quick) idle=0 ;;
    --keep) keep=$(realpath -m "$2") && mkdir -p "$keep" && shift ;;
    --program) program=$(realpath "$2") && shift ;;
    all) desktops+=(openbox openbox-tint2 xfwm4 xfwm4-panel kwin-x11 kwin-wayland sway weston
      mutter-x11 mutter-wayland i3 two-monitors) ;;
    *) desktops+=("$1") ;;
  esac
  shift
done
[ ${#desktops[@]} -gt 0 ] || { sed -n 2,14p "$0" | sed 's/^# \{0,1\}//'; exit 2; }
[ -x "$program" ] || { echo "no program at $program (build first)" >&2; exit 2; }

pids=()
work=""
cleanup() {
  local p
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    p=${pids[$i]}
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  pids=()
  if [ -n "${DBUS_SESSION_BUS_PID:-}" ]; then
    for child in $(pgrep -P "$DBUS_SESSION_BUS_PID" || true); do kill "$child" 2>/dev/null || true; done
    kill "$DBUS_SESSION_BUS_PID" 2>/dev/null || true
    unset DBUS_SESSION_BUS_PID
  fi
  [ -n "$work" ] && rm -rf "$work"
  work=""
}

wait_until() {  # seconds, command...
  local tries=$(($1 * 10))
  shift
  for _ in $(seq 1 "$tries"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# A virtual X display of its own; its name in $xdisplay. Extra arguments go to Xvfb.
start_xvfb() {
  local size=$1
  shift
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp "$@" 3>"$work/xvfb.display" \
    >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_until 10 test -s "$work/xvfb.display"
  xdisplay=":$(head -1 "$work/xvfb.display")"
}

session_bus() {
  eval "$(dbus-launch --sh-syntax)"
  export DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
}

wm_ready() {
  wait_until 20 sh -c "xprop -display $1 -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
}

# The work area as the desktop publishes it for the first display.
published_workarea() {
  xprop -display "$1" -root _NET_WORKAREA | sed -n 's/.*= \([0-9]*\), \([0-9]*\), \([0-9]*\), \([0-9]*\).*/\1 \2 \3 \4/p'
}

# The height of a dock window at the top, found by its class.
dock_height() {  # display class
  local id
  id=$(DISPLAY=$1 xdotool search --onlyvisible --class "$2" 2>/dev/null | head -1)
  [ -n "$id" ] || return 1
  xwininfo -display "$1" -id "$id" | sed -n 's/.*Height: *//p'
}

tint2_top() {  # display [monitor]
  cat >"$work/tint2rc" <<EOF
panel_items = T
panel_position = top center horizontal
panel_size = 100% 30
panel_monitor = ${2:-all}
strut_policy = follow_size
panel_layer = top
wm_menu = 0
task_text = 1
EOF
  DISPLAY=$1 tint2 -c "$work/tint2rc" >"$work/tint2.log" 2>&1 &
  pids+=($!)
  wait_until 10 dock_height "$1" tint2
}

# The Xwayland display that a Wayland compositor started, read from a file its client writes.
name_display_script() {
  cat >"$work/name-display.sh" <<SCRIPT
#!/bin/sh
xhost +si:localuser:root >/dev/null 2>&1
echo "\$DISPLAY" >"$work/display.tmp" && mv "$work/display.tmp" "$work/display"
SCRIPT
  chmod 755 "$work/name-display.sh"
}

measure() {  # display pointer-display workarea
  DISPLAY=$1 MATRIX_POINTER_DISPLAY=$2 MATRIX_WORKAREA=$3 MATRIX_PROGRAM="$program" \
    MATRIX_NAME="$desktop" MATRIX_IDLE=$idle MATRIX_KEEP="$keep" python3 "$root/tools/desktop-matrix.py"
}

x11_desktop() {  # size wm-command...
  start_xvfb "$1"
  shift
  session_bus
  DISPLAY=$xdisplay "$@" >"$work/wm.log" 2>&1 &
  pids+=($!)
  wm_ready "$xdisplay"
}

run_desktop() {
  desktop=$1
  trap cleanup EXIT
  work=$(mktemp -d)
  chmod 755 "$work"
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
  mkdir -p "$XDG_CONFIG_HOME"
  unset WAYLAND_DISPLAY XDG_SESSION_TYPE XDG_CURRENT_DESKTOP SWAYSOCK
  case "$desktop" in
    openbox)
      x11_desktop 1920x1080 openbox --sm-disable
      measure "$xdisplay" "$xdisplay" "0 0 1920 1080" ;;
    openbox-tint2)
      x11_desktop 1920x1080 openbox --sm-disable
      tint2_top "$xdisplay"
      wait_until 10 sh -c "xprop -display $xdisplay -root _NET_WORKAREA | grep -q ' 0, 30,'"
      measure "$xdisplay" "$xdisplay" "$(published_workarea "$xdisplay")" ;;
    xfwm4 | xfwm4-panel)
      export XDG_CURRENT_DESKTOP=XFCE
      x11_desktop 1920x1080 xfwm4 --replace --compositor=off
      if [ "$desktop" = xfwm4-panel ]; then
        # The stock layout (a panel at the top, a dock at the bottom) without the first-run
        # question.
        mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
        cp /etc/xdg/xfce4/panel/default.xml "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"
        DISPLAY=$xdisplay xfce4-panel >"$work/panel.log" 2>&1 &
        pids+=($!)
        wait_until 20 sh -c "xprop -display $xdisplay -root _NET_WORKAREA | grep -qv '= 0, 0, 1920, 1080'"
        sleep 2
      fi
      measure "$xdisplay" "$xdisplay" "$(published_workarea "$xdisplay")" ;;
    kwin-x11)
      x11_desktop 1920x1080 env QT_QPA_PLATFORM=xcb kwin_x11 --replace
      measure "$xdisplay" "$xdisplay" "0 0 1920 1080" ;;
    mutter-x11)
      export XDG_CURRENT_DESKTOP=GNOME
      x11_desktop 1920x1080 mutter --x11 --replace --sm-disable
      measure "$xdisplay" "$xdisplay" "0 0 1920 1080" ;;
    i3)
      printf '# i3 config file (v4)\nfont pango:monospace 8\nbar {\n  position top\n  status_command true\n}\n' \
        >"$work/i3.config"
      x11_desktop 1920x1080 i3 -c "$work/i3.config"
      wait_until 10 dock_height "$xdisplay" i3bar
      local bar
      bar=$(dock_height "$xdisplay" i3bar)
      measure "$xdisplay" "$xdisplay" "0 $bar 1920 $((1080 - bar))" ;;
    two-monitors)
      # One screen of 3840 x 1080 split into two monitors; a panel on the first (primary).
      start_xvfb 3840x1080 -noreset
      session_bus
      DISPLAY=$xdisplay xrandr --setmonitor LEFT 1920/508x1080/286+0+0 none
      DISPLAY=$xdisplay xrandr --setmonitor RIGHT 1920/508x1080/286+1920+0 none
      DISPLAY=$xdisplay xrandr --delmonitor screen 2>/dev/null || true
      DISPLAY=$xdisplay openbox --sm-disable >"$work/wm.log" 2>&1 &
      pids+=($!)
      wm_ready "$xdisplay"
      tint2_top "$xdisplay" 1
      measure "$xdisplay" "$xdisplay" "0 30 1920 1050" ;;
    kwin-wayland)
      # KWin drawing into a window of a virtual X display, whose pointer is real input to it. The
      # binary's file capability is refused in a container: a copy without it runs.
      start_xvfb 1920x1080
      session_bus
      cp /usr/bin/kwin_wayland "$work/kwin_wayland"
      name_display_script
      export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE
      KWIN_COMPOSE=Q QT_QPA_PLATFORM=wayland "$work/kwin_wayland" --x11-display "$xdisplay" \
        --width 1920 --height 1080 --xwayland --socket matrix-kwin --no-lockscreen \
        "$work/name-display.sh" >"$work/kwin.log" 2>&1 &
      pids+=($!)
      wait_until 30 test -s "$work/display" || { cat "$work/kwin.log" >&2; return 1; }
      export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/matrix-kwin"
      measure "$(cat "$work/display")" "$xdisplay" "0 0 1920 1080" ;;
    weston)
      start_xvfb 1920x1080
      session_bus
      export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=weston
      printf '[core]\nxwayland=true\n[shell]\npanel-position=top\n' >"$work/weston.ini"
      DISPLAY=$xdisplay weston --config="$work/weston.ini" --backend=x11-backend.so --width=1920 \
        --height=1080 --socket=matrix-weston --log="$work/weston.log" >/dev/null 2>&1 &
      pids+=($!)
      wait_until 20 grep -q 'xserver listening on display' "$work/weston.log" ||
        { cat "$work/weston.log" >&2; return 1; }
      local shown
      shown=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | tail -1)
      export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/matrix-weston"
      # Weston's own panel is 32 px high at the top.
      measure "$shown" "$xdisplay" "0 32 1920 1048" ;;
    mutter-wayland)
      start_xvfb 1920x1080
      session_bus
      export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
      DISPLAY=$xdisplay MUTTER_DEBUG_DUMMY_MODE_SPECS=1920x1080 mutter --nested --wayland \
        --wayland-display matrix-mutter --sm-disable >"$work/mutter.log" 2>&1 &
      pids+=($!)
      wait_until 30 grep -q 'Using public X11 display' "$work/mutter.log" ||
        { cat "$work/mutter.log" >&2; return 1; }
      local shown
      shown=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | tail -1)
      export WAYLAND_DISPLAY="$XDG_RUNTIME_DIR/matrix-mutter"
      export XAUTHORITY
      XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
      measure "$shown" "$xdisplay" "0 0 1920 1080" ;;
    sway)
      # run-in-sway.sh runs sway as an unprivileged user when started as root.
      "$root/tests/e2e/run-in-sway.sh" sh -c 'DISPLAY=$DISPLAY MATRIX_POINTER_DISPLAY=$STINTBAR_E2E_POINTER_DISPLAY MATRIX_WORKAREA="0 0 1920 1080" MATRIX_PROGRAM="$0" MATRIX_NAME=sway MATRIX_IDLE=$1 MATRIX_KEEP="$2" python3 "$3"' \
        "$program" "$idle" "$keep" "$root/tools/desktop-matrix.py" ;;
    *) echo "unknown desktop: $desktop" >&2; return 2 ;;
  esac
}

echo "| desktop | idle source | 80 s idle | input ends idle | strip at the work area's top | on top | off the task bar | click-through | panel on hover | alert over the work area |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for d in "${desktops[@]}"; do
  (run_desktop "$d") || echo "| $d | session did not start |"
done
