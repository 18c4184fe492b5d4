// Shared body of the image decoder fuzz targets: the input is a whole file in
// memory. A decode either fails with no pixels or yields an image whose size is
// within the limits (edges and pixel budget) and whose buffer reaches its last
// pixel byte, and whose size is the one its header reader gives (the texture
// store charges the pixel budgets from the header before it decodes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "fuzz/fuzz_support.h"

namespace velmora_fuzz {

using image_decoder = bool (*)(const unsigned char*, size_t, const char*, s_image*);
using header_reader = bool (*)(const unsigned char*, size_t, unsigned*, unsigned*);

inline int fuzz_image_decoder(image_decoder decode, header_reader read_size, const char* name, const uint8_t* data,
                              size_t size) {
  silence_logs();
  unsigned header_width = 0, header_height = 0;
  const bool header_read = read_size(data, size, &header_width, &header_height);
  s_image image;
  if (!decode(data, size, name, &image)) {
    check(image.pixels == nullptr);
    return 0;
  }
  check(header_read && header_width == image.width && header_height == image.height);
  check(image.pixels != nullptr);
  check(image.width > 0 && image.width <= image_max_edge && image.height > 0 && image.height <= image_max_edge);
  check(uint64_t(image.width) * image.height <= image_max_pixels);
  check(image.kind != image_kind_none);
  // Reading the first and last bytes lets the address sanitizer see a buffer
  // shorter than width * height * 4 (images may be 16 MB: no full scan).
  volatile uint8_t sink = image.pixels[0];
  sink = image.pixels[image.byte_size() - 1];
  (void)sink;
  return 0;
}

}  // namespace velmora_fuzz
