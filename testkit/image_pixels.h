// Reading decoded images in tests: one pixel as R,G,B,A, and decoding a byte
// string with one of the decoders.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_library/image/image.h"

namespace velmora_test {

using rgba = std::array<uint8_t, 4>;

inline rgba pixel(const s_image& image, int x, int y) {
  const uint8_t* p = image.pixels + (size_t(y) * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

using image_decoder = bool (*)(const unsigned char*, size_t, const char*, s_image*);

inline bool decode_bytes(image_decoder decoder, const std::string& bytes, const char* name, s_image& image) {
  return decoder(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), name, &image);
}

}  // namespace velmora_test
