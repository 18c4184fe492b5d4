// cHookGame: the hook game. Each turn the hand's hook appears, the player
// spins and throws it; the camera follows it up. A hook caught above y -1800
// completes the game; a lost one starts the next turn. The play clock runs
// only while aiming; after 180 s of it the game completes too. No loss.
// World units, y down; 10 ms steps.
#pragma once

#include <cstdint>

#include "arcade/generic_game.h"

class cHookHand;

class cHookGame : public cGenericGame {
 public:
  static constexpr const char* k_map_path = "data\\arcade\\maps\\hook.map";
  static constexpr float k_pan_speed = 0.05f;  // world units per ms
  static constexpr int k_pan_max_ms = 3000;  // the catch stays in view for the first second
  static constexpr s_point_f k_aim_view{0.0f, 0.0f};  // the camera's target while the player aims

  // [states]
  enum : int32_t {
    k_intro_pan = 0,
    k_aiming = 1,     // in play: the clock runs
    k_flying = 2,
    k_lost = 3,
    k_time_up = 4,    // completes on this step
    k_caught = 5,     // completes on this step
    k_finished = 6,
  };

  // 180 s of aiming; loads hook.map, which resets the game.
  cHookGame();
  // Loads another map (tests, tools).
  explicit cHookGame(const char* map_path);

  // [virtual operations, in slot order]
  // The view's top edge on the world's top, the world's hand, then the
  // intro pan from there down to the view that aims (at most 3 s). A map
  // without a hand: a content error and the completing state.
  void reset() override;
  void step() override;
  bool is_in_play() override { return state == k_aiming; }
  // The scene fills it (its win).
  virtual void on_complete() {}

  // The first hand of the world; null when there is none.
  cHookHand* find_hand() const;

  // [fields, in order after the base]
  cHookHand* hand = nullptr;  // the world's

 private:
  // The hand takes the input, the camera goes back to (0, 0), a new turn.
  void give_control();
};
