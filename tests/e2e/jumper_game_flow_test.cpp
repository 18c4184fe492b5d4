// The jumping game in the running demo: a fixture board whose springboard
// cannot move (x_min = x_max) and lies under the board point within 200 of
// its end, so every figure is delivered in one hop and the board is won
// without input; the pointer moving over it changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "mini_games/mini_game_8/jump_board.h"
#include "mini_games/mini_game_8/mini_game_8.h"
#include "tests/e2e/board_game_flow.h"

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
