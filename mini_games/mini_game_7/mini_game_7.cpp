// The card game: loading the board, the deal (faces two slots at a time, then
// a shuffle of faces over fixed places), the click that turns a card, the
// state table stepped every 10 ms, pairs settled, and the win when every card
// is gone. Changes only its own slots and its faces' frame and visibility.
#include "mini_games/mini_game_7/mini_game_7.h"

#include <algorithm>
#include <new>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/sound.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/board_sides.h"
#include "mini_games/mini_game_7/card_type.h"
#include "platform/log.h"

namespace mini_game_7 {

// Set by on_built and cleared only by the destructor of the game it names.
s_mini_game* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_change = "data\\sound\\k_change.ogg";
constexpr const char* k_sound_right = "data\\sound\\k_right.ogg";

// Turning runs at 0.1 per step (ten steps a half turn); a shown pair waits
// 0.01 per step (one second).
constexpr float k_turn_step = 0.1f;
constexpr float k_show_step = 0.01f;

}  // namespace

s_mini_game::s_mini_game() {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->load_sound(k_sound_change, 0);
    application->sound_mgr->load_sound(k_sound_right, 0);
  }
}

s_mini_game::~s_mini_game() {
  if (g_current_game == this) g_current_game = nullptr;
}

void s_mini_game::on_activated(int) {}

void s_mini_game::play_effect(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr) {
    application->sound_mgr->play_sound(sound_name, false);
  }
}

void s_mini_game::load(const s_xml_node& attributes) {
  s_game_basis::load(attributes);
  // The old back is released before the new one is loaded. An empty "img_sark" leaves no back, and
  // without the key the current back stays.
  if (attributes.has_attribute("img_sark") && application != nullptr && application->texture_cache != nullptr) {
    const std::string image(attributes.attribute("img_sark"));
    if (back != nullptr) application->texture_cache->release_texture(back->name.c_str());
    back = image.empty() ? nullptr : application->texture_cache->load_texture(image.c_str(), false);
  }
  // Any key that is missing leaves its spacing or offset field unchanged.
  attributes.attribute_float("v_g", &v_g);
  attributes.attribute_float("h_g", &h_g);
  read_board_sides(attributes, name, &col, &row);
  attributes.attribute_float("x_off", &x_off);
  attributes.attribute_float("y_off", &y_off);
}

void s_mini_game::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
  // Dealing after the base lets faces registered during it take part in the deal.
  deal();
}

void s_mini_game::deal() {
  // assign rebuilds the whole grid, so any earlier slot states and both picks are dropped.
  slots.assign(static_cast<size_t>(col) * static_cast<size_t>(row), s_card_slot{});
  first = nullptr;
  second = nullptr;
  if (face_count == 0) {
    // Faces are handed out by index: without one there is nothing to deal.
    platform::log_line("GAME", "%s.xml: cards_game has no card_type face: the board is not dealt", name.c_str());
    refused = true;
    slots.clear();
    return;
  }
  // a is the column and b the row. With col 3, slot 4 gets a=1 and b=1, so it sits at (x_off +
  // h_g, y_off + v_g).
  int a = 0;
  int b = 0;
  for (s_card_slot& slot : slots) {
    slot.x = x_off + h_g * static_cast<float>(a);
    slot.y = y_off + v_g * static_cast<float>(b);
    slot.state = card_down;
    slot.t = 1.0f;
    if (++a == col) {
      a = 0;
      ++b;
    }
  }
  // Two slots per face, in face order, starting over after the last face.
  for (size_t i = 0; i < slots.size(); ++i) {
    // With 3 faces and 8 slots the faces run 0,0,1,1,2,2,0,0. A face repeats when the slots
    // outnumber two per face, and an odd slot count leaves the last face single.
    slots[i].face = faces[(i / 2) % static_cast<size_t>(face_count)];
  }
  // Only faces move; a slot may swap with itself.
  const unsigned count = static_cast<unsigned>(slots.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    // Each slot in turn swaps faces with the slot at index rand_below(count). Positions stay
    // fixed.
    std::swap(slots[i].face, slots[rand_below(count)].face);
  }
}

void s_mini_game::advance_slot(s_card_slot& slot) {
  // While a card narrows, t runs from 1 to 0, and while it widens again, from 0 to 1.
  // draw_after_children switches the texture between the two halves.
  switch (slot.state) {
    case card_turning_up_1:
    case card_turning_down_1:
    case card_matched:
      // This half ends when the next step would reach 0. t is then pinned to 0, and the second
      // half follows, or card_gone for a matched card.
      if (slot.t - k_turn_step <= 0.0f) {
        slot.state = slot.state == card_turning_up_1 ? card_turning_up_2
                     : slot.state == card_turning_down_1 ? card_turning_down_2
                                                          : card_gone;
        slot.t = 0.0f;
      } else {
        slot.t -= k_turn_step;
      }
      break;
    case card_turning_up_2:
    case card_turning_down_2:
      if (slot.t + k_turn_step >= 1.0f) {
        slot.state = slot.state == card_turning_up_2 ? card_shown : card_down;
        slot.t = 1.0f;
      } else {
        slot.t += k_turn_step;
      }
      break;
    case card_shown:
      // card_shown reuses t as its timer, counting down from 1 by 0.01 per step before the card
      // turns down.
      if (slot.t - k_show_step <= 0.0f) {
        slot.state = card_turning_down_1;
        slot.t = 1.0f;
      } else {
        slot.t -= k_show_step;
      }
      break;
    default:  // face down, waiting and gone do not change by themselves
      break;
  }
}

