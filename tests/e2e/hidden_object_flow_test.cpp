// A hidden-object level of the demo played as a player plays it, with mouse
// input at logical points only: objects found on the scene, parts taken and
// used, a part dropped back by the right button, a miss, a hint, a plate game
// opened from the cupboard and closed by taking a part from it; then save and
// leave in the middle, a new start that continues the level where it stood,
// the win and the next story slide. Positions come from the scene tree, as
// they are drawn.
#include <gtest/gtest.h>

#include <string>

#include "engine_library/cursor.h"
#include "game_shell/scenes/help_particles.h"
#include "mini_games/mini_game_1/menu_object.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;
using mini_game_1::s_obj_main_find;

class hidden_object_flow : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    // One user at level index 2 (the demo's level 3), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 2, "")));
  }

  mini_game_1::s_mini_game_1* scene() const { return mini_game_1::g_current_game; }

  s_obj_main_find* object(const char* main) {
    s_obj_main_find* found = scene() ? scene()->find_object_to_find(main) : nullptr;
    EXPECT_NE(found, nullptr) << main;
    return found;
  }
  void click_on(const std::string& name) { click_at(where(name)); }
  void right_click_at(point at) {
    refresh();
    mouse(platform::wm_mousemove, at);
    mouse(platform::wm_rbuttondown, at);
    mouse(platform::wm_rbuttonup, at);
  }
  void move_to(point at) {
    refresh();
    mouse(platform::wm_mousemove, at);
  }
  std::string cursor() const {
    const auto* cursors = env->app().cursor_mgr;
    return cursors ? cursors->current_cursor_name() : "";
  }
  // Takes a part from where it lies: it rides on the pointer afterwards.
  void take(const char* part) {
    click_on(part);
    ASSERT_NE(scene()->held_item, nullptr) << part;
    EXPECT_EQ(scene()->held_item->name, part);
    EXPECT_EQ(node(part)->visible, 0) << part;
  }
};

TEST_F(hidden_object_flow, LevelPlayedSavedLeftRestartedAndWon) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(3);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(scene(), nullptr);
  ASSERT_EQ(scene(), level->level_scene);
  EXPECT_EQ(scene()->slot_count, 3u);
  s_obj_main_find* clock = object("clock");
  s_obj_main_find* lantern = object("lantern");
  s_obj_main_find* vase = object("vase");
  ASSERT_TRUE(clock && lantern && vase);
  for (s_obj_main_find* o : {clock, lantern, vase}) EXPECT_EQ(o->state, mini_game_1::of_to_find) << o->name;
  EXPECT_FALSE(level->goal_text.empty());

  // Hovering: the cupboard's panel holds a part of an object not found yet,
  // so it offers nothing (the arrow stays); the butterfly shows its highlight
  // and the hand.
  move_to(where("cupboard"));
  EXPECT_EQ(cursor(), "arrow");
  move_to(where("butterfly"));
  EXPECT_EQ(cursor(), "hand");
  move_to({60, 300});
  EXPECT_EQ(cursor(), "arrow");

  // The clock: found by a click (its menu opens), its gear taken, dropped
  // back by the right button, taken again and used: the clock is complete.
  click_on("clock");
  EXPECT_EQ(clock->state, mini_game_1::of_found);
  ASSERT_NE(clock->menu, nullptr);
  EXPECT_EQ(clock->menu->open_flag, mini_game_1::menu_opened_by_click);
  env->step(100);
  take("clock_gear");
  right_click_at({60, 300});
  EXPECT_EQ(scene()->held_item, nullptr);
  EXPECT_EQ(node("clock_gear")->visible, 1);
  take("clock_gear");
  click_on("clock");
  EXPECT_EQ(scene()->held_item, nullptr);
  EXPECT_EQ(clock->state, mini_game_1::of_complete);
  EXPECT_EQ(node("clock_gear")->find_flag, 2);

  // A miss with nothing held changes nothing on the panel.
  click_at({680, 300});
  EXPECT_EQ(scene()->held_item, nullptr);
  EXPECT_EQ(lantern->state, mini_game_1::of_to_find);

  // The help button (charged from the start) shows where to look: the first
  // glint runs.
  ASSERT_TRUE(step_until([&] { return level->help_charge.remaining <= 0.0f; }, 4000));
  click("btn_help");
  ASSERT_NE(scene()->help_glints[0], nullptr);
  EXPECT_EQ(scene()->help_glints[0]->visible, 1);

  // The lantern: found, its candle used on it; the gem is still in the cupboard.
  click_on("lantern");
  EXPECT_EQ(lantern->state, mini_game_1::of_found);
  // Now the cupboard holds something to find: the eye.
  move_to(where("cupboard"));
  EXPECT_EQ(cursor(), "eye");
  // The butterfly is sent off by a click; with no simple object left on the
  // scene, the target board (the shooting gallery's opener, a puzzle target)
  // shows its own cursor.
  click_on("butterfly");
  EXPECT_TRUE(scene()->check_objects.empty());
  move_to(where("target_board"));
  EXPECT_EQ(cursor(), "puzzle");
  env->step(100);
  take("lantern_candle");
  click_on("lantern");
  EXPECT_EQ(lantern->state, mini_game_1::of_found);
  EXPECT_EQ(lantern->menu->placed[1] + lantern->menu->placed[0], 1);

  // Save and leave in the middle of the level.
  ASSERT_NO_FATAL_FAILURE(click_save_and_leave());
  ASSERT_TRUE(user()->has_saved_game());
  const std::string snapshot(reinterpret_cast<const char*>(user()->saved_game->buffer()), user()->saved_game_length);
  EXPECT_EQ(file_bytes(demo_profile_path()),
            profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 2, snapshot)));
  ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();

  // A new start continues the level where it stood.
  start_game(true);
  level = enter_level(3);
  ASSERT_NE(level, nullptr);
  ASSERT_NE(scene(), nullptr);
  clock = object("clock");
  lantern = object("lantern");
  vase = object("vase");
  ASSERT_TRUE(clock && lantern && vase);
  EXPECT_EQ(clock->state, mini_game_1::of_complete);
  EXPECT_EQ(lantern->state, mini_game_1::of_found);
  EXPECT_EQ(vase->state, mini_game_1::of_to_find);
  EXPECT_EQ(node("clock_gear")->find_flag, 2);
  EXPECT_EQ(node("lantern_candle")->find_flag, 2);
  EXPECT_EQ(level->level_complete, 0);

  // The cupboard opens its plate game; taking the gem from it closes it.
  auto* plate = as_game(node("plate_cupboard"));
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->activated, 0);
  click_on("cupboard");
  EXPECT_EQ(plate->activated, 1);
  env->step(60);
  take("lantern_gem");
  EXPECT_EQ(plate->activated, 0);
  click_on("lantern");
  EXPECT_EQ(lantern->state, mini_game_1::of_complete);

  // The vase: found, its flower used; the third object completes the level.
  env->step(60);
  click_on("vase");
  EXPECT_EQ(vase->state, mini_game_1::of_found);
  env->step(100);
  take("vase_flower");
  click_on("vase");
  EXPECT_EQ(vase->state, mini_game_1::of_complete);
  EXPECT_EQ(level->level_complete, 1);
  EXPECT_EQ(user()->level, 3);

  // A click after the banners goes on to the next story slide.
  env->step(100);
  click_at({400, 300});
  ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
  auto* slideshow = dynamic_cast<s_menu_slideshow*>(current());
  ASSERT_NE(slideshow, nullptr);
  EXPECT_NE(slideshow->widget.root().find_object("slide_4"), nullptr);
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
