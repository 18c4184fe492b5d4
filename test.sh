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
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$top/build/test" --output-on-failure -j "$(nproc)"

# The targets run side by side, half as many at once as there are cores (each
# may take up to 2 GB); every reproducer lands in one folder, named after its target.
fuzz_jobs=$(( $(nproc) / 2 )); [ "$fuzz_jobs" -ge 1 ] || fuzz_jobs=1
artifacts="$top/build/fuzz/artifacts"
rm -rf "$artifacts" && mkdir -p "$artifacts"
echo "== fuzz targets (${fuzz_seconds} s each, ${fuzz_jobs} at once)"
CC=clang CXX=clang++ cmake -S "$top" -B "$top/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_WERROR=ON
cmake --build "$top/build/fuzz"
run_fuzz_target() {
  local name=$1 corpus="$top/build/fuzz/corpus/$1"
  rm -rf "$corpus" && mkdir -p "$corpus"
  "$top/build/fuzz/fuzz/${name}_seeds" "$corpus" >"$top/build/fuzz/$name.seeds.log" 2>&1 &&
    "$top/build/fuzz/fuzz/${name}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$corpus" >"$top/build/fuzz/$name.log" 2>&1
}
failed=()
running=0
for target in "$top"/build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  run_fuzz_target "$name" &
  pids[$!]=$name
  running=$((running + 1))
  if [ "$running" -ge "$fuzz_jobs" ]; then
    wait -n -p done_pid && status=0 || status=$?
    [ "$status" -eq 0 ] || failed+=("${pids[$done_pid]}")
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n -p done_pid && status=0 || status=$?
  [ "$status" -eq 0 ] || failed+=("${pids[$done_pid]}")
  running=$((running - 1))
done
for target in "$top"/build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  printf -- '-- %s: ' "$name"
  grep -E '^stat::number_of_executed_units' "$top/build/fuzz/$name.log" || echo "no stats"
done
if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "== fuzz target $name failed (reproducers in $artifacts):"
    tail -n 60 "$top/build/fuzz/$name.seeds.log" "$top/build/fuzz/$name.log"
  done
  exit 1
fi
echo "== all tests passed"
