#!/usr/bin/env bash
# The global key Alt+Ctrl+R under a real X server (Xvfb) with real key
# presses: hot_key_probe registers it and shows a focused window; the key is
# pressed plain, with Num Lock on and with Caps Lock on, and each press must
# reach the program as the global key even though its own window has the
# focus; Ctrl+R, Alt+R and Alt+Ctrl+Shift+R must reach the window as
# ordinary keys. Exit 0 passed, 1 failed, 77 skipped (no Xvfb or xdotool).
# Usage: hot_key_check.sh PATH/TO/hot_key_probe
set -euo pipefail
probe=${1:?usage: hot_key_check.sh PATH/TO/hot_key_probe}
source "$(dirname "$0")/e2e_lib.sh"

# In a sanitizer build: what the desktop's libraries keep until exit.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# The probe's own lines (its log also holds what Qt writes to stderr).
events() { grep -x -E 'registered|not registered|activated|key|timed out' "$work/probe.log" || true; }

# Waits until the probe has written count lines that are line (up to 10 s).
wait_for() { # count, line
  for _ in $(seq 100); do
    if [ "$(events | grep -c -x "$2")" -ge "$1" ]; then return 0; fi
    sleep 0.1
  done
  fail "the probe wrote fewer than $1 lines \"$2\""
}

lock_is() { # name (Caps, Num), state (on, off)
  if command -v xset >/dev/null 2>&1; then
    xset q | grep -q "$1 Lock: *$2" || fail "$1 Lock is not $2"
  fi
}

start_xvfb
start_program probe "$probe" 4
probe_pid=$last_pid
wait_for 1 registered
window=$(wait_window '^hot key probe$')
focus "$window"
xdotool mousemove --sync --window "$window" 50 50

xdotool key ctrl+alt+r
wait_for 1 activated
xdotool key Num_Lock
lock_is Num on
xdotool key ctrl+alt+r
wait_for 2 activated
xdotool key Num_Lock Caps_Lock
lock_is Caps on
xdotool key ctrl+alt+r
wait_for 3 activated
xdotool key Caps_Lock
# Keys that are not the global one go to the focused window, in order,
# before the last Alt+Ctrl+R, which ends the probe.
xdotool key ctrl+r alt+r ctrl+alt+shift+r ctrl+alt+r

status=0
wait "$probe_pid" || status=$?
[ "$status" -eq 0 ] || fail "the probe ended with $status"
expected=$'registered\nactivated\nactivated\nactivated\nkey\nkey\nkey\nactivated'
[ "$(events)" = "$expected" ] || fail "unexpected order of events: $(events | tr '\n' ' ')"
echo "passed: Alt+Ctrl+R reached the program plain, with Num Lock and with Caps Lock;" \
  "other keys reached its window"
