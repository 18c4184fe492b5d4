// Tests of the pipe game: boards built from inline XML through the game
// shell's type factory under a small level scene that records what reaches
// it. Piece types carry no image, so a piece's quad is its "rect" (40 x 40
// around its cell's centre); the tests lay the board out by hand after the
// deal so that each case knows its pipes. Time is stepped 10 ms at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_resource.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_9/ceil_type.h"
#include "mini_games/mini_game_9/mini_game_9.h"
#include "mini_games/mini_game_9/my_button.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"

namespace {

using e_gui::t_s_obj;
using mini_game_9::s_cell;
using mini_game_9::s_mini_game;
using velmora_test::log_capture;

// The game with its sounds recorded instead of played.
struct recording_game : s_mini_game {
  void play_effect(const char* sound, bool loop) override { played.push_back(std::string(sound) + (loop ? "+loop" : "")); }
  void stop_effect(const char* sound) override { stopped.push_back(sound); }
  std::vector<std::string> played;
  std::vector<std::string> stopped;
};

struct level_scene : s_game_basis {
  void on_activated(int) override {}
  void on_child_event(int code, t_s_obj* sender) override { events.push_back({code, sender}); }
  int count(int code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.code == code; }));
  }
  struct event {
    int code;
    t_s_obj* sender;
  };
  std::vector<event> events;
};

// Doors left, top, right, bottom.
struct doors {
  int l, t, r, b;
};
constexpr doors k_vertical{0, 1, 0, 1};
constexpr doors k_horizontal{1, 0, 1, 0};
constexpr doors k_cross{1, 1, 1, 1};
constexpr doors k_closed{0, 0, 0, 0};
// A straight vertical piece with side doors both ways (a T would do too).
constexpr doors k_vertical_with_sides{1, 1, 1, 1};

constexpr float k_spacing = 50.0f;
constexpr float k_origin = 100.0f;
// The start button lies apart from the grid: 600..700 x 500..540.
constexpr float k_button_x = 650.0f;
constexpr float k_button_y = 520.0f;

std::string board_xml(const std::string& game_keys, bool with_types = true, bool with_button = true) {
  std::string xml = "<test_trubo_game " + game_keys + ">pipes";
  if (with_types) {
    xml += "<ceil_type rect=\"-20,20,-20,-20,20,20,20,-20\" door=\"0,1,0,1\">vertical</ceil_type>";
    xml += "<ceil_type rect=\"-20,20,-20,-20,20,20,20,-20\" door=\"1,0,1,0\">horizontal</ceil_type>";
  }
  if (with_button) xml += "<trubo_button rect=\"600,540,600,500,700,540,700,500\">start</trubo_button>";
  return xml + "</test_trubo_game>";
}

std::string grid_keys(int col, int row, const char* b, const char* e) {
  return "col=\"" + std::to_string(col) + "\" row=\"" + std::to_string(row) + "\" h_g=\"50\" v_g=\"50\" x_off=\"100\" y_off=\"100\" b=\"" + b +
         "\" e=\"" + e + "\"";
}

