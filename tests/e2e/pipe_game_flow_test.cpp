// The pipe game of the demo's level 5 played as a player plays it, mouse
// input at logical points only: the brass tap opens the board, verticals are
// swapped into the column under the tap, the tap's button lets the water in,
// the level's script closes the won board and shows the vase's shell. Also a
// countdown left to run out (the spill's goal text, the reshuffle, a retry)
// and the skip button ending the board on its first opening. Aims come from
// the live cells. With VELMORA_PIPE_SHOTS naming a folder, frames are written
// there as PPM pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine_library/formats/text_table.h"
#include "mini_games/mini_game_9/mini_game_9.h"
#include "mini_games/mini_game_9/my_button.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;
using mini_game_9::s_cell;

constexpr int k_start_col = 2;  // "b" and "e" of the demo's board lie in this column

class pipe_game_flow : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    // One user at level index 4 (the demo's level 5), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 4, "")));
  }

  static e_gui::t_s_obj* find_below(e_gui::t_s_obj* node, const std::string& name) {
    if (!node) return nullptr;
    for (int i = 0; i < node->child_count; ++i) {
      e_gui::t_s_obj* child = node->children[static_cast<size_t>(i)];
      if (!child) continue;
      if (child->name == name) return child;
      if (e_gui::t_s_obj* found = find_below(child, name)) return found;
    }
    return nullptr;
  }
  e_gui::t_s_obj* scene_node(const std::string& name) {
    return find_below(g_level_screen ? g_level_screen->level_scene : nullptr, name);
  }
  mini_game_9::s_mini_game* board() const { return mini_game_9::g_current_game; }
  // Long waits in ticks of 40 update steps and one drawn frame (the app runs
  // every 10 ms step of a tick's elapsed time): a minute and a half of game
  // time without drawing 9000 frames. True once done holds; limit counts steps.
  bool fast_forward_until(const std::function<bool()>& done, int limit) {
    for (int steps = 0; steps < limit; steps += 40) {
      if (done()) return true;
      env->clock().advance(390);
      if (env->step(1) == -1) return done();
    }
    return done();
  }

  void shot(const char* name) {
    const char* folder = std::getenv("VELMORA_PIPE_SHOTS");
    if (!folder) return;
    refresh();
    const std::vector<uint8_t> rgba = env->capture_frame();
    const int width = 800;
    const int height = static_cast<int>(rgba.size() / 4 / width);
    std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) out.write(reinterpret_cast<const char*>(&rgba[i]), 3);
  }

  // From the main menu through the slide (skipped) into level 5, after its fade-in.
  s_menu_game_interface* enter_level_5() {
    EXPECT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    click("btn_play");
    EXPECT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
    env->step(60);
    click("btn_over");
    s_menu_game_interface* level = wait_for_level(200);
    if (!level) return nullptr;
    EXPECT_EQ(level->level_scene->name, "level_5");
    env->step(150);
    return level;
  }
  // A click on the brass tap attaches and opens the board; true once it is
  // open and its opening animation has ended.
  bool open_board() {
    refresh();
    e_gui::t_s_obj* tap = scene_node("water_tap");
    EXPECT_NE(tap, nullptr);
    if (!tap) return false;
    click_at(centre_of(tap->current_frame.quad));
    const bool opened = step_until(
        [&] {
          return board() && board()->visible && board()->state != e_engine::anim_state_playing &&
                 g_level_screen->active_scene == board();
        },
        200);
    EXPECT_TRUE(opened);
    return opened;
  }
  static bool is_vertical(const s_cell& c) {
    return c.doors[0] == 0 && c.doors[1] != 0 && c.doors[2] == 0 && c.doors[3] != 0;
  }
  void click_cell(const s_cell& c) { click_at({static_cast<int>(c.x), static_cast<int>(c.y)}); }
  // Swaps dealt verticals into the start column, top to bottom, each swap by
  // two clicks and waited for until both pieces have landed.
  void build_column() {
    mini_game_9::s_mini_game* game = board();
    for (int r = 0; r < game->row; ++r) {
      if (is_vertical(*game->cell(k_start_col, r))) continue;
      const s_cell* from = nullptr;
      for (const s_cell& c : game->cells) {
        const bool placed = c.col == k_start_col && c.row <= r;
        if (!placed && is_vertical(c)) {
          from = &c;
          break;
        }
      }
      ASSERT_NE(from, nullptr) << "no vertical left for row " << r;
      const s_cell target = *game->cell(k_start_col, r);
      click_cell(*from);
      click_cell(target);
      ASSERT_TRUE(step_until([&] { return game->selection_a < 0 && game->selection_b < 0; }, 200)) << r;
      // The landed pair fades its highlight before the next swap.
      env->step(25);
      EXPECT_TRUE(is_vertical(*game->cell(k_start_col, r))) << r;
    }
  }
  void press_start() {
    refresh();
    mini_game_9::s_my_button* button = board()->start_button;
    ASSERT_NE(button, nullptr);
    click_at(centre_of(button->local_quad));
  }
  // The script closes the won board and shows its reward in the scene.
  void expect_closed_with_reward() {
    mini_game_9::s_mini_game* game = board();
    EXPECT_TRUE(step_until([&] { return game->visible == 0 && g_level_screen->active_scene != game; }, 300));
    e_gui::t_s_obj* reward = scene_node("vase_shell");
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(step_until([&] { return reward->visible != 0; }, 100));
  }
};

