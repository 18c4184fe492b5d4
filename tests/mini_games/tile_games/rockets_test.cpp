// Tests of the rockets board and of the tile board it shares with the wires:
// turns and the weighted draw, the flood, burning and the rocket's flight,
// the win on the 1 x 2 fixture, refused boards, clamped sizes and a replayed
// level building its new board while the old one lives.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_10/mini_game_10.h"
#include "tests/mini_games/tile_games/tile_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using mini_game_10::s_mini_game;
using tile_board::s_cell;

constexpr const char* k_rotate = "data\\sound\\r_rotate.ogg";
constexpr const char* k_launch = "data\\sound\\r_right.ogg";
constexpr const char* k_explosion = "data\\sound\\r_explosion.ogg";

struct listening_rockets : s_mini_game {
  void play_effect(const char* sound_name) override { sounds.emplace_back(sound_name); }
  int heard(const char* sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
  std::vector<std::string> sounds;
};

e_gui::t_s_obj* make_test_object(const char* tag) {
  if (std::string(tag) == "rocket_game") return new listening_rockets();
  if (e_gui::t_s_obj* element = mini_game_10::create_object(tag)) return element;
  return new e_gui::t_s_obj();
}

class Rockets : public tile_test::board_test<listening_rockets> {
 protected:
  void SetUp() override {
    board_test::SetUp();
    resource.factory_hook = &make_test_object;
  }
  // A board named "rockets" of the given keys and elements.
  std::string scene(const std::string& keys, const std::string& elements) const {
    return "<rocket_game " + keys + ">rockets" + elements + "</rocket_game>";
  }
  std::string straight() const { return "<rock_elem_type img=\"" + tile + "\" door=\"0,1,0,1\">straight</rock_elem_type>"; }
  std::string rocket() const { return "<rocket_type img=\"" + tall + "\">rocket</rocket_type>"; }
  std::string fuse() const { return "<fitil_type img=\"" + flat + "\">fuse</fitil_type>"; }
  // One column of two straight tiles, 64 apart, the top one centred on (400, 300).
  listening_rockets* fixture() {
    return build(scene("col=\"1\" row=\"2\" v_g=\"64\" h_g=\"64\" x_off=\"400\" y_off=\"300\"",
                       straight() + rocket() + fuse()));
  }
  // Lays tile (c, r) with the given doors, resting and opaque.
  void lay(int c, int r, std::initializer_list<int> doors) {
    s_cell* cell = game->cell(c, r);
    int i = 0;
    for (int d : doors) cell->doors[i++] = static_cast<uint8_t>(d);
    cell->state = tile_board::cell_resting;
    cell->alpha = 255;
  }
};

// [SECTION] turns and the draw

TEST(TileBoard, TurnsMoveTheDoorsClockwiseAndSnapToTheCanonicalAngles) {
  struct row {
    int turns;
    uint8_t expected[4];
    float angle;
  };
  // Doors (L, U, R, D) = (1, 2, 3, 4).
  const row rows[] = {{0, {1, 2, 3, 4}, 0.0f},
                      {1, {4, 1, 2, 3}, 1.5707964f},
                      {2, {3, 4, 1, 2}, 3.1415927f},
                      {3, {2, 3, 4, 1}, 4.712389f},
                      {4, {1, 2, 3, 4}, 0.0f}};
  const uint8_t doors[4] = {1, 2, 3, 4};
  for (const row& r : rows) {
    uint8_t out[4];
    tile_board::turned_doors(doors, r.turns, out);
    for (int side = 0; side < 4; ++side) EXPECT_EQ(out[side], r.expected[side]) << r.turns << " side " << side;
    EXPECT_FLOAT_EQ(tile_board::turn_angle(r.turns), r.angle) << r.turns;
  }
}

TEST(TileBoard, TheWeightedDrawTakesTheFirstTypeWhoseWeightCoversWhatIsLeft) {
  tile_board::s_tile_type a(29), b(29), c(29);
  a.prob = 0.5f;
  b.prob = 0.25f;
  c.prob = 0.25f;
  const std::vector<tile_board::s_tile_type*> types = {&a, &b, &c};
  // Intervals [0, 0.5), [0.5, 0.75), [0.75, 1): probabilities 0.5, 0.25, 0.25.
  struct row {
    float u;
    const tile_board::s_tile_type* expected;
  };
  for (const row& r : {row{0.0f, &a}, row{0.4999f, &a}, row{0.5f, &b}, row{0.7499f, &b}, row{0.75f, &c},
                       row{0.999999f, &c}}) {
    EXPECT_EQ(tile_board::pick_type(types, r.u), r.expected) << r.u;
  }
  // Weights summing to 0.4: the last type takes the remaining 0.6.
  a.prob = 0.2f;
  b.prob = 0.1f;
  c.prob = 0.1f;
  EXPECT_EQ(tile_board::pick_type(types, 0.1f), &a);
  EXPECT_EQ(tile_board::pick_type(types, 0.25f), &b);
  EXPECT_EQ(tile_board::pick_type(types, 0.35f), &c);
  EXPECT_EQ(tile_board::pick_type(types, 0.9f), &c);
  EXPECT_EQ(tile_board::pick_type({}, 0.5f), nullptr);
}

// [SECTION] elements and the deal

TEST_F(Rockets, ElementsLoadTheirDoorsAndReportToTheGameWhichDealsItsColumns) {
  build(scene("col=\"3\" row=\"2\" v_g=\"70\" h_g=\"80\" x_off=\"100\" y_off=\"200\"",
              "<rock_elem_type img=\"" + tile + "\" door=\"1,0,1\" prob=\"0.5\">t</rock_elem_type>"
              "<rock_elem_type img=\"" + tile + "\">bare</rock_elem_type>" + rocket() + fuse()));
  ASSERT_TRUE(game->dealt());
  EXPECT_EQ(mini_game_10::g_current_game, game);
  ASSERT_EQ(game->tile_types.size(), 2u);
  const tile_board::s_tile_type* t = game->tile_types[0];
  EXPECT_EQ(t->type_code, 29);
  EXPECT_EQ(t->visible, 0);
  EXPECT_FLOAT_EQ(t->prob, 0.5f);
  // The text names three doors: the fourth stays closed.
  EXPECT_EQ(std::vector<int>(t->doors, t->doors + 4), (std::vector<int>{1, 0, 1, 0}));
  EXPECT_EQ(std::vector<int>(game->tile_types[1]->doors, game->tile_types[1]->doors + 4), (std::vector<int>(4, 0)));
  EXPECT_FLOAT_EQ(game->tile_types[1]->prob, 0.25f);
  // One sheet cell centred on (0, 0).
  EXPECT_FLOAT_EQ(t->local_quad.x1, -32.0f);
  EXPECT_FLOAT_EQ(t->local_quad.y1, -32.0f);
  ASSERT_EQ(game->rocket_types.size(), 1u);
  EXPECT_EQ(game->rocket_types[0]->type_code, 30);
  ASSERT_NE(game->fuse_type, nullptr);
  EXPECT_EQ(game->fuse_type->type_code, 31);

  ASSERT_EQ(game->cells.size(), 6u);
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 3; ++c) {
      const s_cell* cell = game->cell(c, r);
      EXPECT_EQ(cell->col, c);
      EXPECT_EQ(cell->row, r);
      EXPECT_FLOAT_EQ(cell->x, 100.0f + 80.0f * c);
      EXPECT_FLOAT_EQ(cell->y, 200.0f + 70.0f * r);
      EXPECT_EQ(cell->state, tile_board::cell_resting);
      EXPECT_EQ(cell->alpha, 255);
      // The doors are the type's turned by the cell's turns.
      uint8_t expected[4];
      tile_board::turned_doors(cell->type->doors, cell->turns, expected);
      EXPECT_TRUE(std::equal(expected, expected + 4, cell->doors));
    }
  }
  EXPECT_EQ(game->cell(3, 0), nullptr);
  EXPECT_EQ(game->cell(0, 2), nullptr);
  EXPECT_EQ(game->cell(-1, 0), nullptr);
  // Rockets stand on the top row (image 32 high), fuses hang under the bottom row (8 high).
  ASSERT_EQ(game->rockets.size(), 3u);
  ASSERT_EQ(game->fuses.size(), 3u);
  EXPECT_FLOAT_EQ(game->rockets[2].x, 260.0f);
  EXPECT_FLOAT_EQ(game->rockets[2].y, 200.0f - (35.0f + 16.0f));
  EXPECT_EQ(game->rockets[2].state, mini_game_10::rocket_waiting);
  EXPECT_FLOAT_EQ(game->fuses[2].x, 260.0f);
  EXPECT_FLOAT_EQ(game->fuses[2].y, 200.0f + 35.0f + 4.0f + 70.0f);
  EXPECT_EQ(mini_game_10::create_object("rocket_game"), nullptr) << "the game comes from its tag, not the factory";
  EXPECT_EQ(mini_game_10::create_object("rock_lamp"), nullptr);
}