class PipeGame : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    mini_game_9::register_game_tags();
    static bool test_tag = register_game_tag("test_trubo_game", []() -> t_s_obj* { return new recording_game(); });
    (void)test_tag;
    resource.factory_hook = &create_game_object;
    scene = new level_scene();
  }
  void TearDown() override {
    if (scene != nullptr) destroy(scene);
    app.shutdown();
    e_engine::g_app = nullptr;
  }
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    if (node->parent != nullptr) {
      // Detach so that the parent's list no longer names the node.
      t_s_obj* p = node->parent;
      if (s_game_basis* owner = as_game(p); owner != nullptr && owner->open_child == node) owner->open_child = nullptr;
      for (int i = 0; i < p->child_count; ++i) {
        if (p->children[static_cast<size_t>(i)] == node) {
          for (int j = i; j + 1 < p->child_count; ++j) p->children[static_cast<size_t>(j)] = p->children[static_cast<size_t>(j + 1)];
          --p->child_count;
          break;
        }
      }
    }
    node->release();
    delete node;
  }

  recording_game* build(const std::string& xml) {
    s_xml_document document;
    if (!document.load_from_memory(xml.data(), xml.size())) return nullptr;
    game = dynamic_cast<recording_game*>(resource.load_object_document(document, "pipes.xml", nullptr, scene));
    if (game != nullptr) game->activate(1);
    scene->events.clear();
    return game;
  }
  // Lays the pieces out row by row (the deal shuffles them).
  void lay(const std::vector<doors>& layout) {
    ASSERT_EQ(layout.size(), game->cells.size());
    for (size_t i = 0; i < layout.size(); ++i) {
      const doors& d = layout[i];
      const int v[4] = {d.l, d.t, d.r, d.b};
      for (int k = 0; k < 4; ++k) game->cells[i].doors[k] = static_cast<uint8_t>(v[k]);
      game->cells[i].type = game->types[d.t != 0 && d.l == 0 ? 0 : 1];
    }
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) game->step(10);
  }
  // Steps until the predicate holds; the count taken, or -1 after limit steps.
  template <class F>
  int steps_until(F done, int limit) {
    for (int i = 1; i <= limit; ++i) {
      game->step(10);
      if (done()) return i;
    }
    return -1;
  }
  int press(float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    return game->on_mouse_down(p, button);
  }
  int click_cell(int c, int r) { return press(k_origin + k_spacing * static_cast<float>(c), k_origin + k_spacing * static_cast<float>(r)); }
  int failures() const { return scene->count(game_event_item_2); }
  // Every record stands at the index of its col and row.
  bool records_in_place() const {
    for (size_t i = 0; i < game->cells.size(); ++i) {
      const s_cell& c = game->cells[i];
      if (static_cast<size_t>(c.col + c.row * game->col) != i) return false;
    }
    return true;
  }
  // Start now: the button cuts the countdown to 60 steps.
  void start_water() { press(k_button_x, k_button_y); }

  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  level_scene* scene = nullptr;
  recording_game* game = nullptr;
};

TEST_F(PipeGame, TheTagsAndTheFactoryMakeTheGameItsTypesAndItsButton) {
  ASSERT_NE(build(board_xml(grid_keys(1, 3, "0,0", "0,2"))), nullptr);
  EXPECT_EQ(game->type_code, e_gui::type_game);
  EXPECT_EQ(game->type_count, 2);
  ASSERT_EQ(game->types.size(), 2u);
  EXPECT_EQ(game->types[0]->type_code, 28);
  EXPECT_EQ(game->types[0]->visible, 0) << "types are drawn by the game only";
  EXPECT_EQ(game->types[0]->doors[1], 1);
  EXPECT_EQ(mini_game_9::g_current_game, game);
  EXPECT_EQ(game->start_button, mini_game_9::g_start_button);
  for (const char* tag : {"trubo_game", "ceil_type", "trubo_button"}) {
    t_s_obj* made = mini_game_9::create_object(tag);
    EXPECT_NE(made, nullptr) << tag;
    delete made;
  }
  EXPECT_EQ(mini_game_9::create_object("rocket_game"), nullptr);
  // The private registration codes also reach the level.
  ASSERT_EQ(game->cells.size(), 3u);
  EXPECT_TRUE(records_in_place());
}

TEST_F(PipeGame, OneClickOnTheStartButtonWinsAStraightColumnInAboutTwoSeconds) {
  ASSERT_NE(build(board_xml(grid_keys(1, 3, "0,0", "0,2"))), nullptr);
  lay({k_vertical, k_vertical, k_vertical});
  start_water();
  const int taken = steps_until([&] { return game->won != 0; }, 400);
  // 60 countdown steps, then three crossings of 50 steps (float steps may add one each).
  EXPECT_GE(taken, 205);
  EXPECT_LE(taken, 216);
  EXPECT_EQ(scene->count(game_event_won), 1);
  EXPECT_EQ(failures(), 0);
  EXPECT_NE(std::find(game->played.begin(), game->played.end(), "data\\sound\\t_water.ogg+loop"), game->played.end());
  EXPECT_NE(std::find(game->stopped.begin(), game->stopped.end(), "data\\sound\\t_water.ogg"), game->stopped.end());
  // After the win the board stays as it is.
  steps(1000);
  EXPECT_EQ(failures(), 0);
  EXPECT_EQ(game->reset_phase, mini_game_9::reset_waiting);
}

