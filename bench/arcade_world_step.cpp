// One 10 ms world step of 200 probe kinematic units (both wall masks, all in
// view) over a 4000 x 3000 map of 2,000 walls: shelves of one-way floors and
// solid posts that the units fall through the gaps of, land on and bounce
// off, laid so that no cell holds more than 15 of them (as when a cell's
// budget was 16). Our goal: under 1 ms a step. Peers in the same run: the same step on
// a map without walls (the cost of the wall contacts), the same units when
// every pair may collide (all-pairs filter and swept boxes) and one unit's
// contact step alone. Time is per step; the counter gives wall contacts per step.
// Then hostile wall files (goal: well inside the 10 ms step whatever the file
// the map's load accepts, and no probe passing a floor): a million
// tiny walls in one cell (the file is refused), and the worst ones still
// accepted: every cell holding its budget of tiny walls that no probe
// touches (every query walks its cells whole), the budget's worth of solid
// floors laid on one another across the map, which every probe lands on, and
// a full cell under every probe whose walls the probes' sweeps all meet by
// their boxes while only the last, floors, are hit: long slanted walls that
// pass under the probes, filed before one floor or a contact list's worth,
// or a contact list's worth of copies of one sloped floor, exact or each slid
// along its line by about a float step (the worst case of the contact step:
// as many contacts a step as it can handle, and with the slid copies as many
// queries, since each response moves the unit by a rounding).
// fell_through counts the probes under the floors after the run: a wall the
// query skipped lets them through.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arcade/contact.h"
#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "arcade/wall_grid.h"
#include "arcade/world.h"
#include "platform/log.h"

namespace {

constexpr int k_units = 200;
constexpr int k_walls = 2000;
constexpr int32_t k_width = 4000;
constexpr int32_t k_height = 3000;

// Falls under gravity and moves by its velocity after its contacts, as the
// game's shots do; back to the top when it leaves the map.
class probe : public cKinematic {
 public:
  void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) override {
    ++contacts;
    cKinematic::on_contact(contact, position, velocity);
  }
  void post_step() override {
    x += vel_x;
    y += vel_y;
    vel_y += 0.3f;
    if (y > k_height / 2 || x < -k_width / 2 || x > k_width / 2) {
      x = start_x;
      y = -k_height / 2 + 20;
      vel_y = 0;
    }
  }
  static inline int64_t contacts = 0;
};

// 1,600 one-way floors (drawn left to right) on shelves with gaps between,
// and 400 solid posts: 2,000 walls. The map has 16 x 12 cells of 256 units,
// the first from x -2048, y -1536; a cell's width holds four places 64 units
// apart, each with a floor of 28 and a gap, three shelves cross each row of
// cells, and no floor or post crosses a cell's border: a cell holds at most 12
// floors and 3 posts (the density a budget of 16 a cell allowed).
std::vector<cWall> shelves() {
  std::vector<cWall> walls;
  const float shelf_at[3] = {40.0f, 120.0f, 200.0f};
  for (int i = 0; i < 1600; ++i) {
    const int shelf = i / 62, place = 1 + i % 62;
    const float y = -1536.0f + static_cast<float>(shelf / 3) * 256.0f + shelf_at[shelf % 3];
    const float x = -2048.0f + static_cast<float>(place) * 64.0f + (shelf % 2 == 0 ? 8.0f : 28.0f);
    walls.push_back({x, y, x + 28.0f, y, 0, 0, 0});
  }
  // 45 to a row of cells, under its first shelf, in the gaps.
  for (int i = 0; i < k_walls - 1600; ++i) {
    const int row = i / 45, place = 1 + i % 45 * 62 / 45;
    const float x = -2048.0f + static_cast<float>(place) * 64.0f + 60.0f;
    const float y = -1536.0f + static_cast<float>(row) * 256.0f + 44.0f;
    walls.push_back({x, y, x, y + 18.0f, 0, wall_flag::k_solid, 0});
  }
  return walls;
}

