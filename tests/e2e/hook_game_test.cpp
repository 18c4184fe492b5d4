// The hook game of demo level 13 played as a player plays it, mouse input
// only: the level entered, the aquarium clicked (the game attached and opened
// over the scene), then for each treasure a click at the moment the swinging
// claw points at it (read from the live game), the haul waited out; the fifth
// treasure wins, the level's script closes the game, the reward part shows,
// the aquarium never opens the game again, and the rest of the level played
// by clicks wins it. With VELMORA_E2E_SHOTS naming a folder the frames at the
// start, in the middle and at the end, and of the won level, are written there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game_shell/screens/level_screen.h"
#include "mini_games/mini_game_6/hook.h"
#include "mini_games/mini_game_6/mini_game_6.h"
#include "tests/e2e/hidden_level_win.h"

namespace {

using namespace velmora_test;
using mini_game_6::s_catch_mech_object;
using mini_game_6::s_catch_object;

class hook_game_flow : public hidden_level_fixture {
 protected:
  void SetUp() override {
    hidden_level_fixture::SetUp();
    // One user at level index 12 (the demo's level 13), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 12, "")));
  }

  mini_game_6::s_mini_game* hook_game() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<mini_game_6::s_mini_game*>(scene ? e_gui::t_s_obj::find_child(scene, "loc_13_2") : nullptr);
  }

  // The swing angle at which the claw's axis, (-sin a, cos a) from the middle
  // of its top edge at rest, runs through the treasure's centre.
  static float aim_angle(const s_catch_mech_object* hook, const s_catch_object* treasure) {
    const s_corner_quad& q = hook->local_quad;
    const float pivot_x = (q.x1 + q.x3) * 0.5f, pivot_y = (q.y1 + q.y3) * 0.5f;
    const point c = centre_of(treasure->current_frame.quad);
    return std::atan2(pivot_x - static_cast<float>(c.x), static_cast<float>(c.y) - pivot_y);
  }
};

TEST_F(hook_game_flow, FiveTreasuresHauledUpWinTheGameAndShowItsReward) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(13);
  ASSERT_NE(level, nullptr);
  e_gui::t_s_obj* reward = node("vase_leaf");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the game";
  ASSERT_EQ(hook_game(), nullptr) << "attached only when its opener is clicked";

  click_at(where("aquarium"));
  mini_game_6::s_mini_game* g = hook_game();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(level->level_scene->open_child, g);
  ASSERT_EQ(g->objects.size(), 5u);
  ASSERT_NE(g->hook, nullptr);
  ASSERT_NE(g->count_text, nullptr);
  s_catch_mech_object* hook = g->hook;
  env->step(120);
  shoot("swing_start");

  // The swing moves v_a a step, so some step has the claw within half of it
  // of any angle inside the sweep; the click lands one step later.
  for (size_t k = 0; k < g->objects.size(); ++k) {
    s_catch_object* treasure = g->objects[k];
    const float aim = aim_angle(hook, treasure);
    ASSERT_GT(aim, hook->ang_min) << treasure->name;
    ASSERT_LT(aim, hook->ang_max) << treasure->name;
    ASSERT_TRUE(step_until(
        [&] { return hook->state == mini_game_6::hook_swinging && std::fabs(hook->angle - aim) <= g->v_a * 0.5f; },
        1000))
        << treasure->name;
    const point water{400, 300};
    mouse(platform::wm_lbuttondown, water);
    mouse(platform::wm_lbuttonup, water);
    ASSERT_NE(hook->state, mini_game_6::hook_swinging) << "the click shoots the claw";
    ASSERT_TRUE(step_until([&] { return hook->carried != nullptr || hook->state == mini_game_6::hook_coming_back; }, 400))
        << treasure->name;
    EXPECT_EQ(hook->carried, treasure) << "the claw bites on the treasure it was aimed at";
    if (k == 2) {
      // Halfway up with the third treasure in the claw.
      ASSERT_TRUE(step_until([&] { return std::fabs(hook->current_frame.translation.y) < 150.0f; }, 400));
      shoot("swing_middle");
    }
    ASSERT_TRUE(step_until([&] { return hook->state == mini_game_6::hook_swinging; }, 1000)) << treasure->name;
    EXPECT_EQ(treasure->caught, 1) << treasure->name;
    EXPECT_EQ(treasure->visible, 0) << "a treasure brought in leaves the scene";
    EXPECT_EQ(g->brought, static_cast<int>(k) + 1);
  }
  EXPECT_EQ(g->won, 1);

  ASSERT_TRUE(step_until([&] { return hook_game() == nullptr || hook_game()->visible == 0; }, 300));
  EXPECT_EQ(level->level_scene->open_child, nullptr);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  shoot("swing_end");

  // The aquarium never opens the won game again.
  click_at(where("aquarium"));
  env->step(20);
  ASSERT_NE(hook_game(), nullptr);
  EXPECT_EQ(hook_game()->visible, 0);

  // The rest of the level, the reward among its parts: the level is won.
  expect_rest_of_level_won(13, "swing_level_won");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
