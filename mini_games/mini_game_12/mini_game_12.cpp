// The wires game: its elements, the lamps over the columns, their charge from
// burning top tiles, the sparks where a tile burns, the new search after a
// burn, the win and the lamps' drawing. The board itself is the shared tile
// board's; this file changes only the lamp records and the game's emitters.
#include "mini_games/mini_game_12/mini_game_12.h"

#include <cstring>
#include <new>

#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "engine_library/render/texture.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "platform/log.h"

namespace mini_game_12 {

s_mini_game* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_rotate = "data\\sound\\rotate_wire.ogg";
constexpr const char* k_sound_connect = "data\\sound\\connect_energy.ogg";
constexpr const char* k_sound_charge = "data\\sound\\electric.ogg";

// The lamp's lowest bulb stands this far above the top row's upper edge.
constexpr float k_lamp_gap = 30.0f;

struct s_spark {
  const char* effect;
  bool disc;  // positions on a disc of radius 32 with velocities up to 1; else a still point
  int duration_ms;
  float rate;
  int life_ms;
  int life_spread_ms;
};
constexpr s_spark k_sparks[] = {
    {"sparks0", true, 300, 20.0f, 200, 200},
    {"sparks1", true, 300, 30.0f, 500, 500},
    {"sparks2", false, 0, 1.0f, 300, 0},
};

}  // namespace

s_ceil_type::s_ceil_type() : tile_board::s_tile_type(type_ceil) {}
s_lamp_type::s_lamp_type() : tile_board::s_element(type_lamp, game_event_item_3) {}

s_mini_game::s_mini_game() { load_effects({k_sound_rotate, k_sound_connect, k_sound_charge}); }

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
    if (auto* lamp = dynamic_cast<s_lamp_type*>(sender)) lamp_type = lamp;
  }
}

const char* s_mini_game::missing_element() const {
  if (const char* missing = tile_board::s_board::missing_element()) return missing;
  if (lamp_type == nullptr) return "the lamp";
  return nullptr;
}

void s_mini_game::deal_columns() {
  lamps.assign(static_cast<size_t>(cols), s_lamp{});
  const float height = lamp_type->texture != nullptr ? static_cast<float>(lamp_type->texture->height) : 0.0f;
  for (int i = 0; i < cols; ++i) {
    s_lamp& lamp = lamps[static_cast<size_t>(i)];
    lamp.sprite = lamp_type;
    lamp.x = x_off + h_g * static_cast<float>(i);
    lamp.y = y_off - (v_g / 2.0f + height / 2.0f) - k_lamp_gap;
  }
}

void s_mini_game::on_top_burn(int column) {
  if (column < 0 || column >= static_cast<int>(lamps.size())) return;
  s_lamp& lamp = lamps[static_cast<size_t>(column)];
  if (lamp.state != lamp_waiting) return;
  play_effect(k_sound_charge);
  ++lamp.charge;
  if (lamp.charge >= k_full_charge) lamp.state = lamp_lit;
}

void s_mini_game::start_sparks(float x, float y) {
  if (particles == nullptr) return;
  for (const s_spark& spark : k_sparks) {
    const s_particle_effect* effect = find_particle_effect(spark.effect);
    s_emitter_record* emitter = particles->get_free_emitter();
    if (effect == nullptr || emitter == nullptr) continue;
    s_particle_domain position;
    s_particle_domain velocity;
    if (spark.disc) {
      position.set_sphere(x, y, 0.0f, 32.0f, 1.0f, 1.0f);
      velocity.set_sphere(0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    } else {
      position.set_point(x, y);
      velocity.set_point(0.0f, 0.0f);
    }
    emitter->start(spark.duration_ms, spark.rate, effect, position, velocity, spark.life_ms, spark.life_spread_ms, 0);
  }
}

void s_mini_game::on_tile_burnt(const tile_board::s_cell& c) { start_sparks(c.x, c.y); }

void s_mini_game::after_burning(bool any) {
  // The tiles that fall into the gap may close a chain at once.
  if (any) on_child_event(game_event_item_2, this);
}

void s_mini_game::on_turn_started() { play_effect(k_sound_rotate); }

void s_mini_game::on_chain_found() { play_effect(k_sound_connect); }

void s_mini_game::step_columns() {
  if (lamps.empty() || won != 0) return;
  for (const s_lamp& lamp : lamps) {
    if (lamp.state == lamp_waiting) return;
  }
  set_won();
}

void s_mini_game::draw_columns() {
  for (const s_lamp& lamp : lamps) {
    s_lamp_type* sprite = lamp.sprite;
    if (sprite == nullptr) continue;
    // The bulbs stack upward one sheet cell apart; each is lit once charged that far.
    const float cell = sprite->cell_height();
    for (int bulb = 0; bulb < k_full_charge; ++bulb) {
      place_element(sprite, lamp.x, lamp.y, 0.0f);
      sprite->current_frame.row = lamp.charge >= bulb + 1 ? 2.0f : 1.0f;
      const float up[2] = {0.0f, -cell * static_cast<float>(bulb)};
      sprite->current_frame.quad.move_by(up);
      sprite->visible = 1;
      sprite->draw();
      sprite->visible = 0;
    }
  }
}

e_gui::t_s_obj* create_object(const char* tag) {
  if (tag == nullptr) return nullptr;
  if (std::strcmp(tag, "rock_elem_type_2") == 0) return new (std::nothrow) s_ceil_type();
  if (std::strcmp(tag, "rock_lamp") == 0) return new (std::nothrow) s_lamp_type();
  return nullptr;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  registered =
      register_game_tag("rocket_game_2", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game(); });
  register_game_factory(&create_object);
  if (!registered) platform::log_line("GAME", "the wires game's tag could not be registered");
}

}  // namespace mini_game_12
