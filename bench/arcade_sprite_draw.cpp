// Arcade instance drawing on the counting renderer (the CPU side only): one
// plain sprite, a tiled rectangle of one tile (cut once each way), and a tiled
// ground of 60,000 x 1,200 units with 64-pixel tiles, which is clipped to the
// view before it is cut (130 pieces whatever its size). Our goal: the huge
// ground under 50 us a frame, the cost of the pieces the screen shows, far
// from the 18,000 pieces its whole area would take.
#include <benchmark/benchmark.h>

#include "arcade/instance.h"
#include "arcade/property_ids.h"
#include "arcade/sprite_draw.h"
#include "effects/draw_services.h"
#include "testkit/counting_graph.h"
#include "testkit/fake_textures.h"

namespace {

struct drawing {
  velmora_test::counting_graph graph;
  velmora_test::fake_textures textures{graph};
  cProto proto;
  cDynamic instance;
  drawing(uint16_t flags, float w, float h) {
    set_gui_view(&graph);
    instance.bind(nullptr, &proto);
    instance.proto->image = textures.make_texture(64, 64);
    instance.proto->flags = flags;
    instance.x = -w / 2 + 7;
    instance.y = -h / 2 + 300;
    instance.box_w = w;
    instance.box_h = h;
  }
  ~drawing() { g_port_renderer = nullptr; }
};

void draw_rows(benchmark::State& state, uint16_t flags, float w, float h) {
  drawing d(flags, w, h);
  for (auto _ : state) d.instance.draw();
  state.counters["vertices_per_draw"] =
      benchmark::Counter(static_cast<double>(d.graph.vertices) / static_cast<double>(state.iterations()));
}

void plain_sprite(benchmark::State& state) { draw_rows(state, 0, 64, 64); }
void tiled_one_tile(benchmark::State& state) { draw_rows(state, proto_flag::k_tiled, 64, 64); }
void tiled_huge_ground(benchmark::State& state) { draw_rows(state, proto_flag::k_tiled, 60000, 1200); }

}  // namespace

BENCHMARK(plain_sprite);
BENCHMARK(tiled_one_tile);
BENCHMARK(tiled_huge_ground);
BENCHMARK_MAIN();
