#!/usr/bin/env bash
# Writes screenshots of the main window and of every dialog at 1x and 2x
# scale to build/screens/1x and build/screens/2x, drawn in a virtual X
# display (Xvfb) when there is one, else offscreen. Look at each PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/ensure-packages.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/test -j "$(nproc)" --target ui_tests

platform=offscreen
if command -v Xvfb >/dev/null 2>&1; then
  work=$(mktemp -d)
  trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1600x1200x24 3>"$work/display" 2>/dev/null &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  platform=xcb
fi
for scale in 1 2; do
  out="build/screens/${scale}x"
  rm -rf "$out"
  mkdir -p "$out"
  PELINOR_SCREENS_DIR="$PWD/$out" QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=$platform \
    build/test/tests/ui/ui_tests --gtest_filter='Screens*' >"$out/run.log" 2>&1 ||
    { tail -20 "$out/run.log"; exit 1; }
  echo "$out: $(ls "$out"/*.png | wc -l) screenshots"
done
