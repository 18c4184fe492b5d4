// Playing the demo's inlay puzzles by mouse in whole-game tests: the game
// found by its scene name below the level scene, a waiting piece in plain
// view on the chute, the pointer where the held piece (as turned now) fits
// on free cells, and whole rounds (pick, turn until it fits and lay it, or
// burn it on the brazier) until the board is cleared. Aims from the live game.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game_shell/screens/level_screen.h"
#include "mini_games/mini_game_4/elevator.h"
#include "mini_games/mini_game_4/figure.h"
#include "mini_games/mini_game_4/mini_game_4.h"
#include "mini_games/mini_game_4/piece_field.h"
#include "mini_games/mini_game_4/triangle.h"
#include "tests/e2e/hidden_level_win.h"

namespace velmora_test {

class inlay_fixture : public hidden_level_fixture {
 protected:
  using piece = mini_game_4::s_piece;
  using inlay_game = mini_game_4::s_mini_game_4;

  // The attached game of that scene name, or null.
  static inlay_game* inlay(const char* game) {
    e_gui::t_s_obj* scene = g_level_screen ? g_level_screen->level_scene : nullptr;
    return dynamic_cast<inlay_game*>(scene ? e_gui::t_s_obj::find_child(scene, game) : nullptr);
  }

  // Clicks the opener: its game attached and open over the level, with its
  // board, conveyor and glow; null (the test failed) otherwise.
  inlay_game* open_inlay(const char* opener, const char* game) {
    click_at(where(opener));
    inlay_game* g = inlay(game);
    EXPECT_NE(g, nullptr) << opener << " attaches " << game;
    if (!g) return nullptr;
    EXPECT_EQ(g->visible, 1);
    EXPECT_EQ(g_level_screen->level_scene->open_child, g);
    EXPECT_NE(g->board, nullptr);
    EXPECT_NE(g->conveyor, nullptr);
    EXPECT_NE(g->glow, nullptr);
    return g->board && g->conveyor && g->glow ? g : nullptr;
  }

  // A waiting piece in plain view below the chute's cap, and the point where it is picked.
  static piece* visible_piece(inlay_game* g, point* at) {
    for (piece* p : g->conveyor->pieces) {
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
  static bool fitting_point(inlay_game* g, float out[2]) {
    const piece& p = *g->held;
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
      for (const mini_game_4::s_triangle& t : p.triangles) {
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

  // The held piece turned until it fits, moved there and laid: true when it
  // was laid. over_place runs with the piece over its place, before the click.
  bool lay_held(inlay_game* g, point from, const std::function<void()>& over_place = {}) {
    for (int turn = 0; turn < 6; ++turn) {
      float fit[2];
      if (!fitting_point(g, fit)) {
        right_click(from);
        continue;
      }
      const point to{static_cast<int>(fit[0]), static_cast<int>(fit[1])};
      mouse(platform::wm_mousemove, {(from.x + to.x) / 2, (from.y + to.y) / 2});
      mouse(platform::wm_mousemove, to);
      if (over_place) over_place();
      const int before = g->remaining;
      left_click(to);
      EXPECT_EQ(g->held, nullptr) << "the piece fitted";
      EXPECT_LT(g->remaining, before);
      return true;
    }
    return false;
  }

  // Rounds until the game is won: a piece picked off the chute, laid where it
  // fits in one of its six turns, else burnt on the brazier. Counts both.
  void play_until_won(inlay_game* g, point brazier, int* placed, int* burnt,
                      const std::function<void()>& over_place = {}) {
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
      if (lay_held(g, at, over_place)) {
        ++*placed;
        continue;
      }
      // Nowhere in any of its six turns: it burns on the brazier.
      mouse(platform::wm_mousemove, brazier);
      left_click(brazier);
      ASSERT_EQ(g->held, nullptr) << "round " << round << ": burnt";
      ++*burnt;
    }
  }
};

}  // namespace velmora_test
