// Tests of the wires board: lamps placed over the columns, three burns per
// lamp, sparks where a tile burns, the search after a burn, the three-round
// win on the 1 x 2 fixture, refused boards, the lamp's sheet rows and a
// replayed level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_12/mini_game_12.h"
#include "tests/mini_games/tile_games/tile_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using mini_game_12::s_mini_game;
using tile_board::s_cell;

// The sound names the game passes to play_effect; heard() counts recorded names equal to these
// strings.
constexpr const char* k_rotate = "data\\sound\\rotate_wire.ogg";
constexpr const char* k_connect = "data\\sound\\connect_energy.ogg";
constexpr const char* k_charge = "data\\sound\\electric.ogg";

// Records each sound request by name and each spark as one {x, y} pair, in call order, in place of
// playing them.
struct listening_wires : s_mini_game {
  void play_effect(const char* sound_name) override { sounds.emplace_back(sound_name); }
  void start_sparks(float x, float y) override { sparks.push_back({x, y}); }
  int heard(const char* sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
  std::vector<std::string> sounds;
  std::vector<std::vector<float>> sparks;
};

// The factory hook maps the game's tag to the listening subclass, so build()'s dynamic_cast
// succeeds. Other tags go to the game's own creator, and a tag it declines still becomes a plain
// object, so the rest of the document loads.
e_gui::t_s_obj* make_test_object(const char* tag) {
  if (std::string(tag) == "rocket_game_2") return new listening_wires();
  if (e_gui::t_s_obj* element = mini_game_12::create_object(tag)) return element;
  return new e_gui::t_s_obj();
}

class Wires : public tile_test::board_test<listening_wires> {
 protected:
  // The hook must be set before any test calls build(), and the base SetUp must run first to set
  // up the application and write the images.
  void SetUp() override {
    board_test::SetUp();
    resource.factory_hook = &make_test_object;
  }
  // keys become attributes of the game element and elements its children, with the word "wires" as
  // its text.
  std::string scene(const std::string& keys, const std::string& elements) const {
    return "<rocket_game_2 " + keys + ">wires" + elements + "</rocket_game_2>";
  }
  // A single tile type using the 64 x 64 image, with doors listed as four open/closed flags.
  std::string straight() const {
    return "<rock_elem_type_2 img=\"" + tile + "\" door=\"0,1,0,1\">straight</rock_elem_type_2>";
  }
  // 16 x 32 in two sheet rows: one bulb is 16 x 16.
  std::string lamp(const char* rows = "2") const {
    return "<rock_lamp img=\"" + tall + "\" rows=\"" + rows + "\">lamp</rock_lamp>";
  }
  // One column of two 64-pixel cells with offsets 400 and 300, so column 0's lamp sits at x 400.
  // lamp_rows is passed through to the lamp's rows attribute.
  listening_wires* fixture(const char* lamp_rows = "2") {
    return build(scene("col=\"1\" row=\"2\" v_g=\"64\" h_g=\"64\" x_off=\"400\" y_off=\"300\"",
                       straight() + lamp(lamp_rows)));
  }
  // Holds once both cells of the single column rest at full alpha 255.
  bool both_settled() {
    for (int r = 0; r < 2; ++r) {
      const s_cell* c = game->cell(0, r);
      if (c->state != tile_board::cell_resting || c->alpha != 255) return false;
    }
    return true;
  }
};

TEST_F(Wires, ElementsReportAndTheLampStandsAboveTheTopRow) {
  fixture();
  ASSERT_TRUE(game->dealt());
  EXPECT_EQ(mini_game_12::g_current_game, game);
  ASSERT_EQ(game->tile_types.size(), 1u);
  EXPECT_EQ(game->tile_types[0]->type_code, 33);
  ASSERT_NE(game->lamp_type, nullptr);
  EXPECT_EQ(game->lamp_type->type_code, 34);
  EXPECT_EQ(game->lamp_type->visible, 0);
  ASSERT_EQ(game->lamps.size(), 1u);
  const mini_game_12::s_lamp& l = game->lamps[0];
  EXPECT_EQ(l.state, mini_game_12::lamp_waiting);
  EXPECT_EQ(l.charge, 0);
  EXPECT_FLOAT_EQ(l.x, 400.0f);
  // Image 32 high: 300 - (32 + 16) - 30.
  EXPECT_FLOAT_EQ(l.y, 222.0f);
  // The game's creator answers neither the unsuffixed element tag nor the game's own tag; only the
  // hook builds the game.
  EXPECT_EQ(mini_game_12::create_object("rock_elem_type"), nullptr);
  EXPECT_EQ(mini_game_12::create_object("rocket_game_2"), nullptr);
}

TEST_F(Wires, BoardsWithoutATileTypeOrTheLampOrWithNegativeRowStepAreRefused) {
  struct row {
    const char* what;
    std::string keys;
    std::string elements;
  };
  // Each row leaves out one thing the board needs. The log must then hold exactly one refusal line
  // naming wires.xml, plus the row's what text. The refused game must also ignore clicks, steps
  // and drawing without ever reporting a win.
  const std::string keys = "col=\"2\" row=\"2\" v_g=\"64\"";
  const row rows[] = {{"a tile type", keys, lamp()},
                      {"the lamp", keys, straight()},
                      {"\"v_g\"", "col=\"2\" row=\"2\" v_g=\"-1\"", straight() + lamp()}};
  for (const row& r : rows) {
    velmora_test::log_capture log;
    build(scene(r.keys, r.elements));
    int refusals = 0;
    for (const std::string& line : log.lines()) {
      if (line.find("wires.xml") != std::string::npos && line.find("not dealt") != std::string::npos) ++refusals;
    }
    EXPECT_EQ(refusals, 1) << r.what;
    EXPECT_TRUE(log.contains(r.what)) << r.what;
    EXPECT_TRUE(game->cells.empty()) << r.what;
    EXPECT_TRUE(game->lamps.empty()) << r.what;
    float p[2] = {0.0f, 0.0f};
    EXPECT_EQ(game->on_mouse_down(p, e_gui::mouse_left), 0) << r.what;
    steps(300);
    game->draw_after_children();
    EXPECT_EQ(game->won, 0) << r.what;
    EXPECT_EQ(sink->count(game_event_won), 0) << r.what;
    destroy_game(game);
  }
  velmora_test::log_capture log;
  // Counts out of range are held instead of refused: 40 columns become 32 and 0 rows become 1,
  // with one lamp per column.
  build(scene("col=\"40\" row=\"0\" v_g=\"8\"", straight() + lamp()));
  EXPECT_EQ(game->cols, 32);
  EXPECT_EQ(game->rows, 1);
  EXPECT_EQ(game->lamps.size(), 32u);
}

TEST_F(Wires, EachBurningTopTileChargesItsLampOnceAndThreeLightIt) {
  fixture();
  mini_game_12::s_lamp& l = game->lamps[0];
  struct row {
    std::vector<int> top_doors;
    int charge;
    int state;
  };
  // A top tile whose up door is closed charges nothing; the third charge lights
  // the lamp and a fourth burn changes nothing.
  const row rows[] = {{{0, 0, 0, 1}, 0, mini_game_12::lamp_waiting},
                      {{0, 1, 0, 1}, 1, mini_game_12::lamp_waiting},
                      {{0, 1, 0, 1}, 2, mini_game_12::lamp_waiting},
                      {{0, 1, 0, 1}, 3, mini_game_12::lamp_lit},
                      {{0, 1, 0, 1}, 3, mini_game_12::lamp_lit}};
  // Each row re-arms the top cell as connected and resting with no burn time left, so one step of
  // 10 burns it.
  int burns = 0;
  for (const row& r : rows) {
    s_cell* top = game->cell(0, 0);
    for (int i = 0; i < 4; ++i) top->doors[i] = static_cast<uint8_t>(r.top_doors[static_cast<size_t>(i)]);
    top->state = tile_board::cell_resting;
    top->connected = 1;
    top->burn_left = 0.0f;
    game->sounds.clear();
    steps(1);
    ++burns;
    EXPECT_EQ(l.charge, r.charge) << burns;
    EXPECT_EQ(l.state, r.state) << burns;
    // The charge sound plays only on burns that raise the charge: burns 2 to 4. The first burn has
    // a closed up door, and the fifth finds the lamp already lit.
    EXPECT_EQ(game->heard(k_charge), r.charge == 0 || burns > 4 ? 0 : 1) << burns;
    // Sparks at the burnt tile's centre.
    ASSERT_EQ(game->sparks.size(), static_cast<size_t>(burns));
    EXPECT_FLOAT_EQ(game->sparks.back()[0], 400.0f);
  }
  EXPECT_EQ(game->won, 1) << "every lamp of the board is lit";
  EXPECT_EQ(sink->count(game_event_won), 1);
}

TEST_F(Wires, TheFixtureIsWonInThreeRoundsOfClicks) {
  // The random state is reset only in SetUp, so the three builds can deal different starting
  // turns.
  for (int deal = 0; deal < 3; ++deal) {
    fixture();
    for (int round = 0; round < 3; ++round) {
      // Nothing searches again by itself once the tiles have faded in.
      ASSERT_GE(steps_until([&] { return both_settled(); }, 400), 0) << deal << " round " << round;
      int clicked = 0;
      // Each tile lying across is clicked. If neither is across, the top tile is clicked twice
      // with 16 steps between, and the test expects the top cell to be connected afterwards.
      for (int r = 0; r < 2; ++r) {
        if (across(0, r)) {
          EXPECT_EQ(click(0, r), 1);
          ++clicked;
        }
      }
      if (clicked == 0) {
        EXPECT_EQ(click(0, 0), 1);
        steps(16);
        EXPECT_EQ(click(0, 0), 1);
      }
      ASSERT_EQ(game->cell(0, 0)->connected, 1) << deal << " round " << round;
      EXPECT_GE(game->heard(k_connect), round + 1);
      const int charge = game->lamps[0].charge;
      // Waits up to 150 steps for this round's burn to raise the lamp's charge by exactly one.
      ASSERT_GE(steps_until([&] { return game->lamps[0].charge == charge + 1; }, 150), 0);
    }
    EXPECT_EQ(game->lamps[0].state, mini_game_12::lamp_lit);
    steps(1);
    EXPECT_EQ(game->won, 1);
    EXPECT_EQ(sink->count(game_event_won), 1);
    EXPECT_GE(game->heard(k_rotate), 3);
    sink->events.clear();
    destroy_game(game);
  }
}

TEST_F(Wires, TheLampDrawsThreeBulbsUpwardLitAsFarAsItIsCharged) {
  struct row {
    const char* rows;
    float cell;
  };
  // A sheet that gives no rows is read as one row: the whole image is a bulb.
  for (const row& r : {row{"2", 16.0f}, row{"0", 32.0f}}) {
    // Charge 2 with every cell emptied leaves only the lamp to draw, as three bulbs.
    fixture(r.rows);
    game->lamps[0].charge = 2;
    for (s_cell& c : game->cells) c.state = tile_board::cell_empty;
    graph.clear_records();
    game->draw_after_children();
    ASSERT_EQ(graph.draws.size(), 3u) << r.rows;
    EXPECT_FLOAT_EQ(game->lamp_type->cell_height(), r.cell) << r.rows;
    // The third bulb stands two cells above the first and is unlit (row 1).
    EXPECT_FLOAT_EQ(game->lamp_type->current_frame.row, 1.0f) << r.rows;
    const s_corner_quad& q = game->lamp_type->current_frame.quad;
    // The first bulb's centre is at 222. With 16-pixel bulbs the third is at 190; with 32-pixel
    // bulbs it is at 158.
    EXPECT_FLOAT_EQ((q.y0 + q.y1) / 2.0f, 222.0f - 2.0f * r.cell) << r.rows;
    destroy_game(game);
  }
}

TEST_F(Wires, AReplayedLevelBuildsItsNewBoardWhileTheOldOneLives) {
  // Building a second game while the first lives makes it the current one. Destroying the older
  // game must not clear the pointer; only destroying the current game clears it.
  listening_wires* old_game = fixture();
  listening_wires* new_game = fixture();
  EXPECT_EQ(mini_game_12::g_current_game, new_game);
  destroy_game(old_game);
  EXPECT_EQ(mini_game_12::g_current_game, new_game);
  destroy_game(new_game);
  EXPECT_EQ(mini_game_12::g_current_game, nullptr);
}

}  // namespace
