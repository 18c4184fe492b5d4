// GIF files of palette images, with our own LZW encoder: one image, a global
// colour table, an optional graphic control extension (transparency index) and
// optional interlaced row order; variants the demo never writes (other tables,
// code sizes and reset patterns, broken headers) serve readers' fixtures. Also the
// conversions the demo art needs from a canvas to palette indices. Bytes in
// memory only; the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/canvas.h"

namespace tools {

// [palette image]
struct s_indexed_image {
  int width = 0;
  int height = 0;
  // width * height, rows from the top; below the palette's length, or below
  // 2^min_code_size when the settings give a code size.
  std::vector<uint16_t> indices;
  std::vector<s_rgba> palette;  // 1..256 entries; alpha is not stored
};

struct s_gif_settings {
  bool interlace = false;      // rows stored in the four passes 0/8, 4/8, 2/4, 1/2
  int transparent_index = -1;  // >= 0: a graphic control extension with this index

  // [variants] The demo never writes these; readers' tests and fuzz seeds do.
  enum class table_kind { global, local, none };
  table_kind table = table_kind::global;  // where the palette goes (none: nowhere)
  bool graphic_control = false;  // the extension even without a transparent index (flag clear)
  std::string comment;           // non-empty: a comment extension before the image
  bool gif87 = false;            // the GIF87a signature
  // 2..11; 0 takes enough bits for the palette (at least 2). A size given here
  // lets indices past the palette through, up to 2^size - 1.
  int min_code_size = 0;
  int min_code_size_byte = -1;  // >= 0: written in place of the real size (a broken file)
  int reset_every = 0;          // > 0: a reset code after every that many codes
  bool reset_when_full = true;  // else the table stays full at 4096 entries
};

// Empty when the image is empty, a side exceeds 65535, the palette is empty or
// longer than 256, an index is out of range (see s_indexed_image) or the code
// size is not 0 or 2..11.
std::string encode_gif(const s_indexed_image& image, const s_gif_settings& settings = {});

// The LZW code stream (before splitting into sub-blocks), least-significant bit
// first, opening with a reset code and closing with the end code. A reset code
// follows every reset_every codes (when > 0) and, with reset_when_full, whenever
// the 4096-entry table is full. Every index must be below 2^min_code_size.
std::vector<uint8_t> lzw_encode(const std::vector<uint16_t>& indices, int min_code_size, int reset_every = 0,
                                bool reset_when_full = true);

// The row order in which an interlaced image of this height is stored.
std::vector<int> interlaced_rows(int height);

// [from a canvas]
// 256 greys from black to the colour, index = the pixel's brightness (the mean
// of red, green and blue) weighted by its alpha: a glow on black.
s_indexed_image to_ramp_image(const s_canvas& image, s_rgba full);
// 256 greys, index = the pixel's alpha: the form of an alpha mask.
s_indexed_image alpha_to_grey_image(const s_canvas& image);

}  // namespace tools
