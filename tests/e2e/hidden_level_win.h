// The win of a demo hidden-object level by mouse clicks alone, for the
// whole-game tests that play a level's child game first: every object still
// to find is clicked, every part it still needs is taken where the scene
// draws it now (a simple object hiding it sent off, the plate holding it
// opened from its opener) and used on its object. Aims by reading the live
// game and never changes its state by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine_library/widgets/sprite.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "tests/e2e/game_fixture.h"

namespace velmora_test {

class hidden_level_fixture : public game_fixture {
 protected:
  using object_to_find = mini_game_1::s_obj_main_find;

  // After a level's child game: the rest of the level played by clicks, and
  // its win counted (the user one level on, `next_level` as stored); the won
  // level's frame is shot as `shot`.
  void expect_rest_of_level_won(int next_level, const char* shot) {
    ASSERT_NE(g_level_screen, nullptr);
    EXPECT_EQ(g_level_screen->level_complete, 0) << "the child game alone does not win the level";
    ASSERT_TRUE(win_hidden_level());
    EXPECT_EQ(g_level_screen->level_complete, 1);
    EXPECT_EQ(user()->level, next_level);
    env->step(100);
    shoot(shot);
  }

  // Plays the current level to its win; true once the level screen counts it
  // complete. What cannot be brought into reach by a click (a part only a
  // child game still to win gives, say) fails the test with its name.
  bool win_hidden_level() {
    s_menu_game_interface* level = g_level_screen;
    mini_game_1::s_mini_game_1* game = mini_game_1::g_current_game;
    if (!level || !game || level->level_scene != game) {
      ADD_FAILURE() << "no hidden-object level is being played";
      return false;
    }
    // A modal child game still open (or closing) keeps every click.
    if (!step_until([&] { return !game->open_child || game->open_child->modal == 0; }, 300)) {
      ADD_FAILURE() << "the open child game " << game->open_child->name << " does not close";
      return false;
    }
    if (game->held_item) right_click_at({400, 300});
    out_of_reach.clear();
    // A second round picks up what the first one uncovered late.
    for (int round = 0; round < 3 && !level->level_complete; ++round) {
      for (int i = 0; i < mini_game_1::k_slot_count && !level->level_complete; ++i) {
        object_to_find* o = game->slots[i];
        if (o && (o->state == mini_game_1::of_to_find || o->state == mini_game_1::of_found)) finish_object(i);
      }
    }
    if (!level->level_complete) {
      std::string left;
      for (const object_to_find* o : game->slots) {
        if (o && o->state != mini_game_1::of_complete && o->main_object) left += " " + o->main_object->name;
      }
      std::string parts;
      for (const std::string& part : out_of_reach) parts += " " + part;
      ADD_FAILURE() << "the level is not won; objects not complete:" << (left.empty() ? " none" : left)
                    << "; parts no click brings into reach (hidden, in no plate, under no simple object):"
                    << (parts.empty() ? " none" : parts);
      return false;
    }
    return game->won != 0;
  }

 private:
  static mini_game_1::s_mini_game_1& hidden_game() { return *mini_game_1::g_current_game; }

  void right_click_at(point at) {
    refresh();
    mouse(platform::wm_mousemove, at);
    mouse(platform::wm_rbuttondown, at);
    mouse(platform::wm_rbuttonup, at);
  }

  static bool is_placed(const object_to_find& o, uint32_t j) { return o.menu && o.menu->placed[j] != 0; }

  // [aiming] The first point of a 4-pixel grid over the node's drawn quad
  // (its centre first) where the test holds, as drawn now.
  bool aim(e_gui::t_s_obj* node, const std::function<bool(float*)>& fits, point* out) {
    refresh();
    const s_corner_quad& q = node->current_frame.quad;
    *out = centre_of(q);
    float p[2] = {float(out->x), float(out->y)};
    if (fits(p)) return true;
    const float left = std::max(0.0f, std::min({q.x0, q.x1, q.x2, q.x3}));
    const float right = std::min(799.0f, std::max({q.x0, q.x1, q.x2, q.x3}));
    const float top = std::max(0.0f, std::min({q.y0, q.y1, q.y2, q.y3}));
    const float bottom = std::min(599.0f, std::max({q.y0, q.y1, q.y2, q.y3}));
    for (float y = top + 2.0f; y < bottom; y += 4.0f) {
      for (float x = left + 2.0f; x < right; x += 4.0f) {
        p[0] = std::floor(x);
        p[1] = std::floor(y);
        if (!fits(p)) continue;
        *out = {int(p[0]), int(p[1])};
        return true;
      }
    }
    return false;
  }

