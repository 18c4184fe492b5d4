// The inlay puzzle of demo level 7 ("loc_7_2"), the one that teaches the
// game: a small triangular tray on an oak camp table strewn with autumn
// leaves, the tutorial's plate, arrow and text above the brazier, the
// opener on the level scene (a mossy stone set with a mosaic), the scene
// file and the board's level file. Pieces, cells, cap and glow are level
// 15's pictures. Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_7_2.xml); the
// game shows its tutorial on this scene name only.
inline constexpr const char* k_inlay_tutorial_game = "loc_7_2";
// The board as a text picture: a triangle of 36 cells, six rows.
const std::vector<std::string>& inlay_tutorial_board_picture();
std::string inlay_tutorial_level_bytes();

s_canvas inlay_tutorial_table_picture();  // 800 x 600
s_canvas inlay_tutorial_plate_picture();  // the tutorial's plate, with its shadow
s_canvas inlay_tutorial_arrow_picture();  // a gilt arrow pointing down
// The opener on the level scene, a mossy stone, centred on (cx, cy) within half a side.
void paint_inlay_tutorial_opener(s_canvas& c, float cx, float cy, float half);

std::string inlay_tutorial_scene_file();

// Pictures, level file and scene file, in the order of inlay_tutorial_game_paths.
bool add_inlay_tutorial_game_files(generated_files* out);
std::vector<std::string> inlay_tutorial_game_paths();

}  // namespace tools
