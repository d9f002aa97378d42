#!/usr/bin/env bash
# Texts of every script pasted into a real window: a name and a text of Latin
# with diacritics, Greek, Armenian, Georgian, Kazakh, Chinese, Japanese,
# Arabic and Hebrew, emoji with a joined family and a skin tone are pasted
# from the X clipboard into the name and the text of a note and saved; the
# base then holds them exactly (pelinor-cli show), and the program opened
# again on the base shows them exactly (copied back out of its fields).
# Usage: any_script_check.sh PELINOR PELINOR-CLI CLOSE-WINDOW
set -euo pipefail
pelinor=${1:?} cli=${2:?} close_window=${3:?}
source "$(dirname "$0")/e2e_lib.sh"
require_tools openbox xprop xwininfo xclip

start_xvfb
start_window_manager
base="$HOME/scripts.esf"
"$cli" create "$base" >"$work/create.log" || fail "could not create the base"
"$cli" add-note "$base" '' --name 'Alpha' --text 'first note' >>"$work/create.log" ||
  fail "could not add a note"
write_settings "$base"

name='Привет 👋 你好 Қазақ тілі'
text=$'Crème brûlée\nΕλληνικά · Հայերեն · ქართული\nҚазақ тілі · 你好 · こんにちは、日本語\nمرحبا بالعالم · שלום עולם\n👨‍👩‍👧 👋🏽\nПривет 👋 你好'

# Window-relative places of the parts (the window's default size).
text_at=(120 200) name_at=(150 31)

start_window() {
  start_program pelinor "$pelinor" "$base"
  pid=$last_pid
  window=$(wait_window "^Pelinor \(scripts.esf\)")
}
click_at() { # x y
  xdotool windowactivate --sync "$window"
  sleep 0.3
  xdotool mousemove --window "$window" "$1" "$2" click 1
  sleep 0.3
}

# Offers the text on the clipboard while the field at the place pastes it
# over what it holds.
paste_into() { # x y text
  printf '%s' "$3" >"$work/clipboard"
  start_program xclip xclip -quiet -selection clipboard -i "$work/clipboard"
  local offering=$last_pid
  wait_until 10 "the clipboard did not take the text" \
    bash -c '[ "$(xclip -o -selection clipboard 2>/dev/null)" = "$(cat "$1")" ]' _ "$work/clipboard"
  click_at "$1" "$2"
  xdotool key ctrl+a ctrl+v
  sleep 0.5
  stop_program "$offering"
}

# What the field at the place holds, copied out of it.
copy_from() { # x y
  click_at "$1" "$2"
  xdotool key ctrl+a ctrl+c
  sleep 0.5
  xclip -o -selection clipboard
}

start_window
paste_into "${name_at[@]}" "$name"
paste_into "${text_at[@]}" "$text"
xdotool key ctrl+s
sleep 0.5
close_and_wait "$close_window" "$window" "$pid"

"$cli" check "$base" >"$work/check.log" || fail "the base is not sound"
shown=$("$cli" show "$base" "$name") || fail "no note named exactly \"$name\": $("$cli" tree "$base")"
grep -qxF "Name: $name" <<<"$shown" || fail "the name was not kept exactly: $shown"
body=$(sed '1,/^$/d' <<<"$shown")
[ "$body" = "$text" ] || fail "the text was not kept exactly: $body"

start_window
[ "$(copy_from "${name_at[@]}")" = "$name" ] || fail "the reopened window shows another name"
[ "$(copy_from "${text_at[@]}")" = "$text" ] || fail "the reopened window shows another text"
close_and_wait "$close_window" "$window" "$pid"
echo "passed"