  // The level screen hands the press to its scene: none of its own controls
  // (visible children that take the focus when hovered) is under the point.
  static bool reaches_scene(float p[2]) {
    s_menu_game_interface* screen = g_level_screen;
    for (int i = screen->child_count - 1; i >= 0; --i) {
      e_gui::t_s_obj* c = screen->children[size_t(i)];
      if (!c || c == screen->level_scene || !c->visible || c->can_take_focus() == 0) continue;
      if (c->hit_test_xy(p[0], p[1])) return false;
    }
    return true;
  }
  // A simple object still to click: shown, not see-through, its parent shown.
  static bool on_show(const e_gui::t_s_sprite* s) {
    return s && s->visible && s->colour[3] != 0 && (!s->parent || e_gui::t_s_obj::is_visible_in_tree(s->parent));
  }
  // The simple object that takes a press there first, or null.
  static e_gui::t_s_sprite* simple_object_at(float p[2]) {
    for (const mini_game_1::s_object_check& c : hidden_game().check_objects) {
      e_gui::t_s_sprite* s = c.object;
      if (on_show(s) && (s->is_opaque_at(p[0], p[1]) || s->hit_test_xy(p[0], p[1]))) return s;
    }
    return nullptr;
  }
  // The first clickable object (an opener, a puzzle target) under the point.
  static e_gui::t_s_sprite* clickable_at(float p[2]) {
    for (const mini_game_1::s_object_down& d : hidden_game().click_objects) {
      if (d.object && (d.object->is_opaque_at(p[0], p[1]) || d.object->hit_test_xy(p[0], p[1]))) return d.object;
    }
    return nullptr;
  }
  // The panel is searched from the last slot down: none above slot i answers
  // the point (its icon, open menu or main object, or a part it takes there).
  static bool no_slot_above(int i, float p[2]) {
    for (int k = mini_game_1::k_slot_count - 1; k > i; --k) {
      object_to_find* o = hidden_game().slots[k];
      if (!o || (o->state != mini_game_1::of_to_find && o->state != mini_game_1::of_found)) continue;
      if (o->hit(p, nullptr)) return false;
      if (o->state != mini_game_1::of_found) continue;
      for (uint32_t j = 0; j < std::min<uint32_t>(o->part_count, mini_game_1::k_max_parts); ++j) {
        auto* part = dynamic_cast<e_gui::t_s_sprite*>(o->parts[j]);
        if (part && part->find_flag == 1 && !is_placed(*o, j) && e_gui::t_s_obj::is_visible_in_tree(part) &&
            part->is_opaque_at(p[0], p[1]))
          return false;
      }
    }
    return true;
  }
  // A press there with empty hands reaches slot i of the panel.
  static bool reaches_slot(int i, float p[2]) {
    return reaches_scene(p) && !simple_object_at(p) && !clickable_at(p) && no_slot_above(i, p);
  }

  // [playing] Clicks at the aimed point of the node; false (and a failure
  // naming what) when no point fits.
  bool click_where(e_gui::t_s_obj* node, const std::function<bool(float*)>& fits, const std::string& what) {
    point at;
    if (!node || !aim(node, fits, &at)) {
      ADD_FAILURE() << what << ": no point of it takes the click";
      return false;
    }
    click_at(at);
    return true;
  }

  // A click on the simple object: it flies off (and may show what it hid).
  bool send_off(e_gui::t_s_sprite* simple) {
    const std::string name = simple->name;
    if (!click_where(
            simple, [simple](float* q) { return reaches_scene(q) && simple_object_at(q) == simple; }, name))
      return false;
    env->step(60);
    return true;
  }
  // The middle of the node as drawn now.
  point middle_of(e_gui::t_s_obj* node) {
    refresh();
    return centre_of(node->current_frame.quad);
  }

