// A test image of one colour, as a 32-bit uncompressed TGA file's bytes
// (written with the tools' TGA writer, top row first).
#pragma once

#include <string>

#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace velmora_test {

inline std::string solid_tga(int width, int height, tools::s_rgba colour) {
  tools::s_canvas image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.set(x, y, colour);
  }
  return tools::encode_tga(image, {32, false, true});
}

}  // namespace velmora_test
