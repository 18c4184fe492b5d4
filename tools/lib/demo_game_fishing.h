// The fishing game of demo level 12 ("loc_12_2"): its pond at dusk, five fish
// kinds (each facing left, as the game expects), the basket that frames the
// display of the wanted fish, the cross, the opener on the level scene (a
// landing net) and the scene file. Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_12_2.xml).
inline constexpr const char* k_fishing_game = "loc_12_2";
inline constexpr int k_fishing_kinds = 5;

s_canvas fishing_pond_picture();        // 800 x 600
s_canvas fishing_fish_picture(int kind);  // 96 x 48, head on the left
s_canvas fishing_basket_picture();      // 200 x 120
s_canvas fishing_cross_picture();       // 64 x 64
// The opener on the level scene, a landing net, centred on (cx, cy) within half a side.
void paint_fishing_opener(s_canvas& c, float cx, float cy, float half);

// The scene file's text.
std::string fishing_scene_file();

// The pond, fish, basket, cross and scene file, in the order of fishing_game_paths.
bool add_fishing_game_files(generated_files* out);
std::vector<std::string> fishing_game_paths();

}  // namespace tools
