#!/usr/bin/env bash
# Bases with a password under Xvfb with real key presses, an encrypted one
# and one whose password is only asked (--no-encrypt): the base named on the
# command line asks for the password before anything else; it is typed in
# lower case, Latin and Cyrillic letters, and the prompt turns it into the
# capitals the key and the scrambled password are made from, so the base
# opens. Closing the window leaves the base sound and unlocked for the
# command-line tool, and no file beside the encrypted base (the base, its
# backup taken at opening) shows a word of its notes.
# Usage: password_check.sh PELINOR PELINOR-CLI CLOSE-WINDOW
set -euo pipefail
pelinor=${1:?} cli=${2:?} close_window=${3:?}
source "$(dirname "$0")/e2e_lib.sh"

start_xvfb
map_cyrillic_keys
printf '%s\n' 'КЛЮЧ-7SEZAM' >"$work/password"
for kind in encrypted scrambled; do
  folder="$HOME/$kind"
  mkdir -p "$folder"
  base="$folder/secret.esf"
  option=()
  [ "$kind" = scrambled ] && option=(--no-encrypt)
  "$cli" create "$base" --password-file "$work/password" "${option[@]}" >"$work/create.log" ||
    fail "could not create the $kind base with a password"
  "$cli" add-note "$base" "" --name "Zebra" --text "ZEBRASECRET" --password-file "$work/password" \
    >"$work/add.log" || fail "could not add a note to the $kind base"
  write_settings "$base" "Settings_v1-1/BackupAtOpen=1"

  start_program pelinor "$pelinor" "$base"
  pid=$last_pid
  prompt=$(wait_window "^Введите пароль$")
  focus "$prompt"
  type_text "ключ-7sezam"
  xdotool key Return
  window=$(wait_window "^Pelinor \(secret.esf\)")
  close_and_wait "$close_window" "$window" "$pid"
  "$cli" check "$base" --password-file "$work/password" >"$work/check.log" ||
    fail "the $kind base is not sound after the program ended"
  "$cli" tree "$base" --password-file "$work/password" >"$work/tree.log" ||
    fail "the $kind base did not open again with its password"
  grep -q Zebra "$work/tree.log" || fail "the note of the $kind base is not there"
  if [ "$kind" = encrypted ]; then
    ls "$folder"/secret.esf.bak.* >/dev/null 2>&1 || fail "no backup was taken at the opening"
    if grep -l -a -e ZEBRA -e Zebra "$folder"/*; then fail "a file beside the encrypted base shows its note"; fi
  fi
done
echo "passed: the password typed in lower case opened an encrypted base and a scrambled one"