// A branch still running when the exit wins reaches its dead end afterwards:
// that fails nothing, no pause, reset or reshuffle starts over the won board,
// and the player's clicks swap nothing either.
TEST_F(PipeGame, AWonBoardStaysAsItIsWhenABranchRunsIntoAClosedNeighbourAfterwards) {
  ASSERT_NE(build(board_xml(grid_keys(4, 2, "0,0", "0,1"))), nullptr);
  // The source turns right half-way across; three cells on, the last piece's
  // bottom door faces a closed piece, about 50 steps after the win.
  constexpr doors k_source{0, 1, 1, 1};
  constexpr doors k_right_and_down{1, 0, 1, 1};
  lay({k_source, k_horizontal, k_horizontal, k_right_and_down, k_vertical, k_closed, k_closed, k_closed});
  const auto board = [this] {
    std::vector<int> out;
    for (const s_cell& c : game->cells) {
      out.insert(out.end(), {c.col, c.row, c.state, c.doors[0], c.doors[1], c.doors[2], c.doors[3]});
    }
    return out;
  };
  start_water();
  ASSERT_GT(steps_until([&] { return game->won != 0; }, 400), 0);
  EXPECT_EQ(game->cells[3].entered, 0) << "the branch has not reached its dead end yet";
  const std::vector<int> won_board = board();
  steps(1000);
  EXPECT_NE(game->cells[3].entered, 0) << "the water ran on into the dead end";
  click_cell(1, 1);
  click_cell(2, 1);
  steps(100);
  EXPECT_EQ(failures(), 0);
  EXPECT_FALSE(game->reset.is_running());
  EXPECT_EQ(board(), won_board);
  EXPECT_EQ(scene->count(game_event_won), 1);
}

TEST_F(PipeGame, WhereTheWaterLeavesDecidesTheAttempt) {
  struct exit_case {
    const char* what;
    int col, row;
    const char* b;
    const char* e;
    std::vector<doors> layout;
    bool wins;
    int steps_to_failure_at_most;  // after the water starts; 0 when it wins
  };
  const exit_case cases[] = {
      {"straight down through the exit", 1, 2, "0,0", "0,1", {k_vertical, k_vertical}, true, 0},
      // Out of the grid through another cell's bottom: no fault in itself, but
      // the run stops and the next step fails it.
      {"down through another cell", 2, 2, "0,0", "1,1", {k_vertical, k_closed, k_vertical, k_vertical}, false, 105},
      // A side door facing the edge spills the water half-way across.
      {"a side door at the grid edge", 1, 1, "0,0", "0,0", {k_vertical_with_sides}, false, 30},
      {"into a closed neighbour", 1, 2, "0,0", "0,1", {k_vertical, k_horizontal}, false, 55},
  };
  for (const exit_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(build(board_xml(grid_keys(c.col, c.row, c.b, c.e))), nullptr);
    lay(c.layout);
    start_water();
    steps(60);
    ASSERT_EQ(game->water_timer.remaining, 0.0f);
    const int failed_after = steps_until([&] { return failures() > 0 || game->won != 0; }, 400);
    EXPECT_EQ(game->won != 0, c.wins);
    if (!c.wins) {
      EXPECT_GT(failed_after, 0);
      EXPECT_LE(failed_after, c.steps_to_failure_at_most);
      EXPECT_EQ(failures(), 1) << "one failure per run";
      // The failure goes up without a sender.
      EXPECT_EQ(scene->events.back().sender, nullptr);
    }
    destroy(game);
    game = nullptr;
  }
}

