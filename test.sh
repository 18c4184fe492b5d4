#!/usr/bin/env bash
# Builds Velmora with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# ctest suite, then each fuzz target for a short bounded time on its seed corpus.
# Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
fuzz_seconds=${VELMORA_FUZZ_SECONDS:-20}
"$top/scripts/deps.sh"

echo "== build (ASan + UBSan) and tests"
cmake -S "$top" -B "$top/build/test" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_SANITIZE=ON -DVELMORA_WERROR=ON
cmake --build "$top/build/test"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$top/build/test" --output-on-failure -j "$(nproc)"

echo "== fuzz targets (${fuzz_seconds} s each)"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_WERROR=ON
cmake --build "$top/build/fuzz"
for target in "$top"/build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  corpus="$top/build/fuzz/corpus/$name"
  rm -rf "$corpus" && mkdir -p "$corpus"
  "$top/build/fuzz/fuzz/${name}_seeds" "$corpus"
  echo "-- $name"
  "$target" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" 2>"$top/build/fuzz/$name.log" \
    || { tail -n 60 "$top/build/fuzz/$name.log"; echo "fuzz target $name failed"; exit 1; }
  grep -E '^stat::number_of_executed_units' "$top/build/fuzz/$name.log" || true
done
echo "== all tests passed"
