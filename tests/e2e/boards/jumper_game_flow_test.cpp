// The jumping game in the running demo: a fixture board whose springboard
// cannot move (x_min = x_max) and lies under the board point within 200 of
// its end, so every figure is delivered in one hop and the board is won
// without input; the pointer moving over it changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mini_games/mini_game_8/jump_board.h"
#include "mini_games/mini_game_8/mini_game_8.h"
#include "tests/e2e/boards/board_game_flow.h"

namespace {

using namespace velmora_test;

class jumper_game_flow : public board_game_flow {
 protected:
  mini_game_8::s_mini_game* jumper() const { return mini_game_8::g_current_game; }
};

TEST_F(jumper_game_flow, AFixtureBoardDeliversEveryFigureInOneHop) {
  use_level(3);
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level("level_3"), nullptr);
  const std::string xml =
      "<jumper_game pt_l=\"100\" pt_r=\"700\" cnt_fill=\"3\" help_time=\"0\">jumper_fixture"
      "<jumper_board rect=\"0,420,0,400,300,420,300,400\" img_up=\"data\\img\\game\\button_small.tga\" "
      "rect_down=\"0,420,0,405,300,420,300,405\" rect_midlle=\"0,405,0,388,300,405,300,388\" "
      "rect_up=\"0,390,0,381,300,390,300,381\" x_min=\"150\" x_max=\"150\">board</jumper_board>"
      "<jumper_dyrka img=\"data\\img\\game\\glow.tga\" rect=\"720,480,720,320,880,480,880,320\">hole</jumper_dyrka>"
      "<jumper_type img=\"data\\img\\game\\glow_star.tga\">figure</jumper_type>"
      "<text rect=\"20,60,20,20,200,60,200,20\">count</text></jumper_game>";
  s_game_basis* game = attach_fixture("jumper_fixture", xml);
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(jumper(), game);
  EXPECT_FALSE(jumper()->refused);
  shot("jumper_fixture_start");
  move_to({600, 300});
  EXPECT_FLOAT_EQ(jumper()->board->pivot[0], 150.0f);
  ASSERT_TRUE(step_until([&] { return jumper()->flying_count() > 0; }, 600));
  ASSERT_TRUE(step_until([&] { return game->won == 1; }, 3000)) << "delivered " << jumper()->delivered;
  EXPECT_FLOAT_EQ(jumper()->delivered, 3.0f);
  EXPECT_EQ(jumper()->counter, L"3/3");
  shot("jumper_fixture_end");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace

namespace {

// Level 10 of the demo: the springboard toy opens "loc_10_2". A board left
// where the pointer was parked (left of it, then at every place along its
// track) delivers nothing; the player then moves the board under each
// falling figure and wins; the script closes the won board and shows the
// basket's berry in the scene.
class jumper_game_demo : public jumper_game_flow {
 protected:
  void SetUp() override {
    jumper_game_flow::SetUp();
    use_level(10);
  }
  // Where the flying figure that comes down onto the board line soonest
  // crosses it, from its live position and velocity; false when none will
  // within the board's reach.
  bool next_landing(float* x) const {
    const mini_game_8::s_mini_game* g = jumper();
    const float top = g->board->top();
    int best = 1 << 30;
    for (const mini_game_8::s_jump_slot& s : g->slots) {
      if (s.state != 1) continue;
      float px = s.x, py = s.y, vx = s.vx, vy = s.vy;
      for (int n = 1; n < 400; ++n) {
        const float before = py;
        px += vx;
        py += vy;
        vx += s.ax;
        vy += s.ay;
        if (before < top && py >= top) {
          if (n < best && px <= g->board->x_max + 60.0f) {
            best = n;
            *x = px;
          }
          break;
        }
      }
    }
    return best != 1 << 30;
  }
  // The pointer parked at x for the given steps: how many times a figure
  // landed on the board meanwhile.
  int parked(int x, int steps) {
    move_to({x, 300});
    int landings = 0;
    bool bouncing = false;
    for (int i = 0; i < steps; ++i) {
      env->step(1);
      if (jumper()->board->bouncing && !bouncing) ++landings;
      bouncing = jumper()->board->bouncing;
    }
    return landings;
  }
  // Keeps the board under the next landing until the board is won.
  bool play(s_game_basis* game, int limit) {
    bool middle_shot = false;
    for (int i = 0; i < limit && game->won == 0; ++i) {
      float x = 0.0f;
      if (next_landing(&x) && std::fabs(jumper()->board->pivot[0] - x) > 3.0f) {
        move_to({static_cast<int>(std::lround(x)), 300});
      } else {
        env->step(1);
      }
      if (!middle_shot && jumper()->delivered >= 2.0f && jumper()->flying_count() >= 2) {
        shot("jumper_middle");
        middle_shot = true;
      }
    }
    return game->won == 1;
  }
};

TEST_F(jumper_game_demo, TheToyOpensTheBoardWonByLandingEveryFigureAndTheScriptGivesTheBerry) {
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level("level_10"), nullptr);
  e_gui::t_s_obj* berry = scene_node("basket_berry");
  ASSERT_NE(berry, nullptr);
  EXPECT_EQ(berry->visible, 0) << "the reward waits for the board";
  click_node("spring_toy");
  s_game_basis* game = wait_for_open_game("loc_10_2", 200);
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(jumper(), game);
  EXPECT_FALSE(jumper()->refused);
  EXPECT_EQ(jumper()->counter, L"0/6");
  shot("jumper_start");
  // Left of the board: it rests at x_min, under the first landing.
  EXPECT_GT(parked(300, 3000), 3) << "figures land on the board at x_min";
  EXPECT_FLOAT_EQ(jumper()->board->pivot[0], jumper()->board->x_min);
  EXPECT_EQ(jumper()->delivered, 0.0f) << "the board left at x_min delivers figures";
  // Every other place along its track, 15 s each: the game's own steps
  // alone, without drawing, so that the whole track costs little.
  mini_game_8::s_jump_board* board = jumper()->board;
  int landings = 0;
  for (float x = board->x_min; x <= board->x_max; x += 4.0f) {
    float at[2] = {x, 300.0f};
    jumper()->on_mouse_move(at);
    for (int i = 0; i < 1500; ++i) {
      const bool was = board->bouncing;
      jumper()->step(10);
      board->step(10);
      if (board->bouncing && !was) ++landings;
    }
    EXPECT_EQ(jumper()->delivered, 0.0f) << "a board left at " << x << " delivers figures";
    if (jumper()->delivered > 0.0f) break;
  }
  EXPECT_GT(landings, 10) << "figures land on the parked board";
  EXPECT_EQ(game->won, 0);
  ASSERT_TRUE(play(game, 12000)) << "delivered " << jumper()->delivered;
  EXPECT_EQ(jumper()->counter, L"6/6");
  EXPECT_TRUE(step_until([&] { return game->visible == 0; }, 200)) << "the script closes the won board";
  EXPECT_TRUE(step_until([&] { return berry->visible == 1; }, 100)) << "the reward appears";
  click_node("spring_toy");
  env->step(60);
  EXPECT_EQ(game->visible, 0) << "a won board is never opened again";
  shot("jumper_end");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