TEST_F(PipeGame, TwoClicksSwapThePiecesAndAThirdWaitsUntilTheyLanded) {
  ASSERT_NE(build(board_xml(grid_keys(3, 1, "0,0", "2,0"))), nullptr);
  lay({k_vertical, k_horizontal, k_cross});
  EXPECT_EQ(click_cell(0, 0), 1);
  EXPECT_EQ(game->cells[0].selected, 1);
  EXPECT_EQ(click_cell(2, 0), 1);
  EXPECT_EQ(game->cells[0].state, mini_game_9::cell_moving);
  // The third click comes while A and B are set: nothing happens.
  EXPECT_EQ(click_cell(1, 0), 1);
  EXPECT_EQ(game->cells[1].selected, 0);
  // 100 pixels at 6 per step: about 17 steps to land.
  const int landed = steps_until([&] { return game->selection_a < 0; }, 40);
  EXPECT_GE(landed, 15);
  EXPECT_LE(landed, 19);
  EXPECT_TRUE(records_in_place());
  EXPECT_EQ(game->cells[0].doors[2], 1) << "the cross now stands at column 0";
  EXPECT_EQ(game->cells[2].doors[1], 1) << "the vertical at column 2";
  EXPECT_EQ(game->cells[0].x, k_origin);
  EXPECT_NE(std::find(game->stopped.begin(), game->stopped.end(), "data\\sound\\t_swap.ogg"), game->stopped.end());
  // Now the third click takes; a click on A again deselects it.
  EXPECT_EQ(click_cell(1, 0), 1);
  EXPECT_EQ(click_cell(1, 0), 0);
  EXPECT_EQ(game->selection_a, -1);
  EXPECT_EQ(game->cells[1].selected, 0);
}

TEST_F(PipeGame, AFailureOrAResetDuringASwapLandsItFirst) {
  // The failure comes from the water (a closed start) while two pieces move;
  // clicks during the pause and during the shrinking start swaps of their own.
  struct swap_case {
    const char* what;
    int steps_before_swap;  // after the failure
  };
  const swap_case cases[] = {{"failure mid-swap", -1}, {"clicked during the pause", 100}, {"clicked while shrinking", 420}};
  for (const swap_case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(build(board_xml(grid_keys(3, 2, "0,0", "0,1"))), nullptr);
    lay({k_horizontal, k_vertical, k_cross, k_closed, k_vertical, k_horizontal});
    if (c.steps_before_swap < 0) {
      click_cell(1, 0);
      click_cell(2, 1);
      steps(5);  // half-way
      game->on_child_event(game_event_item_2, nullptr);
    } else {
      game->on_child_event(game_event_item_2, nullptr);
      steps(c.steps_before_swap);
      click_cell(1, 0);
      click_cell(2, 1);
    }
    // Through the pause, the shrink, the reshuffle and the growth.
    steps(600);
    EXPECT_EQ(game->selection_a, -1);
    EXPECT_EQ(game->selection_b, -1);
    EXPECT_TRUE(records_in_place());
    for (const s_cell& cell : game->cells) {
      EXPECT_EQ(cell.state, mini_game_9::cell_resting);
      EXPECT_EQ(cell.x, k_origin + k_spacing * static_cast<float>(cell.col));
      EXPECT_EQ(cell.y, k_origin + k_spacing * static_cast<float>(cell.row));
    }
    destroy(game);
    game = nullptr;
  }
}

TEST_F(PipeGame, AFailureMidCrossingDoesNotStallTheNextAttempt) {
  // First run: the start piece also opens to the right, so water runs into
  // the horizontal beside it while its own way down is closed. The failure
  // comes while the horizontal is half full.
  ASSERT_NE(build(board_xml(grid_keys(2, 2, "0,0", "1,1"))), nullptr);
  constexpr doors k_t_right{0, 1, 1, 1};
  lay({k_t_right, k_horizontal, k_closed, k_closed});
  start_water();
  ASSERT_GT(steps_until([&] { return failures() == 1; }, 200), 0);
  for (const s_cell& cell : game->cells) EXPECT_EQ(cell.water.remaining, 0.0f);
  ASSERT_GT(steps_until([&] { return game->reset_phase == mini_game_9::reset_waiting && !game->reset.is_running(); }, 600), 0);
  // Second run: straight down and out of the grid beside the exit, never
  // touching the horizontal. With no water running the run must fail.
  lay({k_vertical, k_horizontal, k_vertical, k_closed});
  start_water();
  EXPECT_GT(steps_until([&] { return failures() == 2; }, 300), 0);
  EXPECT_EQ(game->won, 0);
}

