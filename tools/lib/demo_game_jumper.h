// The demo's jumping game (level 10's child game "loc_10_2"): its scene file,
// the art (a meadow at noon, the springboard's three parts laid out for its
// absolute bounce heights, three figures, the basket they jump into, the
// chute they come from), the opener prop (a little springboard) and its sounds.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"
#include "tools/lib/synth.h"

namespace tools {

void paint_spring_toy(s_canvas& c, float cx, float cy, float half);
bool add_jumper_game_files(generated_files* out);
std::vector<std::string> jumper_game_file_paths();
// "j_jump.ogg", "j_right.ogg" and "j_miss.ogg".
std::vector<demo_sound> jumper_game_sounds();

}  // namespace tools