TEST_F(Rockets, BoardsWithoutTheirElementsOrWithNegativeRowStepAreRefused) {
  struct row {
    const char* what;
    std::string keys;
    std::string elements;
  };
  const std::string keys = "col=\"1\" row=\"2\" v_g=\"64\" x_off=\"400\" y_off=\"300\"";
  const row rows[] = {
      {"a tile type", keys, rocket() + fuse()},
      {"a rocket image", keys, straight() + fuse()},
      {"the fuse", keys, straight() + rocket()},
      {"\"v_g\"", "col=\"1\" row=\"2\" v_g=\"-64\" y_off=\"300\"", straight() + rocket() + fuse()},
  };
  for (const row& r : rows) {
    velmora_test::log_capture log;
    build(scene(r.keys, r.elements));
    ASSERT_NE(game, nullptr) << r.what;
    int refusals = 0;
    for (const std::string& line : log.lines()) {
      if (line.find("rockets.xml") != std::string::npos && line.find("not dealt") != std::string::npos) ++refusals;
    }
    EXPECT_EQ(refusals, 1) << r.what;
    EXPECT_TRUE(log.contains(r.what)) << r.what;
    EXPECT_FALSE(game->dealt()) << r.what;
    EXPECT_TRUE(game->cells.empty()) << r.what;
    float p[2] = {400.0f, 300.0f};
    EXPECT_EQ(game->on_mouse_down(p, e_gui::mouse_left), 0) << r.what;
    steps(400);
    game->draw_after_children();
    EXPECT_EQ(game->won, 0) << r.what;
    EXPECT_EQ(sink->count(game_event_won), 0) << r.what;
    destroy_game(game);
  }
}