  // Brings part j of slot i into reach: shown, its plate open.
  bool bring_into_reach(int i, uint32_t j) {
    e_gui::t_s_obj* part = hidden_game().slots[i]->parts[j];
    const point c = middle_of(part);
    float p[2] = {float(c.x), float(c.y)};
    // Hidden in the scene until a simple object flies off: the one on it,
    // else each one left in turn.
    for (int tries = 0; !part->visible && tries < 8; ++tries) {
      e_gui::t_s_sprite* cover = simple_object_at(p);
      for (const mini_game_1::s_object_check& check : hidden_game().check_objects) {
        if (!cover && on_show(check.object)) cover = check.object;
      }
      if (!cover || !send_off(cover)) break;
    }
    if (!part->visible) return false;
    // Inside a plate (a child game of the scene): its opener opens it, the
    // outermost plate first.
    std::vector<s_game_basis*> plates;
    for (e_gui::t_s_obj* up = part->parent; up && up != &hidden_game(); up = up->parent) {
      if (s_game_basis* plate = as_game(up)) plates.insert(plates.begin(), plate);
    }
    for (s_game_basis* plate : plates) {
      if (plate->activated) continue;
      e_gui::t_s_sprite* opener = nullptr;
      for (const mini_game_1::s_object_down& d : hidden_game().click_objects) {
        if (d.linked_game == plate) opener = d.object;
      }
      if (!opener) return false;
      const std::string name = opener->name;
      click_where(
          opener, [opener](float* q) { return reaches_scene(q) && !simple_object_at(q) && clickable_at(q) == opener; },
          name);
      env->step(60);
      if (!plate->activated) return false;
    }
    return e_gui::t_s_obj::is_visible_in_tree(part);
  }

  // Slot i found, then each part it still needs taken and used on it.
  void finish_object(int i) {
    object_to_find* o = hidden_game().slots[i];
    const std::string main = o->main_object ? o->main_object->name : "slot " + std::to_string(i);
    SCOPED_TRACE(main);
    if (o->state == mini_game_1::of_to_find) {
      if (!click_where(
              o->main_object, [o, i](float* p) { return reaches_slot(i, p) && o->hit(p, nullptr); }, main))
        return;
      EXPECT_EQ(o->state, mini_game_1::of_found) << "found by a click";
      env->step(60);
    }
    const uint32_t count = std::min<uint32_t>(o->part_count, mini_game_1::k_max_parts);
    for (uint32_t j = 0; j < count && o->state == mini_game_1::of_found; ++j) {
      auto* part = dynamic_cast<e_gui::t_s_sprite*>(o->parts[j]);
      if (!part || is_placed(*o, j)) continue;
      const std::string name = part->name;
      if (!bring_into_reach(i, j)) {
        if (std::find(out_of_reach.begin(), out_of_reach.end(), name) == out_of_reach.end())
          out_of_reach.push_back(name);
        // Left for a later round; its menu closed so that it covers nothing.
        if (o->menu && o->menu->open_flag != mini_game_1::menu_closed_flag)
          click_where(
              o->menu, [o, i](float* p) { return reaches_slot(i, p) && o->hit(p, nullptr); }, main);
        return;
      }
      auto takes_part = [o, i, j, part](float* p) {
        if (!reaches_slot(i, p) || o->hit(p, nullptr) || !part->is_opaque_at(p[0], p[1])) return false;
        // The object's later parts are tried first.
        for (uint32_t k = j + 1; k < std::min<uint32_t>(o->part_count, mini_game_1::k_max_parts); ++k) {
          auto* other = dynamic_cast<e_gui::t_s_sprite*>(o->parts[k]);
          if (other && other->find_flag == 1 && !is_placed(*o, k) && e_gui::t_s_obj::is_visible_in_tree(other) &&
              other->is_opaque_at(p[0], p[1]))
            return false;
        }
        return true;
      };
      // A simple object sitting on it goes first.
      const point c = middle_of(part);
      float p[2] = {float(c.x), float(c.y)};
      if (e_gui::t_s_sprite* cover = simple_object_at(p); cover && !send_off(cover)) return;
      if (!click_where(part, takes_part, name)) return;
      if (hidden_game().held_item != o->carried[j]) {
        ADD_FAILURE() << name << " is not in hand after a click on it";
        return;
      }
      env->step(20);
      e_gui::t_s_obj* target =
          o->menu && o->menu->open_flag != mini_game_1::menu_closed_flag ? o->menu : o->main_object;
      if (!click_where(
              target, [o](float* p) { return reaches_scene(p) && o->hit(p, hidden_game().held_item); },
              name + " onto " + main))
        return;
      EXPECT_TRUE(is_placed(*o, j)) << name << " used on " << main;
      EXPECT_EQ(hidden_game().held_item, nullptr);
      env->step(40);
    }
    if (o->state == mini_game_1::of_found && !o->all_parts_placed()) return;
    EXPECT_EQ(o->state, mini_game_1::of_complete);
  }

  std::vector<std::string> out_of_reach;  // of the last win_hidden_level
};

}  // namespace velmora_test
