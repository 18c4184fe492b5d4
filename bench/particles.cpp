// One 10 ms step of a full particle pool: cParticleSystem::update (50 endless
// emitters keeping the pool near full) and cParticleSystem::draw, through the
// tests' recording renderer (CPU work only) and through the real OpenGL device
// (offscreen window, each frame finished on the GPU). Pools of 625 to 5,000
// show how the cost per particle holds as the pool grows; 2,500 particles and
// 50 emitters is a scene's pool. The device rows batch as the game does; the
// one_by_one row sends every sprite as its own draw call, for comparison.
// Counters: microseconds per step, ns per live particle, device draw calls per step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "effects/draw_services.h"
#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/render/texture.h"
#include "testkit/page_texture.h"
#include "testkit/device_renderer.h"
#include "testkit/recording_graph.h"

namespace {

constexpr int k_width = 800;
constexpr int k_height = 600;
constexpr int k_emitters = 50;
constexpr int k_image = 32;

// A single-part image over one device texture of the renderer, as the cache builds it.
struct hand_texture {
  e_engine::s_texture_page page;
  e_engine::s_texture texture;

  bool make(e_engine::s_graph& graph) {
    e_engine::texture_handle handle = graph.create_texture(k_image, k_image, e_engine::k_format_a8r8g8b8);
    if (handle == nullptr) return false;
    void* bits = nullptr;
    const int pitch = graph.lock_texture(&bits, handle);
    if (pitch < k_image * 4 || bits == nullptr) return false;
    for (int y = 0; y < k_image; ++y) {
      std::memset(static_cast<char*>(bits) + static_cast<size_t>(y) * pitch, 0xff, k_image * 4);
    }
    graph.unlock_texture(handle);
    velmora_test::wrap_page_as_texture(page, texture, handle, k_image);
    return true;
  }
};

// A scene-like system: each emitter sprays over the screen; lives of 1 s and
// a rate that keeps the pool about full, so particles die and are replaced
// every step.
struct scene {
  s_particle_effect effect;
  cParticleSystem system;

  void start(e_engine::s_texture* image, int pool) {
    const float force[2] = {0.0f, 0.02f};
    // Flagged as a particle widget's effect is.
    init_particle_params(&effect, image, particle_flag_taken | particle_flags_widget, 0.99f, 0.5f, force, 1);
    effect.start.scale = 0.5f;
    effect.centre.scale = 1.0f;
    effect.finish.scale = 0.25f;
    effect.finish.alpha = 0.0f;
    system.init(pool, k_emitters);
    const float rate = static_cast<float>(pool) / k_emitters * 1.1f;
    for (int i = 0; i < k_emitters; ++i) {
      s_particle_domain position;
      const float x = static_cast<float>(40 + (i % 10) * 72);
      const float y = static_cast<float>(60 + (i / 10) * 100);
      position.set_box(x, y, x + 40.0f, y + 40.0f);
      s_particle_domain velocity;
      velocity.set_sphere(0.0f, 0.0f, 1.5f, 0.5f, 1.0f, 1.0f);
      system.emitter(i)->start(-1, rate, &effect, position, velocity, 900, 200, 0);
    }
    for (int i = 0; i < 150; ++i) system.update();  // past the first lives: steady state
  }
};

void report(benchmark::State& state, const scene& s) {
  state.counters["us_per_step"] = benchmark::Counter(1e-6 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["live"] = s.system.live_count();
  state.counters["ns_per_particle"] =
      benchmark::Counter(1e-9 * static_cast<double>(state.iterations()) * s.system.live_count(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_update_only(benchmark::State& state) {
  velmora_test::recording_graph graph(k_width, k_height);
  hand_texture image;
  if (!image.make(graph)) {
    state.SkipWithError("no texture");
    return;
  }
  scene s;
  s.start(&image.texture, static_cast<int>(state.range(0)));
  for (auto _ : state) s.system.update();
  report(state, s);
}

void BM_update_and_draw_recording(benchmark::State& state) {
  velmora_test::recording_graph graph(k_width, k_height);
  hand_texture image;
  if (!image.make(graph)) {
    state.SkipWithError("no texture");
    return;
  }
  scene s;
  s.start(&image.texture, static_cast<int>(state.range(0)));
  set_gui_view(&graph);
  for (auto _ : state) {
    s.system.update();
    graph.clear_records();
    s.system.draw();
  }
  report(state, s);
}


void run_device(benchmark::State& state, bool batching) {
  velmora_test::device_renderer device(k_width, k_height, L"particles");
  if (!device.ready()) {
    state.SkipWithError("no device");
    return;
  }
  e_engine::s_graph_dx7& graph = device.graph();
  graph.set_batching(batching);
  {
    hand_texture image;
    if (!image.make(graph)) {
      state.SkipWithError("no texture");
    } else {
      scene s;
      s.start(&image.texture, static_cast<int>(state.range(0)));
      set_gui_view(&graph);
      const uint64_t calls_before = graph.device_draw_calls();
      for (auto _ : state) {
        s.system.update();
        graph.begin_frame();
        graph.set_default_states();
        s.system.draw();
        graph.end_frame();
        graph.finish();
      }
      report(state, s);
      state.counters["draw_calls"] = benchmark::Counter(static_cast<double>(graph.device_draw_calls() - calls_before),
                                                        benchmark::Counter::kAvgIterations);
    }
    graph.release_texture(image.page.device_texture);
  }
}

void BM_update_and_draw_device(benchmark::State& state) { run_device(state, true); }

void BM_update_and_draw_device_one_by_one(benchmark::State& state) { run_device(state, false); }

}  // namespace

BENCHMARK(BM_update_only)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_update_and_draw_recording)->Arg(625)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMicrosecond);
// The GPU works beside the CPU: wall-clock time is what a frame costs.
BENCHMARK(BM_update_and_draw_device)->Arg(625)->Arg(2500)->Arg(5000)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_update_and_draw_device_one_by_one)->Arg(2500)->UseRealTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
