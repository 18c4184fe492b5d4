// The rockets game: its elements, the rockets and fuses placed over and
// under the columns, the launch from a burning top tile, the flight, the
// explosion and the win, and their drawing. The board itself is the shared
// tile board's; this file changes only the rocket and fuse records.
#include "mini_games/mini_game_10/mini_game_10.h"

#include <cstring>
#include <new>

#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "platform/log.h"

namespace mini_game_10 {

s_mini_game* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_rotate = "data\\sound\\r_rotate.ogg";
constexpr const char* k_sound_launch = "data\\sound\\r_right.ogg";
constexpr const char* k_sound_explosion = "data\\sound\\r_explosion.ogg";

// A rocket explodes once its next move would take it to y <= -100 (above the screen).
constexpr float k_explode_y = -100.0f;
// Its speed grows upward by this much per 10 ms step.
constexpr float k_thrust = 0.1f;

float image_height(const e_gui::t_s_sprite* sprite) {
  return sprite != nullptr && sprite->texture != nullptr ? static_cast<float>(sprite->texture->height) : 0.0f;
}

}  // namespace

s_ceil_type::s_ceil_type() : tile_board::s_tile_type(type_ceil) {}
s_rocket_type::s_rocket_type() : tile_board::s_element(type_rocket, game_event_item_3) {}
s_fitil_type::s_fitil_type() : tile_board::s_element(type_fitil, game_event_item_5) {}

s_mini_game::s_mini_game() { load_effects({k_sound_rotate, k_sound_launch, k_sound_explosion}); }

s_mini_game::~s_mini_game() {
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game::on_built() {
  g_current_game = this;
  tile_board::s_board::on_built();
}

void s_mini_game::on_child_event(int code, e_gui::t_s_obj* sender) {
  tile_board::s_board::on_child_event(code, sender);
  if (code == game_event_item_3) {
    if (auto* rocket = dynamic_cast<s_rocket_type*>(sender)) rocket_types.push_back(rocket);
  } else if (code == game_event_item_5) {
    if (auto* fuse = dynamic_cast<s_fitil_type*>(sender)) fuse_type = fuse;
  }
}

const char* s_mini_game::missing_element() const {
  if (const char* missing = tile_board::s_board::missing_element()) return missing;
  if (rocket_types.empty()) return "a rocket image";
  if (fuse_type == nullptr) return "the fuse";
  return nullptr;
}

void s_mini_game::deal_columns() {
  rockets.assign(static_cast<size_t>(cols), s_rocket{});
  fuses.assign(static_cast<size_t>(cols), s_fuse{});
  for (int i = 0; i < cols; ++i) {
    s_rocket& rocket = rockets[static_cast<size_t>(i)];
    rocket.sprite = rocket_types[rand_below(static_cast<unsigned>(rocket_types.size()))];
    rocket.x = x_off + h_g * static_cast<float>(i);
    // Standing on the top row: its bottom half a row above the top row's centre.
    rocket.y = y_off - (v_g / 2.0f + image_height(rocket.sprite) / 2.0f);
    s_fuse& fuse = fuses[static_cast<size_t>(i)];
    fuse.sprite = fuse_type;
    fuse.x = rocket.x;
    // Hanging under the bottom row.
    fuse.y = y_off + v_g / 2.0f + image_height(fuse_type) / 2.0f + v_g * static_cast<float>(rows - 1);
  }
}

void s_mini_game::on_top_burn(int column) {
  if (column < 0 || column >= static_cast<int>(rockets.size())) return;
  s_rocket& rocket = rockets[static_cast<size_t>(column)];
  if (rocket.state != rocket_waiting) return;
  rocket.state = rocket_flying;
  play_effect(k_sound_launch);
}

void s_mini_game::on_turn_done() { play_effect(k_sound_rotate); }

void s_mini_game::step_columns() {
  bool all_exploded = true;
  for (s_rocket& rocket : rockets) {
    if (rocket.state == rocket_exploded) continue;
    if (rocket.state == rocket_flying) {
      if (rocket.y - rocket.speed > k_explode_y) {
        rocket.y += rocket.speed;
        rocket.speed -= k_thrust;
      } else {
        play_effect(k_sound_explosion);
        rocket.state = rocket_exploded;
        // A search: the board may have changed while the rocket flew.
        report_search(rocket.sprite);
        continue;
      }
    }
    all_exploded = false;
  }
  if (all_exploded && !rockets.empty() && won == 0) set_won();
}

void s_mini_game::draw_columns() {
  // Rockets, then fuses: each a run of one image for the renderer.
  for (const s_rocket& rocket : rockets) {
    if (rocket.state != rocket_exploded) draw_element(rocket.sprite, rocket.x, rocket.y, 0.0f, 255);
  }
  for (const s_fuse& fuse : fuses) draw_element(fuse.sprite, fuse.x, fuse.y, 0.0f, 255);
}

e_gui::t_s_obj* create_object(const char* tag) {
  if (tag == nullptr) return nullptr;
  if (std::strcmp(tag, "rock_elem_type") == 0) return new (std::nothrow) s_ceil_type();
  if (std::strcmp(tag, "rocket_type") == 0) return new (std::nothrow) s_rocket_type();
  if (std::strcmp(tag, "fitil_type") == 0) return new (std::nothrow) s_fitil_type();
  return nullptr;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  registered =
      register_game_tag("rocket_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game(); });
  register_game_factory(&create_object);
  if (!registered) platform::log_line("GAME", "the rockets game's tag could not be registered");
}

}  // namespace mini_game_10
