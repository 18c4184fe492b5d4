// The hook game of demo level 13 ("loc_13_2"): a seabed under a boat whose
// pulley swings a claw on a rope, five sunken things to fish up, the claw's
// sheet (open, half shut, shut), the rope, the opener on the level scene (an
// aquarium), the scene file and the two sounds. Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"
#include "tools/lib/synth.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_13_2.xml).
inline constexpr const char* k_hook_game = "loc_13_2";
inline constexpr int k_hook_treasures = 5;

s_canvas hook_seabed_picture();            // 800 x 600
s_canvas hook_claw_picture();              // 4 cells of 48 x 64 side by side
s_canvas hook_rope_picture();              // 8 x 1024, the rope drawn over the quad
s_canvas hook_treasure_picture(int which);  // chest, amphora, bottle, helmet, clam
// The opener on the level scene, an aquarium, centred on (cx, cy) within half a side.
void paint_hook_opener(s_canvas& c, float cx, float cy, float half);

// The scene file's text.
std::string hook_scene_file();

// The seabed, claw, ropes, treasures and scene file, in the order of hook_game_paths.
bool add_hook_game_files(generated_files* out);
std::vector<std::string> hook_game_paths();

// g_move (the winch's ratchet, played in a loop while the claw is out) and
// g_catch (the claw biting on a treasure).
std::vector<demo_sound> hook_game_sounds();

}  // namespace tools