void s_mini_game::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  if (refused) return;
  // In the step where second becomes shown, the waiting first card (t still 1) is shown again, so
  // both count down together.
  if (second != nullptr && second->state == card_shown) {
    first->state = card_shown;
    // pair_id is unique per face, so equal ids mean both slots were dealt the same face.
    if (first->face->pair_id == second->face->pair_id) {
      play_effect(k_sound_right);
      first->state = card_matched;
      second->state = card_matched;
      first = nullptr;
      second = nullptr;
    }
  } else if (first != nullptr && first->state == card_shown) {
    // A lone first card parks in card_waiting, which advance_slot leaves alone, so it stays up
    // until a second card is shown.
    first->state = card_waiting;
  }
  // A mismatched pair is dropped only once both cards are face down again, and this reopens
  // clicking.
  if (first != nullptr && second != nullptr && first->state == card_down && second->state == card_down) {
    first = nullptr;
    second = nullptr;
  }
  bool all_gone = true;
  for (s_card_slot& slot : slots) {
    if (slot.state == card_gone) continue;
    advance_slot(slot);
    // Gone slots are skipped, so all_gone stays true only when every slot is gone after this step.
    all_gone = all_gone && slot.state == card_gone;
  }
  // Checking won == 0 keeps set_won to a single call.
  if (all_gone && won == 0) set_won();
}

void s_mini_game::place(const s_card_slot& slot, float sx, float sy) {
  s_card_type* face = slot.face;
  face->current_frame.scale.x = sx;
  face->current_frame.scale.y = sy;
  face->current_frame.translation.x = slot.x;
  face->current_frame.translation.y = slot.y;
  // One sprite serves every slot holding that face, so its frame is set for each slot before each
  // draw or hit test.
  face->update(0);
  face->update_render_state();
}

void s_mini_game::draw_after_children() {
  for (const s_card_slot& slot : slots) {
    if (slot.state == card_gone || slot.face == nullptr) continue;
    s_card_type* face = slot.face;
    const bool shows_back = slot.state == card_down || slot.state == card_turning_up_1 ||
                            slot.state == card_turning_down_2;
    face->texture = shows_back ? back : face->face_texture;
    // Shown cards keep full width because t is their timer. Matched cards shrink on both axes,
    // since sx is t for them too.
    const float sx = slot.state == card_shown ? 1.0f : slot.t;
    const float sy = slot.state == card_matched ? slot.t : 1.0f;
    place(slot, sx, sy);
    // Faces are hidden nodes and are made visible only for this draw.
    face->visible = 1;
    face->draw();
    face->visible = 0;
    // The sprite keeps its own face between draws: release and hit tests read it.
    face->texture = face->face_texture;
  }
  s_game_basis::draw_after_children();
}

int s_mini_game::on_mouse_down(float point[2], int button) {
  if (button != e_gui::mouse_left) return 1;
  // While a second card is picked, clicks are consumed without effect.
  if (refused || second != nullptr) return 1;
  s_card_slot* hit = nullptr;
  for (s_card_slot& slot : slots) {
    if (slot.state != card_down || slot.face == nullptr) continue;
    // Only face-down cards are tested, each at its slot's place with its unscaled quad.
    place(slot, 1.0f, 1.0f);
    if (slot.face->current_frame.quad.contains(point[0], point[1])) {
      hit = &slot;
      break;
    }
  }
  if (hit == nullptr) return 0;
  if (first != nullptr) {
    if (hit == first) return 0;
    second = hit;
  } else {
    first = hit;
  }
  hit->state = card_turning_up_1;
  play_effect(k_sound_change);
  return 1;
}

void s_mini_game::on_child_event(int code, e_gui::t_s_obj* sender) {
  s_game_basis::on_child_event(code, sender);
  if (code != game_event_item_1) return;
  s_card_type* face = as_card_face(sender);
  // Only direct children register. pair_id is the number of faces registered before this one, so
  // the first face gets 0.
  if (face == nullptr || face->parent != this) return;
  face->pair_id = face_count;
  faces.push_back(face);
  ++face_count;
}

void s_mini_game::release() {
  s_game_basis::release();
  if (back != nullptr && application != nullptr && application->texture_cache != nullptr) {
    // The name is copied first, so the argument does not point into the texture being released.
    const std::string image = back->name;
    application->texture_cache->release_texture(image.c_str());
  }
  back = nullptr;
}

e_gui::t_s_obj* create_object(const char* tag) {
  if (tag == nullptr) return nullptr;
  const std::string_view t(tag);
  if (t == "cards_game") return new (std::nothrow) s_mini_game();
  if (t == "card_type") return new (std::nothrow) s_card_type();
  return nullptr;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  const bool game =
      register_game_tag("cards_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game(); });
  const bool face =
      register_game_tag("card_type", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_card_type(); });
  register_game_factory(&create_object);
  // The flag is set only when both tags register. Otherwise a later call runs all three
  // registrations again.
  registered = game && face;
  if (!registered) platform::log_line("GAME", "the card game's tags could not be registered");
}

}  // namespace mini_game_7
