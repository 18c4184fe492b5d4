// The story slides of the demo: 21 keyframed scene files (data/slide/scene_N.xml)
// over the painted layers of demo_art_slides.cpp, and the emblem's localised copy
// below loc/. Unlike demo_images.h the paths here are below the game folder (the
// folder that holds data/ and loc/), "/" separators; make_slides writes them and
// the regeneration test compares them with the committed files.
#pragma once

#include <string>

#include "tools/lib/demo_images.h"

namespace tools {

// [what the scene files and the art agree on]
constexpr int slide_count = 21;
constexpr int slide_walk_cells = 8;  // rows of the walker sheet, one column
constexpr int slide_walker_w = 48, slide_walker_h = 64;
constexpr int slide_picture_w = 240, slide_picture_h = 180;
constexpr int slide_logo_w = 460, slide_logo_h = 140;
// The caption band along the top and where the framed map hangs below it: no
// slide places anything else there (screen pixels).
constexpr int slide_caption_h = 92;
constexpr int slide_map_left = 280, slide_map_top = 110;
// The language folder below loc/ that holds the localised emblem; the same
// value a language.ini of the demo would name.
constexpr const char* slide_language = "russian";

// The painted layers: data/slide/images/... and loc/<language>/images/logo.jpg
// (with their masks). False (one log line) when an encoder fails.
bool add_slide_art(generated_files* out);

// One slide's file, index 1 to slide_count: each lasts 4 to 8 s (its root's
// animation) and differs from the others in sky, layout, walk and texts.
std::string slide_scene_xml(int index);

// The art, then data/slide/scene_1.xml .. scene_21.xml; the list is cleared first.
bool make_slide_content(generated_files* out);

}  // namespace tools
