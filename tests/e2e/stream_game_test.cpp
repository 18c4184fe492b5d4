// The stream game of demo level 18 played as a player plays it, mouse input
// only: the level entered, the glass float clicked (the game attached and
// opened over the scene), the ball clicked on its drawn rectangle whenever
// it slows down in the stream until it drops onto the button; the button
// slides open, the win closes the game, the reward part shows, the float
// never opens the game again, and the rest of the level played by clicks
// wins it. Also the time-out, which wins as well. With VELMORA_E2E_SHOTS
// naming a folder the frames at the start, in the middle and at the end, and
// of the won level, are written there (PPM).
#include <gtest/gtest.h>

#include <cmath>

#include "arcade/stream_scene.h"
#include "arcade/stream_units.h"
#include "arcade/world.h"
#include "game_shell/screens/level_screen.h"
#include "tests/e2e/hidden_level_win.h"

namespace {

using namespace velmora_test;
using mini_game_stream_vodrin::s_mini_game_stream_vodrin;

class stream_game_flow : public hidden_level_fixture {
 protected:
  void SetUp() override {
    hidden_level_fixture::SetUp();
    // One user at level index 17 (the demo's level 18), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 17, "")));
  }

  s_mini_game_stream_vodrin* stream() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<s_mini_game_stream_vodrin*>(scene ? e_gui::t_s_obj::find_child(scene, "loc_18_2") : nullptr);
  }
  // The level entered and the game opened from its opener.
  s_mini_game_stream_vodrin* open_game() {
    s_menu_game_interface* level = enter_level(18);
    if (!level) return nullptr;
    EXPECT_EQ(stream(), nullptr) << "attached only when its opener is clicked";
    click_at(where("float_bowl"));
    s_mini_game_stream_vodrin* g = stream();
    if (!g) return nullptr;
    EXPECT_EQ(g->visible, 1);
    EXPECT_EQ(level->level_scene->open_child, g);
    env->step(40);  // the opening fade
    return g;
  }
  // Where the ball is drawn now (its sprite rectangle's middle), logical pixels.
  static point ball_point(const cStreamBall& ball) {
    float r[4];
    ball.screen_rect(r);
    return {int(std::lround((r[0] + r[2]) * 0.5f)), int(std::lround((r[1] + r[3]) * 0.5f))};
  }
};

TEST_F(stream_game_flow, ClicksOnTheBallCarryItDownTheStreamOntoTheButton) {
  log_capture log;
  start_game(true);
  s_mini_game_stream_vodrin* g = open_game();
  ASSERT_NE(g, nullptr);
  cStreamGame& play = *g;  // the game's state, beside the scene's own
  ASSERT_NE(g->ball, nullptr);
  ASSERT_NE(g->button, nullptr);
  e_gui::t_s_obj* reward = node("crown_pearl");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the game";
  EXPECT_GT(g->world->instances.count(), 0u);
  shoot("stream_start");

  // Click the ball (a press and a release, each a step) whenever it slows
  // below 0.5 units per step while it feels the stream.
  int clicks = 0;
  bool middle_shot = false;
  for (int i = 0; i < 12000 && play.state == cStreamGame::k_travel; ++i) {
    const cStreamBall& ball = *g->ball;
    if (ball.stream_count > 0 && std::hypot(ball.vel_x, ball.vel_y) < 0.5f) {
      const point at = ball_point(ball);
      mouse(platform::wm_mousemove, at);
      mouse(platform::wm_lbuttondown, at);
      mouse(platform::wm_lbuttonup, at);
      ++clicks;
      if (!middle_shot && ball.x > 0.0f) {
        middle_shot = true;
        shoot("stream_middle");
      }
      continue;
    }
    env->step(1);
  }
  ASSERT_EQ(play.state, cStreamGame::k_sliding)
      << "ball at " << g->ball->x << ", " << g->ball->y << " after " << clicks << " clicks";
  EXPECT_EQ(g->ball->done, 1);
  EXPECT_GT(clicks, 15);
  EXPECT_LT(clicks, 80);
  EXPECT_LT(g->elapsed_ms, g->duration_ms);
  EXPECT_EQ(g->controlled_unit, g->button);

  // The button slides up for a second, then the game is won and closed.
  ASSERT_TRUE(step_until([&] { return g->won != 0; }, 200));
  EXPECT_EQ(g->button->press_state, 2);
  ASSERT_TRUE(step_until([&] { return stream() == nullptr || stream()->visible == 0; }, 300));
  EXPECT_EQ(g_level_screen->level_scene->open_child, nullptr);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  shoot("stream_end");

  // The float never opens the won game again.
  click_at(where("float_bowl"));
  env->step(20);
  ASSERT_NE(stream(), nullptr);
  EXPECT_EQ(stream()->visible, 0);

  // The rest of the level, the reward among its parts: the level is won.
  expect_rest_of_level_won(18, "stream_level_won");
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(stream_game_flow, TheTimeRunningOutWinsTheGameToo) {
  log_capture log;
  start_game(true);
  s_mini_game_stream_vodrin* g = open_game();
  ASSERT_NE(g, nullptr);
  cStreamGame& play = *g;
  // The whole 180 s run without input is the unit tests'; here the clock is
  // taken to its last second, then the game runs on by itself.
  g->elapsed_ms = g->duration_ms - 1000;
  ASSERT_TRUE(step_until([&] { return play.state != cStreamGame::k_travel; }, 200));
  EXPECT_EQ(play.state, cStreamGame::k_time_up);
  EXPECT_EQ(g->elapsed_ms, g->duration_ms);
  EXPECT_EQ(g->ball->done, 0);
  ASSERT_TRUE(step_until([&] { return stream() == nullptr || stream()->visible == 0; }, 300));
  env->step(60);
  EXPECT_EQ(node("crown_pearl")->visible, 1);
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