// [hostile files]
constexpr uint32_t k_per_cell = cWallGrid::k_cell_budget;

// n walls 0.05 long in the cell of column c and row r, near its top left
// corner, where no probe passes.
void tiny_walls(std::vector<cWall>& walls, int c, int r, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const float x = -2047.0f + static_cast<float>(c) * 256.0f + static_cast<float>(i % 16) * 0.1f;
    const float y = -1535.0f + static_cast<float>(r) * 256.0f + static_cast<float>(i / 16 % 16) * 0.01f;
    walls.push_back({x, y, x + 0.05f, y, 0, wall_flag::k_solid, 0});
  }
}

std::vector<cWall> million_in_one_cell() {
  std::vector<cWall> walls;
  tiny_walls(walls, 3, 0, 1000000);
  return walls;
}

std::vector<cWall> full_cells() {
  std::vector<cWall> walls;
  for (int r = 0; r < 12; ++r) {
    for (int c = 0; c < 16; ++c) tiny_walls(walls, c, r, k_per_cell);
  }
  return walls;
}

std::vector<cWall> stacked_floors() {
  return std::vector<cWall>(k_per_cell, cWall{-2000.0f, -1300.0f, 2000.0f, -1300.0f, 0, wall_flag::k_solid, 0});
}

// Floors across the map from y -1300 at its left to -1300 + drop at its
// right, filed after long solid walls that rise from below the map's left
// end to y -1306 at its right end: their boxes hold every probe resting on
// the floors, but their lines pass at least 17 units under each one (they
// meet the floors' height past x 2030, where no probe goes). The budget in
// every cell of the rows they cross. On sloped copies of one floor a probe
// slides and meets each copy again after handling another, so its contact
// step handles as many contacts as it can; copies `apart` units apart along
// the line move it a rounding at each, so it queries the walls for each.
std::vector<cWall> slants_then_floors(uint32_t floors, float drop = 0.0f, float apart = 0.0f) {
  std::vector<cWall> walls;
  const uint32_t slants = k_per_cell - floors;
  for (uint32_t i = 0; i < slants; ++i) {
    const float low_end = 1000.0f - 0.5f * static_cast<float>(i);
    walls.push_back({-2048.0f, low_end, 2047.0f, -1306.0f, 0, wall_flag::k_solid, 0});
  }
  for (uint32_t i = 0; i < floors; ++i) {
    const float x = apart * static_cast<float>(i);
    const float y = -1300.0f + x * drop / 4000.0f;
    walls.push_back({-2000.0f + x, y, 2000.0f + x, y + drop, 0, wall_flag::k_solid, 0});
  }
  return walls;
}

struct probe_world {
  cWorld world{nullptr};
  cProto proto{200};
  std::unique_ptr<probe[]> units{new probe[k_units]};
  bool filed = false;  // the walls were kept (not refused by a budget)

  explicit probe_world(bool with_walls, bool pairs = false)
      : probe_world(with_walls ? shelves() : std::vector<cWall>{}, pairs) {}
  explicit probe_world(std::vector<cWall> walls, bool pairs = false) {
    world.world_reset();
    world.width = k_width;
    world.height = k_height;
    lay_wall_grid(world.walls, k_width, k_height, "bench");
    world.walls.walls = std::move(walls);
    filed = file_walls(world.walls, "bench.wrf");
    world.jump_view({0, 0}, {static_cast<float>(k_width), static_cast<float>(k_height)});
    proto.flags = proto_flag::k_active | proto_flag::k_dynamic;
    for (int i = 0; i < k_units; ++i) {
      probe& p = units[i];
      p.bind(&world, &proto);
      p.bbox_x = -6;
      p.bbox_y = -12;
      p.bbox_w = 12;
      p.bbox_h = 12;
      p.set_position({-1960.0f + static_cast<float>(i % 50) * 80.0f, -1480.0f + static_cast<float>(i / 50) * 30.0f});
      p.start();
      p.collide_mask = pairs ? 0x61 : 0x60;
      p.response_mask = pairs ? 0x01 : 0;
      p.group = pairs ? 0x01 : 0;
      p.restitution = 0.3f;
      p.vel_x = (i % 3 - 1) * 1.5f;
      p.flags = inst_flag::k_alive;
      world.register_instance(&p);
    }
    // Past the first landings, so the run measures falling and resting units.
    for (int i = 0; i < 100; ++i) world.world_step();
  }
  ~probe_world() { world.active_list.clear(); }
};

