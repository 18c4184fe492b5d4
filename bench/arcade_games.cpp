// The arcade game frame on the demo maps, with the maps' images decoded into a
// texture cache over the recording renderer. Our goals: attaching a game (map,
// walls, presets, reset) under 50 ms, as it happens on a click; one frame in
// play (the game's tick, then its draw) under 2 ms of main-thread CPU. Rows:
// the bare frame on each map (camera panning across it); each game adds its
// own rows for its attach and its frame (the catapult: attach_fire_game,
// fire_frame_in_play; the hook: attach_hook_game, hook_frame_in_play). Peer: the world step and draw alone,
// without the frame's camera and input (what the frame costs on top).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "arcade/fire_game.h"
#include "arcade/fire_launcher.h"
#include "arcade/generic_game.h"
#include "arcade/hook_game.h"
#include "arcade/hook_hand.h"
#include "arcade/register_arcade.h"
#include "arcade/stream_game.h"
#include "arcade/stream_units.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "effects/image_services.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/app/named_effects.h"
#include "testkit/recording_graph.h"

namespace {

const char* const k_maps[] = {"data\\arcade\\maps\\fire.map", "data\\arcade\\maps\\hook.map",
                              "data\\arcade\\maps\\stream.map"};

// The demo folder as the current one, a renderer and a texture cache for the images.
struct demo_host {
  demo_host() {
    std::filesystem::current_path(std::filesystem::path(VELMORA_SOURCE_DIR) / "demo");
    textures.init();
    g_port_textures = &textures;
    arcade::register_game_tags();
  }
  ~demo_host() {
    g_port_textures = nullptr;
    g_port_renderer = nullptr;
  }
  velmora_test::recording_graph graph;
  e_engine::s_texture_cache textures;
};

demo_host& host() {
  static demo_host instance;
  return instance;
}

// The frame alone: a pan from one end of the map to the other and back.
struct panning_game : cGenericGame {
  panning_game() : cGenericGame(k_default_seconds) {}
  void step() override {
    if (!step_pan()) return;
    const float half = float(world->width / 2);
    start_pan({camera.target_x > 0 ? -half : half, 0}, 1.0f, 0);
  }
};

void attach_frame(benchmark::State& state) {
  host();
  const char* map = k_maps[state.range(0)];
  for (auto _ : state) {
    auto game = std::make_unique<panning_game>();
    game->load_map(map);
    benchmark::DoNotOptimize(game->world->instances.count());
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
  state.SetLabel(map);
}
BENCHMARK(attach_frame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void frame_in_play(benchmark::State& state) {
  demo_host& h = host();
  panning_game game;
  game.load_map(k_maps[state.range(0)]);
  game.camera.init(&game, {0, 0}, 1.0f);
  for (auto _ : state) {
    game.tick();
    game.draw(&h.graph);
    state.counters["draws"] = double(h.graph.draws.size());
    h.graph.clear_records();
  }
  state.SetLabel(k_maps[state.range(0)]);
}
BENCHMARK(frame_in_play)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void peer_world_alone(benchmark::State& state) {
  demo_host& h = host();
  panning_game game;
  game.load_map(k_maps[state.range(0)]);
  float x = 0;
  for (auto _ : state) {
    x = x > 600 ? -600 : x + 1;
    game.world->move_view({x, 0});
    game.cContext::step_world();
    g_port_renderer = &h.graph;
    game.world->world_draw(0, 0);
    h.graph.clear_records();
  }
  state.SetLabel(k_maps[state.range(0)]);
}
BENCHMARK(peer_world_alone)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// [stream] Attaching builds the stream's fields along the path; in play the
// ball is kicked whenever it slows in the stream (as a player does), its
// fields' particle streams running, and a game that ends is replaced
// outside the timing.
void stream_effects() {
  static const bool added = (add_named_particle_effects(&host().textures), true);
  (void)added;
}

void attach_stream(benchmark::State& state) {
  host();
  stream_effects();
  for (auto _ : state) {
    auto game = std::make_unique<cStreamGame>();
    benchmark::DoNotOptimize(game->ball);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(attach_stream)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void stream_in_play(benchmark::State& state) {
  demo_host& h = host();
  stream_effects();
  auto game = std::make_unique<cStreamGame>();
  for (auto _ : state) {
    if (game->state != cStreamGame::k_travel || game->ball == nullptr) {
      state.PauseTiming();
      game = std::make_unique<cStreamGame>();
      state.ResumeTiming();
    }
    cStreamBall& ball = *game->ball;
    const bool slow = ball.stream_count > 0 && ball.vel_x * ball.vel_x + ball.vel_y * ball.vel_y < 0.25f;
    float r[4];
    ball.screen_rect(r);
    game->mouse_move(int((r[0] + r[2]) * 0.5f), int((r[1] + r[3]) * 0.5f));
    if (slow && !ball.pressing) game->button_down(game->mouse_x, game->mouse_y, 1);
    else if (ball.pressing) game->button_up(game->mouse_x, game->mouse_y, 1);
    game->tick();
    game->draw(&h.graph);
    state.counters["particles"] = double(game->world->particles->live_count());
    h.graph.clear_records();
  }
}
BENCHMARK(stream_in_play)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// [catapult] Attaching: fire.map, its walls, both presets, the reset and the
// intro pan. In play: the player's turn over and over (aim, a throw held 30
// steps, the flight with the camera following, the count, the pans).
void attach_fire_game(benchmark::State& state) {
  host();
  for (auto _ : state) {
    auto game = std::make_unique<cFireGame>();
    benchmark::DoNotOptimize(game->launcher);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(attach_fire_game)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void fire_frame_in_play(benchmark::State& state) {
  demo_host& h = host();
  cFireGame game;
  int held = -1;
  for (auto _ : state) {
    cFireLauncher* l = game.launcher;
    if (l && held < 0 && game.state == cFireGame::k_aiming && l->launch_state == cFireLauncher::k_ready) {
      game.button_down(400, 200, -1);
      held = 0;
    } else if (held >= 0 && ++held == 30) {
      game.button_up(400, 200, -1);
      held = -1;
    }
    game.tick();
    game.draw(&h.graph);
    h.graph.clear_records();
  }
}
BENCHMARK(fire_frame_in_play)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// [hook] Attaching: hook.map, its walls, both presets and the reset. In play:
// turn after turn (the hook appearing, a spin held 120 steps with the rope
// drawn, the throw, the flight with the camera following); a game that ends
// (a caught hook) is replaced outside the timing.
void attach_hook_game(benchmark::State& state) {
  host();
  for (auto _ : state) {
    auto game = std::make_unique<cHookGame>();
    benchmark::DoNotOptimize(game->hand);
    state.PauseTiming();
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(attach_hook_game)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void hook_frame_in_play(benchmark::State& state) {
  demo_host& h = host();
  auto game = std::make_unique<cHookGame>();
  int held = -1;
  for (auto _ : state) {
    if (game->state == cHookGame::k_finished || game->hand == nullptr) {
      state.PauseTiming();
      game = std::make_unique<cHookGame>();
      held = -1;
      state.ResumeTiming();
    }
    cHookHand* hand = game->hand;
    if (held < 0 && game->state == cHookGame::k_aiming && hand->swing_state == cHookHand::k_ready) {
      game->button_down(400, 200, -1);
      held = 0;
    } else if (held >= 0 && ++held == 120) {
      game->button_up(400, 200, -1);
      held = -1;
    }
    game->tick();
    game->draw(&h.graph);
    h.graph.clear_records();
  }
}
BENCHMARK(hook_frame_in_play)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
