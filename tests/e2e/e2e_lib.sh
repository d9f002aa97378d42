# Shared steps of the checks that drive real windows under Xvfb. Source it
# after `set -euo pipefail`; it sets $work (removed at exit), starts Xvfb on
# a free display and exports DISPLAY, XDG_RUNTIME_DIR, a fresh HOME and the
# XDG folders under it.

# Ends the check as skipped (77) when one of the programs is not installed.
require_tools() { # program...
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}
require_tools Xvfb xdotool xmodmap

work=$(mktemp -d)
e2e_pids=()
e2e_cleanup() {
  for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap e2e_cleanup EXIT

# The report goes to stderr, so it is seen also when the failing step runs
# inside $(...), as wait_window does.
fail() {
  {
    echo "FAILED: $*"
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null 2>&1; then
      import -window root "${TMPDIR:-/tmp}/pelinor-e2e-failed.png" 2>/dev/null &&
        echo "the screen at the failure: ${TMPDIR:-/tmp}/pelinor-e2e-failed.png"
    fi
    for log in "$work"/*.log; do
      [ -f "$log" ] || continue
      echo "--- $log"; tail -30 "$log"
    done
  } >&2
  exit 1
}

# Xvfb picks a free display and writes its number; -noreset keeps the
# server (and the keymap changes) when the last client leaves.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1024x768x24 3>"$work/display" \
    2>"$work/xvfb.log" &
  e2e_pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export HOME="$work/home"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_CONFIG_HOME/Tarvik" "$XDG_DATA_HOME"
  export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
}

# Gives every Cyrillic letter a key of its own before a program starts, so
# that xdotool types them without remapping keys on the fly.
map_cyrillic_keys() {
  local lower=(a be ve ghe de ie io zhe ze i shorti ka el em en o pe er es te u ef ha tse che
    sha shcha hardsign yeru softsign e yu ya)
  local code=140 expressions=()
  for name in "${lower[@]}"; do
    expressions+=(-e "keycode $code = Cyrillic_$name Cyrillic_${name^^}")
    code=$((code + 1))
  done
  xmodmap "${expressions[@]}"
}

# Writes settings of an earlier run, so no first-start help page opens.
# Extra lines go into [Settings]; lines Settings_v1-1/NAME=VALUE go into
# [Settings_v1-1] as NAME=VALUE.
write_settings() { # base path, extra lines...
  local base=$1 line general=() interface=()
  shift
  for line in "$@"; do
    if [[ $line == Settings_v1-1/* ]]; then interface+=("${line#*/}"); else general+=("$line"); fi
  done
  {
    printf '[Settings]\nDefaultDataPath=%s\n' "$base"
    for line in "${general[@]}"; do printf '%s\n' "$line"; done
    printf '[Settings_v1-1]\nVersion=11\nBackupAtOpen=0\n'
    for line in "${interface[@]}"; do printf '%s\n' "$line"; done
  } >"$XDG_CONFIG_HOME/Tarvik/Pelinor!.ini"
}

# Starts a program in the background with its output in $work/NAME.log.
start_program() { # name, command...
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  e2e_pids+=($!)
  last_pid=$!
}

# A program that has ended (or was ended) is no longer killed at exit, so a
# number the system gives to another process meanwhile is never touched.
forget_pid() { # pid
  local kept=() pid
  for pid in "${e2e_pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  e2e_pids=("${kept[@]}")
}

# Ends a program started with start_program and waits for it.
stop_program() { # pid
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
  forget_pid "$1"
}

# Repeats a command until it succeeds; fails with the description when it
# has not within the given seconds. Polling keeps the checks independent of
# how loaded the machine is.
wait_until() { # seconds, description, command...
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what"
    sleep 0.1
  done
}

# The window whose title matches the pattern, waiting up to 20 s.
wait_window() { # pattern
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window \"$1\" appeared"
}

# Focus to a window: there is no window manager, so it is given directly.
focus() { xdotool windowfocus --sync "$1"; sleep 0.3; }

type_text() { xdotool type --delay 40 "$1"; }

# Closes a window as a window manager does and waits for its program to
# end. Now and then a Qt program under Xvfb never sees a close request (a
# bare QWidget too, also when idle), so it is repeated every 2 s, as a person
# clicks again; a repeat that comes while the program is ending is harmless.
close_and_wait() { # close_window tool, window, pid
  for _ in $(seq 10); do
    "$1" "$2" 2>/dev/null
    for _ in $(seq 20); do
      if ! kill -0 "$3" 2>/dev/null; then
        forget_pid "$3"
        return 0
      fi
      sleep 0.1
    done
  done
  fail "the program did not end"
}

wait_exit() { # pid
  for _ in $(seq 200); do
    if ! kill -0 "$1" 2>/dev/null; then
      forget_pid "$1"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end"
}

# --- With a window manager (openbox; needs xprop and xwininfo) ----------

# Starts openbox and waits until it manages the screen.
start_window_manager() {
  start_program openbox openbox --sm-disable
  wait_until 20 "the window manager did not start" window_manager_running
}

# The root window names a check window of a running manager (a stale name
# of one that has ended points to a window that is gone).
window_manager_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$check" ] && xwininfo -id "$check" >/dev/null 2>&1
}

# The state the window manager gives a window: Normal, Iconic or Withdrawn
# (also when the window has no state at all).
wm_state() { # window
  local state
  state=$(xprop -id "$1" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p')
  echo "${state:-Withdrawn}"
}

map_state() { xwininfo -id "$1" 2>/dev/null | sed -n 's/^ *Map State: //p'; }

# The window manager lists the window among its clients (the task bar).
managed() { # window
  xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -qw "$(printf '0x%x' "$1")"
}

# Whether a window is shown (mapped, Normal), iconic (minimised but still a
# client, in the task bar) or withdrawn (unmapped, no longer a client).
window_is() { # shown | iconic | withdrawn, window
  case $1 in
    shown) [ "$(map_state "$2")" = IsViewable ] && [ "$(wm_state "$2")" = Normal ] ;;
    iconic) [ "$(wm_state "$2")" = Iconic ] && managed "$2" ;;
    withdrawn) [ "$(map_state "$2")" = IsUnMapped ] && [ "$(wm_state "$2")" = Withdrawn ] &&
      ! managed "$2" ;;
    *) fail "window_is: unknown state $1" ;;
  esac
}

describe_window() { # window
  local list=no
  managed "$1" && list=yes
  echo "map state $(map_state "$1"), WM_STATE $(wm_state "$1"), in the client list: $list"
}
