// Fuzz target for the stream game on any map: the bytes are written to the
// game's own map path in a temporary data folder (the current folder for the
// run), the game is made (map, walls, reset, the stream laid along its path)
// and played for 300 steps (10 on a world of over 1000 active units) with the pointer on the ball and clicks now and
// then. Its state stays one of its five, it completes at most once, and a
// map without ball or button completes on the first step.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "arcade/stream_game.h"
#include "arcade/stream_units.h"
#include "arcade/world.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

// A data folder of our own for the whole run, made the current folder once.
bool enter_scratch_folder() {
  static const bool entered = [] {
    char pattern[] = "/tmp/velmora-stream-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) return false;
    std::error_code error;
    const std::filesystem::path top(pattern);
    std::filesystem::create_directories(top / "data" / "arcade" / "maps", error);
    std::filesystem::create_directories(top / "data" / "arcade" / "objects" / "stream_ball", error);
    if (error) return false;
    std::filesystem::current_path(top, error);
    // The demo's numbers, so the ball moves and the kicks count.
    std::FILE* preset = std::fopen("data/arcade/objects/stream_ball/ball.ini", "wb");
    if (!preset) return false;
    std::fputs("[main]\ngravity_stream=0\ngravity_space=0.3\ndamp=0.96\nimpulse=2.5\n", preset);
    return std::fclose(preset) == 0 && !error;
  }();
  return entered;
}

bool write_map(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen("data/arcade/maps/stream.map", "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // A stale wall file would be read instead of built from this map.
  std::remove("data/arcade/maps/stream.wrf");
  return std::fclose(f) == 0 && ok;
}

struct counting_game : cStreamGame {
  void on_complete() override { ++completions; }
  int completions = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();
  // The game's unit types, as the program registers them at start-up.
  static const bool registered = register_stream_types();
  (void)registered;
  if (!enter_scratch_folder() || !write_map(data, size)) return 0;
  counting_game game;
  const bool playable = game.ball != nullptr && game.button != nullptr;
  // A long stream lays thousands of fields, each stepped every step: fewer
  // steps then, so that one input stays quick.
  const int steps = game.world->active_list.count() > 1000 ? 10 : 300;
  for (int step = 0; step < steps; ++step) {
    if (game.ball != nullptr) {
      float r[4];
      game.ball->screen_rect(r);
      const float mx = (r[0] + r[2]) * 0.5f, my = (r[1] + r[3]) * 0.5f;
      // Off-screen or non-finite points become an ordinary far point.
      game.mouse_move(mx > -1e6f && mx < 1e6f ? int(mx) : 0, my > -1e6f && my < 1e6f ? int(my) : 0);
    }
    if (step % 23 == 0) game.button_down(game.mouse_x, game.mouse_y, 1);
    if (step % 23 == 1) game.button_up(game.mouse_x, game.mouse_y, 1);
    if (step % 97 == 5) game.button_down(game.mouse_x, game.mouse_y, -1);
    game.tick();
    check(game.state >= cStreamGame::k_travel && game.state <= cStreamGame::k_finished);
    check(game.completions <= 1);
    if (!playable) check(game.completions == 1);
  }
  return 0;
}
