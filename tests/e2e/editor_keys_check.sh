#!/usr/bin/env bash
# The main window under a window manager (openbox), driven by real key
# presses and clicks, where the focus moves as a person moves it:
# - print and export of the current note and list, given from the note
#   text, the name field and the list (the choice dialog takes the focus
#   while it is open);
# - the note menu opened with the mouse and with Alt keeps its items
#   enabled while the caret is in the text;
# - Esc and the window manager's close on the bury question bury nothing;
# - the date dialog takes a day on Enter, keypad Enter and a double click;
# - Tab writes a tab into the text, Ctrl+Tab leaves it, Ctrl+L and Ctrl+T
#   put the keyboard into the list and the tree.
# Usage: editor_keys_check.sh PELINOR PELINOR-CLI CLOSE-WINDOW
set -euo pipefail
pelinor=${1:?} cli=${2:?} close_window=${3:?}
source "$(dirname "$0")/e2e_lib.sh"
require_tools openbox xprop xwininfo

start_xvfb
start_window_manager
base="$HOME/keys.esf"
"$cli" create "$base" >"$work/create.log" || fail "could not create the base"
"$cli" add-note "$base" '' --name 'Alpha' --text 'first note' >>"$work/create.log" ||
  fail "could not add a note"
"$cli" add-note "$base" '' --name 'Beta' --text 'second note' >>"$work/create.log" ||
  fail "could not add a note"
write_settings "$base" "NoteBuryConfirm=1"

start_program pelinor "$pelinor" "$base"
pid=$last_pid
window=$(wait_window "^Pelinor \(keys.esf\)")

# Window-relative places of the parts (the window's default size).
text_at=(120 200) name_at=(150 31) menu_note_at=(112 10) first_row_at=(400 65)
activate() { xdotool windowactivate --sync "$1"; sleep 0.3; }
click_at() { # x y
  activate "$window"
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
}
# Fails when a window with a title matching the pattern shows up within the
# given seconds.
never_window() { # pattern seconds what
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if xdotool search --name "$1" >/dev/null 2>&1; then fail "$3"; fi
    sleep 0.1
  done
}
gone() { ! xdotool search --name "$1" >/dev/null 2>&1; }
wait_gone() { wait_until 10 "the window \"$1\" stayed open" gone "$1"; }
# Closes a dialog one way until it is gone: on a loaded machine a key or a
# close request can come before the dialog is ready for it, and a person
# then presses again.
close_until_gone() { # pattern, dialog, command...
  local pattern=$1 dialog=$2
  shift 2
  for _ in 1 2 3; do
    activate "$dialog"
    "$@"
    for _ in $(seq 30); do gone "$pattern" && return 0; sleep 0.1; done
  done
  fail "the window \"$pattern\" stayed open"
}
# Opens the note menu with the mouse, or with Alt when given "alt".
open_note_menu() {
  if [ "${1:-}" = alt ]; then
    xdotool key alt; sleep 0.3; xdotool key Right Down
  else
    xdotool mousemove --window "$window" "${menu_note_at[@]}" click 1
  fi
  sleep 0.5
}

# --- Print and export of what the command was given on -------------------
click_at "${text_at[@]}"
xdotool key ctrl+alt+p
choice=$(wait_window "^Печать$")
activate "$choice"
xdotool key Return                       # "Только текущую заметку"
info=$(wait_window "^Принтер не найден$")  # printed (to a PDF) and not refused
activate "$info"
xdotool key Return
[ -s "$HOME/keys-print.pdf" ] || fail "no printout"

click_at "${first_row_at[@]}"            # a note of the list
xdotool key ctrl+alt+p
choice=$(wait_window "^Печать$")
activate "$choice"
xdotool key Down Return                  # "Все заметки текущего списка"
info=$(wait_window "^Принтер не найден$")
activate "$info"
xdotool key Return

click_at "${name_at[@]}"
activate "$window"
xdotool mousemove --window "$window" 40 10 click 1   # "Действия"
sleep 0.5
xdotool key Up Up Up Up Up Up Return     # "Экспорт в \"TXT\"..."
choice=$(wait_window "^Экспорт$")
activate "$choice"
xdotool key Up Return                    # back to "Только текущую заметку"
files=$(wait_window "^Выбор файла для экспорта$")
activate "$files"
xdotool type --delay 20 "$HOME/out.txt"
xdotool key Return
wait_until 10 "nothing was exported" test -s "$HOME/out.txt"
grep -q "first note\|second note" "$HOME/out.txt" || fail "the export lacks the note"
grep -q "Название заметки: " "$HOME/out.txt" || fail "a new export file is not UTF-8"
never_window "определен неоднозначно" 1 "a print or export was refused as ambiguous"

# --- The note menu stays enabled while the caret is in the text ----------
for how in mouse alt; do
  click_at "${text_at[@]}"
  open_note_menu "$how"
  xdotool key Up Return                  # the last item: "Удалить / восстановить"
  question=$(wait_window "^Удаление$")   # disabled, it would be "Параметры заметки"
  if [ "$how" = mouse ]; then             # Esc: nothing is buried
    close_until_gone "^Удаление$" "$question" xdotool key Escape
  else                                   # closed by the window manager's way
    close_until_gone "^Удаление$" "$question" "$close_window" "$question"
  fi
done

# --- The date dialog takes the day on Enter, keypad Enter, double click ---
for how in Return KP_Enter double-click; do
  click_at "${text_at[@]}"
  open_note_menu
  xdotool key Down Down Down Down Down Right   # "Напомнить о заметке"
  sleep 0.3
  xdotool key Up Up Return                     # "Время точно ..."
  dates=$(wait_window "^Выбор дня$")
  activate "$dates"
  if [ "$how" = double-click ]; then
    eval "$(xdotool getwindowgeometry --shell "$dates")"
    xdotool mousemove --window "$dates" $((WIDTH / 2)) $((HEIGHT / 2)) click --repeat 2 1
  else
    xdotool key Right "$how"
  fi
  wait_gone "^Выбор дня$"
done

# --- Tab in the text, Ctrl+Tab out of it, Ctrl+L and Ctrl+T into the frames
click_at "${text_at[@]}"
xdotool key ctrl+End
xdotool type --delay 30 "x"
xdotool key Tab
xdotool type --delay 30 "y"
xdotool key ctrl+s
sleep 0.3
xdotool key ctrl+Tab F7                  # F7 (a new folder) works in the list only
names=$(wait_window "^Ввод имени$")
close_until_gone "^Ввод имени$" "$names" xdotool key Escape
for frame in ctrl+l ctrl+t; do
  click_at "${text_at[@]}"
  xdotool key "$frame" F7
  wait_until 10 "after $frame the keyboard was not in the frame" \
    xdotool search --name "^(Ввод имени|Неверное действие)$"
  answer=$(xdotool search --name "^(Ввод имени|Неверное действие)$" | head -1)
  activate "$answer"
  xdotool key Escape
  wait_until 10 "the dialog after $frame stayed open" gone "^(Ввод имени|Неверное действие)$"
done

close_and_wait "$close_window" "$window" "$pid"
"$cli" check "$base" >"$work/check.log" || fail "the base is not sound"
tree=$("$cli" tree "$base")
! grep -q "(deleted)" <<<"$tree" || fail "Esc or the close button buried a note: $tree"
shown=$("$cli" show "$base" 'Alpha'; "$cli" show "$base" 'Beta')
grep -q $'x\ty' <<<"$shown" || fail "Tab did not write a tab: $shown"
grep -q "^Reminder: [0-9]" <<<"$shown" || fail "the date dialog set no reminder: $shown"
echo "passed"
