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

#include <string>
#include <vector>

#include "game_shell/screens/level_screen.h"
#include "mini_games/mini_game_4/elevator.h"
#include "mini_games/mini_game_4/figure.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "mini_games/mini_game_4/piece_field.h"
#include "mini_games/mini_game_4/triangle.h"
#include "tests/e2e/hidden_level_win.h"

namespace {

using namespace velmora_test;
using mini_game_4::s_piece;
using mini_game_4::s_triangle;

class inlay_game_flow : public hidden_level_fixture {
 protected:
  void SetUp() override {
    hidden_level_fixture::SetUp();
    // One user at level index 14 (the demo's level 15), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 14, "")));
  }

  mini_game_4::s_mini_game_4* inlay() const {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<mini_game_4::s_mini_game_4*>(scene ? e_gui::t_s_obj::find_child(scene, "loc_15_2") : nullptr);
  }

  // A waiting piece in plain view below the chute's cap, and the point where it is picked.
  static s_piece* visible_piece(mini_game_4::s_mini_game_4* g, point* at) {
    for (s_piece* p : g->conveyor->pieces) {
      float c[2];
      mini_game_4::triangle_centroid(p->triangles.front(), c);
      if (c[1] < 90.0f || g->conveyor->pick(c[0], c[1]) != p) continue;
      *at = {static_cast<int>(std::lround(c[0])), static_cast<int>(std::lround(c[1]))};
      // The pointer lands on a whole pixel: the piece must still be under it.
      if (g->conveyor->pick(float(at->x), float(at->y)) == p) return p;
    }
    return nullptr;
  }

  // Where the held piece, as it is turned now, fits with its first triangle
  // on a free cell: the pointer for it, or false. The same test as the
  // game's drop, on the live board (aim: cell centroid + offsets -
  // (triangle centroid - piece centre)).
  static bool fitting_point(mini_game_4::s_mini_game_4* g, float out[2]) {
    const s_piece& p = *g->held;
    float first[2];
    mini_game_4::triangle_centroid(p.triangles.front(), first);
    for (auto& [key, cell] : g->board->cells) {
      if (cell.state != mini_game_4::cell_on_board) continue;
      float cc[2];
      mini_game_4::triangle_centroid(cell.record->triangle, cc);
      const float at[2] = {cc[0] + g->offset_x - (first[0] - p.x), cc[1] + g->offset_y - (first[1] - p.y)};
      // The pointer is whole pixels: the game sees the rounded point.
      const float px = std::round(at[0]), py = std::round(at[1]);
      bool fits = true;
      std::vector<const mini_game_4::s_cell*> used;
      for (const s_triangle& t : p.triangles) {
        float c[2];
        mini_game_4::triangle_centroid(t, c);
        c[0] += px - p.x - g->offset_x;
        c[1] += py - p.y - g->offset_y;
        const mini_game_4::s_cell* under = g->board->cell_at(c[0], c[1]);
        if (!under) {
          fits = false;
          break;
        }
        float uc[2];
        mini_game_4::triangle_centroid(under->record->triangle, uc);
        const float dx = uc[0] - c[0], dy = uc[1] - c[1];
        if (dx * dx + dy * dy > 200.0f ||
            mini_game_4::triangle_points_down(under->record->triangle) != mini_game_4::triangle_points_down(t)) {
          fits = false;
          break;
        }
      }
      if (fits) {
        out[0] = px;
        out[1] = py;
        return true;
      }
    }
    return false;
  }

  void right_click(point at) {
    mouse(platform::wm_rbuttondown, at);
    mouse(platform::wm_rbuttonup, at);
  }
  void left_click(point at) {
    mouse(platform::wm_lbuttondown, at);
    mouse(platform::wm_lbuttonup, at);
  }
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

  click_at(where("inlay_box"));
  mini_game_4::s_mini_game_4* g = inlay();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->visible, 1);
  EXPECT_EQ(level->level_scene->open_child, g);
  ASSERT_NE(g->board, nullptr);
  ASSERT_NE(g->conveyor, nullptr);
  ASSERT_NE(g->glow, nullptr);
  EXPECT_EQ(g->figures.size(), 6u);
  EXPECT_EQ(g->total, 54);
  env->step(150);
  shoot("inlay_start");

  bool middle_shot = false;
  int placed = 0, burnt = 0;
  for (int round = 0; round < 200 && g->won == 0; ++round) {
    if (g->remaining == 0) {
      // Every cell is covered: the last ones are still falling.
      ASSERT_TRUE(step_until([&] { return g->won != 0; }, 600));
      break;
    }
    point at{};
    ASSERT_TRUE(step_until([&] { return visible_piece(g, &at) != nullptr; }, 600)) << "round " << round;
    mouse(platform::wm_mousemove, at);
    left_click(at);
    ASSERT_NE(g->held, nullptr) << "round " << round;
    bool dropped = false;
    for (int turn = 0; turn < 6 && !dropped; ++turn) {
      float fit[2];
      if (fitting_point(g, fit)) {
        const point to{static_cast<int>(fit[0]), static_cast<int>(fit[1])};
        mouse(platform::wm_mousemove, {(at.x + to.x) / 2, (at.y + to.y) / 2});
        mouse(platform::wm_mousemove, to);
        if (!middle_shot && g->remaining <= g->total / 2) {
          // Half way: a piece in the hand over its place, cells still falling.
          shoot("inlay_middle");
          middle_shot = true;
        }
        const int before = g->remaining;
        left_click(to);
        ASSERT_EQ(g->held, nullptr) << "round " << round << ": the piece fitted";
        EXPECT_LT(g->remaining, before);
        ++placed;
        dropped = true;
      } else {
        right_click(at);
      }
    }
    if (!dropped) {
      // Nowhere in any of its six turns: it burns on the brazier.
      const point brazier{620, 440};
      mouse(platform::wm_mousemove, brazier);
      left_click(brazier);
      ASSERT_EQ(g->held, nullptr) << "round " << round << ": burnt";
      ++burnt;
    }
  }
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
  EXPECT_EQ(g_level_screen->level_complete, 0);
  ASSERT_TRUE(win_hidden_level());
  EXPECT_EQ(g_level_screen->level_complete, 1);
  EXPECT_EQ(user()->level, 15);
  env->step(100);
  shoot("inlay_level_won");
  EXPECT_TRUE(no_error_lines(log));
}

}  // namespace
