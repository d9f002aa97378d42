# Shared steps of the checks that drive real windows under Xvfb. Source it
# after `set -euo pipefail`; it sets $work (removed at exit), starts Xvfb on
# a free display and exports DISPLAY, XDG_RUNTIME_DIR, a fresh HOME and the
# XDG folders under it.

for tool in Xvfb xdotool xmodmap; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

work=$(mktemp -d)
e2e_pids=()
e2e_cleanup() {
  for pid in "${e2e_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap e2e_cleanup EXIT

fail() {
  echo "FAILED: $*"
  if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null 2>&1; then
    import -window root "${TMPDIR:-/tmp}/pelinor-e2e-failed.png" 2>/dev/null &&
      echo "the screen at the failure: ${TMPDIR:-/tmp}/pelinor-e2e-failed.png"
  fi
  for log in "$work"/*.log; do
    [ -f "$log" ] || continue
    echo "--- $log"; tail -30 "$log"
  done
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
write_settings() { # base path, extra lines for [Settings]...
  local base=$1
  shift
  {
    printf '[Settings]\nDefaultDataPath=%s\n' "$base"
    for line in "$@"; do printf '%s\n' "$line"; done
    printf '[Settings_v1-1]\nVersion=11\nBackupAtOpen=0\n'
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
# end. Qt's X11 layer now and then drops a close request that arrives while
# the program is busy, so it is repeated, as a person clicks again.
close_and_wait() { # close_window tool, window, pid
  for _ in 1 2 3; do
    "$1" "$2"
    for _ in $(seq 50); do
      kill -0 "$3" 2>/dev/null || return 0
      sleep 0.1
    done
  done
  fail "the program did not end"
}

wait_exit() { # pid
  for _ in $(seq 200); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "the program did not end"
}