TEST_F(pipe_game_flow, TheTapOpensTheBoardThatIsWonBySwapsAndTheTapButton) {
  log_capture log;
  start_game(true);
  ASSERT_NE(enter_level_5(), nullptr);
  e_gui::t_s_obj* reward = scene_node("vase_shell");
  ASSERT_NE(reward, nullptr);
  EXPECT_EQ(reward->visible, 0) << "the reward waits for the won board";
  ASSERT_TRUE(open_board());
  mini_game_9::s_mini_game* game = board();
  ASSERT_TRUE(game->is_playable());
  EXPECT_EQ(game->cells.size(), 30u);
  EXPECT_NE(game->progress, nullptr);
  shot("pipe_start");
  build_column();
  env->step(200);
  shot("pipe_column_built");
  press_start();
  // The countdown ends within 0.6 s; the water crosses five pieces in 2.5 s.
  ASSERT_TRUE(step_until([&] { return game->cell(k_start_col, 2)->entered != 0; }, 300));
  env->step(25);
  shot("pipe_water_running");
  ASSERT_TRUE(step_until([&] { return game->won != 0; }, 400));
  expect_closed_with_reward();
  shot("pipe_won");
  // A second click on the tap never reopens the won board.
  refresh();
  click_at(centre_of(scene_node("water_tap")->current_frame.quad));
  env->step(60);
  EXPECT_EQ(game->visible, 0);
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(pipe_game_flow, ALapsedCountdownSpillsChangesTheGoalReshufflesAndLetsThePlayerRetry) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level_5();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(open_board());
  mini_game_9::s_mini_game* game = board();
  // Nobody touches the board: 90 s later the water runs into whatever lies there.
  ASSERT_TRUE(fast_forward_until([&] { return game->source >= 0; }, 9100));
  env->step(30);
  shot("pipe_lapsed_water");
  ASSERT_TRUE(step_until([&] { return game->reset.is_running(); }, 1500)) << "a shuffled board spills";
  const std::wstring spill = get_text("tut_5_32");
  ASSERT_FALSE(spill.empty());
  EXPECT_NE(level->goal_text, spill) << "the goal changes at the end of the pause";
  ASSERT_TRUE(step_until([&] { return level->goal_text == spill; }, 420));
  ASSERT_TRUE(step_until([&] { return game->reset_phase == mini_game_9::reset_growing; }, 60));
  shot("pipe_reshuffled");
  ASSERT_TRUE(step_until([&] { return !game->reset.is_running(); }, 60));
  EXPECT_EQ(game->source, -1);
  EXPECT_GT(game->water_timer.remaining, 89.0f);
  for (const s_cell& c : game->cells) {
    EXPECT_EQ(c.entered, 0);
    EXPECT_EQ(c.scale, 1.0f);
  }
  // The retry: the column built on the new deal, the water let in.
  build_column();
  press_start();
  ASSERT_TRUE(step_until([&] { return game->won != 0; }, 600));
  expect_closed_with_reward();
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(pipe_game_flow, TheSkipButtonEndsTheBoardOnItsFirstOpening) {
  log_capture log;
  start_game(true);
  s_menu_game_interface* level = enter_level_5();
  ASSERT_NE(level, nullptr);
  ASSERT_TRUE(open_board());
  mini_game_9::s_mini_game* game = board();
  EXPECT_EQ(level->skip_time, game->skip_time);
  ASSERT_TRUE(fast_forward_until([&] { return level->skip_charge.remaining <= 0.0f; }, 3200));
  click("btn_skip");
  EXPECT_TRUE(step_until([&] { return game->won != 0; }, 50));
  expect_closed_with_reward();
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
