#!/usr/bin/env bash
# Builds Pelinor and runs every test: a plain build, then the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, then the threaded tests under
# ThreadSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/ensure-packages.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

build() { # dir, extra cmake args...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== plain build and tests"
build build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build/test -j "$jobs" -LE e2e
# The real-window checks one at a time: they wait on windows, key presses and
# close requests, which a machine busy with other tests delays.
ctest --test-dir build/test -L e2e

echo "== install tree and Debian package"
./scripts/check-package.sh build/test

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build build/asan -DCMAKE_BUILD_TYPE=Debug -DPELINOR_SANITIZE=address,undefined \
  -DPELINOR_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-O1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir build/asan -j "$jobs" -LE e2e
ctest --test-dir build/asan -L e2e
unset ASAN_OPTIONS UBSAN_OPTIONS

echo "== ThreadSanitizer (threaded tests)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELINOR_SANITIZE=thread \
  -DPELINOR_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS=-O1 >/dev/null
cmake --build build/tsan -j "$jobs" --target pelinor_tsan_tests
if ctest --test-dir build/tsan -N -L tsan | grep -q 'Total Tests: [1-9]'; then
  TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan -j "$jobs" -L tsan
fi
echo "== fuzzing for a minute (clang, libFuzzer): base opener, journal, section bodies, long ZIP lists,"
echo "   exact-text records, sealed records, HTTP, Markdown notes, CherryTree XML"
# fuzz TARGET CORPUS SECONDS MAX_LEN [DICTIONARY]: runs one target on a copy of
# its kept corpus; a failing input is written to build/fuzz/ (keep it in the
# target's corpus folder under tests/fuzz).
fuzz() {
  local target=$1 corpus=$2 seconds=$3 max_len=$4 dict=${5:-}
  local work status=0
  work=$(mktemp -d)
  cp "tests/fuzz/$corpus"/* "$work/"
  ./build/fuzz/tests/fuzz/"$target" "$work" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -max_len="$max_len" ${dict:+-dict="tests/fuzz/$dict"} -artifact_prefix="build/fuzz/$target-" \
    -print_final_stats=1 > "build/fuzz/$target.log" 2>&1 || status=$?
  echo "-- $target"
  grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|Done|SUMMARY|Test unit written)' \
    "build/fuzz/$target.log" || true
  rm -rf "$work"
  if [ "$status" -ne 0 ]; then
    tail -40 "build/fuzz/$target.log"
    echo "the fuzzer $target found a failing input (see build/fuzz/)"
    exit 1
  fi
}
if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPELINOR_FUZZ=ON -DPELINOR_BUILD_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j "$jobs" --target fuzz_open_base fuzz_journal fuzz_section_bodies \
    fuzz_paged_list fuzz_exact_texts fuzz_sealed_records fuzz_http_message fuzz_markdown_note fuzz_cherry_xml
  # The whole-file opener is slow per input and gets half of the time; the
  # other targets share the rest.
  seconds=${PELINOR_FUZZ_SECONDS:-60}
  share=$((seconds / 16))
  fuzz fuzz_open_base corpus $((seconds / 2)) 65536 esf.dict
  fuzz fuzz_journal corpus_journal "$share" 16384 journal.dict
  fuzz fuzz_section_bodies corpus_sections "$share" 4096
  fuzz fuzz_paged_list corpus_paged "$share" 4096
  fuzz fuzz_exact_texts corpus_exact "$share" 8192
  fuzz fuzz_markdown_note corpus_markdown "$share" 4096
  fuzz fuzz_cherry_xml corpus_cherry "$share" 4096
  fuzz fuzz_sealed_records corpus_sealed "$share" 4096
  fuzz fuzz_http_message corpus_http $((seconds - seconds / 2 - 7 * share)) 4096
else
  echo "clang++ not found: fuzzing skipped"
fi
echo "== all tests passed"
