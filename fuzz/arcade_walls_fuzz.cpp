// Fuzz target for the wall file: the first four bytes give the map's width
// and height (16 bits each), the rest is a wall file. The walls are filed in
// the grid, then a probe unit with both wall masks sweeps across the map and
// steps its contacts. Every cell entry must name a loaded wall, no cell may
// hold more than its budget, no wall may be handled twice in a step, and
// nothing may crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>

#include "arcade/contact.h"
#include "arcade/unit.h"
#include "arcade/wall_grid.h"
#include "arcade/world.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

// Moves by its velocity after the contacts, falling, and counts each wall's contacts per step.
class probe : public cKinematic {
 public:
  void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) override {
    check(contact.wall != nullptr);
    check(seen.insert(contact.wall).second);
    cKinematic::on_contact(contact, position, velocity);
  }
  void post_step() override {
    x += vel_x;
    y += vel_y;
    vel_y += 0.5f;
  }
  std::set<const cWall*> seen;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();
  if (size < 4) return 0;
  const int32_t width = data[0] | (data[1] << 8);
  const int32_t height = data[2] | (data[3] << 8);
  static cWorld world(nullptr);
  cWallGrid& grid = world.walls;
  lay_wall_grid(grid, width, height, "fuzz.wrf");
  parse_wall_file(grid, data + 4, size - 4, "fuzz.wrf");
  check(grid.walls.size() <= (size - 4) / 21 && grid.walls.size() <= cWallGrid::k_wall_budget);
  file_walls(grid, "fuzz.wrf");
  check(static_cast<size_t>(grid.entry_total) == grid.entries.size());
  for (const cWallCell& cell : grid.cells) check(cell.count <= cWallGrid::k_cell_budget);
  for (const cWall* wall : grid.entries) {
    check(wall >= grid.walls.data() && wall < grid.walls.data() + grid.walls.size());
  }

  cProto proto(200);
  probe unit;
  unit.bind(&world, &proto);
  unit.bbox_x = -8;
  unit.bbox_y = -16;
  unit.bbox_w = 16;
  unit.bbox_h = 16;
  unit.collide_mask = 0x60;
  unit.restitution = 0.5f;
  unit.x = -static_cast<float>(width) * 0.5f;
  unit.y = -static_cast<float>(height) * 0.5f;
  unit.vel_x = 7.0f;
  for (int step = 0; step < 100; ++step) {
    unit.seen.clear();
    unit.contact_step();
    unit.post_step();
    check(std::isfinite(unit.x) && std::isfinite(unit.y));
    // Keep it on the map, whatever the walls did to it.
    if (std::fabs(unit.x) > 70000 || std::fabs(unit.y) > 70000 || std::fabs(unit.vel_x) > 1000 ||
        std::fabs(unit.vel_y) > 1000) {
      unit.x = unit.y = 0;
      unit.vel_x = 7.0f;
      unit.vel_y = 0;
    }
  }
  return 0;
}
