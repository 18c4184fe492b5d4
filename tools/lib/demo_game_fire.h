// The catapult game of demo level 16 ("loc_16_2"): the launcher's trestle,
// arm, bag and arrow pictures, its two presets (launcher.ini, bullet.ini, with
// every key), the scene file with the status text "count" on its plate
// "plashka", the opener on the level scene (a pile of sand bags) and the
// game's four sounds. Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"
#include "tools/lib/synth.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_16_2.xml).
inline constexpr const char* k_fire_game = "loc_16_2";

s_canvas fire_base_picture();   // 160 x 120: the trestle, the arm's axle at (80, 40)
s_canvas fire_arm_picture();    // 100 x 20: the spoon on the left, the axle at (84, 10)
s_canvas fire_bag_picture();    // 24 x 24: the bag lying on the spoon
s_canvas fire_bag_sheet();      // 24 x 48: the flying bag, two frames
s_canvas fire_arrow_picture();  // 32 x 16: loaded with the preset, never drawn
s_canvas fire_plate_picture();  // 160 x 48: the count's plate
// The opener on the level scene, centred on (cx, cy) within half a side.
void paint_fire_opener(s_canvas& c, float cx, float cy, float half);

std::string fire_launcher_ini();
std::string fire_bullet_ini();
std::string fire_scene_file();

// Pictures, presets and scene file, in the order of fire_game_paths.
bool add_fire_game_files(generated_files* out);
std::vector<std::string> fire_game_paths();
// katapulta_begin (a loop while winding), katapulta_launch, meshok_fire, meshok_paluba.
std::vector<demo_sound> fire_game_sounds();

}  // namespace tools
