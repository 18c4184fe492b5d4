// Writes the seed corpus of the wall-file fuzz target into the folder given as
// the first argument: four bytes of map size, then a wall file: empty, a floor
// with solid, one-way, disabled and diagonal walls, a count past the records,
// a short record, a non-finite end point, one cell holding its budget of walls
// with a floor across it (one more than the budget).
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

namespace {

struct wall {
  float x0, y0, x1, y1;
  uint8_t flags;
};

std::string seed(uint16_t width, uint16_t height, uint32_t count, const std::vector<wall>& walls) {
  std::string bytes;
  const auto put = [&bytes](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
  put(&width, 2);
  put(&height, 2);
  bytes += '\x03';
  put(&count, 4);
  for (const wall& w : walls) {
    const uint32_t reserved = 0;
    put(&w.x0, 4);
    put(&w.y0, 4);
    put(&w.x1, 4);
    put(&w.y1, 4);
    put(&reserved, 4);
    put(&w.flags, 1);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<wall> room = {{-500, 100, 500, 100, 0},     {-500, 140, 500, 140, 1},
                                  {-300, -100, -300, 140, 1},   {300, 140, 300, -100, 1},
                                  {-200, 60, 200, -60, 0},      {-100, 20, 100, 20, 0x10},
                                  {50, -0.6f, 150, -0.6f, 0x03}};
  std::string short_record = seed(1000, 300, 2, room);
  short_record.resize(4 + 5 + 21 + 9);
  // 16 tiny walls in one cell (its budget) and a floor through it: 17 in that cell.
  std::vector<wall> crowded(16, wall{-200, -100, -198, -100, 1});
  crowded.push_back({-500, -50, 500, -50, 0});
  const std::vector<std::string> seeds = {
      seed(1000, 300, 0, {}),
      seed(1000, 300, static_cast<uint32_t>(room.size()), room),
      seed(65535, 65535, 1000000, room),
      short_record,
      seed(0, 0, 2, {{nan, 0, 1, 1, 1}, {-1e30f, -1e30f, 1e30f, 1e30f, 1}}),
      seed(1000, 300, static_cast<uint32_t>(crowded.size()), crowded),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".bin");
}
