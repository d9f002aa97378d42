#!/usr/bin/env bash
# Minimising to the tray under a real window manager (openbox) in Xvfb.
# Without a notification area the minimised window stays in the task bar
# (iconic, still a client of the window manager) and Alt+Ctrl+R brings it
# back. With a tray host (trayer) the program's icon sits in it, minimising
# takes the window out of the task bar (withdrawn), and a double click on
# the icon brings it back in front.
# Usage: tray_check.sh PELINOR PELINOR-CLI CLOSE-WINDOW
set -euo pipefail
pelinor=${1:?} cli=${2:?} close_window=${3:?}
source "$(dirname "$0")/e2e_lib.sh"
require_tools openbox trayer xprop xwininfo

# Qt prefers a tray reached over the session bus; the check wants the X11
# tray of the virtual display, not one of the desktop it was started from.
unset DBUS_SESSION_BUS_ADDRESS

start_xvfb
start_window_manager
base="$HOME/notes.esf"
"$cli" create "$base" >"$work/create.log" || fail "could not create the base"
write_settings "$base" Settings_v1-1/MinimizeToTray=1 Settings_v1-1/UseHotKey=1

# Starts the program on the base and waits until its window is shown; the
# window is left in $window and the program's pid in $pid.
start_pelinor() { # log name
  start_program "$1" "$pelinor" "$base"
  pid=$last_pid
  window=$(wait_window "^Pelinor \(notes.esf\)")
  wait_window_state shown "the window was not shown"
}

# Waits until the window is shown, iconic or withdrawn (see window_is).
wait_window_state() { # state, what went wrong
  local deadline=$((SECONDS + 20))
  until window_is "$1" "$window"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$2: $(describe_window "$window")"
    sleep 0.1
  done
}

# Asks the window manager to minimise the window, as its title bar button
# or a task bar does.
minimise() { xdotool windowminimize "$window"; }

active_window_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$(($1))" ]; }

# --- No notification area: the window stays in the task bar ---------------
start_pelinor pelinor
minimise
wait_window_state iconic "the minimised window is not iconic"
# The program reacts to the minimising after the fact; give it the time.
sleep 1
window_is iconic "$window" ||
  fail "the window left the task bar without a tray: $(describe_window "$window")"
xdotool key ctrl+alt+r
wait_window_state shown "Alt+Ctrl+R did not bring the window back"
close_and_wait "$close_window" "$window" "$pid"

# --- A tray host: the window goes into the tray and comes back -------------
start_program trayer trayer --edge bottom --align right --widthtype request --height 24
# trayer takes over the notification area before it maps its panel, so a
# program started once the panel is shown finds the tray.
panel_shown() {
  panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -1) &&
    [ -n "$panel" ] && [ "$(map_state "$panel")" = IsViewable ]
}
wait_until 20 "trayer's panel was not shown" panel_shown

# The program's icon window, embedded in trayer's panel.
tray_icon() { xwininfo -tree -id "$panel" | awk '/\("pelinor" / { print $1; exit }'; }
icon_shown() { icon=$(tray_icon) && [ -n "$icon" ] && [ "$(map_state "$icon")" = IsViewable ]; }

start_pelinor pelinor2
wait_until 20 "the program's icon did not appear in the tray" icon_shown
minimise
wait_window_state withdrawn "the window did not go into the tray"
# Two clicks in the middle of the 22-pixel icon of a 24-pixel panel.
xdotool mousemove --sync --window "$icon" 11 11 click --repeat 2 --delay 100 1
wait_window_state shown "a double click on the icon did not bring the window back"
wait_until 20 "the window came back but is not the active one" active_window_is "$window"
close_and_wait "$close_window" "$window" "$pid"
echo "passed: without a tray the minimised window stayed in the task bar;" \
  "with one it went into the tray and came back with a double click"
