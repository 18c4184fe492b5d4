// The catapult scene: its status text and the program-wide pointer to the
// catapult scene built last; and the catapult's registrations.
#include "arcade/fire_scene.h"

#include "arcade/fire_bullet.h"
#include "arcade/fire_launcher.h"
#include "arcade/fire_source.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"

namespace mini_game_fire_vodrin {

s_mini_game_fire_vodrin* g_current_game = nullptr;

s_mini_game_fire_vodrin::s_mini_game_fire_vodrin() { count_text = nullptr; }

s_mini_game_fire_vodrin::~s_mini_game_fire_vodrin() {
  // A replayed level builds its new scene before the old one dies: the old
  // one must not clear the pointer to the new.
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game_fire_vodrin::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  count_text = bind_status_text(this);
  show_status();
}

}  // namespace mini_game_fire_vodrin

namespace arcade {

void register_fire_game() {
  register_unit_type(type_id::k_fire_launcher, make_unit<cFireLauncher>);
  register_unit_type(type_id::k_fire_bullet, make_unit<cFireBullet>);
  register_unit_type(type_id::k_fire_source, make_unit<cFireSource>);
  register_arcade_scene<mini_game_fire_vodrin::s_mini_game_fire_vodrin>("vodrin_fire_game");
}

}  // namespace arcade
