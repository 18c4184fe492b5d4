// One 10 ms world step of 200 probe kinematic units (both wall masks, all in
// view) over a 1600 x 1200 map of 2,000 walls: shelves of one-way floors and
// solid posts that the units fall through the gaps of, land on and bounce
// off. Our goal: under 1 ms a step. Peers in the same run: the same step on
// a map without walls (the cost of the wall contacts), the same units when
// every pair may collide (all-pairs filter and swept boxes) and one unit's
// contact step alone. Time is per step; the counter gives wall contacts per step.
// Then hostile wall files (goal: the same 1 ms whatever the file): a million
// tiny walls in one cell (the file is refused), and the worst ones still
// accepted: every cell holding its budget of tiny walls that no probe
// touches (every query walks its cells whole), and the budget's worth of
// solid floors laid on one another across the map, which every probe lands
// on (every query runs the full swept test on each of them).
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
constexpr int32_t k_width = 1600;
constexpr int32_t k_height = 1200;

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

// 40 shelves of 40 one-way floors (drawn left to right) with gaps between,
// and 400 solid posts: 2,000 walls.
std::vector<cWall> shelves() {
  std::vector<cWall> walls;
  for (int row = 0; row < 40; ++row) {
    const float y = -560.0f + row * 28.0f;
    const float shift = (row % 2) * 20.0f;
    for (int i = 0; i < 40; ++i) {
      const float x = -790.0f + i * 39.5f + shift;
      walls.push_back({x, y, x + 24.0f, y, 0, 0, 0});
    }
  }
  for (int i = 0; i < k_walls - 1600; ++i) {
    const float x = -780.0f + (i % 40) * 39.5f;
    const float y = -540.0f + (i / 40) * 110.0f;
    walls.push_back({x, y, x, y + 20.0f, 0, wall_flag::k_solid, 0});
  }
  return walls;
}

// [hostile files] The map has 7 x 5 cells of 256 units, the first from x -896, y -640.
constexpr uint32_t k_per_cell = cWallGrid::k_cell_budget;

// n walls 0.05 long in the cell of column c and row r, near its top left
// corner, where no probe passes.
void tiny_walls(std::vector<cWall>& walls, int c, int r, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const float x = -895.0f + static_cast<float>(c) * 256.0f + static_cast<float>(i % 16) * 0.1f;
    const float y = -639.0f + static_cast<float>(r) * 256.0f + static_cast<float>(i / 16 % 16) * 0.01f;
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
  for (int r = 0; r < 5; ++r) {
    for (int c = 0; c < 7; ++c) tiny_walls(walls, c, r, k_per_cell);
  }
  return walls;
}

std::vector<cWall> stacked_floors() {
  return std::vector<cWall>(k_per_cell, cWall{-800.0f, -400.0f, 800.0f, -400.0f, 0, wall_flag::k_solid, 0});
}

struct probe_world {
  cWorld world{nullptr};
  cProto proto{200};
  std::unique_ptr<probe[]> units{new probe[k_units]};

  explicit probe_world(bool with_walls, bool pairs = false)
      : probe_world(with_walls ? shelves() : std::vector<cWall>{}, pairs) {}
  explicit probe_world(std::vector<cWall> walls, bool pairs = false) {
    world.world_reset();
    world.width = k_width;
    world.height = k_height;
    lay_wall_grid(world.walls, k_width, k_height, "bench");
    world.walls.walls = std::move(walls);
    file_walls(world.walls, "bench.wrf");
    world.jump_view({0, 0}, {static_cast<float>(k_width), static_cast<float>(k_height)});
    proto.flags = proto_flag::k_active | proto_flag::k_dynamic;
    for (int i = 0; i < k_units; ++i) {
      probe& p = units[i];
      p.bind(&world, &proto);
      p.bbox_x = -6;
      p.bbox_y = -12;
      p.bbox_w = 12;
      p.bbox_h = 12;
      p.set_position({-780.0f + static_cast<float>(i % 50) * 31.0f, -580.0f + static_cast<float>(i / 50) * 30.0f});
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
}

void step_world(benchmark::State& state, bool with_walls, bool pairs = false) {
  probe_world w(with_walls, pairs);
  run_steps(state, w);
}

void step_hostile(benchmark::State& state, std::vector<cWall> walls) {
  platform::set_log_sink([](const std::string&) {});  // the refusal's line
  probe_world w(std::move(walls));
  platform::set_log_sink({});
  run_steps(state, w);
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
void BM_world_step_200_probes_on_stacked_floors(benchmark::State& state) { step_hostile(state, stacked_floors()); }

BENCHMARK(BM_world_step_200_probes_2000_walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_no_walls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_2000_walls_all_pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_contact_step_one_probe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_1000000_walls_in_one_cell)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_every_cell_full)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_world_step_200_probes_on_stacked_floors)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
