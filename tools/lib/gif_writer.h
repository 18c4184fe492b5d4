// GIF89a files of palette images, with our own LZW encoder: one image, a global
// colour table, an optional graphic control extension (transparency index) and
// optional interlaced row order. Also the conversions the demo art needs from a
// canvas to palette indices. Bytes in memory only; the caller writes them.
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
  std::vector<uint8_t> indices;  // width * height, rows from the top
  std::vector<s_rgba> palette;   // 1..256 entries; alpha is not stored
};

struct s_gif_settings {
  bool interlace = false;      // rows stored in the four passes 0/8, 4/8, 2/4, 1/2
  int transparent_index = -1;  // >= 0: a graphic control extension with this index
};

// Empty when the image is empty, a side exceeds 65535, the palette is empty or
// longer than 256, or an index lies beyond the palette.
std::string encode_gif(const s_indexed_image& image, const s_gif_settings& settings = {});

// The LZW code stream (before splitting into sub-blocks), least-significant bit
// first, opening with a reset code and closing with the end code. A reset code
// follows whenever the 4096-entry table is full.
std::vector<uint8_t> lzw_encode(const std::vector<uint8_t>& indices, int min_code_size);

// The row order in which an interlaced image of this height is stored.
std::vector<int> interlaced_rows(int height);

// [from a canvas]
// 256 greys from black to the colour, index = the pixel's brightness (the mean
// of red, green and blue) weighted by its alpha: a glow on black.
s_indexed_image to_ramp_image(const s_canvas& image, s_rgba full);
// 256 greys, index = the pixel's alpha: the form of an alpha mask.
s_indexed_image alpha_to_grey_image(const s_canvas& image);

}  // namespace tools
