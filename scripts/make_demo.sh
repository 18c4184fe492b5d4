#!/usr/bin/env bash
# Rebuilds the generated demo content in demo/data with the programs in tools/:
# images, the levels (jigsaw pictures and pieces, hidden-object scenes and items,
# level files, the scripts' table data/menu/levels/hidden_levels.py), the text
# tables (English in data/, Russian with its own copy of the fonts in loc/russian),
# story slides (with their art, and the localised emblem in demo/loc), the arcade maps
# from demo/src/arcade (with their wall files), and fonts and
# sounds when their makers are built. The level modules (level_N.py, hidden_game.py),
# the menu files, the animations and data/splash/param.ini are written by hand. Run it after
# changing a drawing or a slide in tools/lib or demo/src/texts.txt, then commit
# demo/data and demo/loc.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/tools"
# The painters are built with the test build's compiler (clang): gcc's painters
# give other pixels, and the tests compare what they paint with the committed files.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
targets=(make_images make_levels make_texts make_slides make_maps)
for optional in make_fonts make_sounds; do
  [ -f "$top/tools/$optional.cpp" ] && targets+=("$optional")
done
cmake --build "$build" --target "${targets[@]}" -j4
"$build/tools/make_images" "$top/demo/data"
"$build/tools/make_levels" "$top/demo/data"
"$build/tools/make_texts" "$top/demo/src/texts.txt" "$top/demo/data/texts.txt"
# The Russian table and the fonts a language.ini naming "russian" reads from loc/.
"$build/tools/make_texts" "$top/demo/src/texts_russian.txt" "$top/demo/loc/russian/texts.txt"
"$build/tools/make_slides" "$top/demo"
"$build/tools/make_maps" "$top/demo/src" "$top/demo/data"
if [ -x "$build/tools/make_fonts" ]; then
  "$build/tools/make_fonts" "$top/demo/data/fonts"
  "$build/tools/make_fonts" "$top/demo/loc/russian/fonts"
fi
if [ -x "$build/tools/make_sounds" ]; then "$build/tools/make_sounds" "$top/demo/data/sound"; fi