TEST_F(PipeGame, SwappingTheDryExitWhileWaterRunsLeavesTheExitInPlace) {
  ASSERT_NE(build(board_xml(grid_keys(2, 3, "0,0", "0,2"))), nullptr);
  // Column 0: vertical, vertical, horizontal; column 1 holds a vertical at the bottom.
  lay({k_vertical, k_closed, k_vertical, k_closed, k_horizontal, k_vertical});
  start_water();
  steps(70);  // the water is in the first cell
  ASSERT_EQ(game->cells[0].entered, 1);
  click_cell(0, 2);
  click_cell(1, 2);
  const int result = steps_until([&] { return game->won != 0 || failures() > 0; }, 400);
  EXPECT_GT(result, 0);
  EXPECT_EQ(game->won, 1) << "the vertical swapped under the column leads the water out through the exit";
  EXPECT_EQ(failures(), 0);
}

TEST_F(PipeGame, WaterDeselectsTheCellItEntersAndWetCellsCannotBeSelected) {
  ASSERT_NE(build(board_xml(grid_keys(1, 3, "0,0", "0,2"))), nullptr);
  lay({k_vertical, k_vertical, k_vertical});
  click_cell(0, 1);
  ASSERT_EQ(game->selection_a, 1);
  start_water();
  steps(60 + 52);
  EXPECT_EQ(game->cells[1].entered, 1);
  EXPECT_EQ(game->selection_a, -1);
  EXPECT_EQ(game->cells[1].selected, 0);
  EXPECT_EQ(click_cell(0, 0), 0);
  EXPECT_EQ(game->selection_a, -1);
}

TEST_F(PipeGame, TheStartButtonTakesEitherMouseButtonAndAFailureRestoresTheNormalCountdown) {
  ASSERT_NE(build(board_xml(grid_keys(1, 2, "0,0", "0,1"))), nullptr);
  lay({k_vertical, k_horizontal});
  EXPECT_EQ(press(k_button_x, k_button_y, e_gui::mouse_right), 1);
  EXPECT_EQ(game->water_timer.step_size, 1.5f);
  ASSERT_GT(steps_until([&] { return failures() == 1; }, 200), 0);
  EXPECT_EQ(game->water_timer.step_size, 0.01f);
  // 4 s pause and 0.5 s shrinking and growing each: the countdown restarts full.
  const int restarted = steps_until([&] { return game->reset_phase == mini_game_9::reset_waiting && game->water_timer.remaining > 89.0f; }, 600);
  EXPECT_GE(restarted, 498);
  EXPECT_LE(restarted, 504);
  for (const s_cell& cell : game->cells) EXPECT_EQ(cell.scale, 1.0f);
}

// [drawing] What one drawn frame shows of the board: a piece or a wet part as
// its centre and size in logical pixels, in no particular order, each once.
struct drawn_quad {
  float x, y, width, height;
  bool operator<(const drawn_quad& o) const {
    return std::tie(x, y, width, height) < std::tie(o.x, o.y, o.width, o.height);
  }
  bool operator==(const drawn_quad& o) const { return !(*this < o) && !(o < *this); }
};

