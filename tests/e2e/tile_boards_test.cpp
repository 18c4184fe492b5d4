// The demo's tile boards played as a player plays them, mouse input only: the
// rockets board of level 4 (opened from the firework crate) and the wires
// board of level 6 (from the fuse box) are opened from their level, won by
// turning tiles along chains found on the live board, closed by the level's
// script, and their reward part shows; the skip button also ends a board on
// its first opening. With VELMORA_E2E_SHOTS naming a folder, frames at the
// start, middle and end of each board are written there as PPM pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine_library/widgets/button.h"
#include "mini_games/mini_game_10/mini_game_10.h"
#include "mini_games/mini_game_12/mini_game_12.h"
#include "mini_games/tile_board.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;
using tile_board::s_board;
using tile_board::s_cell;

// One tile to turn: clicks quarter turns of (col, row).
struct s_turn {
  int col = 0;
  int row = 0;
  int clicks = 0;
};

constexpr int k_opposite[4] = {tile_board::side_right, tile_board::side_down, tile_board::side_left,
                               tile_board::side_up};
constexpr int k_dx[4] = {-1, 0, 1, 0};
constexpr int k_dy[4] = {0, -1, 0, 1};

// A chain from the top tile of a wanted column down to the bottom row, each
// tile turned one of its four ways; empty when none is found. Entered sides
// already tried are not tried again, so the search stays small.
class chain_finder {
 public:
  chain_finder(s_board* board, std::function<bool(int)> wanted) : m_board(board), m_wanted(std::move(wanted)) {}

  std::vector<s_turn> find() {
    for (int col = 0; col < m_board->cols; ++col) {
      if (!m_wanted(col)) continue;
      m_path.clear();
      m_on_path.clear();
      if (walk(col, 0, tile_board::side_up)) return m_path;
    }
    return {};
  }

 private:
  bool usable(const s_cell* c) const {
    return c && c->type && c->state == tile_board::cell_resting && c->alpha == 255;
  }
  bool walk(int col, int row, int entry) {
    s_cell* c = m_board->cell(col, row);
    if (!usable(c) || m_on_path.count(c) || !m_tried.insert({c, entry}).second) return false;
    m_on_path.insert(c);
    for (int k = 0; k < 4; ++k) {
      const int turns = (c->turns + k) % 4;
      uint8_t doors[4];
      tile_board::turned_doors(c->type->doors, turns, doors);
      if (!doors[entry]) continue;
      m_path.push_back({col, row, k});
      if (row == m_board->rows - 1 && doors[tile_board::side_down]) return true;
      // Downward first: the shortest chains go straight down.
      for (int side : {tile_board::side_down, tile_board::side_left, tile_board::side_right, tile_board::side_up}) {
        if (side == entry || !doors[side]) continue;
        if (walk(col + k_dx[side], row + k_dy[side], k_opposite[side])) return true;
      }
      m_path.pop_back();
    }
    m_on_path.erase(c);
    return false;
  }

  s_board* m_board;
  std::function<bool(int)> m_wanted;
  std::vector<s_turn> m_path;
  std::set<const s_cell*> m_on_path;
  std::set<std::pair<const s_cell*, int>> m_tried;
};

class tile_boards : public game_fixture {
 protected:
  log_capture* m_log = nullptr;
  // One user at the level before index, no saved game.
  void start_at_level(int level) {
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", level - 1, "")));
    start_game(true);
    ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    click("btn_play");
    ASSERT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
    env->step(60);
    click("btn_over");
    ASSERT_NE(wait_for_level(200), nullptr);
    ASSERT_EQ(g_level_screen->level_scene->name, "level_" + std::to_string(level));
    env->step(200);
  }

  e_gui::t_s_obj* scene_child(const std::string& name) {
    return e_gui::t_s_obj::find_child(g_level_screen->level_scene, name.c_str());
  }

  // The part the level's table hides until the game is won.
  std::string reward_of(const std::string& game) {
    std::ifstream in(env->content_folder() / "data" / "menu" / "levels" / "hidden_levels.py");
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex entry("\"" + game + "\", \"([a-z0-9_]+)\"\\)");
    std::smatch m;
    return std::regex_search(table, m, entry) ? m[1].str() : std::string();
  }

  // Clicks the opener where it is drawn and waits until the board stands open.
  s_board* open_board(const std::string& opener, const std::function<s_board*()>& board) {
    refresh();
    e_gui::t_s_obj* node = scene_child(opener);
    EXPECT_NE(node, nullptr) << opener;
    if (!node) return nullptr;
    click_at(centre_of(node->current_frame.quad));
    const bool open = step_until(
        [&] {
          s_board* b = board();
          return b && b->visible && b->activated && b->state != e_engine::anim_state_playing;
        },
        200);
    EXPECT_TRUE(open) << opener;
    if (!open && m_log) {
      for (const std::string& line : m_log->lines())
        if (line.find("SCRIPT") != std::string::npos || line.find("GAME") != std::string::npos) ADD_FAILURE() << line;
    }
    return open ? board() : nullptr;
  }

  // Every tile resting, faded in, not turning and no chain counting down.
  static bool settled(s_board* b) {
    for (const s_cell& c : b->cells) {
      if (c.state != tile_board::cell_resting || c.alpha != 255 || c.angle != c.target_angle || c.connected) return false;
    }
    return true;
  }

