#!/usr/bin/env bash
# Builds Pelinor (Release) and starts it on BASE (or the default base).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/ensure-packages.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j "$(nproc)"
exec build/release/src/app/pelinor "$@"