void run_steps(benchmark::State& state, probe_world& w) {
  probe::contacts = 0;
  for (auto _ : state) w.world.world_step();
  state.counters["contacts_per_step"] = static_cast<double>(probe::contacts) / static_cast<double>(state.iterations());
  state.counters["walls"] = static_cast<double>(w.world.walls.walls.size());
  uint32_t most = 0;
  for (const cWallCell& cell : w.world.walls.cells) most = cell.count > most ? cell.count : most;
  state.counters["most_in_a_cell"] = most;
}

void step_world(benchmark::State& state, bool with_walls, bool pairs = false) {
  probe_world w(with_walls, pairs);
  if (with_walls && !w.filed) state.SkipWithError("the shelves were refused");
  run_steps(state, w);
}

void step_hostile(benchmark::State& state, std::vector<cWall> walls, bool floors = false) {
  platform::set_log_sink([](const std::string&) {});  // the refusal's line
  probe_world w(std::move(walls));
  platform::set_log_sink({});
  run_steps(state, w);
  // Over floors at y -1300 every probe should rest on them: one that passed
  // a floor shows a wall the query skipped.
  if (floors) {
    int through = 0;
    for (int i = 0; i < k_units; ++i) through += w.units[i].y > -1299.0f ? 1 : 0;
    state.counters["fell_through"] = through;
  }
}

void BM_world_step_200_probes_2000_walls(benchmark::State& state) { step_world(state, true); }
void BM_world_step_200_probes_no_walls(benchmark::State& state) { step_world(state, false); }
void BM_world_step_200_probes_2000_walls_all_pairs(benchmark::State& state) { step_world(state, true, true); }

void BM_contact_step_one_probe(benchmark::State& state) {
  probe_world w(true);
  probe& p = w.units[0];
  for (auto _ : state) {
    p.contact_step();
    p.post_step();
  }
}

void BM_world_step_200_probes_1000000_walls_in_one_cell(benchmark::State& state) {
  step_hostile(state, million_in_one_cell());
}
void BM_world_step_200_probes_every_cell_full(benchmark::State& state) { step_hostile(state, full_cells()); }
void BM_world_step_200_probes_on_stacked_floors(benchmark::State& state) {
  step_hostile(state, stacked_floors(), true);
}
void BM_world_step_200_probes_on_a_floor_under_slanted_walls(benchmark::State& state) {
  step_hostile(state, slants_then_floors(1), true);
}
void BM_world_step_200_probes_on_64_sloped_floors_under_slanted_walls(benchmark::State& state) {
  step_hostile(state, slants_then_floors(cContactList::k_capacity, 40.0f));
}
void BM_world_step_200_probes_on_64_nearly_equal_sloped_floors_under_slanted_walls(benchmark::State& state) {
  step_hostile(state, slants_then_floors(cContactList::k_capacity, 40.0f, 0.0001f));
}
void BM_world_step_200_probes_on_64_floors_under_slanted_walls(benchmark::State& state) {
  step_hostile(state, slants_then_floors(cContactList::k_capacity), true);
}

BENCHMARK(BM_world_step_200_probes_2000_walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_no_walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_2000_walls_all_pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_contact_step_one_probe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_1000000_walls_in_one_cell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_every_cell_full)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_on_stacked_floors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_on_a_floor_under_slanted_walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_on_64_floors_under_slanted_walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_on_64_sloped_floors_under_slanted_walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_on_64_nearly_equal_sloped_floors_under_slanted_walls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
