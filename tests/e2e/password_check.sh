#!/usr/bin/env bash
# A base with a password under Xvfb with real key presses: the base named on
# the command line asks for the password before anything else; it is typed
# in lower case, Latin and Cyrillic letters, and the prompt turns it into the
# capitals the base keeps, so the base opens. Closing the window leaves the
# base sound and unlocked for the command-line tool.
# Usage: password_check.sh PELINOR PELINOR-CLI CLOSE-WINDOW
set -euo pipefail
pelinor=${1:?} cli=${2:?} close_window=${3:?}
source "$(dirname "$0")/e2e_lib.sh"

start_xvfb
map_cyrillic_keys
base="$HOME/secret.esf"
printf '%s\n' 'КЛЮЧ-7SEZAM' >"$work/password"
"$cli" create "$base" --password-file "$work/password" >"$work/create.log" ||
  fail "could not create the base with a password"
write_settings "$base"

start_program pelinor "$pelinor" "$base"
pid=$last_pid
prompt=$(wait_window "^Введите пароль$")
focus "$prompt"
type_text "ключ-7sezam"
xdotool key Return
window=$(wait_window "^Pelinor \(secret.esf\)")
close_and_wait "$close_window" "$window" "$pid"
"$cli" check "$base" >"$work/check.log" || fail "the base is not sound after the program ended"
"$cli" tree "$base" --password-file "$work/password" >"$work/tree.log" ||
  fail "the base did not open again with its password"
echo "passed: the password typed in lower case opened the base"
