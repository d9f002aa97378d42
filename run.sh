#!/usr/bin/env bash
# Builds Pelinor (Release) and starts it on BASE (or the default base).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-packages.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"
if [ -x build/release/src/app/pelinor ]; then
  exec build/release/src/app/pelinor "$@"
fi
# Until the windows exist, the command-line tool is the program.
if [ $# -eq 0 ]; then
  exec build/release/tools/pelinor-cli --help
fi
exec build/release/tools/pelinor-cli check "$@"
