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
  // A fish in flight that wanted says wanted or not, well inside the screen,
  // at a point that no fish later among the children (tested first) covers;
  // false when none.
  bool fish_point(bool wanted, point* out) {
    mini_game_3::s_mini_game_3* g = fishing();
    if (!g || !g->show || g->show->wanted_index < 0) return false;
    for (int index = 0; index < g->fish_count; ++index) {
      if ((index == g->show->wanted_index) != wanted) continue;
      s_catch_object* f = g->fish(index);
      if (!f || f->flight_state != mini_game_3::flight_moving || f->falling) continue;
      const point p = centre_of(f->current_frame.quad);
      if (p.x < 40 || p.x > 760 || p.y < 40 || p.y > 440) continue;
      bool after = false, covered = false;
      for (int i = 0; i < g->child_count; ++i) {
        s_catch_object* other = mini_game_3::as_catch_object(g->children[static_cast<size_t>(i)]);
        if (other == f) after = true;
        else if (after && other && other->flight_state != 0 && other->hit_test_xy(float(p.x), float(p.y))) covered = true;
      }
      if (covered || !f->hit_test_xy(float(p.x), float(p.y))) continue;
      *out = p;
      return true;
    }
    return false;
  }

  // A fish (the wanted one or another) clicked in the air, carried over the
  // basket in eight moves and dropped there: the fish carried.
  s_catch_object* carry_to_basket(bool wanted, bool shot_before_drop = false) {
    mini_game_3::s_mini_game_3* g = fishing();
    point at{};
    if (!step_until([&] { return fish_point(wanted, &at); }, 3000)) {
      ADD_FAILURE() << "no fish to click";
      return nullptr;
    }
    mouse(platform::wm_mousemove, at);
    mouse(platform::wm_lbuttondown, at);
    mouse(platform::wm_lbuttonup, at);
    s_catch_object* f = g->held;
    EXPECT_NE(f, nullptr);
    const point basket = centre_of(g->show->current_frame.quad);
    for (int k = 1; k <= 8; ++k) {
      mouse(platform::wm_mousemove, {at.x + (basket.x - at.x) * k / 8, at.y + (basket.y - at.y) * k / 8});
    }
    if (shot_before_drop) {
      env->step(10);
      shoot("fishing_middle");
    }
    mouse(platform::wm_lbuttondown, basket);
    mouse(platform::wm_lbuttonup, basket);
    return f;
  }

  // Whether a fish stands over the display while being drawn.
  bool fish_over_display(const s_catch_object* f) const {
    const mini_game_3::s_mini_game_3* g = fishing();
    const point p = centre_of(f->current_frame.quad);
    return f->visible != 0 && g->show->contains(float(p.x), float(p.y));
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
    ASSERT_NE(carry_to_basket(true, c == 2), nullptr) << "catch " << c;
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

// Nothing stays over the display to hide the fish it wants: a caught fish
// goes into the basket (out of sight until it is thrown again, from beside
// the screen), and a wrong fish dropped there is refused, crossed out and
// falls out of the scene like any other wrong drop.
TEST_F(fishing_game_flow, NoFishStaysOverTheDisplay) {
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level(12), nullptr);
  click_at(where("landing_net"));
  mini_game_3::s_mini_game_3* g = fishing();
  ASSERT_NE(g, nullptr);
  env->step(150);

  s_catch_object* caught = carry_to_basket(true);
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(g->caught, 1);
  EXPECT_EQ(caught->visible, 0);
  const int first = caught->index;
  env->step(20);
  shoot("fishing_after_catch");
  for (int t = 0; t < 200; ++t) {
    env->step(1);
    ASSERT_FALSE(fish_over_display(caught)) << t * 10 << " ms after the catch";
  }
  EXPECT_GE(g->show->wanted_index, 0);
  EXPECT_NE(g->show->wanted_index, first) << "the fish caught last is never wanted next";

  const int wanted = g->show->wanted_index;
  s_catch_object* wrong = carry_to_basket(false);
  ASSERT_NE(wrong, nullptr);
  EXPECT_EQ(g->caught, 1) << "a wrong fish counts nothing";
  EXPECT_EQ(g->held, nullptr);
  EXPECT_EQ(wrong->falling, 1);
  ASSERT_NE(mini_game_3::g_cross, nullptr);
  EXPECT_TRUE(mini_game_3::g_cross->shown) << "the cross answered the wrong fish";
  EXPECT_FALSE(mini_game_3::g_cross->inside);
  env->step(10);
  shoot("fishing_wrong_drop");
  EXPECT_TRUE(step_until([&] { return !fish_over_display(wrong); }, 40)) << "the wrong fish left the display";
  EXPECT_TRUE(step_until([&] { return wrong->visible == 0 || wrong->falling == 0; }, 150)) << "it fell out of the scene";
  EXPECT_EQ(g->show->wanted_index, wanted);
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
