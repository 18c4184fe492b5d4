// Writes the seed corpus of the GIF decoder fuzz target into the folder given
// as the first argument: small files from the fixture writer covering both
// table kinds, interlace, transparency, reset codes and a full code table.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "tests/support/image_writers.h"

namespace {

std::vector<uint16_t> indices(int w, int h, int colours) {
  std::vector<uint16_t> out(size_t(w) * h);
  uint32_t state = 99;
  for (size_t i = 0; i < out.size(); ++i) {
    state = state * 1103515245u + 12345u;
    out[i] = uint16_t((i / 5) % 3 == 0 ? (state >> 16) % colours : (i / 7) % colours);
  }
  return out;
}

std::vector<uint8_t> palette(int colours) {
  std::vector<uint8_t> out;
  for (int i = 0; i < colours; ++i) out.insert(out.end(), {uint8_t(i * 9), uint8_t(200 - i), uint8_t(i * 3)});
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  using velmora_test::gif_options;
  using velmora_test::write_gif;

  gif_options interlaced;
  interlaced.interlace = true;
  gif_options local;
  local.local_table = true;
  local.gif87 = true;
  gif_options transparent;
  transparent.graphic_control = true;
  transparent.transparent = true;
  transparent.comment = "seed";
  gif_options resets;
  resets.clear_every = 20;
  gif_options full;
  full.clear_when_full = false;
  gif_options wide_codes;
  wide_codes.min_code_size = 9;

  const std::vector<std::string> seeds = {
      write_gif(4, 4, indices(4, 4, 4), palette(4)),
      write_gif(5, 10, indices(5, 10, 16), palette(16), interlaced),
      write_gif(6, 3, indices(6, 3, 8), palette(8), local),
      write_gif(3, 3, indices(3, 3, 2), palette(2), transparent),
      write_gif(16, 16, indices(16, 16, 16), palette(16), resets),
      write_gif(80, 60, indices(80, 60, 64), palette(64), full),
      write_gif(4, 2, indices(4, 2, 4), palette(4), wide_codes),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".gif");
}
