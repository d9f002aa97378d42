#!/usr/bin/env bash
# A new user's first start under a window manager (openbox) on a desktop
# without an opener (no xdg-open, no browser): the quick-start help shows in
# the program's own window, not as an error; the file dialog proposes
# "Pel!.esf" filled in, so Enter makes the base; the caption never shows
# an empty name "Pelinor ()". Then Qt's own dialogs speak Russian (the font
# dialog's title is Qt's translated one) and the small dialogs ask the
# window manager for a title and a close button only. Closing the main
# window ends the program, though the help window is still open.
# Usage: first_start_check.sh PELINOR PELINOR-CLI CLOSE-WINDOW
set -euo pipefail
pelinor=${1:?} cli=${2:?} close_window=${3:?}
source "$(dirname "$0")/e2e_lib.sh"
require_tools openbox xprop xwininfo

start_xvfb
start_window_manager
# A first start: no settings. A PATH without an opener, no browser named.
mkdir -p "$work/no-opener"
start_program pelinor env -u BROWSER -u DEFAULT_BROWSER PATH="$work/no-opener" "$pelinor"
pid=$last_pid

# Fails as soon as the caption shows an empty base name or the help fails.
no_bad_window() {
  if xdotool search --name "^Pelinor \(\)" >/dev/null 2>&1; then
    fail "the caption shows an empty base name"
  fi
  if xdotool search --name "^Ошибка вызова помощи$" >/dev/null 2>&1; then
    fail "the help failed to open"
  fi
}
shows() { no_bad_window; xdotool search --name "$1" >/dev/null 2>&1; }
wait_shown() { wait_until 20 "no window \"$1\" appeared" shows "$1"; xdotool search --name "$1" | head -1; }
activate() { xdotool windowactivate --sync "$1"; sleep 0.3; }

wait_shown "^Помощь по работе с программой$" >/dev/null
chooser=$(wait_shown "^Выбор базы данных$")
no_bad_window
activate "$chooser"
xdotool key Return                       # "Pel!.esf" is filled in
question=$(wait_shown "^Открытие базы данных$")
activate "$question"
xdotool key Return                       # "Да": make it
window=$(wait_shown "^Pelinor \(Pel!\.esf\) : ")
[ -s "$XDG_DATA_HOME/Pelinor/Pel!.esf" ] || fail "the default base was not made"

# The hints a small dialog gives the window manager: title and close, no
# minimise or maximise (Motif hints: functions 8 and 16, decorations 32
# and 64), and no maximising offered for a dialog of fixed size.
small_dialog() { # window, name
  local hints allowed functions decorations
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = //p')
  [ -n "$hints" ] || fail "$2 gives no Motif hints"
  IFS=', ' read -r _ functions decorations _ <<<"$hints"
  (( (functions & 0x18) == 0 && (functions & 0x20) != 0 )) ||
    fail "$2 asks for minimise or maximise or no close button: $hints"
  (( (decorations & 0x60) == 0 )) || fail "$2 asks for minimise or maximise buttons: $hints"
  allowed=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  ! grep -q MAXIMIZE <<<"$allowed" || fail "$2 can be maximised: $allowed"
}

activate "$window"
xdotool mousemove --window "$window" 240 10 click 1   # "Настройки"
sleep 0.5
xdotool key Up Up Return                 # "Общие ..."
settings=$(wait_shown "^Параметры программы$")
small_dialog "$settings" "the settings dialog"
activate "$settings"
xdotool key Tab space Tab space          # own font on, "Настроить..."
fonts=$(wait_shown "^Выбор шрифта$")     # Qt's own title, translated
activate "$fonts"
xdotool key Escape
activate "$settings"
xdotool key Escape

activate "$window"
xdotool key ctrl+l F7                    # a new folder in the list's folder
names=$(wait_shown "^Ввод имени$")
small_dialog "$names" "the name dialog"
activate "$names"
xdotool key Escape

# The help window is still open: closing the main window ends the program.
xdotool search --name "^Помощь по работе с программой$" >/dev/null || fail "the help window went away"
close_and_wait "$close_window" "$window" "$pid"
"$cli" check "$XDG_DATA_HOME/Pelinor/Pel!.esf" >"$work/check.log" || fail "the base is not sound"
grep -q "^DefaultDataPath=.*Pel!.esf" "$XDG_CONFIG_HOME/Tarvik/Pelinor!.ini" ||
  fail "the settings do not name the new base"
echo "passed"
