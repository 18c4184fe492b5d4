// The demo's pipe game, level 5's child game "loc_5_2": its opener painter and
// its files (pieces, water images, board, inlet, drain and the scene file),
// for the child-game table.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// The opener, a brass tap, centred on (cx, cy) within half a side.
void paint_pipe_opener(s_canvas& c, float cx, float cy, float half);
// Appends the game's files below data/; the paths come in the order of pipe_game_file_paths.
bool add_pipe_game_files(generated_files* out);
std::vector<std::string> pipe_game_file_paths();

}  // namespace tools
