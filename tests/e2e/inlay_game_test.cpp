// The inlay puzzle of demo level 15 played as a player plays it, mouse input
// only: the level entered, the mosaic box clicked (the game attached and
// opened over the scene), pieces picked off the chute, turned with the right
// button until every triangle lies on a free cell of its orientation and
// dropped there; a piece that fits nowhere burns on the brazier. Once every
// cell has fallen the game is won, the script closes it, the reward part
// shows, the box never opens the game again, and the rest of the level
// played by clicks wins it. With VELMORA_E2E_SHOTS naming a folder the frames
// at the start, in the middle and at the end, and of the won level, are
// written there (PPM).
#include <gtest/gtest.h>

#include "tests/e2e/inlay_play.h"

namespace {

using namespace velmora_test;

class inlay_game_flow : public inlay_fixture {
 protected:
  void SetUp() override {
    inlay_fixture::SetUp();
    // One user at level index 14 (the demo's level 15), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 14, "")));
  }
  static inlay_game* inlay() { return inlay_fixture::inlay("loc_15_2"); }
};

TEST_F(inlay_game_flow, EveryCellLaidFallsAwayWinsTheGameAndShowsItsReward) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level(15);
  ASSERT_NE(level, nullptr);
  e_gui::t_s_obj* reward = node("globe_shell");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the game";
  ASSERT_EQ(inlay(), nullptr) << "attached only when its opener is clicked";

  inlay_game* g = open_inlay("inlay_box", "loc_15_2");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->figures.size(), 6u);
  EXPECT_EQ(g->total, 54);
  env->step(150);
  shoot("inlay_start");

  bool middle_shot = false;
  int placed = 0, burnt = 0;
  // Misfits burn in the middle of the brazier.
  const point brazier{static_cast<int>((g->eraser[0] + g->eraser[2]) / 2),
                      static_cast<int>((g->eraser[1] + g->eraser[3]) / 2)};
  play_until_won(g, brazier, &placed, &burnt, [&] {
    if (!middle_shot && g->remaining <= g->total / 2) {
      // Half way: a piece in the hand over its place, cells still falling.
      shoot("inlay_middle");
      middle_shot = true;
    }
  });
  EXPECT_EQ(g->won, 1) << placed << " placed, " << burnt << " burnt";
  EXPECT_GT(placed, 0);

  ASSERT_TRUE(step_until([&] { return inlay() == nullptr || inlay()->visible == 0; }, 300));
  EXPECT_EQ(level->level_scene->open_child, nullptr);
  env->step(60);
  EXPECT_EQ(reward->visible, 1) << "the reward shows in the scene";
  shoot("inlay_end");

  // The box never opens the won game again.
  click_at(where("inlay_box"));
  env->step(20);
  ASSERT_NE(inlay(), nullptr);
  EXPECT_EQ(inlay()->visible, 0);

  // The rest of the level, the reward among its parts: the level is won.
  expect_rest_of_level_won(15, "inlay_level_won");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
