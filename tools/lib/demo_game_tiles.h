// The demo's two tile-board child games: the rockets board of level 4
// ("loc_4_2") and the wires board of level 6 ("loc_6_2"): their openers'
// painters, their art (backgrounds, tiles, rockets, fuse, lamp) and their
// scene files, for the child-game table (demo_child_games.cpp).
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// [rockets] A crate of fireworks; the game's files and their paths.
void paint_firework_crate(s_canvas& c, float cx, float cy, float half);
bool add_rockets_game_files(generated_files* out);
std::vector<std::string> rockets_game_file_paths();

// [wires] A fuse box with a lightning sign; the game's files and their paths.
void paint_fuse_box(s_canvas& c, float cx, float cy, float half);
bool add_wires_game_files(generated_files* out);
std::vector<std::string> wires_game_file_paths();

}  // namespace tools
