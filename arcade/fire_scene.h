// The scene that puts the catapult game into a level ("vodrin_fire_game"):
// a game scene and its cFireGame at once, with the status text "count" (and
// its plate "plashka") bound once built. Also the registration of the
// catapult's unit types and scene tag. Owns only what its bases own.
#pragma once

#include "arcade/arcade_scene.h"
#include "arcade/fire_game.h"

namespace e_gui {
class t_s_text;
}

namespace mini_game_fire_vodrin {

class s_mini_game_fire_vodrin : public t_arcade_scene<cFireGame> {
 public:
  s_mini_game_fire_vodrin();
  // Withdraws g_current_game only while it names this scene.
  ~s_mini_game_fire_vodrin() override;
  // Publishes the scene, then binds "count" and "plashka" and shows the status.
  void on_built() override;

  e_gui::t_s_text* count_text = nullptr;  // the direct child "count"; null until built
};

// The catapult scene built last; null when it has gone.
extern s_mini_game_fire_vodrin* g_current_game;

}  // namespace mini_game_fire_vodrin

namespace arcade {
// Unit types 1010-1012 and the tag "vodrin_fire_game"; idempotent.
void register_fire_game();
}  // namespace arcade
