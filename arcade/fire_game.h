// cFireGame: the catapult game. Each turn the camera pans to the launcher,
// which reloads; the player winds and throws a bag; the camera follows it; the
// fires it put out are counted and shown ("out/total"); after a hit the camera
// shows the rightmost fire still burning. When every fire is out the game
// completes. No time limit and no loss. World units, y down; 10 ms steps.
#pragma once

#include <cstdint>
#include <string>

#include "arcade/generic_game.h"

class cFireLauncher;

class cFireGame : public cGenericGame {
 public:
  static constexpr const char* k_map_path = "data\\arcade\\maps\\fire.map";
  // The camera's line while it pans and aims, world y.
  static constexpr float k_view_y = -200.0f;
  // Pans move 0.2 units per ms, at most 3 s; the launcher is seen from 200 right of it.
  static constexpr float k_pan_speed = 0.2f;
  static constexpr int k_pan_max_ms = 3000;
  static constexpr float k_launcher_view_dx = 200.0f;

  // [states]
  enum : int32_t {
    k_show_fire = 0,   // the camera shows a burning source after a hit
    k_to_launcher = 1, // the camera pans to the launcher
    k_aiming = 2,      // in play
    k_flying = 3,      // the bag flies
    k_missed = 4,
    k_after_hit = 5,
    k_all_out = 7,     // completes on this step
    k_finished = 8,
  };

  // 180 s of play time (never used to end the game); loads fire.map, which
  // resets the game, then the four sounds.
  cFireGame();
  // Loads another map (tests, tools); the sounds as above.
  explicit cFireGame(const char* map_path);

  // [virtual operations, in slot order]
  // Every fire lit again, counts and status, then the intro pan from the
  // rightmost fire to the launcher. A map without a launcher: a content error
  // and the completing state.
  void reset() override;
  void step() override;
  bool is_in_play() override { return state == k_aiming; }
  // "out/total" into the scene's count text, only while the scene that shows
  // it is this game's and has been built.
  virtual void show_status();
  // The scene fills it (its win).
  virtual void on_complete() {}

  // [world queries over the instances]
  cFireLauncher* find_launcher() const;
  void relight_sources();
  int count_burning() const;
  // The smallest and largest x of the burning sources, starting from
  // (width / 2, -(width / 2)) in integer halves.
  void burning_x_range(float& smallest, float& largest) const;
  // The status as shown: (total - remaining, total).
  std::wstring status_text() const;

  // [fields, in order after the base]
  cFireLauncher* launcher = nullptr;  // the world's
  int32_t remaining = 0;  // sources burning
  int32_t total = 0;      // sources at the last reset
  int32_t hits = 0;       // put out by the last shot

 private:
  void load_sounds();
  void pan_to_launcher();
  void pan_after_hit();
  void count_hits();
  void follow_shot();
};