  // Turns chains until done holds: each round waits for a quiet board, finds a
  // chain through a wanted column and clicks along it, waiting out each turn.
  void play(s_board* b, const std::function<bool(int)>& wanted, const std::function<bool()>& done,
            const std::function<void(int)>& on_round, int rounds) {
    for (int round = 0; round < rounds && !done(); ++round) {
      ASSERT_TRUE(step_until([&] { return done() || settled(b); }, 800)) << "round " << round;
      if (done()) break;
      on_round(round);
      std::vector<s_turn> chain = chain_finder(b, wanted).find();
      if (chain.empty()) {
        // No chain on this board: turn the first top tile and look again.
        chain.push_back({0, 0, 1});
      }
      for (const s_turn& t : chain) {
        for (int k = 0; k < t.clicks; ++k) {
          const s_cell* c = b->cell(t.col, t.row);
          click_at({static_cast<int>(std::lround(c->x)), static_cast<int>(std::lround(c->y))});
          // A quarter turn takes 16 steps; the click itself took 3.
          env->step(14);
        }
      }
    }
    EXPECT_TRUE(step_until(done, 400));
  }

  // Writes the frame as it is drawn now when VELMORA_E2E_SHOTS names a folder.
  void shot(const std::string& name) {
    refresh();
    const char* folder = std::getenv("VELMORA_E2E_SHOTS");
    if (!folder || !*folder) return;
    const std::vector<uint8_t> frame = env->capture_frame();
    if (frame.size() != 800u * 600u * 4u) return;
    std::ofstream out(std::filesystem::path(folder) / (name + ".ppm"), std::ios::binary);
    out << "P6\n800 600\n255\n";
    for (size_t i = 0; i < frame.size(); i += 4) out.write(reinterpret_cast<const char*>(&frame[i]), 3);
  }

  // The board closed by the script after its win, the reward part shown.
  void expect_closed_with_reward(s_board* b, const std::string& game) {
    EXPECT_TRUE(step_until([&] { return b->visible == 0; }, 300)) << game << " is not closed";
    const std::string reward = reward_of(game);
    ASSERT_FALSE(reward.empty()) << game;
    e_gui::t_s_obj* part = scene_child(reward);
    ASSERT_NE(part, nullptr) << reward;
    EXPECT_TRUE(step_until([&] { return part->visible != 0; }, 100)) << reward << " stays hidden";
    EXPECT_EQ(g_level_screen->active_scene, g_level_screen->level_scene) << "the level's times come back";
  }
};

TEST_F(tile_boards, RocketsBoardOfLevelFourOpenedPlayedWonAndClosed) {
  log_capture log;
  start_at_level(4);
  const std::string reward = reward_of("loc_4_2");
  ASSERT_FALSE(reward.empty());
  ASSERT_NE(scene_child(reward), nullptr);
  EXPECT_EQ(scene_child(reward)->visible, 0) << "hidden until the board is won";
  s_board* b = open_board("firework_crate", [] { return mini_game_10::g_current_game; });
  ASSERT_NE(b, nullptr);
  auto* rockets = mini_game_10::g_current_game;
  ASSERT_TRUE(rockets->dealt());
  EXPECT_EQ(rockets->cols * rockets->rows, 30);
  shot("rockets_start");
  const auto waiting = [&](int col) { return rockets->rockets[static_cast<size_t>(col)].state == mini_game_10::rocket_waiting; };
  play(b, waiting, [&] { return rockets->won != 0; },
       [&](int round) {
         if (round == 3) shot("rockets_middle");
       },
       80);
  ASSERT_EQ(rockets->won, 1);
  shot("rockets_end");
  expect_closed_with_reward(b, "loc_4_2");
  shot("rockets_closed");
  // The opener does not open a won board again.
  refresh();
  click_at(centre_of(scene_child("firework_crate")->current_frame.quad));
  env->step(50);
  EXPECT_EQ(b->visible, 0);
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(tile_boards, WiresBoardOfLevelSixLightsEveryLampAndIsClosed) {
  log_capture log;
  start_at_level(6);
  s_board* b = open_board("fuse_box", [] { return mini_game_12::g_current_game; });
  ASSERT_NE(b, nullptr);
  auto* wires = mini_game_12::g_current_game;
  ASSERT_TRUE(wires->dealt());
  shot("wires_start");
  const auto waiting = [&](int col) { return wires->lamps[static_cast<size_t>(col)].state == mini_game_12::lamp_waiting; };
  play(b, waiting, [&] { return wires->won != 0; },
       [&](int round) {
         if (round == 8) shot("wires_middle");
       },
       200);
  ASSERT_EQ(wires->won, 1);
  for (const mini_game_12::s_lamp& lamp : wires->lamps) EXPECT_EQ(lamp.charge, mini_game_12::k_full_charge);
  shot("wires_end");
  expect_closed_with_reward(b, "loc_6_2");
  EXPECT_TRUE(no_error_lines(log));
}

TEST_F(tile_boards, TheSkipButtonEndsABoardOnItsFirstOpening) {
  log_capture log;
  m_log = &log;
  g_fast_help = true;
  start_at_level(4);
  s_board* b = open_board("firework_crate", [] { return mini_game_10::g_current_game; });
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(g_level_screen->active_scene, b);
  EXPECT_TRUE(step_until([&] { return g_level_screen->btn_skip && g_level_screen->btn_skip->visible &&
                                      !g_level_screen->skip_charge.is_running(); },
                         400));
  refresh();
  click_at(centre_of(g_level_screen->btn_skip->current_frame.quad));
  EXPECT_TRUE(step_until([&] { return b->won != 0; }, 50));
  expect_closed_with_reward(b, "loc_4_2");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
