// The grappling-hook game of demo level 17 played with the mouse only: the
// level entered, the coil of rope clicked (the game attached and opened over
// the scene; its opening shows the catch and slides down the shaft to the
// hand, which the view that aims shows clear of the balloon; the balloon
// tells the game only after the slide), a short throw
// that falls back and is lost, then a throw held
// over 1,000 ms and released where the hook points straight up, caught above
// y -1800; the script closes the game, the reward shows, the coil never
// opens it again, and the rest of the level played by clicks wins it. Also
// the time-out: the aiming clock's end wins as well. With VELMORA_E2E_SHOTS
// naming a folder, frames at the start, in the middle and at the end, and of
// the won level (PPM). A second case throws as a person does, a little early
// or late: releases spread by up to 60 ms either side of the best moment still
// catch within five throws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "arcade/hook_hand.h"
#include "arcade/hook_one.h"
#include "arcade/hook_scene.h"
#include "arcade/register_arcade.h"
#include "engine_library/formats/text_table.h"
#include "game_shell/screens/level_screen.h"
#include "tests/e2e/arcade_view.h"
#include "tests/e2e/hidden_level_win.h"

namespace {

using namespace velmora_test;
using mini_game_hook_vodrin::s_mini_game_hook_vodrin;

constexpr float k_pi = 3.14159265f;

// The game's own state (the scene node has a state of its own).
int game_state(const cHookGame* g) { return g->state; }

float circle_gap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 2.0f * k_pi);
  return std::min(d, 2.0f * k_pi - d);
}

class hook_arcade_flow : public hidden_level_fixture {
 protected:
  void SetUp() override {
    hidden_level_fixture::SetUp();
    arcade::register_game_tags();
    // One user at level index 16 (the demo's level 17), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 16, "")));
  }

  s_mini_game_hook_vodrin* hook_game() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<s_mini_game_hook_vodrin*>(scene ? e_gui::t_s_obj::find_child(scene, "loc_17_2") : nullptr);
  }

  // The game started, level 17 entered and its coil of rope clicked: the game opened.
  s_mini_game_hook_vodrin* open_hook_game() {
    start_game(true);
    if (enter_level(17) == nullptr) return nullptr;
    click_at(where("rope_coil"));
    return hook_game();
  }

  bool until_ready(s_mini_game_hook_vodrin* g) {
    return step_until(
        [g] { return game_state(g) == cHookGame::k_aiming && g->hand->swing_state == cHookHand::k_ready; }, 800);
  }

  // The hook's turn in the step after a hold of t ms, by the hand's own speed
  // rule (the hook starts circling after the preset's phase).
  static float hook_turn(const cHookHand& h, uint32_t t) {
    const uint32_t phase = uint32_t(std::max(h.preset->phase, 0));
    return t + 10 > phase ? h.spin_speed(t + 10 - phase) : 0.0f;
  }

  // Whether the step after this one brings the hook no nearer goal: then this
  // step is the one where its place on the circle is nearest goal.
  static bool nearest_now(const cHookHand& h, float angle, uint32_t t, float goal) {
    const float gap = circle_gap(angle, goal);
    const float turn = hook_turn(h, t);
    return gap <= turn && circle_gap(angle + turn, goal) >= gap;
  }

  // The hold time, from the live hand, at which the hook will next be nearest
  // goal at or after min_ms: its angle carried forward step by step.
  static uint32_t best_release_ms(const cHookHand& h, uint32_t min_ms, float goal) {
    float angle = h.hook_angle;
    for (uint32_t t = h.timer_ms; t < h.timer_ms + 20000; t += 10) {
      if (t >= min_ms && nearest_now(h, angle, t, goal)) return t;
      angle = std::fmod(angle + hook_turn(h, t), 2.0f * k_pi);
    }
    ADD_FAILURE() << "the hook never points at " << goal;
    return min_ms;
  }

  // The left button pressed in the sky and held; released after at least
  // min_ms in the step where the hook's place on its circle is nearest goal
  // (read from the live hand), or with goal < 0 at min_ms, or offset_ms from
  // that best moment: the hook it threw.
  cHookOne* throw_at(s_mini_game_hook_vodrin* g, uint32_t min_ms, float goal, int offset_ms = 0) {
    const point at{400, 200};
    mouse(platform::wm_mousemove, at);
    mouse(platform::wm_lbuttondown, at);
    cHookHand& h = *g->hand;
    env->step(1);
    const uint32_t release = goal < 0.0f ? min_ms : uint32_t(int(best_release_ms(h, min_ms, goal)) + offset_ms);
    EXPECT_TRUE(step_until([&] { return h.timer_ms >= release; }, 1200));
    if (goal >= 0.0f && offset_ms == 0) shoot("hook_spin");  // the rope out to the circling hook
    env->mouse_at_logical(platform::wm_lbuttonup, at.x, at.y);
    env->step(1);
    return h.hook;
  }
};

