// TGA files of a canvas: true colour, 24 bits (alpha dropped) or 32 bits (with
// its alpha and 8 alpha bits in the descriptor), raw or run-length, rows stored
// bottom-up as the format's origin wants, or top-down with descriptor bit 5.
// Bytes in memory only; the caller writes them.
#pragma once

#include <string>

#include "tools/lib/canvas.h"

namespace tools {

struct s_tga_settings {
  int bits = 32;           // 24 or 32
  bool run_length = true;  // image type 10, else 2
  bool top_down = false;   // descriptor bit 5: the first stored row is the top row
};

// Empty when the canvas is empty, larger than 65535 on a side or bits is not 24 or 32.
std::string encode_tga(const s_canvas& image, const s_tga_settings& settings = {});

}  // namespace tools
