#!/usr/bin/env bash
# Builds Velmora once with clang, AddressSanitizer, UndefinedBehaviorSanitizer and
# libFuzzer's coverage instrumentation (-Werror), runs every ctest suite, then
# each fuzz target of the same build for a short bounded time on its seed corpus.
# Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
fuzz_seconds=${VELMORA_FUZZ_SECONDS:-20}
"$top/scripts/deps.sh"

build="$top/build/test"
# A build folder configured with another compiler is configured afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
echo "== build (clang, ASan + UBSan + fuzzer coverage): tests, benchmarks, fuzz targets"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DVELMORA_SANITIZE=ON -DVELMORA_FUZZ=ON -DVELMORA_WERROR=ON
cmake --build "$build"
# intercept_tls_get_addr=0: the runtime's own guess at where a dynamic TLS block
# begins reads the allocator's chunk header as a block header when the block lands
# 16 bytes past a page, and the leak check at exit then scans from a stack id as
# if it were an address ("Tracer caught signal 11", at random). The blocks are
# heap chunks that the check reaches through the thread's DTV all the same.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export LSAN_OPTIONS=suppressions=$top/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Entries that mostly wait (the real program's runs, on the wall clock under a
# display) hold a "wait" slot, every other entry a "cpu" slot, one per core: the
# waiting ones run beside a full set of busy ones instead of in their place.
# One waiting entry per two cores, at most 3: the real program's runs keep their
# wall-clock bounds on a 2-core machine too.
waiting_default=$(( $(nproc) / 2 )); [ "$waiting_default" -ge 1 ] || waiting_default=1
[ "$waiting_default" -le 3 ] || waiting_default=3
waiting_slots=${VELMORA_WAITING_TESTS:-$waiting_default}
cat >"$build/ctest_resources.json" <<EOF
{"version": {"major": 1, "minor": 0},
 "local": [{"cpu": [{"id": "0", "slots": $(nproc)}], "wait": [{"id": "0", "slots": $waiting_slots}]}]}
EOF
echo "== tests ($(nproc) busy and $waiting_slots waiting entries at once)"
ctest --test-dir "$build" --output-on-failure -j "$(( $(nproc) + waiting_slots ))" \
  --resource-spec-file "$build/ctest_resources.json"

# The targets run side by side, one per core while the memory gives each the
# 2 GB it may take; every reproducer lands in one folder, named after its target.
fuzz_jobs=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / (2 * 1024 * 1024) ))
[ "$fuzz_jobs" -le "$(nproc)" ] || fuzz_jobs=$(nproc)
[ "$fuzz_jobs" -ge 1 ] || fuzz_jobs=1
runs="$top/build/fuzz"
artifacts="$runs/artifacts"
rm -rf "$artifacts" && mkdir -p "$artifacts"
echo "== fuzz targets (${fuzz_seconds} s each, ${fuzz_jobs} at once)"
run_fuzz_target() {
  local name=$1 corpus="$runs/corpus/$1"
  rm -rf "$corpus" && mkdir -p "$corpus"
  "$build/fuzz/${name}_seeds" "$corpus" >"$runs/$name.seeds.log" 2>&1 &&
    "$build/fuzz/${name}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$corpus" >"$runs/$name.log" 2>&1
}
failed=()
running=0
for target in "$build"/fuzz/*_fuzz; do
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
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  printf -- '-- %s: ' "$name"
  grep -E '^stat::number_of_executed_units' "$runs/$name.log" || echo "no stats"
done
if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "== fuzz target $name failed (reproducers in $artifacts):"
    tail -n 60 "$runs/$name.seeds.log" "$runs/$name.log"
  done
  exit 1
fi
echo "== all tests passed"
