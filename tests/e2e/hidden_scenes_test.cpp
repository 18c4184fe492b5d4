// Every hidden-object level of the demo played to half its panel as a player
// plays it, with clicks at the centres of what the scene shows: each object
// found by a click on it, each of its parts taken where it lies (from its
// plate after a click on the plate's opener, from under a simple object after
// a click that sends it off) and placed by a click on the object. Frames at the level's start and with its panel half done go to
// $VELMORA_E2E_SHOTS (scene_NN_start, scene_NN_half) to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;
using mini_game_1::s_obj_main_find;

class hidden_scenes : public game_fixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    // One user standing at the level (index = number - 1), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", GetParam() - 1, "")));
  }
  mini_game_1::s_mini_game_1* scene() const { return mini_game_1::g_current_game; }
  void click_node(e_gui::t_s_obj* n) {
    refresh();
    click_at(centre_of(n->current_frame.quad));
  }

  // The simple object sitting on a part that is hidden until it flies off, or null.
  e_gui::t_s_obj* cover_of(const e_gui::t_s_obj* part) const {
    const point at = centre_of(part->current_frame.quad);
    for (const mini_game_1::s_object_check& check : scene()->check_objects) {
      const s_corner_quad& q = check.object->current_frame.quad;
      if (at.x >= std::min(q.x0, q.x2) && at.x <= std::max(q.x0, q.x2) && at.y >= std::min(q.y0, q.y1) &&
          at.y <= std::max(q.y0, q.y1))
        return check.object;
    }
    return nullptr;
  }
  // Whether a player can reach every part of the object now: lying in the scene,
  // under a simple object, or in a plate (a part a child game gives is not).
  bool reachable(const s_obj_main_find* o) const {
    for (uint32_t j = 0; j < o->part_count; ++j)
      if (!o->parts[j] || (o->parts[j]->parent == o->parent && !o->parts[j]->visible && !cover_of(o->parts[j])))
        return false;
    return true;
  }
  // The clickable object that opens the plate holding the part, or null.
  e_gui::t_s_obj* opener_of(const e_gui::t_s_obj* part) const {
    for (const mini_game_1::s_object_down& down : scene()->click_objects)
      if (down.linked_game && down.linked_game == part->parent) return down.object;
    return nullptr;
  }
};

TEST_P(hidden_scenes, HalfThePanelIsDoneByClicksOnWhatTheSceneShows) {
  const int number = GetParam();
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(number);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(scene(), nullptr);
  char name[32];
  std::snprintf(name, sizeof name, "scene_%02d_start", number);
  shoot(name);

  const unsigned half = (scene()->slot_count + 1) / 2;
  unsigned done = 0;
  for (int slot = 0; slot < mini_game_1::k_slot_count && done < half; ++slot) {
    s_obj_main_find* o = scene()->slots[slot];
    if (!o || !reachable(o)) continue;
    SCOPED_TRACE(o->main_object->name);
    click_node(o->main_object);
    EXPECT_EQ(o->state, mini_game_1::of_found) << "found by a click on its centre";
    env->step(100);
    for (uint32_t j = 0; j < o->part_count; ++j) {
      e_gui::t_s_obj* part = o->parts[j];
      SCOPED_TRACE(part->name);
      if (!part->visible && part->parent == o->parent) {
        click_node(cover_of(part));
        env->step(100);
        ASSERT_EQ(part->visible, 1) << "shown once the simple object on it has flown";
      }
      if (e_gui::t_s_obj* opener = opener_of(part)) {
        click_node(opener);
        env->step(60);
      }
      click_node(part);
      ASSERT_NE(scene()->held_item, nullptr) << "taken by a click on its centre";
      env->step(20);
      click_node(o->main_object);
      EXPECT_EQ(scene()->held_item, nullptr);
      EXPECT_EQ(part->find_flag, 2) << "placed on its object";
      env->step(40);
    }
    EXPECT_EQ(o->state, mini_game_1::of_complete);
    ++done;
  }
  EXPECT_EQ(done, half) << "objects whose parts all lie in reach at the start";
  env->step(200);
  std::snprintf(name, sizeof name, "scene_%02d_half", number);
  shoot(name);
  EXPECT_EQ(level->level_complete, 0);
  EXPECT_TRUE(no_error_lines(log));
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, hidden_scenes,
                         ::testing::Values(3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "level_" + std::to_string(info.param);
                         });

}  // namespace
