// The fishing game of demo level 12 played as a player plays it, mouse input
// only: the level entered, the landing net clicked (the game attached and
// opened over the scene), the fish the basket shows clicked in the air at a
// point no later fish covers, carried over the basket and dropped there, five
// times; the win closes the game, the reward part shows, and the net never
// opens the game again. With VELMORA_E2E_SHOTS naming a folder the frames at
// the start, in the middle and at the end are written there (PPM).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_shell/screens/level_screen.h"
#include "mini_games/mini_game_3/catch_object.h"
#include "mini_games/mini_game_3/mini_game_3.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;
using mini_game_3::s_catch_object;

class fishing_game_flow : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    // One user at level index 11 (the demo's level 12), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 11, "")));
  }

  mini_game_3::s_mini_game_3* fishing() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<mini_game_3::s_mini_game_3*>(scene ? e_gui::t_s_obj::find_child(scene, "loc_12_2") : nullptr);
  }
  // The wanted fish in flight, well inside the screen, at a point that no
  // fish later among the children (tested first) covers; false when none.
  bool wanted_fish_point(point* out) {
    mini_game_3::s_mini_game_3* g = fishing();
    if (!g || !g->show || g->show->wanted_index < 0) return false;
    s_catch_object* f = g->fish(g->show->wanted_index);
    if (!f || f->flight_state != mini_game_3::flight_moving || f->falling) return false;
    const point p = centre_of(f->current_frame.quad);
    if (p.x < 40 || p.x > 760 || p.y < 40 || p.y > 440) return false;
    bool after = false;
    for (int i = 0; i < g->child_count; ++i) {
      s_catch_object* other = mini_game_3::as_catch_object(g->children[static_cast<size_t>(i)]);
      if (other == f) after = true;
      else if (after && other && other->flight_state != 0 && other->hit_test_xy(float(p.x), float(p.y))) return false;
    }
    if (!f->hit_test_xy(float(p.x), float(p.y))) return false;
    *out = p;
    return true;
  }


};

TEST_F(fishing_game_flow, FiveFishCaughtWinTheGameAndShowItsReward) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(12);
  ASSERT_NE(level, nullptr);
  e_gui::t_s_obj* reward = node("teapot_leaf");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the game";
  ASSERT_EQ(fishing(), nullptr) << "attached only when its opener is clicked";

  click_at(where("landing_net"));
  mini_game_3::s_mini_game_3* g = fishing();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(level->level_scene->open_child, g);
  EXPECT_EQ(g->fish_count, 5);
  ASSERT_NE(g->show, nullptr);
  env->step(150);
  shoot("fishing_start");

  for (int c = 0; c < 5; ++c) {
    point at{};
    ASSERT_TRUE(step_until([&] { return wanted_fish_point(&at); }, 3000)) << "catch " << c;
    mouse(platform::wm_mousemove, at);
    mouse(platform::wm_lbuttondown, at);
    mouse(platform::wm_lbuttonup, at);
    ASSERT_NE(g->held, nullptr) << "catch " << c;
    const point basket = centre_of(g->show->current_frame.quad);
    for (int k = 1; k <= 8; ++k) {
      mouse(platform::wm_mousemove, {at.x + (basket.x - at.x) * k / 8, at.y + (basket.y - at.y) * k / 8});
    }
    if (c == 2) {
      env->step(10);
      shoot("fishing_middle");
    }
    mouse(platform::wm_lbuttondown, basket);
    mouse(platform::wm_lbuttonup, basket);
    EXPECT_EQ(g->caught, c + 1);
  }
  EXPECT_EQ(g->won, 1);

  ASSERT_TRUE(step_until([&] { return fishing() == nullptr || fishing()->visible == 0; }, 300));
  EXPECT_EQ(level->level_scene->open_child, nullptr);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  shoot("fishing_end");

  // The net never opens the won game again.
  click_at(where("landing_net"));
  env->step(20);
  ASSERT_NE(fishing(), nullptr);
  EXPECT_EQ(fishing()->visible, 0);
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
