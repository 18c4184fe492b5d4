// TGA files. The canvas form writes what the demo needs: true colour, 24 bits
// (alpha dropped) or 32 bits (with its alpha and 8 alpha bits in the descriptor),
// raw or run-length, rows stored bottom-up as the format's origin wants, or
// top-down with descriptor bit 5, and a TGA 2.0 footer. The stored form writes any header over pixel
// values given in file order (grey, colour maps, 15/16 bits, ids, a TGA 2.0
// footer), for readers' fixtures. Bytes in memory only; the caller writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/canvas.h"

namespace tools {

// [from a canvas]
struct s_tga_settings {
  int bits = 32;           // 24 or 32
  bool run_length = true;  // image type 10, else 2
  bool top_down = false;   // descriptor bit 5: the first stored row is the top row
  bool packets_per_row = false;  // run-length packets stop at row ends (else they may cross them)
};

// Empty when the canvas is empty, larger than 65535 on a side or bits is not 24 or 32.
std::string encode_tga(const s_canvas& image, const s_tga_settings& settings = {});

// [stored values] The header's fields as they go into the file.
struct s_tga_layout {
  uint8_t type = 2;        // 1, 2, 3 raw; 9, 10, 11 run-length
  uint8_t depth = 24;      // bits per stored pixel
  uint8_t descriptor = 0;  // bit 4 right-to-left, bit 5 top-to-bottom, bits 0-3 alpha bits
  std::string id;
  std::vector<uint8_t> map;  // colour map entries as stored
  uint16_t map_length = 0;   // > 0: the colour map type is 1
  uint16_t map_first = 0;
  uint8_t map_entry_bits = 0;
  bool packets_per_row = false;  // as in s_tga_settings
  bool footer = false;     // a TGA 2.0 footer (its extension offset 0 unless extension is set)
  bool extension = false;  // a 495-byte extension area the footer points at
  uint16_t aspect_numerator = 0, aspect_denominator = 0;
  uint16_t gamma_numerator = 0, gamma_denominator = 0;
};

// stored: width * height values of (depth + 7) / 8 bytes each, in file order
// (the first stored row is the bottom row unless descriptor bit 5 is set); the
// header says what the layout says, so a file may also be one a reader refuses.
// Empty when a side is 0 or above 65535 or stored has another length.
std::string encode_tga_stored(int width, int height, const std::vector<uint8_t>& stored, const s_tga_layout& layout);

}  // namespace tools
