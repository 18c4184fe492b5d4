// The collect game of demo level 11 ("loc_11_2"): its board (a baize tray with
// a brass chute where the marbles come in), the bowl every cell shows (painted
// light, so each cell's colour tints it), the marble sheet (eight square
// frames stacked vertically, a stripe rolling round), the opener on the level
// scene (a box of marbles) and the scene file. Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_11_2.xml).
inline constexpr const char* k_collect_game = "loc_11_2";

s_canvas collect_board_picture();            // 800 x 600
// The baize inside the board's tray frame: left, top, right, bottom.
struct s_collect_baize {
  float left, top, right, bottom;
};
s_collect_baize collect_baize();
s_canvas collect_bowl_picture();             // 120 x 100
s_canvas collect_marble_sheet();             // 48 x 384: eight 48 x 48 frames
// The opener on the level scene, a box of marbles, centred on (cx, cy) within half a side.
void paint_collect_opener(s_canvas& c, float cx, float cy, float half);

// The scene file's text.
std::string collect_scene_file();

// The board, bowl, sheet and scene file, in the order of collect_game_paths.
bool add_collect_game_files(generated_files* out);
std::vector<std::string> collect_game_paths();

}  // namespace tools
