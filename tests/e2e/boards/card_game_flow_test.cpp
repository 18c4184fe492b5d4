// The card game in the running demo, mouse input only: a fixture board of two
// pairs attached under a level scene and won by clicking each pair once the
// last has matched. Positions come from the game's live slots.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "mini_games/mini_game_7/card_type.h"
#include "mini_games/mini_game_7/mini_game_7.h"
#include "tests/e2e/boards/board_game_flow.h"

namespace {

using namespace velmora_test;
using mini_game_7::s_card_slot;

class card_game_flow : public board_game_flow {
 protected:
  mini_game_7::s_mini_game* cards() const { return mini_game_7::g_current_game; }
  static point where(const s_card_slot& slot) { return {static_cast<int>(slot.x), static_cast<int>(slot.y)}; }
  // Clicks every pair in turn, each once the one before has matched.
  void play_pairs() {
    std::map<int, std::vector<size_t>> pairs;
    for (size_t i = 0; i < cards()->slots.size(); ++i) pairs[cards()->slots[i].face->pair_id].push_back(i);
    for (const auto& pair : pairs) {
      // A named reference, not a structured binding: clang 14 cannot capture those in lambdas.
      const int id = pair.first;
      const std::vector<size_t>& places = pair.second;
      ASSERT_EQ(places.size(), 2u);
      click_at(where(cards()->slots[places[0]]));
      ASSERT_TRUE(step_until([&] { return cards()->slots[places[0]].state == mini_game_7::card_waiting; }, 100));
      click_at(where(cards()->slots[places[1]]));
      ASSERT_TRUE(step_until(
          [&] {
            return cards()->slots[places[0]].state == mini_game_7::card_gone &&
                   cards()->slots[places[1]].state == mini_game_7::card_gone;
          },
          200))
          << "pair " << id;
    }
  }
};

TEST_F(card_game_flow, AFixtureBoardIsWonByClickingItsPairs) {
  use_level(3);
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level("level_3"), nullptr);
  const std::string xml =
      "<cards_game img_sark=\"data\\img\\game\\glow.tga\" col=\"2\" row=\"2\" h_g=\"200\" v_g=\"200\" "
      "x_off=\"300\" y_off=\"150\" help_time=\"0\">cards_fixture"
      "<card_type img=\"data\\img\\game\\hero.tga\">hero</card_type>"
      "<card_type img=\"data\\img\\game\\glow_star.tga\">star</card_type></cards_game>";
  s_game_basis* game = attach_fixture("cards_fixture", xml);
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(cards(), game);
  ASSERT_EQ(cards()->slots.size(), 4u);
  EXPECT_EQ(g_level_screen->active_scene, game);
  shot("cards_fixture_start");
  play_pairs();
  EXPECT_EQ(game->won, 1);
  shot("cards_fixture_end");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace

namespace {

// Level 9 of the demo: the fanned deck opens the card game "loc_9_2"; the
// script closes it when won and shows the crown's pearl in the scene.
class card_game_demo : public card_game_flow {
 protected:
  void SetUp() override {
    card_game_flow::SetUp();
    use_level(9);
  }
  s_game_basis* open_cards() {
    click_node("card_deck");
    s_game_basis* game = wait_for_open_game("loc_9_2", 200);
    EXPECT_NE(game, nullptr);
    EXPECT_EQ(cards(), game);
    return game;
  }
  void expect_closed_with_reward(s_game_basis* game) {
    EXPECT_TRUE(step_until([&] { return game->visible == 0; }, 200)) << "the script closes the won board";
    e_gui::t_s_obj* pearl = scene_node("crown_pearl");
    ASSERT_NE(pearl, nullptr);
    EXPECT_TRUE(step_until([&] { return pearl->visible == 1; }, 100)) << "the reward appears";
    // A won board is never opened again.
    click_node("card_deck");
    env->step(60);
    EXPECT_EQ(game->visible, 0);
    EXPECT_EQ(game->won, 1);
  }
};

TEST_F(card_game_demo, TheDeckOpensTheBoardWonByItsPairsAndTheScriptGivesThePearl) {
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level("level_9"), nullptr);
  e_gui::t_s_obj* pearl = scene_node("crown_pearl");
  ASSERT_NE(pearl, nullptr);
  EXPECT_EQ(pearl->visible, 0) << "the reward waits for the board";
  shot("cards_level");
  s_game_basis* game = open_cards();
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(cards()->slots.size(), 16u);
  shot("cards_start");
  // Two cards up mid-turn for the middle picture, then every pair.
  click_at(where(cards()->slots[0]));
  click_at(where(cards()->slots[5]));
  env->step(30);
  shot("cards_middle");
  env->step(250);
  play_pairs();
  EXPECT_EQ(game->won, 1);
  expect_closed_with_reward(game);
  shot("cards_end");
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(card_game_demo, TheSkipButtonEndsTheBoardOnItsFirstOpening) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level("level_9");
  ASSERT_NE(level, nullptr);
  s_game_basis* game = open_cards();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(level->active_scene, game);
  EXPECT_FLOAT_EQ(level->skip_time, 25.0f);
  skip_when_charged(level);
  EXPECT_EQ(game->won, 1);
  expect_closed_with_reward(game);
  EXPECT_EQ(level->level_complete, 0) << "the skip ended the board, not the level";
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