TEST_F(Rockets, ColumnsAndRowsAreKeptToOneToThirtyTwoWithOneContentError) {
  struct row {
    const char* keys;
    int cols;
    int rows;
    int errors;
  };
  const row rows[] = {{"col=\"0\" row=\"99\"", 1, 32, 1},
                      {"col=\"-5\" row=\"-5\"", 1, 1, 1},
                      {"col=\"32\" row=\"32\"", 32, 32, 0},
                      {"col=\"33\" row=\"1\"", 32, 1, 1}};
  for (const row& r : rows) {
    velmora_test::log_capture log;
    build(scene(std::string(r.keys) + " v_g=\"10\"", straight() + rocket() + fuse()));
    EXPECT_EQ(game->cols, r.cols) << r.keys;
    EXPECT_EQ(game->rows, r.rows) << r.keys;
    EXPECT_EQ(game->cells.size(), static_cast<size_t>(r.cols * r.rows)) << r.keys;
    int errors = 0;
    for (const std::string& line : log.lines()) errors += line.find("rockets.xml") != std::string::npos ? 1 : 0;
    EXPECT_EQ(errors, r.errors) << r.keys;
    destroy_game(game);
  }
}

TEST_F(Rockets, AReplayedLevelBuildsItsNewBoardWhileTheOldOneLives) {
  listening_rockets* old_game = fixture();
  listening_rockets* new_game = fixture();
  EXPECT_EQ(mini_game_10::g_current_game, new_game);
  destroy_game(old_game);
  EXPECT_EQ(mini_game_10::g_current_game, new_game) << "the old board's end leaves the new board published";
  destroy_game(new_game);
  EXPECT_EQ(mini_game_10::g_current_game, nullptr);
}

