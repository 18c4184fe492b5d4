// The hidden-object game: its life, the cursor choice on mouse move, what a
// click does (simple objects, clickable objects, the panel, taking, using and
// dropping a part), the step, the hint and its particle effects. Changes only
// its own objects, lists and the nodes the script gave it.
//
// Every callback may change the click lists (game_1.add_oc, remove_oc, ...):
// no reference into a list is held across a callback or an activate (which
// sends events to the script), and entries leave the lists by identity.
//
// Index: [SECTION] life, [SECTION] hit tests and lookups, [SECTION] mouse move,
// [SECTION] mouse down, [SECTION] using and dropping a part, [SECTION] step
// and hint, [SECTION] effects, [SECTION] lists, [SECTION] sounds and cursors.
#include "mini_games/mini_game_1/mini_game_1.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string_view>

#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "engine_library/app.h"
#include "engine_library/cursor.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/help_particles.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/screens/level_screen.h"
#include "mini_games/mini_game_1/game_1.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "platform/log.h"

namespace mini_game_1 {

s_mini_game_1* g_current_game = nullptr;

namespace {

constexpr const char* k_sound_click_object = "data\\sound\\q_click_object.ogg";
constexpr const char* k_sound_open_menu = "data\\sound\\q_open_menu.ogg";
constexpr const char* k_sound_find_main = "data\\sound\\q_find_main_object.ogg";
constexpr const char* k_sound_right_object = "data\\sound\\q_right_object.ogg";
constexpr const char* k_sound_miss = "data\\sound\\miss_one.ogg";

constexpr const char* k_sounds[] = {
    k_sound_click_object, k_sound_open_menu, k_sound_find_main,
    k_sound_right_object, k_sound_miss,      k_default_collect_sound,
};

constexpr const char* k_quest_anim = "quest_anim";
constexpr float k_quest_anim_s = 0.2f;
// Seconds the goals balloon waits after an object is complete, in ms.
constexpr int k_goals_again_ms = 1500;
constexpr float k_hover_glint_s = 0.2f;
constexpr float k_hint_glint_s = 1.0f;

using e_gui::t_s_obj;
using e_gui::t_s_sprite;

// Shows a hover icon or highlight: visible, track 0, "quest_anim" once.
void show_marker(t_s_obj* node) {
  node->visible = 1;
  node->current_track = 0;
  play_node_anim(node, k_quest_anim, k_quest_anim_s, e_engine::anim_mode_once);
}

// Hides one: track 1 and "quest_anim" once; the animation's last frame hides
// it, so the visible flag stays as it is.
void hide_marker(t_s_obj* node) {
  node->current_track = 1;
  play_node_anim(node, k_quest_anim, k_quest_anim_s, e_engine::anim_mode_once);
}

// The node has a direct child of that name.
bool has_child_named(t_s_obj* parent, const std::string& name) {
  return parent != nullptr && t_s_obj::find_child(parent, name.c_str()) != nullptr;
}

// A held sprite follows the point: moved by (point - pivot), pivot at the
// centre of its quad, the quad copied to its frame (logical pixels).
void move_sprite_to(t_s_sprite* sprite, const float point[2]) {
  sprite->local_quad.move_by_difference(point, sprite->pivot);
  sprite->local_quad.centre(sprite->pivot);
  sprite->current_frame.quad = sprite->local_quad;
}

s_obj_main_find* owner_of(const t_s_sprite* held) {
  return held != nullptr ? dynamic_cast<s_obj_main_find*>(held->parent) : nullptr;
}

}  // namespace

// [SECTION] life

s_mini_game_1::s_mini_game_1() {
  register_game_1_module();
  if (application != nullptr && application->sound_mgr != nullptr) {
    for (const char* sound : k_sounds) application->sound_mgr->load_sound(sound, 0);
  }
}

s_mini_game_1::~s_mini_game_1() {
  if (g_current_game == this) g_current_game = nullptr;
  if (application != nullptr && application->sound_mgr != nullptr) application->sound_mgr->stop_effects();
  log_script_error("q_game");
  release_callbacks();
}

void s_mini_game_1::on_built() {
  g_current_game = this;
  s_game_basis::on_built();
}

void s_mini_game_1::draw_after_children() { s_game_basis::draw_after_children(); }

void s_mini_game_1::on_child_event(int code, e_gui::t_s_obj* sender) { s_game_basis::on_child_event(code, sender); }

void s_mini_game_1::on_activated(int) {}

void s_mini_game_1::on_child_won(s_game_basis*) {}

bool s_mini_game_1::has_state_block() const { return true; }

// [SECTION] hit tests and lookups

namespace {

// The list test: an opaque texel of the sprite's image, or (image or not) a
// point inside its frame quad. The rectangle alone decides in practice; the
// pixel test is kept first as the game has always asked it.
bool list_hit(t_s_sprite* sprite, float point[2]) {
  if (sprite == nullptr) return false;
  if (sprite->texture != nullptr && sprite->is_opaque_at(point[0], point[1])) return true;
  return sprite->hit_test_xy(point[0], point[1]);
}

bool pixel_hit(t_s_obj* node, const float point[2]) {
  auto* sprite = dynamic_cast<t_s_sprite*>(node);
  return sprite != nullptr && sprite->is_opaque_at(point[0], point[1]);
}

// Visible, under a parent that is visible in the tree (or none), alpha not 0.
bool is_eligible(const t_s_sprite* sprite) {
  if (sprite == nullptr || sprite->visible == 0) return false;
  if (sprite->parent != nullptr && !t_s_obj::is_visible_in_tree(sprite->parent)) return false;
  return sprite->colour[3] != 0;
}

bool in_play(const s_obj_main_find* object) {
  return object != nullptr && (object->state == of_to_find || object->state == of_found);
}

bool is_placed(const s_obj_main_find* object, int k) {
  return object->menu != nullptr && k >= 0 && k < k_max_parts && object->menu->placed[k] != 0;
}

}  // namespace

bool s_mini_game_1::holds_something_to_find(s_game_basis* game) const {
  if (game == nullptr) return false;
  for (const s_obj_main_find* object : slots) {
    if (object == nullptr || object->state != of_found) continue;
    const int count = static_cast<int>(std::min<uint32_t>(object->part_count, k_max_parts));
    for (int j = 0; j < count; ++j) {
      const t_s_obj* part = object->parts[j];
      if (part != nullptr && !is_placed(object, j) && has_child_named(game, part->name)) return true;
    }
  }
  for (const s_object_check& check : check_objects) {
    if (check.object != nullptr && has_child_named(game, check.object->name)) return true;
  }
  return false;
}

bool s_mini_game_1::holds_simple_object(s_game_basis* game) const {
  // Shown and not see-through; the game itself may be closed (hidden) now.
  for (const s_object_check& check : check_objects) {
    const t_s_sprite* sprite = check.object;
    if (sprite == nullptr || sprite->visible == 0 || sprite->colour[3] == 0) continue;
    if (has_child_named(game, sprite->name)) return true;
  }
  return false;
}

void s_mini_game_1::close_game_holding(const std::string& child_name) {
  for (const s_object_down& entry : click_objects) {
    s_game_basis* game = entry.linked_game;
    if (game == nullptr || game->activated == 0 || !has_child_named(game, child_name)) continue;
    game->activate(0);
    return;
  }
}

// [SECTION] mouse move

void s_mini_game_1::on_mouse_move(float point[2]) {
  // 1. The panel, from the last slot down.
  hover_target = nullptr;
  bool slot_hit = false;
  for (int i = k_slot_count - 1; i >= 0; --i) {
    s_obj_main_find* object = slots[i];
    if (!in_play(object) || !object->hit(point, held_item)) continue;
    if (cursor_is("arrow")) set_cursor("hand");
    hover_target = object->main_object;
    slot_hit = true;
    break;
  }
  // 2. Puzzle targets, only with empty hands.
  bool puzzle_hit = false;
  if (held_item == nullptr) {
    for (t_s_sprite* target : puzzle_targets) {
      if (target == nullptr || !target->hit_test_xy(point[0], point[1])) continue;
      set_cursor("puzzle");
      puzzle_hit = true;
      break;
    }
  }
  // 3.
  if (!puzzle_hit && !slot_hit) set_cursor("arrow");
  // 4. A held part follows the pointer and nothing else reacts.
  if (held_item != nullptr) {
    move_sprite_to(held_item, point);
    return;
  }
  // 5. Simple objects. Every eligible one that misses puts the arrow back,
  // also over a panel object: the game has always done so. Not over a puzzle
  // target: the props that open the level's games would never show their
  // cursor while a creature sits elsewhere in the scene. Entries are read by
  // index and copied: the hover animations send events that reach the script,
  // which may change the lists.
  for (size_t i = 0; i < check_objects.size(); ++i) {
    const s_object_check check = check_objects[i];
    if (!is_eligible(check.object)) continue;
    if (list_hit(check.object, point)) {
      if (!cursor_is("hand")) set_cursor("hand");
      if (check.highlight != nullptr && check.highlight_shown == 0) {
        check_objects[i].highlight_shown = 1;
        show_marker(check.highlight);
      }
      return;
    }
    if (!puzzle_hit && !cursor_is("arrow")) set_cursor("arrow");
    if (check.highlight != nullptr && check.highlight_shown != 0) {
      check_objects[i].highlight_shown = 0;
      hide_marker(check.highlight);
    }
  }
  // 6. Clickable objects whose linked game still holds something to find.
  for (size_t i = 0; i < click_objects.size(); ++i) {
    const s_object_down entry = click_objects[i];
    if (!holds_something_to_find(entry.linked_game)) continue;
    if (list_hit(entry.object, point)) {
      if (entry.icon == nullptr) return;
      if (cursor_is("arrow")) set_cursor("eye");
      if (entry.icon_shown == 0) {
        click_objects[i].icon_shown = 1;
        show_marker(entry.icon);
      }
      return;
    }
    if (cursor_is("eye")) set_cursor("arrow");
    if (entry.icon != nullptr && entry.icon_shown != 0) {
      click_objects[i].icon_shown = 0;
      hide_marker(entry.icon);
    }
  }
}

// [SECTION] mouse down

int s_mini_game_1::on_mouse_down(float point[2], int button) {
  // 1. The right button only puts back what is held.
  if (button == e_gui::mouse_right) {
    drop_held_object();
    return 1;
  }
  if (held_item == nullptr) {
    // 2. Simple objects.
    for (const s_object_check& check : check_objects) {
      if (!is_eligible(check.object) || !list_hit(check.object, point)) continue;
      t_s_sprite* clicked = check.object;
      const std::string name = clicked->name;
      close_game_holding(name);
      call_script(cb_simple, name, clicked);
      // By identity: the closing and the callback may have changed the list.
      // The highlight goes with its object: nothing hides it once the entry
      // is gone, and the saved game would bring it back lit.
      auto it = std::find_if(check_objects.begin(), check_objects.end(),
                             [clicked](const s_object_check& entry) { return entry.object == clicked; });
      if (it != check_objects.end()) {
        if (t_s_sprite* highlight = it->highlight) highlight->visible = 0;
        check_objects.erase(it);
      }
      return 1;
    }
    // 3. Clickable objects.
    for (const s_object_down& entry : click_objects) {
      if (!list_hit(entry.object, point)) continue;
      t_s_sprite* object = entry.object;
      s_game_basis* game = entry.linked_game;
      const std::string name = object->name;
      if (holds_something_to_find(game)) game->activate(game->activated != 0 ? 0 : 1);
      call_script(cb_oc, name, object);
      return 1;
    }
  }
  // 4. The panel, from the last slot down.
  for (int i = k_slot_count - 1; i >= 0; --i) {
    s_obj_main_find* object = slots[i];
    if (!in_play(object)) continue;
    const bool hit = object->hit(point, held_item);
    if (hit && held_item != nullptr) {
      if (held_item->parent != object) continue;
      use_held_part(object);
      report_object_click(object);
      return 1;
    }
    if (hit) {
      s_menu_object* menu = object->menu;
      if (menu != nullptr && menu->open_flag != menu_closed_flag) {
        menu->close();
        menu->open_flag = menu_closed_flag;
        play_sound(k_sound_open_menu);
        return 1;
      }
      if (object->state == of_to_find) {
        object->state = of_found;
        object->show_icon(object->tex_normal);
        on_child_event(game_event_object_found, object);
        play_sound(k_sound_find_main);
      }
      if (menu != nullptr) {
        menu->visible = 1;
        menu->updating = 1;
        menu->open();
        menu->open_flag = menu_opened_by_click;
        play_sound(k_sound_open_menu);
      }
      report_object_click(object);
      return 1;
    }
    if (object->state == of_found && held_item == nullptr && take_part_at(object, point)) return 1;
  }
  // 5. A miss: the cross (not after the win), the held part goes back.
  if (won == 0) start_wrong_cross(point);
  drop_held_object();
  play_sound(k_sound_miss);
  return 1;
}

bool s_mini_game_1::take_part_at(s_obj_main_find* object, const float point[2]) {
  const int count = static_cast<int>(std::min<uint32_t>(object->part_count, k_max_parts));
  for (int j = count - 1; j >= 0; --j) {
    t_s_obj* part = object->parts[j];
    if (part == nullptr || !t_s_obj::is_visible_in_tree(part) || part->find_flag != 1 || is_placed(object, j)) continue;
    if (!pixel_hit(part, point)) continue;
    t_s_sprite* carried = object->take_part(j);
    if (carried == nullptr) continue;
    held_item = carried;
    move_sprite_to(carried, point);
    play_sound(k_sound_click_object);
    const std::string name = part->name;
    close_game_holding(name);
    carried->name = name;
    call_script(cb_take, name);
    return true;
  }
  return false;
}

void s_mini_game_1::report_object_click(s_obj_main_find* object) {
  const std::string name = object->main_object != nullptr ? object->main_object->name : std::string();
  call_script(cb_of, name, object, object->state);
}

// [SECTION] using and dropping a part

void s_mini_game_1::use_held_part(s_obj_main_find* object) {
  s_menu_object* menu = object->menu;
  // a. A closed menu opens as after a click; one opened for the held part closes.
  if (menu != nullptr) {
    if (menu->open_flag == menu_closed_flag) {
      menu->visible = 1;
      menu->updating = 1;
      menu->open();
      menu->open_flag = menu_opened_by_click;
      play_sound(k_sound_open_menu);
    } else if (menu->open_flag == menu_opened_while_held) {
      menu->close();
      menu->open_flag = menu_closed_flag;
      play_sound(k_sound_open_menu);
    }
  }
  // b, c, d.
  start_item_take(object->pivot);
  object->place_part();
  const bool complete = object->all_parts_placed();
  if (!complete) play_sound(k_sound_right_object);
  // e. The first linked game left with nothing to find is unlinked: no part
  // still to find among its children, and no simple object still to click.
  for (auto it = click_objects.begin(); it != click_objects.end(); ++it) {
    s_game_basis* game = it->linked_game;
    if (game == nullptr) continue;
    bool part_left = holds_simple_object(game);
    for (int c = 0; c < game->child_count && !part_left; ++c) {
      part_left = game->children[static_cast<size_t>(c)]->find_flag == 1;
    }
    if (part_left) continue;
    // Out of the list before the icon's animation can reach the script.
    const s_object_down gone = *it;
    click_objects.erase(it);
    if (gone.icon != nullptr && gone.icon_shown != 0) hide_marker(gone.icon);
    break;
  }
  // f. Cleared before the call: nothing is held while the script runs.
  const std::string name = held_item != nullptr ? held_item->name : std::string();
  held_item = nullptr;
  call_script(cb_use, name);
  // g.
  if (!complete) return;
  start_item_complete(object->pivot);
  object->set_state(of_complete);
  play_sound(object->collect_sound.c_str());
  ask_goals_again();
}

void s_mini_game_1::ask_goals_again() {
  s_menu_game_interface* screen = g_level_screen;
  if (screen == nullptr || screen->goal_text.empty()) return;
  bool all_complete = true;
  for (const s_obj_main_find* object : slots) {
    if (object != nullptr && object->state != of_complete) all_complete = false;
  }
  if (!all_complete) screen->goals_delay_ms = k_goals_again_ms;
}

void s_mini_game_1::drop_held_object() {
  if (held_item == nullptr) return;
  if (s_obj_main_find* object = owner_of(held_item)) {
    s_menu_object* menu = object->menu;
    if (menu != nullptr && menu->open_flag == menu_opened_while_held) {
      menu->close();
      menu->open_flag = menu_closed_flag;
      play_sound(k_sound_open_menu);
    }
    object->return_part();
  }
  const std::string name = held_item->name;
  held_item = nullptr;
  call_script(cb_drop, name);
}

// [SECTION] step and hint

void s_mini_game_1::step(int dt_ms) {
  s_game_basis::step(dt_ms);
  // The second glint sparkles on the hovered panel object while no child
  // game covers the level.
  s_menu_game_interface* screen = g_level_screen;
  if (hover_target != nullptr && screen != nullptr && screen->level_scene == this && screen->active_scene == this) {
    if (s_help_particles* glint = help_glints[1]) {
      if (glint->parent != nullptr) t_s_obj::bring_to_front(glint);
      glint->start(hover_target, k_hover_glint_s);
    }
  }
  // A held part's menu opens by itself (open_flag 2: it closes again when
  // the part is used or goes back).
  if (s_obj_main_find* object = owner_of(held_item)) {
    s_menu_object* menu = object->menu;
    if (menu != nullptr && menu->open_flag == menu_closed_flag) {
      menu->visible = 1;
      menu->updating = 1;
      menu->open();
      menu->open_flag = menu_opened_while_held;
      play_sound(k_sound_open_menu);
    }
  }
}

e_gui::t_s_obj* s_mini_game_1::hint_target() const {
  // 1. A found object's missing parts, last slot and last part first.
  for (int i = k_slot_count - 1; i >= 0; --i) {
    const s_obj_main_find* object = slots[i];
    if (object == nullptr || object->state != of_found || object->part_count == 0) continue;
    const bool holding_own_part = held_item != nullptr && held_item->parent == object;
    const int count = static_cast<int>(std::min<uint32_t>(object->part_count, k_max_parts));
    for (int j = count - 1; j >= 0; --j) {
      // With one of its parts in hand the object itself is the hint (the
      // held part's own index falls through to the scene part, as it always has).
      if (holding_own_part && j != object->taken_index) return object->main_object;
      if (is_placed(object, j)) continue;
      t_s_obj* part = object->parts[j];
      if (part == nullptr) continue;
      if (part->parent == this) return part;
      for (const s_object_down& entry : click_objects) {
        if (entry.linked_game != nullptr && entry.linked_game == part->parent) return entry.object;
      }
    }
  }
  // 2. An object still to find.
  for (int i = k_slot_count - 1; i >= 0; --i) {
    const s_obj_main_find* object = slots[i];
    if (object != nullptr && object->state == of_to_find && object->main_object != nullptr) return object->main_object;
  }
  // 3.
  if (!click_objects.empty()) return click_objects.front().object;
  return nullptr;
}

int s_mini_game_1::show_hint() {
  s_help_particles* glint = help_glints[0];
  if (glint != nullptr) glint->reset();
  t_s_obj* target = hint_target();
  if (target == nullptr) return 0;
  if (glint != nullptr) {
    if (glint->parent != nullptr) t_s_obj::bring_to_front(glint);
    glint->start(target, k_hint_glint_s);
  }
  start_help_part(target);
  return 1;
}

// [SECTION] effects

namespace {

s_particle_domain point_domain(float x, float y) {
  s_particle_domain domain;
  domain.set_point(x, y);
  return domain;
}

s_particle_domain disc_domain(float x, float y, float radius_a, float radius_b) {
  s_particle_domain domain;
  domain.set_sphere(x, y, radius_a, radius_b, 1.0f, 1.0f);
  return domain;
}

constexpr float k_full_turn = 6.2831855f;
constexpr float k_half_turn = 3.1415927f;
constexpr float k_sparkle_tint_spread = -0.7f;

}  // namespace

s_emitter_record* s_mini_game_1::start_effect(const char* effect_name, int duration_ms, float rate,
                                              const s_particle_domain& position, const s_particle_domain& velocity,
                                              int life_ms, int life_spread_ms, int delay_ms) {
  if (particles == nullptr) return nullptr;
  // An emitter must never run without a template: an effect that start-up did
  // not add shows nothing.
  const s_particle_effect* effect = find_particle_effect(effect_name);
  if (effect == nullptr) return nullptr;
  s_emitter_record* emitter = particles->get_free_emitter();
  if (emitter == nullptr) return nullptr;
  emitter->start(duration_ms, rate, effect, position, velocity, life_ms, life_spread_ms, delay_ms);
  return emitter;
}

void s_mini_game_1::start_wrong_cross(const float point[2]) {
  s_emitter_record* emitter =
      start_effect("wrong_cross", 0, 1.0f, point_domain(point[0], point[1]), point_domain(0.0f, 0.0f), 200, 0, 0);
  if (emitter == nullptr) return;
  // The cross stands upright.
  emitter->rotation_min = 0.0f;
  emitter->rotation_range = 0.0f;
}

void s_mini_game_1::start_help_part(const e_gui::t_s_obj* target) {
  // Centre and half diagonal from the top-left and bottom-right corners of
  // the target's local quad (logical pixels).
  const s_corner_quad& q = target->local_quad;
  const float cx = (q.x1 + q.x2) * 0.5f;
  const float cy = (q.y1 + q.y2) * 0.5f;
  const float r = std::hypot(q.x2 - q.x1, q.y2 - q.y1) * 0.5f;
  // Stars gather from a ring around the target: wide for small targets,
  // inside the outline for large ones.
  float inner = r;
  float outer = 3.0f * r;
  float speed_a = -2.0f;
  float speed_b = -0.1f;
  if (r >= 200.0f) {
    inner = 0.5f * r;
    outer = r;
    speed_a = -3.0f;
    speed_b = -0.2f;
  } else if (r >= 70.0f) {
    outer = 1.5f * r;
  }
  s_particle_domain ring;
  ring.set_sector(cx, cy, inner, outer, speed_a, speed_b, 0.0f, 6.28f);
  start_effect("help_part0", 300, 500.0f, ring, point_domain(0.0f, 0.0f), 700, 700, 0);
}

void s_mini_game_1::start_item_take(const float pivot_point[2]) {
  s_particle_domain ring;
  ring.set_sector(pivot_point[0], pivot_point[1], 0.0f, 32.0f, -1.0f, -0.5f, 0.0f, 6.28f);
  start_effect("item_take0", 100, 50.0f, ring, point_domain(0.0f, 0.0f), 700, 700, 0);
}

void s_mini_game_1::start_item_complete(const float pivot_point[2]) {
  const float x = pivot_point[0];
  const float y = pivot_point[1];
  // Each channel's factor is drawn from 1 - 0.7 .. 1: sparkles of mixed tints.
  auto tint = [](s_emitter_record* emitter) {
    for (float& spread : emitter->colour_spread) spread = k_sparkle_tint_spread;
  };
  if (s_emitter_record* e =
          start_effect("item_complete0", 500, 10.0f, point_domain(x, y), point_domain(0.0f, 0.0f), 1000, 500, 0)) {
    e->rotation_min = 0.0f;
    e->rotation_range = k_half_turn;
    tint(e);
  }
  if (s_emitter_record* e = start_effect("item_complete1", 500, 20.0f, disc_domain(x, y, 16.0f, 32.0f),
                                         disc_domain(0.0f, 0.0f, 0.5f, 1.0f), 500, 0, 0)) {
    e->rotation_min = 0.0f;
    e->rotation_range = k_full_turn;
    tint(e);
  }
  if (s_emitter_record* e = start_effect("item_complete2", 300, 150.0f, disc_domain(x, y, 0.0f, 200.0f),
                                         disc_domain(0.0f, 0.0f, 0.1f, 0.5f), 500, 500, 300)) {
    tint(e);
  }
  start_effect("item_complete3", 0, 1.0f, point_domain(x, y), point_domain(0.0f, 0.0f), 500, 0, 0);
}

// [SECTION] lists

void s_mini_game_1::add_click_object(e_gui::t_s_sprite* object, const char* icon_image, s_game_basis* linked_game) {
  if (object == nullptr) return;
  s_object_down entry;
  entry.object = object;
  entry.linked_game = linked_game;
  if (icon_image != nullptr && *icon_image != '\0') {
    // The object's icon from an earlier add_oc is used again: a script that
    // adds and removes the object in turn must not fill the object with icons.
    if (t_s_sprite* earlier = own_icon_of(object)) {
      if (application != nullptr && application->texture_cache != nullptr &&
          (earlier->texture == nullptr || earlier->texture->name != icon_image)) {
        if (e_engine::s_texture* texture = application->texture_cache->load_texture(icon_image, false)) {
          if (earlier->texture != nullptr) {
            const std::string old_name = earlier->texture->name;
            application->texture_cache->release_texture(old_name.c_str());
          }
          earlier->texture = texture;
          earlier->fit_rect_to_cell(object->pivot);
          earlier->local_quad.centre(earlier->pivot);
        }
      }
      earlier->visible = 0;
      entry.icon = earlier;
      click_objects.push_back(entry);
      return;
    }
    auto* icon = new (std::nothrow) t_s_sprite();
    if (icon != nullptr) {
      icon->name = object->name + "_icon";
      if (application != nullptr && application->texture_cache != nullptr) {
        icon->texture = application->texture_cache->load_texture(icon_image, false);
      }
      icon->fit_rect_to_cell(object->pivot);
      icon->local_quad.centre(icon->pivot);
      icon->blend_mode = e_gui::sprite_blend_add;
      icon->visible = 0;
      icon->inherit_colour = 0;
      // Rebuilt with its entry when a saved game is restored.
      icon->saved = 0;
      if (s_gui_manager::attach_child(object, icon)) {
        entry.icon = icon;
      } else {
        platform::log_line("GAME", "%s: no room for the hover icon of %s", name.c_str(), object->name.c_str());
        icon->release();
        delete icon;
      }
    }
  }
  click_objects.push_back(entry);
}

e_gui::t_s_sprite* s_mini_game_1::own_icon_of(e_gui::t_s_sprite* object) const {
  const std::string icon_name = object->name + "_icon";
  for (int i = 0; i < object->child_count; ++i) {
    auto* child = dynamic_cast<t_s_sprite*>(object->children[static_cast<size_t>(i)]);
    // Made here: named after the object and kept out of the saved game.
    if (child != nullptr && child->saved == 0 && child->name == icon_name) return child;
  }
  return nullptr;
}

void s_mini_game_1::add_check_object(e_gui::t_s_sprite* object, e_gui::t_s_sprite* highlight) {
  if (object == nullptr) return;
  if (highlight != nullptr) {
    // Invisible until hovered; the hover animation brings the alpha back.
    highlight->colour[3] = 0;
    highlight->current_frame.colour[0] = 0.0f;
  }
  check_objects.push_back(s_object_check{object, highlight, 0});
}

void s_mini_game_1::remove_check_object(const e_gui::t_s_sprite* object) {
  auto it = std::find_if(check_objects.begin(), check_objects.end(),
                         [object](const s_object_check& check) { return check.object == object; });
  if (it != check_objects.end()) check_objects.erase(it);
}

s_obj_main_find* s_mini_game_1::find_object_to_find(const char* main_name) const {
  if (main_name == nullptr) return nullptr;
  for (int i = k_slot_count - 1; i >= 0; --i) {
    s_obj_main_find* object = slots[i];
    if (object != nullptr && object->main_object != nullptr && object->main_object->name == main_name) return object;
  }
  return nullptr;
}

// [SECTION] sounds and cursors

void s_mini_game_1::play_sound(const char* sound_name) {
  if (application != nullptr && application->sound_mgr != nullptr)
    application->sound_mgr->play_sound(sound_name, false);
}

void s_mini_game_1::set_cursor(const char* cursor_name) {
  if (application != nullptr && application->cursor_mgr != nullptr) application->cursor_mgr->select_cursor(cursor_name);
}

const char* s_mini_game_1::current_cursor() const {
  return application != nullptr && application->cursor_mgr != nullptr ? application->cursor_mgr->current_cursor_name()
                                                                      : "";
}

bool s_mini_game_1::cursor_is(const char* cursor_name) const {
  const char* current = current_cursor();
  return current != nullptr && std::string_view(current) == cursor_name;
}

void register_game_tags() {
  static bool registered = false;
  if (registered) return;
  registered = register_game_tag("q_game", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_mini_game_1(); });
  if (!registered) platform::log_line("GAME", "the hidden-object game's tag could not be registered");
}

}  // namespace mini_game_1
