#!/usr/bin/env bash
# The desktop program in a real window under Xvfb, driven by real key
# presses: the last base is gone, so the start asks for a file; a new name
# typed there makes a new base; a note is typed and saved
# with Ctrl+S, the window is closed like a window manager closes it, and
# the command-line tool reads the note back from a sound base. Then a base
# with a due reminder: the splash proposes it, the start-up question comes
# and the reminder view is stepped through by keyboard back to the store.
# Usage: desktop_check.sh PELINOR PELINOR-CLI CLOSE-WINDOW
set -euo pipefail
pelinor=${1:?} cli=${2:?} close_window=${3:?}
source "$(dirname "$0")/e2e_lib.sh"

start_xvfb
map_cyrillic_keys
base="$HOME/notes.esf"
write_settings "$base"

# --- A note typed into a new base --------------------------------------
start_program pelinor "$pelinor"
pid=$last_pid
chooser=$(wait_window "^Выбор базы данных$")
focus "$chooser"
xdotool type --delay 20 "$base"
xdotool key Return
question=$(wait_window "^Открытие базы данных$")
focus "$question"
xdotool key Return                      # "Да": make the base
window=$(wait_window "^Pelinor \(notes.esf\)")
focus "$window"
xdotool key Insert                      # a new note, the name field selected
type_text "Покупки на субботу"
xdotool key Tab Tab                     # past the topic into the text
type_text "Хлеб и молоко"
xdotool key Return
type_text "Сыр, 2 шт."
xdotool key ctrl+s
sleep 0.5
close_and_wait "$close_window" "$window" "$pid"

shown=$("$cli" show "$base" 'Покупки на субботу') || fail "the note is not in the base"
grep -q '^Хлеб и молоко$' <<<"$shown" || fail "the first line is missing: $shown"
grep -q '^Сыр, 2 шт.$' <<<"$shown" || fail "the second line is missing: $shown"
"$cli" check "$base" >"$work/check.log" || fail "the base is not sound"

# --- A due reminder at the next start -----------------------------------
yesterday=$(date -d yesterday '+%Y-%m-%d %H:%M')
"$cli" add-note "$base" '' --name 'Позвонить' --text 'маме' --reminder "$yesterday" \
  >"$work/add.log" || fail "could not add the reminder note"
start_program pelinor2 "$pelinor"
pid=$last_pid
splash=$(wait_window "^Заставка$")     # the last base proposed
focus "$splash"
xdotool key Return                      # open it
question=$(wait_window "^Напоминания$")
focus "$question"
xdotool key Return                      # "Да": look at them
window=$(wait_window "^Pelinor \(notes.esf\)")
focus "$window"
xdotool key KP_Add                      # past the only reminder: back to the store
close_and_wait "$close_window" "$window" "$pid"
grep -q "Позвонить" <(LC_ALL=C.UTF-8 "$cli" reminders "$base") ||
  fail "the reminder was lost"
echo "passed"