TEST_F(hook_arcade_flow, AHookThrownStraightUpIsCaughtAndWinsTheGame) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(17);
  ASSERT_NE(level, nullptr);
  e_gui::t_s_obj* reward = node("candlestick_star");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the game";
  ASSERT_EQ(hook_game(), nullptr) << "attached only when its opener is clicked";

  click_at(where("rope_coil"));
  s_mini_game_hook_vodrin* g = hook_game();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(level->level_scene->open_child, g);
  ASSERT_NE(g->hand, nullptr);
  // The opening shows the catch at the shaft's top (y -1800, its bar 12
  // either side), then slides down to the hand.
  env->step(1);
  EXPECT_LT(g->world->camera_y - g->world->screen_h / 2, -1812.0f) << "the catch is not in the opening view";
  EXPECT_EQ(game_state(g), cHookGame::k_intro_pan);
  env->step(59);
  shoot("hook_start");
  // The owl tells how the game is played once the opening has slid down to
  // the hand: its balloon never hides the slide from the catch.
  const std::wstring instruction = get_text("play_loc_17_2");
  bool told_in_opening = false;
  ASSERT_TRUE(step_until([&] {
    if (level->balloon_shown && level->goal_text == instruction) told_in_opening = true;
    return game_state(g) != cHookGame::k_intro_pan;
  }, 400));
  EXPECT_FALSE(told_in_opening) << "the balloon showed over the opening";
  EXPECT_TRUE(step_until([&] { return level->balloon_shown == 1 && level->goal_text == instruction; }, 60))
      << "the instruction is told once the view is at the hand";

  // The view that aims shows the hand, clear of the owl and its balloon, and
  // the shaft above it over the larger part of the screen.
  ASSERT_TRUE(until_ready(g));
  ASSERT_NE(g_level_screen, nullptr);
  EXPECT_EQ(g_level_screen->balloon_shown, 1);
  expect_in_sight(*g->hand, *g->world, *g_level_screen, "the hand");
  EXPECT_LT(drawn_box(*g->hand, *g->world).bottom, g->world->screen_h / 2) << "the hand stands low: the shaft is out of view";

  // Released at 100 ms, before the hook circles: straight up and slow, it
  // falls back and is lost; the next turn begins.
  ASSERT_TRUE(until_ready(g));
  cHookOne* slow = throw_at(g, 100, -1.0f);
  ASSERT_NE(slow, nullptr);
  EXPECT_NEAR(slow->vel_x, 0.0f, 1e-3f);
  EXPECT_LT(slow->vel_y, -10.0f);
  ASSERT_TRUE(step_until([g] { return g->hand->hook == nullptr; }, 600));
  EXPECT_EQ(g->won, 0);

  ASSERT_TRUE(until_ready(g));
  cHookOne* hook = throw_at(g, 1000, 1.5f * k_pi);
  ASSERT_NE(hook, nullptr);
  EXPECT_NEAR(std::hypot(hook->vel_x, hook->vel_y), 32.0f, 0.1f);
  ASSERT_TRUE(step_until([hook] { return hook->y < -900.0f; }, 200));
  shoot("hook_middle");
  ASSERT_TRUE(step_until([g] { return g->won != 0; }, 300));
  EXPECT_EQ(hook->caught, 1);

  ASSERT_TRUE(step_until([&] { return hook_game() == nullptr || hook_game()->visible == 0; }, 300));
  EXPECT_EQ(level->level_scene->open_child, nullptr);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  shoot("hook_end");

  // The coil never opens the won game again.
  click_at(where("rope_coil"));
  env->step(20);
  ASSERT_NE(hook_game(), nullptr);
  EXPECT_EQ(hook_game()->visible, 0);

  // The rest of the level, the reward among its parts: the level is won.
  expect_rest_of_level_won(17, "hook_level_won");
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(hook_arcade_flow, ReleasesAFewTensOfMillisecondsOffStillCatchWithinFiveThrows) {
  log_capture log;
  s_mini_game_hook_vodrin* g = open_hook_game();
  ASSERT_NE(g, nullptr);
  env->step(60);
  // Early and late by turns, the widest first: each a throw of its own.
  const int offsets[] = {-60, 60, -40, 40, -20};
  int throws = 0;
  for (int offset : offsets) {
    SCOPED_TRACE(offset);
    ASSERT_TRUE(until_ready(g));
    cHookOne* hook = throw_at(g, 1000, 1.5f * k_pi, offset);
    ASSERT_NE(hook, nullptr);
    ++throws;
    ASSERT_TRUE(step_until([&] { return g->won != 0 || g->hand->hook == nullptr; }, 400));
    if (g->won != 0) break;
  }
  EXPECT_EQ(g->won, 1) << "no catch in " << throws << " throws";
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(hook_arcade_flow, TheEndOfTheAimingClockWinsTheGame) {
  log_capture log;
  s_mini_game_hook_vodrin* g = open_hook_game();
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(step_until([g] { return game_state(g) == cHookGame::k_aiming; }, 400));
  // The clock's last second runs through the whole game; the full 180 s are
  // the unit tests' (tests/arcade/hook_test.cpp).
  g->elapsed_ms = g->duration_ms - 1000;
  ASSERT_TRUE(step_until([g] { return game_state(g) == cHookGame::k_time_up; }, 200));
  EXPECT_EQ(g->elapsed_ms, 180000u);
  EXPECT_EQ(g->won, 0);
  env->step(1);
  EXPECT_EQ(g->won, 1);
  ASSERT_TRUE(step_until([&] { return hook_game() == nullptr || hook_game()->visible == 0; }, 300));
  env->step(60);
  EXPECT_EQ(node("candlestick_star")->visible, 1);
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
