// The grappling-hook arcade game of demo level 17 ("loc_17_2"): the hand's,
// hook's and rope dot's pictures, the two presets of the hand folder
// (launcher.ini, bullet.ini, with every key), the scene file and the opener
// on the level scene (a coil of rope with its hook). The game has no sounds.
// Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_17_2.xml).
inline constexpr const char* k_grapple_game = "loc_17_2";

s_canvas grapple_hand_picture();  // 48 x 48: the gloved hand, centred on the hand point
s_canvas grapple_hook_picture();  // 24 x 32: the hook, its ring at the bottom centre, prongs up
s_canvas grapple_dot_picture();   // 6 x 6: one knot of the rope
// The opener on the level scene, centred on (cx, cy) within half a side.
void paint_grapple_opener(s_canvas& c, float cx, float cy, float half);

std::string grapple_launcher_ini();
std::string grapple_bullet_ini();
std::string grapple_scene_file();

// Pictures, presets and scene file, in the order of grapple_game_paths.
bool add_grapple_game_files(generated_files* out);
std::vector<std::string> grapple_game_paths();

}  // namespace tools
