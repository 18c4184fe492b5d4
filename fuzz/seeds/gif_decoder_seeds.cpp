// Writes the seed corpus of the GIF decoder fuzz target into the folder given
// as the first argument: small files from the tools' GIF writer covering every
// table kind, interlace, transparency, reset codes and a full code table.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "tools/lib/gif_writer.h"

namespace {

using tools::s_gif_settings;

// A w x h image of that many colours, runs and noise mixed.
std::string gif(int w, int h, int colours, const s_gif_settings& settings = {}) {
  tools::s_indexed_image image;
  image.width = w;
  image.height = h;
  image.indices.resize(size_t(w) * h);
  uint32_t state = 99;
  for (size_t i = 0; i < image.indices.size(); ++i) {
    state = state * 1103515245u + 12345u;
    image.indices[i] = uint16_t((i / 5) % 3 == 0 ? (state >> 16) % colours : (i / 7) % colours);
  }
  for (int i = 0; i < colours; ++i) image.palette.push_back({uint8_t(i * 9), uint8_t(200 - i), uint8_t(i * 3), 255});
  return tools::encode_gif(image, settings);
}

}  // namespace

int main(int argc, char** argv) {
  s_gif_settings interlaced;
  interlaced.interlace = true;
  s_gif_settings local;
  local.table = s_gif_settings::table_kind::local;
  local.gif87 = true;
  s_gif_settings no_table;
  no_table.table = s_gif_settings::table_kind::none;
  s_gif_settings transparent;
  transparent.transparent_index = 0;
  transparent.comment = "seed";
  s_gif_settings resets;
  resets.reset_every = 20;
  s_gif_settings full;
  full.reset_when_full = false;
  s_gif_settings wide_codes;
  wide_codes.min_code_size = 9;

  const std::vector<std::string> seeds = {
      gif(4, 4, 4),
      gif(5, 10, 16, interlaced),
      gif(6, 3, 8, local),
      gif(4, 4, 4, no_table),
      gif(3, 3, 2, transparent),
      gif(16, 16, 16, resets),
      gif(80, 60, 64, full),
      gif(4, 2, 4, wide_codes),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".gif");
}