// [SECTION] clicks and the flood

TEST_F(Rockets, OnlyTheLeftButtonTurnsARestingTileAndNotWhileItTurns) {
  fixture();
  s_cell* top = game->cell(0, 0);
  const int turns = top->turns;
  float p[2] = {top->x, top->y};
  EXPECT_EQ(game->on_mouse_down(p, e_gui::mouse_right), 1);
  EXPECT_EQ(top->turns, turns);
  EXPECT_EQ(click(0, 0), 1);
  EXPECT_EQ(top->turns, (turns + 1) % 4);
  EXPECT_EQ(game->heard(k_rotate), 1);
  // Mid-turn: not handled.
  steps(5);
  EXPECT_EQ(click(0, 0), 0);
  EXPECT_EQ(top->turns, (turns + 1) % 4);
  // A quarter turn of 0.1 per step takes 16 steps.
  steps(11);
  EXPECT_FLOAT_EQ(top->angle, tile_board::turn_angle(top->turns));
  EXPECT_EQ(click(0, 0), 1);
  // Nowhere near a tile.
  float far[2] = {20.0f, 20.0f};
  EXPECT_EQ(game->on_mouse_down(far, e_gui::mouse_left), 0);
}

TEST_F(Rockets, TheFloodNeedsAnOpenUpDoorOnTopAndTilesThatHaveFadedIn) {
  struct row {
    const char* what;
    std::vector<int> top;
    std::vector<int> bottom;
    int bottom_alpha;
    bool joined;
  };
  const row rows[] = {
      {"a straight chain", {0, 1, 0, 1}, {0, 1, 0, 1}, 255, true},
      {"the top tile's up door closed", {0, 0, 0, 1}, {0, 1, 0, 1}, 255, false},
      {"the bottom tile's down door closed", {0, 1, 0, 1}, {0, 1, 0, 0}, 255, false},
      {"the bottom tile still fading in", {0, 1, 0, 1}, {0, 1, 0, 1}, 240, false},
      {"through every side", {1, 1, 1, 1}, {1, 1, 1, 1}, 255, true},
  };
  fixture();
  for (const row& r : rows) {
    lay(0, 0, {r.top[0], r.top[1], r.top[2], r.top[3]});
    lay(0, 1, {r.bottom[0], r.bottom[1], r.bottom[2], r.bottom[3]});
    game->cell(0, 1)->alpha = r.bottom_alpha;
    game->search();
    for (int rr = 0; rr < 2; ++rr) {
      const s_cell* c = game->cell(0, rr);
      EXPECT_EQ(c->connected, r.joined ? 1 : 0) << r.what << " row " << rr;
      EXPECT_FLOAT_EQ(c->burn_left, r.joined ? 1.0f : 0.0f) << r.what << " row " << rr;
      EXPECT_EQ(c->visit, 0) << r.what;
    }
  }
}

TEST_F(Rockets, TurningATileOutOfAChainAndBackRestartsTheWholeSecond) {
  fixture();
  lay(0, 0, {0, 1, 0, 1});
  lay(0, 1, {0, 1, 0, 1});
  game->search();
  steps(50);
  ASSERT_EQ(game->cell(0, 1)->connected, 1);
  EXPECT_NEAR(game->cell(0, 1)->burn_left, 0.5f, 0.011f);
  // Across: the chain stops counting and loses its glow.
  EXPECT_EQ(click(0, 1), 1);
  EXPECT_EQ(game->cell(0, 0)->connected, 0);
  EXPECT_FLOAT_EQ(game->cell(0, 0)->burn_left, 0.0f);
  steps(16);
  // Upright again: the whole second from the start.
  EXPECT_EQ(click(0, 1), 1);
  EXPECT_EQ(game->cell(0, 0)->connected, 1);
  EXPECT_FLOAT_EQ(game->cell(0, 1)->burn_left, 1.0f);
  steps(90);
  EXPECT_NE(game->cell(0, 0)->state, tile_board::cell_empty) << "not burnt half a second after the restart";
  EXPECT_EQ(game->rockets[0].state, mini_game_10::rocket_waiting);
  const int burnt = steps_until([&] { return game->rockets[0].state != mini_game_10::rocket_waiting; }, 20);
  EXPECT_GE(burnt, 0);
  EXPECT_EQ(game->heard(k_launch), 1);
}

