// JPEG files through libjpeg's compressor, fixed settings so the same input gives
// the same bytes. The canvas form writes what the demo needs: three components
// (red, green, blue; alpha dropped), baseline. The samples form takes grey, RGB
// or CMYK samples and may write progressive files, for readers' fixtures.
// Bytes in memory only; the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/canvas.h"

namespace tools {

// [from a canvas] False, with one log line naming the label, when the canvas is
// empty or the compressor reports an error.
bool encode_jpeg(const s_canvas& image, int quality, const char* label, std::string* out);

// [samples]
struct s_jpeg_settings {
  int quality = 90;  // libjpeg's 1..100
  bool progressive = false;
  bool adobe_marker = true;  // four components only: false writes CMYK without Adobe's marker
  int restart_in_rows = 0;   // a restart marker after every this many MCU rows (0: none)
  // Three components only: luma's sampling factors (chroma stays 1 x 1), so
  // 2 x 2 is 4:2:0 (libjpeg's default), 1 x 2 is 4:4:0, 2 x 1 is 4:2:2, 1 x 1 is 4:4:4.
  int luma_h = 2;
  int luma_v = 2;
};

// samples: width * height * components bytes, rows from the top; 1 component is
// grey, 3 are R, G, B, 4 are C, M, Y, K as given (libjpeg marks such a file as
// Adobe's, whose readers take the values as inverted: 255 = no ink). Empty, with
// one log line, when the sizes or components are wrong or the compressor fails.
std::string encode_jpeg_samples(int width, int height, int components, const std::vector<uint8_t>& samples,
                                const s_jpeg_settings& settings = {});

}  // namespace tools
