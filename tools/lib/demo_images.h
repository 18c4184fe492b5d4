// The demo game's images, made in memory: backgrounds, title, widget sheets,
// cursors with their masks and the particle images, each with its path below
// the data folder. make_images writes them; the regeneration test compares them
// with the committed files. Drawing lives in demo_art_*.cpp; files are written here only.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/canvas.h"

namespace tools {

// [generated files]
struct s_generated_file {
  std::string path;   // below the data folder, lower case, "/" separators: "img/cursors/cursor.jpg"
  std::string bytes;  // the whole file
};
using generated_files = std::vector<s_generated_file>;

// Every demo image in a fixed order. False (one log line) when an encoder fails.
bool make_demo_images(generated_files* out);

// Writes each file below the folder (sub-folders created, each file atomically).
// False, with one log line naming the file, at the first that cannot be written.
bool write_generated_files(const std::string& data_folder, const generated_files& files);

// [encoders into the list] (used by the drawing files)
bool add_tga(generated_files* out, const std::string& path, const s_canvas& image, bool run_length = true);
bool add_gif(generated_files* out, const std::string& path, const s_canvas& image, s_rgba full, bool interlace);
// The picture as JPEG and its alpha as the mask the engine finds beside it.
bool add_jpeg_with_mask(generated_files* out, const std::string& path, const s_canvas& image, int quality);
bool add_jpeg(generated_files* out, const std::string& path, const s_canvas& image, int quality);

// [drawing areas]
bool add_menu_art(generated_files* out);      // img/menu/: backgrounds, title, button, check box, slider
bool add_cursor_art(generated_files* out);    // img/cursors/: five cursors and their masks
bool add_particle_art(generated_files* out);  // arcade/fx/ and img/fx/: particle images
bool add_screen_art(generated_files* out);    // the game's screens: panels, level controls, hero, balloon, splash
bool add_arcade_art(generated_files* out);    // arcade/img/: the arcade maps' sprites and tiles
bool add_jumpad_art(generated_files* out);    // arcade/objects/jumpad/: the jump pad's two sheets

// [presets] Not an image: make_images writes it beside the jump pad's sheets.
s_generated_file jumpad_preset_file();  // arcade/objects/jumpad/mushroom.ini

// [shared pictures]
s_canvas title_logo();  // the VELMORA lettering of the menu (480 x 150), also on the splash

}  // namespace tools
