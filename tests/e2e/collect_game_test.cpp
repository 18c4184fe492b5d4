// The collect game of demo level 11 played as a player plays it, mouse input
// only: the level entered, the box of marbles clicked (the game attached and
// opened over the scene), a marble dragged from where it rolls onto the bowl
// of its colour and swallowed, the level's timer ending the interlude (the
// game closed, the reward part shown, the goal text changed), and the box
// never opening the game again. With VELMORA_E2E_SHOTS naming a folder the
// frames at the start, in the middle and at the end are written there (PPM).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_shell/screens/level_screen.h"
#include "mini_games/mini_game_11/ceil.h"
#include "mini_games/mini_game_11/mini_game_11.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;
using mini_game_11::s_ball;
using mini_game_11::s_ceil;

class collect_game_flow : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    // One user at level index 10 (the demo's level 11), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 10, "")));
  }

  mini_game_11::s_mini_game* collect() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<mini_game_11::s_mini_game*>(scene ? e_gui::t_s_obj::find_child(scene, "loc_11_2") : nullptr);
  }
  // A marble rolling inside the field, well clear of its edges.
  const s_ball* rolling_marble() const {
    const mini_game_11::s_mini_game* g = collect();
    if (!g) return nullptr;
    for (const s_ceil* cell : g->cells) {
      for (const s_ball& b : cell->balls) {
        if (b.state == mini_game_11::ball_wandering && b.pos[0] > g->field_rect[0] + 30 &&
            b.pos[0] < g->field_rect[2] - 30 && b.pos[1] > g->field_rect[1] + 30 && b.pos[1] < g->field_rect[3] - 30) {
          return &b;
        }
      }
    }
    return nullptr;
  }


};

TEST_F(collect_game_flow, MarblesSortedUntilTheTimerEndsTheInterludeWithItsReward) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(11);
  ASSERT_NE(level, nullptr);
  e_gui::t_s_obj* reward = node("chest_key");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the interlude";
  ASSERT_EQ(collect(), nullptr) << "attached only when its opener is clicked";

  click_at(where("marble_box"));
  mini_game_11::s_mini_game* g = collect();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(level->level_scene->open_child, g);
  EXPECT_EQ(level->active_scene, g);
  EXPECT_EQ(g->cells.size(), 4u);
  const std::wstring interlude_goal = level->goal_text;
  EXPECT_FALSE(interlude_goal.empty());
  env->step(100);
  shoot("collect_start");

  // The marbles come in one a step and roll into the field.
  ASSERT_TRUE(step_until([&] { return rolling_marble() != nullptr; }, 600));
  const s_ball* aimed = rolling_marble();
  // Pressed where it rolls now (it moves 1.5 pixels a step, well inside its 48):
  // that marble, or one rolling over it, is picked up.
  refresh();
  point at{int(aimed->pos[0]), int(aimed->pos[1])};
  mouse(platform::wm_mousemove, at);
  mouse(platform::wm_lbuttondown, {int(aimed->pos[0]), int(aimed->pos[1])});
  const s_ball* marble = g->held;
  ASSERT_NE(marble, nullptr);
  EXPECT_EQ(marble->state, mini_game_11::ball_held);
  const s_ceil* own = marble->cell;
  at = {int(marble->pos[0]), int(marble->pos[1])};
  const point bowl = centre_of(own->current_frame.quad);
  for (int k = 1; k <= 10; ++k) {
    mouse(platform::wm_mousemove, {at.x + (bowl.x - at.x) * k / 10, at.y + (bowl.y - at.y) * k / 10});
  }
  EXPECT_NEAR(marble->pos[0], float(bowl.x), 0.5f);
  shoot("collect_middle");
  mouse(platform::wm_lbuttonup, bowl);
  EXPECT_EQ(g->held, nullptr);
  EXPECT_EQ(marble->state, mini_game_11::ball_absorbed) << "swallowed by the bowl of its colour";
  ASSERT_TRUE(step_until([&] { return marble->state != mini_game_11::ball_absorbed; }, 100));
  EXPECT_EQ(g->won, 0) << "the game has no end of its own";
  EXPECT_EQ(g->visible, 1);

  // Half a minute after the opening the level's timer closes the interlude.
  ASSERT_TRUE(step_until([&] { return collect() == nullptr || collect()->visible == 0; }, 3500));
  g = collect();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(level->level_scene->open_child, nullptr);
  EXPECT_EQ(level->active_scene, level->level_scene);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  EXPECT_FALSE(level->goal_text.empty());
  EXPECT_NE(level->goal_text, interlude_goal);
  shoot("collect_end");

  // The box never opens the finished interlude again.
  click_at(where("marble_box"));
  env->step(20);
  EXPECT_EQ(collect()->visible, 0);
  EXPECT_EQ(level->level_complete, 0);
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
