#!/usr/bin/env bash
# Builds Velmora (Release) and starts it on the bundled demo content.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$top/build/release" --target velmora
cd "$top/demo"
exec "$top/build/release/program/velmora" "$@"
