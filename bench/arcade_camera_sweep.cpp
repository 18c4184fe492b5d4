// A camera sweeping at 8 units per step across a 60,000 x 1,200 map of 20,000
// static plain instances in two layers (parallax 1 and 0.5), each step a
// move_view and a world step, as the games run them. Our goal: under 0.2 ms per
// step. Peer: the same view decided without grids, by testing every instance's
// bounds against the view each step (what the grids save).
#include <benchmark/benchmark.h>

#include "arcade/context.h"
#include "arcade/world.h"
#include "bench/arcade_bench_maps.h"

namespace {

arcade_bench::map_plan sweep_plan() {
  arcade_bench::map_plan plan;
  plan.width = 60000;
  plan.height = 1200;
  plan.plain = 20000;
  plan.dynamic = 0;
  plan.walls = 0;
  plan.parallaxes = {0.5f, 1.0f};
  return plan;
}

struct sweep_world {
  arcade_bench::bench_folder folder;
  cContext context;
  sweep_world() {
    const std::string path = arcade_bench::write_map(folder, "sweep.map", sweep_plan());
    context.load_world(path.c_str());
    context.world->jump_view({-29600, 0});
  }
};

void camera_sweep_step(benchmark::State& state) {
  sweep_world sweep;
  cWorld& world = *sweep.context.world;
  float x = -29600;
  for (auto _ : state) {
    x += 8;
    if (x > 29600) {
      x = -29600;
      world.jump_view({x, 0});
    }
    world.move_view({x, 0});
    sweep.context.step_world();
  }
  state.counters["drawn"] = world.layers[1]->draw_list.count();
  state.counters["instances"] = world.instances.count();
}
BENCHMARK(camera_sweep_step)->Unit(benchmark::kMicrosecond);

void peer_every_instance_tested(benchmark::State& state) {
  sweep_world sweep;
  cWorld& world = *sweep.context.world;
  float x = -29600;
  for (auto _ : state) {
    x += 8;
    if (x > 29600) x = -29600;
    world.place_view({x, 0}, {800, 600});
    int in_view = 0;
    for (cInstance* instance : world.instances) in_view += instance->is_in_view();
    benchmark::DoNotOptimize(in_view);
  }
}
BENCHMARK(peer_every_instance_tested)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
