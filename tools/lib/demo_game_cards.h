// The demo's card game (level 9's child game "loc_9_2"): its scene file, the
// card art (eight faces and a back, a felt board), the opener prop (a fanned
// deck) and its two sounds. Deterministic, like all demo art.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"
#include "tools/lib/synth.h"

namespace tools {

// The opener: three fanned cards centred on (cx, cy) within half a side.
void paint_card_deck(s_canvas& c, float cx, float cy, float half);
// The scene file and the art, below data/; the paths in the same order.
bool add_card_game_files(generated_files* out);
std::vector<std::string> card_game_file_paths();
// "k_change.ogg" and "k_right.ogg".
std::vector<demo_sound> card_game_sounds();

}  // namespace tools