TEST_F(Rockets, AChainThatDoesNotTouchTheTopOrBottomIsClearedAgain) {
  build(scene("col=\"2\" row=\"2\" v_g=\"64\" h_g=\"64\" x_off=\"400\" y_off=\"300\"", straight() + rocket() + fuse()));
  // Column 0 open at the top, turns right into column 1, which is closed below.
  lay(0, 0, {0, 1, 1, 0});
  lay(1, 0, {1, 0, 0, 0});
  lay(0, 1, {0, 0, 0, 0});
  lay(1, 1, {0, 0, 0, 0});
  game->search();
  for (const s_cell& c : game->cells) {
    EXPECT_EQ(c.connected, 0);
    EXPECT_EQ(c.visit, 0);
  }
  // Now column 1 goes down to the bottom: both top tiles, the right column, joined.
  lay(1, 0, {1, 0, 0, 1});
  lay(1, 1, {0, 1, 0, 1});
  game->search();
  EXPECT_NE(game->cell(0, 0)->connected, 0);
  EXPECT_NE(game->cell(1, 0)->connected, 0);
  EXPECT_NE(game->cell(1, 1)->connected, 0);
  EXPECT_EQ(game->cell(0, 1)->connected, 0);
}

// [SECTION] burning, the refill and the rockets

TEST_F(Rockets, ALaunchedRocketRisesFasterEachStepAndExplodesAboveTheScreen) {
  build(scene("col=\"1\" row=\"1\" v_g=\"64\" x_off=\"400\" y_off=\"300\"", straight() + rocket() + fuse()));
  lay(0, 0, {0, 0, 0, 0});
  mini_game_10::s_rocket& r = game->rockets[0];
  r.y = 0.0f;
  r.state = mini_game_10::rocket_flying;
  // After n steps y = -0.1 * n (n - 1) / 2 and speed -0.1 n; it explodes at the
  // first step that finds y - speed <= -100: n (n - 3) / 2 >= 1000, n = 47.
  steps(1);
  EXPECT_FLOAT_EQ(r.y, 0.0f);
  EXPECT_FLOAT_EQ(r.speed, -0.1f);
  steps(2);
  EXPECT_NEAR(r.y, -0.3f, 1e-5f);
  EXPECT_NEAR(r.speed, -0.3f, 1e-5f);
  steps(44);
  EXPECT_EQ(r.state, mini_game_10::rocket_flying);
  EXPECT_NEAR(r.y, -0.1f * 47 * 46 / 2, 0.01f);
  steps(1);
  EXPECT_EQ(r.state, mini_game_10::rocket_exploded);
  EXPECT_EQ(game->heard(k_explosion), 1);
  EXPECT_EQ(game->won, 1);
  EXPECT_EQ(sink->count(game_event_won), 1);
  steps(10);
  EXPECT_EQ(sink->count(game_event_won), 1) << "won once";
}

