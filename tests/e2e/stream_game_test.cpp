// The stream game of demo level 18 played as a player plays it, mouse input
// only: the level entered, the glass float clicked (the game attached and
// opened over the scene), the ball and the button in sight from the first
// frame, the ball drifting down the stream by itself and clicked on its drawn
// rectangle whenever it slows down in a pool until it drops onto the button; the button
// slides open, the win closes the game, the reward part shows, the float
// never opens the game again, and the rest of the level played by clicks
// wins it. Also the time-out, which wins as well. With VELMORA_E2E_SHOTS
// naming a folder the frames at the start, in the middle and at the end, and
// of the won level, are written there (PPM).
#include <gtest/gtest.h>

#include <cmath>

#include "arcade/stream_scene.h"
#include "arcade/stream_units.h"
#include "arcade/layer.h"
#include "arcade/world.h"
#include "game_shell/screens/level_screen.h"
#include "tests/e2e/arcade_view.h"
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

  // The ball and the button it is aimed at are in sight from the start, the
  // goal balloon still up; the ball's layer is drawn last, above the scenery.
  ASSERT_NE(g_level_screen, nullptr);
  const s_menu_game_interface& level = *g_level_screen;
  EXPECT_EQ(level.balloon_shown, 1);
  expect_in_sight(*g->ball, *g->world, level, "the ball");
  expect_in_sight(*g->button, *g->world, level, "the button");
  ASSERT_NE(g->ball->layer, nullptr);
  EXPECT_EQ(g->ball->layer, g->world->layers[g->world->layers.count() - 1]) << "scenery drawn over the ball";

  // With no input the stream carries the ball down its first slope.
  const float start_x = g->ball->x, start_y = g->ball->y;
  env->step(150);
  EXPECT_GT(g->ball->x - start_x, 50.0f) << "the ball does not drift along the stream";
  EXPECT_GT(g->ball->y, start_y) << "the ball does not drift down";
  EXPECT_GT(g->ball->stream_count, 0) << "the ball left the stream";

  // Click the ball (a press and a release, each a step) whenever it slows
  // below 0.5 units per step while it feels the stream: in the pools, where
  // the stream's bed is level.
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
      if (!middle_shot && ball.y > 0.0f) {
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
  // A kick for each of the three pools, a few more where a kick came early.
  EXPECT_GE(clicks, 3);
  EXPECT_LT(clicks, 30);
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