std::vector<drawn_quad> drawn_with(const velmora_test::recording_graph& graph, e_engine::texture_handle texture) {
  std::vector<drawn_quad> out;
  for (const auto& draw : graph.draws) {
    if (draw.texture != texture || draw.xyz.size() != 4) continue;
    // Back from the snapped centre-origin vertices of an 800 x 600 screen.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const auto& v : draw.xyz) {
      x0 = std::min(x0, v.x + 400.5f);
      x1 = std::max(x1, v.x + 400.5f);
      y0 = std::min(y0, 300.5f - v.y);
      y1 = std::max(y1, 300.5f - v.y);
    }
    out.push_back({(x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0});
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Equal sets, each value within a pixel: a sliding piece's steps of 6 pixels
// come from an approximate inverse square root and land a hair short.
testing::AssertionResult within_a_pixel(const std::vector<drawn_quad>& got, const std::vector<drawn_quad>& want) {
  bool same = got.size() == want.size();
  for (size_t i = 0; same && i < got.size(); ++i) {
    same = std::fabs(got[i].x - want[i].x) <= 1 && std::fabs(got[i].y - want[i].y) <= 1 &&
           got[i].width == want[i].width && got[i].height == want[i].height;
  }
  if (same) return testing::AssertionSuccess();
  auto failure = testing::AssertionFailure() << "drawn:";
  for (const drawn_quad& q : got) failure << " (" << q.x << ", " << q.y << ", " << q.width << " x " << q.height << ")";
  return failure;
}

TEST_F(PipeGame, PiecesAndWaterAreDrawnOnTheirCellsWhenTheBoardOrAPieceMoves) {
  velmora_test::recording_graph graph{800, 600};
  velmora_test::fake_textures textures(graph);
  ASSERT_NE(build(board_xml(grid_keys(2, 2, "0,0", "0,1"))), nullptr);
  lay({k_vertical, k_vertical, k_vertical, k_vertical});
  e_engine::s_texture* piece = textures.make_texture(40, 40);
  e_engine::s_texture* water = textures.make_texture(40, 40);
  for (mini_game_9::s_ceil_type* type : game->types) {
    type->texture = piece;
    type->owns_texture = 0;
    type->water = water;
  }
  const e_engine::texture_handle piece_page = piece->parts[0].page->device_texture;
  const e_engine::texture_handle water_page = water->parts[0].page->device_texture;
  const auto frame = [&] {
    graph.clear_records();
    game->draw_after_children();
  };
  // Cell (0, 0) half full of water coming down: its top half is wet.
  s_cell& wet = *game->cell(0, 0);
  wet.entered = 1;
  wet.direction = mini_game_9::dir_down;
  wet.water.remaining = wet.water.duration / 2;

  frame();
  EXPECT_TRUE(within_a_pixel(drawn_with(graph, piece_page),
                             {{100, 100, 40, 40}, {100, 150, 40, 40}, {150, 100, 40, 40}, {150, 150, 40, 40}}));
  EXPECT_TRUE(within_a_pixel(drawn_with(graph, water_page), {{100, 90, 40, 20}}));

  // The whole board moved (as its opening animation moves it).
  game->current_frame.translation = {30.0f, 10.0f};
  game->update(0);
  frame();
  EXPECT_TRUE(within_a_pixel(drawn_with(graph, piece_page),
                             {{130, 110, 40, 40}, {130, 160, 40, 40}, {180, 110, 40, 40}, {180, 160, 40, 40}}));
  EXPECT_TRUE(within_a_pixel(drawn_with(graph, water_page), {{130, 100, 40, 20}}));
  game->current_frame.translation = {0.0f, 0.0f};
  game->update(0);

  // Two pieces of the lower row on their way to each other: 2 steps of 6 pixels.
  click_cell(0, 1);
  click_cell(1, 1);
  steps(2);
  frame();
  EXPECT_TRUE(within_a_pixel(drawn_with(graph, piece_page),
                             {{100, 100, 40, 40}, {112, 150, 40, 40}, {138, 150, 40, 40}, {150, 100, 40, 40}}));

  // Shrinking after a failure: every piece at half its size on its cell.
  steps(40);
  for (s_cell& c : game->cells) c.scale = 0.5f;
  frame();
  EXPECT_TRUE(within_a_pixel(drawn_with(graph, piece_page),
                             {{100, 100, 20, 20}, {100, 150, 20, 20}, {150, 100, 20, 20}, {150, 150, 20, 20}}));
  for (mini_game_9::s_ceil_type* type : game->types) {
    type->texture = nullptr;
    type->water = nullptr;
  }
}

TEST_F(PipeGame, ABoardWithoutItsPartsIsRefusedWithOneError) {
  struct refused_case {
    const char* what;
    std::string xml;
  };
  const refused_case cases[] = {
      {"no piece type", board_xml(grid_keys(1, 3, "0,0", "0,2"), false, true)},
      {"no start button", board_xml(grid_keys(1, 3, "0,0", "0,2"), true, false)},
      {"no b", board_xml("col=\"1\" row=\"3\" e=\"0,2\"")},
      {"no e", board_xml("col=\"1\" row=\"3\" b=\"0,0\"")},
      {"b outside", board_xml(grid_keys(1, 3, "1,0", "0,2"))},
      {"e outside", board_xml(grid_keys(1, 3, "0,0", "0,3"))},
      {"e negative", board_xml(grid_keys(1, 3, "0,0", "-1,2"))},
  };
  for (const refused_case& c : cases) {
    SCOPED_TRACE(c.what);
    log_capture log;
    ASSERT_NE(build(c.xml), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("pipes")) << "the error names the board";
    EXPECT_FALSE(game->is_playable());
    EXPECT_TRUE(game->cells.empty());
    EXPECT_EQ(game->cell(0, 0), nullptr);
    EXPECT_EQ(press(100.0f, 100.0f), 0);
    EXPECT_EQ(press(k_button_x, k_button_y), 0);
    steps(9200);
    EXPECT_EQ(game->won, 0);
    EXPECT_EQ(failures(), 0);
    destroy(game);
    game = nullptr;
  }
}

TEST_F(PipeGame, ColumnsAndRowsAreClampedWithOneError) {
  struct side_case {
    const char* keys;
    int col, row;
    size_t errors;
  };
  const side_case cases[] = {{"col=\"0\" row=\"40\"", 1, 32, 1}, {"col=\"-5\" row=\"2\"", 1, 2, 1}, {"col=\"32\" row=\"1\"", 32, 1, 0}};
  for (const side_case& c : cases) {
    SCOPED_TRACE(c.keys);
    log_capture log;
    ASSERT_NE(build(board_xml(std::string(c.keys) + " b=\"0,0\" e=\"0,0\"")), nullptr);
    EXPECT_EQ(game->col, c.col);
    EXPECT_EQ(game->row, c.row);
    EXPECT_EQ(game->cells.size(), static_cast<size_t>(c.col * c.row));
    ASSERT_EQ(log.lines().size(), c.errors);
    if (c.errors != 0) {
      EXPECT_NE(log.lines()[0].find("pipes.xml: the board's col"), std::string::npos) << log.lines()[0];
    }
    EXPECT_EQ(game->cell(c.col, 0), nullptr);
    EXPECT_EQ(game->cell(0, c.row), nullptr);
    EXPECT_EQ(game->cell(-1, 0), nullptr);
    EXPECT_NE(game->cell(c.col - 1, c.row - 1), nullptr);
    destroy(game);
    game = nullptr;
  }
}

TEST_F(PipeGame, TheDealHandsOutTypesTwoCellsAtATime) {
  // Five cells of two types: 3 of the first (cells 0, 1, 4) and 2 of the
  // second, whatever the shuffle does.
  ASSERT_NE(build(board_xml(grid_keys(5, 1, "0,0", "4,0"))), nullptr);
  int first = 0;
  for (const s_cell& cell : game->cells) {
    first += cell.type == game->types[0] ? 1 : 0;
    EXPECT_EQ(cell.doors[1], cell.type->doors[1]) << "the doors travel with the type";
  }
  EXPECT_EQ(first, 3);
}

TEST_F(PipeGame, AReplayedLevelKeepsTheGlobalsOfTheNewBoard) {
  ASSERT_NE(build(board_xml(grid_keys(1, 3, "0,0", "0,2"))), nullptr);
  recording_game* old_game = game;
  mini_game_9::s_my_button* old_button = mini_game_9::g_start_button;
  // The new scene is built while the old one still lives, then the old one goes.
  ASSERT_NE(build(board_xml(grid_keys(1, 3, "0,0", "0,2"))), nullptr);
  ASSERT_NE(game, old_game);
  EXPECT_NE(game->start_button, old_button);
  destroy(old_game);
  EXPECT_EQ(mini_game_9::g_current_game, game);
  EXPECT_EQ(mini_game_9::g_start_button, game->start_button);
  ASSERT_NE(mini_game_9::g_start_button, nullptr);
  destroy(game);
  game = nullptr;
  EXPECT_EQ(mini_game_9::g_current_game, nullptr);
  EXPECT_EQ(mini_game_9::g_start_button, nullptr);
}

}  // namespace