TEST_F(Rockets, ABurntTileLetsTheColumnCloseUpAndANewTileFallsInFadingIn) {
  fixture();
  lay(0, 0, {1, 0, 1, 0});
  lay(0, 1, {0, 1, 0, 1});
  game->cell(0, 1)->connected = 1;  // burns at the next step
  s_cell top_before = *game->cell(0, 0);
  steps(1);
  // The top tile moved down one row in the grid, where it is still drawn, and falls.
  const s_cell* moved = game->cell(0, 1);
  EXPECT_EQ(moved->type, top_before.type);
  EXPECT_EQ(moved->doors[0], 1);
  EXPECT_EQ(moved->row, 1);
  EXPECT_FLOAT_EQ(moved->y, 300.0f);
  steps(1);
  EXPECT_EQ(moved->state, tile_board::cell_falling);
  EXPECT_EQ(game->cell(0, 0)->state, tile_board::cell_empty);
  EXPECT_EQ(game->rockets[0].state, mini_game_10::rocket_waiting) << "only a top tile launches";
  // Half a row down, a new tile is spawned on top, fading in.
  const int spawned = steps_until([&] { return game->cell(0, 0)->state != tile_board::cell_empty; }, 100);
  ASSERT_GE(spawned, 0);
  EXPECT_GT(moved->y, 300.0f + 32.0f);
  const s_cell* fresh = game->cell(0, 0);
  EXPECT_EQ(fresh->alpha, 0);
  EXPECT_EQ(steps_until([&] { return fresh->alpha == 255; }, 40), 17);
  EXPECT_EQ(steps_until([&] { return moved->state == tile_board::cell_resting; }, 200) >= 0, true);
  EXPECT_FLOAT_EQ(moved->y, 364.0f);
}

TEST_F(Rockets, TheFixtureIsWonByClickingEachTileLyingAcrossOnce) {
  // Several deals of the 1 x 2 fixture: whatever the turns, the same play wins.
  for (int deal = 0; deal < 6; ++deal) {
    fixture();
    int clicked = 0;
    for (int r = 0; r < 2; ++r) {
      if (across(0, r)) {
        EXPECT_EQ(click(0, r), 1);
        ++clicked;
      }
    }
    if (clicked == 0) {
      // Dealt connected: nothing searches until a turn; two turns keep it upright.
      steps(150);
      EXPECT_EQ(game->cell(0, 0)->connected, 0) << "a board dealt connected waits";
      EXPECT_EQ(click(0, 0), 1);
      steps(16);
      EXPECT_EQ(click(0, 0), 1);
    }
    ASSERT_EQ(game->cell(0, 0)->connected, 1) << deal;
    // It burns after one second (100 steps), the rocket flies and explodes.
    steps(95);
    EXPECT_EQ(game->rockets[0].state, mini_game_10::rocket_waiting) << deal;
    const int taken = steps_until([&] { return game->won != 0; }, 400);
    EXPECT_GE(taken, 0) << deal;
    EXPECT_EQ(game->heard(k_launch), 1) << deal;
    EXPECT_EQ(game->heard(k_explosion), 1) << deal;
    EXPECT_EQ(sink->count(game_event_won), 1) << deal;
    sink->events.clear();
    destroy_game(game);
  }
}

// [SECTION] drawing

TEST_F(Rockets, TilesAreDrawnTurnedClockwiseAndAConnectedChainTwiceAdditively) {
  fixture();
  lay(0, 0, {0, 1, 0, 1});
  lay(0, 1, {0, 1, 0, 1});
  for (int r = 0; r < 2; ++r) {
    s_cell* c = game->cell(0, r);
    c->turns = 1;
    c->angle = c->target_angle = tile_board::turn_angle(1);
  }
  game->search();
  graph.clear_records();
  game->draw_after_children();
  // Two tiles twice each, the rocket and the fuse.
  EXPECT_EQ(graph.draws.size(), 6u);
  const tile_board::s_tile_type* type = game->cell(0, 0)->type;
  EXPECT_EQ(type->visible, 0) << "hidden again after the draw";
  EXPECT_EQ(type->blend_mode, e_gui::sprite_blend_alpha);
  // The last placement is the bottom tile's: the image's top-left corner
  // (corner 1) lies top-right on screen after a clockwise quarter turn (y down).
  const s_corner_quad& q = type->current_frame.quad;
  EXPECT_NEAR(q.x1, 432.0f, 0.01f);
  EXPECT_NEAR(q.y1, 332.0f, 0.01f);
}

}  // namespace
