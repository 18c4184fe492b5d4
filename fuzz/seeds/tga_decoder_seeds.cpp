// Writes the seed corpus of the TGA decoder fuzz target into the folder given
// as the first argument: every image type and depth, raw and run-length, all
// origins, a colour map of each entry size, and a footer with an extension area.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "tools/lib/tga_writer.h"

namespace {

// w * h stored values of bpp bytes, runs and noise mixed.
std::vector<uint8_t> stored(int w, int h, int bpp) {
  std::vector<uint8_t> out;
  uint32_t state = 5;
  for (int i = 0; i < w * h; ++i) {
    state = state * 1103515245u + 12345u;
    for (int k = 0; k < bpp; ++k) out.push_back(uint8_t(i % 4 < 2 ? 40 + k : (state >> (8 + k)) & 0xFF));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using tools::encode_tga_stored;
  using tools::s_tga_layout;

  std::vector<std::string> seeds;
  const uint8_t descriptors[4] = {0x00, 0x10, 0x20, 0x30};
  int n = 0;
  for (uint8_t depth : {16, 24, 32}) {
    for (bool rle : {false, true}) {
      s_tga_layout o;
      o.type = rle ? 10 : 2;
      o.depth = depth;
      o.descriptor = uint8_t(descriptors[n++ % 4] | (depth == 32 ? 8 : 0));
      seeds.push_back(encode_tga_stored(7, 5, stored(7, 5, depth / 8), o));
    }
  }
  for (bool rle : {false, true}) {
    s_tga_layout o;
    o.type = rle ? 11 : 3;
    o.depth = 8;
    o.id = "grey";
    seeds.push_back(encode_tga_stored(6, 4, stored(6, 4, 1), o));
  }
  for (uint8_t entry_bits : {15, 24, 32}) {
    s_tga_layout o;
    o.type = entry_bits == 24 ? 9 : 1;
    o.depth = 8;
    o.map_length = 16;
    o.map_entry_bits = entry_bits;
    o.map = stored(16, 1, (entry_bits + 7) / 8);
    std::vector<uint8_t> pixels = stored(5, 5, 1);
    for (uint8_t& p : pixels) p %= 20;  // a few indices beyond the map
    seeds.push_back(encode_tga_stored(5, 5, pixels, o));
  }
  s_tga_layout extended;
  extended.footer = true;
  extended.extension = true;
  extended.aspect_numerator = 4;
  extended.aspect_denominator = 3;
  extended.gamma_numerator = 22;
  extended.gamma_denominator = 10;
  seeds.push_back(encode_tga_stored(3, 3, stored(3, 3, 3), extended));

  return velmora_fuzz::write_seeds(argc, argv, seeds, ".tga");
}
