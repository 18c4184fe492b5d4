// The bitmap-font maker: renders the glyphs of an outline font with FreeType into
// one glyph image (32-bit TGA, white with coverage in alpha, texel 0,0 left
// transparent) and writes the engine's font file for it. Writes bytes in memory
// only; the programs decide where they go. FreeType stays inside this file pair.
#pragma once

#include <string>
#include <vector>

namespace tools {

// [what to make]
struct font_maker_options {
  std::string face_path;   // a TrueType file
  int pixel_size = 12;     // the em size in pixels
  std::string image_name;  // the font file's "img": the image's name in the font folder
  int image_width = 256;   // pixels; the height is the smallest power of two that holds the glyphs
  // A dark rim this many pixels wide baked around every glyph (0: none), so
  // that light text reads on a light picture. The rim widens each glyph's quad
  // on every side; the line height and the pen movement stay the face's own.
  int halo = 0;
};

struct made_font {
  std::string xml;  // the font file (UTF-8 text)
  std::string tga;  // the glyph image
  int image_width = 0;
  int image_height = 0;
  int cell_height = 0;  // pixels: the line height, ascent + descent (a glyph's quad adds the halo twice)
};

// [codes] ASCII 32..126, U+0401, U+0410..U+044F, U+0451, ascending.
std::vector<int> font_maker_codes();

// [making] False (one log line naming the face) when FreeType cannot open the
// face, a code has no glyph in it, or the glyphs do not fit 4096 rows.
bool make_font(const font_maker_options& options, made_font* out);

// [the demo's fonts] base name (the file is base + ".xml", the image base + ".tga"),
// face file name in the outline folder, pixel size, halo width.
struct demo_font {
  const char* base_name;
  const char* face_file;
  int pixel_size;
  int halo;
};
std::vector<demo_font> demo_fonts();
// Where Debian's fonts-dejavu-core puts the outlines, ending in "/".
extern const char* const k_dejavu_folder;

// Makes each demo font from the faces in face_folder and writes its two files
// into folder (created). False (logged) at the first failure.
bool write_demo_fonts(const std::string& face_folder, const std::string& folder);

}  // namespace tools
