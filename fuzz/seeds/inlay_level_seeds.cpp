// Writes the seed corpus of the inlay level-file fuzz target into the folder
// given as the first argument: the demo's board, a small board, one cut
// short, one with a wrong header size, one with N below 0, one with a record
// that is no number, one with two records on one key, and an empty file.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "tools/lib/demo_game_inlay.h"
#include "tools/lib/inlay_level_writer.h"

namespace {

std::string with_i32(std::string bytes, size_t at, int32_t v) {
  std::memcpy(&bytes[at], &v, sizeof v);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string small = tools::encode_inlay_level(tools::inlay_cells_from_picture({"..12", ".1212"}));
  std::string no_number = small;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&no_number[120 + 4], &nan, sizeof nan);
  std::vector<tools::s_inlay_cell> twice = tools::inlay_cells_from_picture({"121"});
  twice.push_back(twice.front());
  const std::vector<std::string> seeds = {
      tools::inlay_level_bytes(),
      small,
      small.substr(0, small.size() - 10),
      with_i32(small, 8, 64),
      with_i32(small, 12, -3),
      with_i32(small, 12, 1 << 30),
      no_number,
      tools::encode_inlay_level(twice),
      std::string(),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".lev");
}
