// The hook game's state machine: intro pan, aiming with the play clock,
// the flight followed by the camera, the lost and caught turns and the
// time-out. States and their order are in hook_game.h.
#include "arcade/hook_game.h"

#include "arcade/hook_hand.h"
#include "arcade/hook_one.h"
#include "arcade/property_ids.h"
#include "arcade/world.h"

cHookGame::cHookGame() : cHookGame(k_map_path) {}

cHookGame::cHookGame(const char* map_path) : cGenericGame(k_default_seconds) { load_map(map_path); }

cHookHand* cHookGame::find_hand() const {
  for (cInstance* instance : world->instances) {
    if (instance != nullptr && instance->type() == type_id::k_hook_hand) {
      if (auto* found = dynamic_cast<cHookHand*>(instance)) return found;
    }
  }
  return nullptr;
}

void cHookGame::reset() {
  cGenericGame::reset();
  // The view's top edge on the world's top edge.
  const s_point_f top{0.0f, world->screen_h * 0.5f - static_cast<float>(world->height) * 0.5f};
  camera.init(this, top, 1.0f);
  hand = find_hand();
  if (hand == nullptr) {
    // Nothing to throw with: the game would wait for ever. It completes on
    // its first step (a completion here would reach no scene).
    log_missing_unit("hand (type 1021)");
    state = k_time_up;
    return;
  }
  state = k_intro_pan;
  // The intro opens on the catch at the shaft's top and slides down the
  // shaft to the view that aims (the one give_control sets), so the player
  // has seen the goal before the first throw.
  start_pan(k_aim_view, k_pan_speed, k_pan_max_ms);
}

void cHookGame::give_control() {
  controlled_unit = hand;
  camera.target_x = k_aim_view.x;
  camera.target_y = k_aim_view.y;
  state = k_aiming;
  send_pointer(-1);
  if (hand != nullptr) hand->arm();
}

void cHookGame::step() {
  switch (state) {
    case k_intro_pan:
      if (step_pan()) give_control();
      break;
    case k_aiming:
      elapsed_ms += 10;
      if (hand != nullptr && hand->hook != nullptr) {
        controlled_unit = nullptr;
        camera.direct = false;
        state = k_flying;
      } else if (elapsed_ms >= duration_ms) {
        elapsed_ms = duration_ms;
        controlled_unit = nullptr;
        state = k_time_up;
      }
      break;
    case k_flying:
      if (hand == nullptr) break;
      // A hook that never comes down or up (no gravity, or at rest on a pad
      // or a passing ledge) would hold the turn for ever: after 30 s it is
      // lost. Checked here too, since a hook out of view sleeps.
      if (hand->hook != nullptr && hand->hook->flight_expired()) hand->hook->lose();
      if (hand->hook != nullptr) {
        camera.target_y = hand->hook->y;
        camera.target_x = 0.0f;
        if (hand->hook->caught != 0) {
          state = k_caught;
          break;
        }
      }
      if (hand->hook == nullptr) state = k_lost;
      break;
    case k_lost:
      give_control();
      break;
    case k_time_up:
    case k_caught:
      on_complete();
      state = k_finished;
      break;
    default:
      break;
  }
}
