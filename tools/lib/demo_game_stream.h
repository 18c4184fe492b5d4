// The stream game of demo level 18 ("loc_18_2"): the ball's sheet and its
// preset ball.ini, the button plate the ball drops onto, the chutes' board and
// water, the opener on the level scene (a glass float in a little bowl of
// water) and the scene file.
// Deterministic; writes no files.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"
#include "tools/lib/demo_images.h"
#include "tools/lib/synth.h"

namespace tools {

// The game's scene object name and file (data\menu\levels\loc_18_2.xml).
inline constexpr const char* k_stream_game = "loc_18_2";

s_canvas stream_ball_sheet();      // 32 x 256: eight 32 x 32 frames stacked vertically
s_canvas stream_button_picture();  // 160 x 16
s_canvas stream_chute_picture();   // 128 x 16: a chute's wooden board
s_canvas stream_water_picture();   // 128 x 32: the water running in a chute
void paint_stream_opener(s_canvas& c, float cx, float cy, float half);

// The ball's preset (arcade/objects/stream_ball/ball.ini): every key, the
// animation's boxes in a default section. Written by make_images after the images.
s_generated_file stream_ball_preset_file();
// The scene file's text.
std::string stream_scene_file();

// make_images: the ball's sheet, the button plate, the chutes' board and water.
bool add_stream_art(generated_files* out);
// make_levels: the scene file (the child game's row).
bool add_stream_game_files(generated_files* out);
std::vector<std::string> stream_game_paths();
// make_sounds: the press of the button, s_bulk.ogg.
std::vector<demo_sound> stream_game_sounds();

}  // namespace tools
