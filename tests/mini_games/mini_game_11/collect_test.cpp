// Tests of the collect game: scenes built from inline XML through the game's
// own factory, ball sheets written as small TGA files (square frames stacked
// vertically), births, the motion and field rules, drag and drop, drawing on
// the recording renderer, and an old scene living beside a replayed one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_11/ceil.h"
#include "mini_games/mini_game_11/mini_game_11.h"
#include "testkit/recording_graph.h"
#include "testkit/solid_tga.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using mini_game_11::s_ball;
using mini_game_11::s_ceil;
using mini_game_11::s_mini_game;

// The image is solid opaque white, and a cell reads it as square frames stacked top to bottom, so
// a width of 16 and a height of 32 give two 16 x 16 frames.
std::string sheet_tga(int width, int height) { return velmora_test::solid_tga(width, height, {0xFF, 0xFF, 0xFF, 0xFF}); }

// "rect" text of the axis-aligned rectangle, corners bottom-left, top-left,
// bottom-right, top-right.
std::string rect_text(int left, int top, int right, int bottom) {
  // For example, rect_text(0, 400, 100, 500) gives "0,500,0,400,100,500,100,400".
  auto n = [](int v) { return std::to_string(v); };
  return n(left) + "," + n(bottom) + "," + n(left) + "," + n(top) + "," + n(right) + "," + n(bottom) + "," +
         n(right) + "," + n(top);
}

// This object is the parent the document is loaded under. It records every child event with its
// sender, so a test can count how often, for example, game_event_won reached it.
struct event_sink : t_s_obj {
  void on_child_event(int code, t_s_obj* sender) override { events.emplace_back(code, sender); }
  int count(int code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.first == code; }));
  }
  std::vector<std::pair<int, t_s_obj*>> events;
};

// Tags that the game's own factory turns down with null still get a plain node, so the loader is
// never left without an object.
t_s_obj* make_test_object(const char* tag) {
  t_s_obj* made = mini_game_11::create_object(tag);
  return made != nullptr ? made : new t_s_obj();
}

// Matches are substrings, and each captured line counts once, so a message logged twice counts
// two.
int count_containing(const velmora_test::log_capture& log, const std::string& text) {
  const auto& lines = log.lines();
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// This is the length of the edge from the first corner to the second. It stays measurable after
// the quad has turned, and it is 16 for an unturned 16 x 16 frame.
float side(const s_corner_quad& q) { return std::hypot(q.x0 - q.x1, q.y0 - q.y1); }

// State 0 is a record not yet born, or one already absorbed. The tests see 1 while flying to a
// target, 2 while wandering, 3 while held and 4 while being absorbed.
int live_balls(const s_ceil* cell) {
  return static_cast<int>(
      std::count_if(cell->balls.begin(), cell->balls.end(), [](const s_ball& b) { return b.state != 0; }));
}

class Collect : public ::testing::Test {
 protected:
  // The app becomes the global before its cache exists, and the factory hook is set before any
  // build, so everything loaded in a test reaches this app and its texture cache.
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    sheet = dir.write("ball.tga", sheet_tga(16, 32));  // two 16 x 16 frames
    cell_image = dir.write("cell.tga", sheet_tga(8, 8));
    resource.factory_hook = &make_test_object;
  }
  // The games are destroyed first, while the sink they were loaded under and the app's texture
  // cache still exist; only then do the sink and the app go.
  void TearDown() override {
    for (s_mini_game* g : games) destroy(g);
    games.clear();
    sink.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
  }

  // Children are destroyed depth-first, from the last index down, before the node releases what it
  // holds and is deleted.
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }
  // The game must be one returned by build. It leaves the list first, so TearDown does not destroy
  // it a second time.
  void destroy_game(s_mini_game* g) {
    games.erase(std::find(games.begin(), games.end(), g));
    destroy(g);
  }

  // The keys become the element's attributes, and the name becomes its text, which find_child
  // later matches.
  std::string cell(const std::string& name, const std::string& keys) const {
    return "<collect_ceil " + keys + ">" + name + "</collect_ceil>";
  }
  // A cell with its own image over the rectangle, balls from the sheet.
  std::string drop_cell(const std::string& name, int left, int top, int count, const std::string& extra = "") const {
    // The cell covers a 100 x 100 square from left and top. For example, left 0 and top 400 span
    // 0..100 x 400..500 with the pivot at (50, 450). The extra keys follow cnt.
    return cell(name, "img=\"" + cell_image + "\" rect=\"" + rect_text(left, top, left + 100, top + 100) +
                          "\" img_ball=\"" + sheet + "\" cnt=\"" + std::to_string(count) + "\" " + extra);
  }

  // The game element carries the text "collect" ahead of its cells. Only a root that really is the
  // game is kept for teardown; any other root fails the expectation and yields null.
  s_mini_game* build(const std::string& game_keys, const std::string& cells) {
    const std::string xml = "<collect_game " + game_keys + ">collect" + cells + "</collect_game>";
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    t_s_obj* root = resource.load_object_document(document, "collect.xml", nullptr, sink.get());
    auto* g = dynamic_cast<s_mini_game*>(root);
    EXPECT_NE(g, nullptr);
    if (g != nullptr) games.push_back(g);
    return g;
  }

  static s_ceil* cell_named(s_mini_game* g, const char* name) {
    // This yields null when the game has no child of that name.
    return mini_game_11::as_ceil(t_s_obj::find_child(g, name));
  }
  // These steps move only the cells' existing balls with a step of 10. In these tests, births come
  // only from the game's own step.
  static void step_cells(s_mini_game* g, int n) {
    for (int i = 0; i < n; ++i) {
      for (s_ceil* c : g->cells) c->step(10);
    }
  }
  static void press(s_mini_game* g, float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    // The game reports the press as handled for either button, even when the right button grabs
    // nothing.
    EXPECT_EQ(g->on_mouse_down(p, button), 1);
  }
  static void release(s_mini_game* g, float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    EXPECT_EQ(g->on_mouse_up(p, button), 1);
  }
  static void move(s_mini_game* g, float x, float y) {
    float p[2] = {x, y};
    g->on_mouse_move(p);
  }

  // It is declared first, so it is built before the app and destroyed after it.
  velmora_test::recording_graph graph{800, 600};
  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::unique_ptr<event_sink> sink = std::make_unique<event_sink>();
  std::vector<s_mini_game*> games;
  std::string sheet;
  std::string cell_image;
};

// [SECTION] loading

TEST_F(Collect, CellsReadTheirSheetAndCountAndTheGameReadsOnlyItsField) {
  const std::string tall = dir.write("tall.tga", sheet_tga(8, 27));   // 3 frames (27 / 8), the rest unused
  const std::string wide = dir.write("wide.tga", sheet_tga(24, 8));   // wider than high: 1 frame
  velmora_test::log_capture log;
  // The game keys carry the field and three scene-base keys. The cells cover a partial frame, a
  // sheet wider than high, counts out of range, a sheet that fails to load, and a cell with no
  // keys at all.
  s_mini_game* g = build("rc_field=\"10,20,30,40\" act_anim=\"in\" skip_time=\"5\" help_time=\"30\"",
                         cell("tall", "img_ball=\"" + tall + "\" cnt=\"3\"") +
                             cell("wide", "img_ball=\"" + wide + "\" cnt=\"-2\"") +
                             cell("many", "img_ball=\"" + sheet + "\" cnt=\"1000\"") +
                             cell("missing", "img_ball=\"" + (dir.path() / "none.tga").string() + "\" cnt=\"2\"") +
                             cell("bare", ""));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->cells.size(), 5u) << "every cell registers with its game";
  EXPECT_EQ(g->type_code, e_gui::type_game);
  EXPECT_EQ(mini_game_11::g_current_game, g);
  EXPECT_EQ((std::vector<float>(g->field_rect, g->field_rect + 4)), (std::vector<float>{10, 20, 30, 40}));
  // No scene-base key: no opening animation, no skip, and no help (the
  // level screen hides its hint button for a help time of 0).
  EXPECT_TRUE(g->act_anim.empty());
  EXPECT_EQ(g->skip_time, 0.0f);
  EXPECT_EQ(g->help_time, 0.0f);

  struct expected {
    const char* name;
    bool sheet;
    int frames;
    size_t records;
  };
  // Records follow the count: 3 for tall; none for the negative count; 64 when 1000 is asked; 2
  // for the cell whose sheet is missing, although it has a single frame; and none for the bare
  // cell.
  for (const expected& e : {expected{"tall", true, 3, 3}, expected{"wide", true, 1, 0},
                            expected{"many", true, 2, 64}, expected{"missing", false, 1, 2},
                            expected{"bare", false, 1, 0}}) {
    const s_ceil* c = cell_named(g, e.name);
    ASSERT_NE(c, nullptr) << e.name;
    // Every collect cell carries type code 32.
    EXPECT_EQ(c->type_code, 32) << e.name;
    EXPECT_EQ(c->ball_texture != nullptr, e.sheet) << e.name;
    EXPECT_EQ(c->ball_frames, e.frames) << e.name;
    EXPECT_EQ(c->balls.size(), e.records) << e.name;
    EXPECT_EQ(c->has_image, 0) << e.name;
    EXPECT_EQ(c->visible, 0) << "cells are drawn by their game: " << e.name;
    if (c->ball_texture != nullptr) {
      EXPECT_EQ(c->ball_texture->sheet_rows, e.frames) << e.name;
    }
    for (const s_ball& b : c->balls) {
      EXPECT_EQ(b.state, 0);
      EXPECT_FLOAT_EQ(b.speed, 1.5f);
      // Every record of one cell takes that cell's aim period, which lies between 0.3 and 1.0.
      EXPECT_EQ(b.aim_timer.duration, c->balls.front().aim_timer.duration) << "one period per cell";
      EXPECT_GE(b.aim_timer.duration, 0.3f);
      EXPECT_LE(b.aim_timer.duration, 1.0f);
    }
  }
  // Each out-of-range count is logged exactly once, while the cell is loaded.
  EXPECT_EQ(count_containing(log, "cnt -2"), 1);
  EXPECT_EQ(count_containing(log, "cnt 1000"), 1);

  // A cell without a loadable sheet never gets a ball.
  for (int i = 0; i < 80; ++i) g->step(10);
  EXPECT_EQ(live_balls(cell_named(g, "missing")), 0);
  // Births come one per game step, so the 80 steps cover the 3 of tall and the 64 of many, 67 in
  // all.
  EXPECT_EQ(live_balls(cell_named(g, "many")), 64);
}

TEST_F(Collect, AFieldThatIsNotFourNumbersIsTheZeroRectangle) {
  for (const char* keys : {"", "rc_field=\"1,2,3\"", "rc_field=\"1,2,3,4,5\""}) {
    velmora_test::log_capture log;
    s_mini_game* g = build(keys, "");
    ASSERT_NE(g, nullptr);
    for (float v : g->field_rect) EXPECT_EQ(v, 0.0f) << keys;
    // An absent field logs nothing; a field with three or five numbers logs once and leaves all
    // four values at 0.
    EXPECT_EQ(count_containing(log, "rc_field"), *keys != '\0' ? 1 : 0) << keys;
  }
}

// [SECTION] births and motion

TEST_F(Collect, ThreeCellsOfTwoGetSixBallsInSixStepsFirstCellFirst) {
  // The three cells sit at x 0, 200 and 400, each 100 wide at y 400, with the field the whole
  // screen.
  s_mini_game* g = build("rc_field=\"0,0,800,600\"", drop_cell("a", 0, 400, 2) + drop_cell("b", 200, 400, 2) +
                                                         drop_cell("c", 400, 400, 2));
  ASSERT_NE(g, nullptr);
  // Each game step bears one ball, in the first cell that still lacks one, so the cells fill in
  // order. The seventh step adds nothing because every cell holds its count of 2.
  const std::vector<std::vector<int>> after_step = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0},
                                                    {2, 2, 0}, {2, 2, 1}, {2, 2, 2}, {2, 2, 2}};
  for (size_t step = 0; step < after_step.size(); ++step) {
    g->step(10);
    const std::vector<int> live = {live_balls(g->cells[0]), live_balls(g->cells[1]), live_balls(g->cells[2])};
    EXPECT_EQ(live, after_step[step]) << "after step " << step + 1;
  }
  // This record was born at the fourth step. Its target, (400, 300), is the centre of the 800 x
  // 600 field.
  const s_ball& b = g->cells[1]->balls[1];
  EXPECT_EQ(b.cell, g->cells[1]);
  EXPECT_EQ(b.state, 1);
  EXPECT_EQ(b.frame, 1);
  EXPECT_EQ(b.column, 1);
  EXPECT_EQ(b.pos[0], 100.0f);
  EXPECT_EQ(b.pos[1], 100.0f);
  EXPECT_EQ(b.target[0], 400.0f);
  EXPECT_EQ(b.target[1], 300.0f);
  // One 16 x 16 frame of the sheet centred on the birth point.
  EXPECT_EQ(b.quad.x1, 92.0f);
  EXPECT_EQ(b.quad.y1, 92.0f);
  EXPECT_EQ(b.quad.x2, 108.0f);
  EXPECT_EQ(b.quad.y2, 108.0f);
}

TEST_F(Collect, AFlyingBallHeadsForItsTargetAtItsSpeedAndWandersOnceInsideTheField) {
  // The field's centre is again (400, 300), so the ball aims along (300, 200) from its birth
  // point.
  s_mini_game* g = build("rc_field=\"200,150,600,450\"", drop_cell("a", 0, 400, 1));
  ASSERT_NE(g, nullptr);
  g->step(10);
  s_ball& b = g->cells[0]->balls[0];
  step_cells(g, 1);
  // 1.5 along (300, 200) / 360.555 from (100, 100).
  EXPECT_NEAR(b.pos[0], 101.248f, 0.01f);
  EXPECT_NEAR(b.pos[1], 100.832f, 0.01f);
  EXPECT_NEAR(side(b.quad), 16.0f, 0.01f) << "turning keeps the ball's size";
  EXPECT_EQ(b.state, 1);
  int steps = 1;
  while (b.state == 1 && steps < 500) {
    step_cells(g, 1);
    ++steps;
  }
  // The state turns from flying to wandering on entering the field: x reaches 200 after (200 -
  // 100) / 1.248, about 80.1, hence 81 steps.
  EXPECT_EQ(b.state, 2);
  // (100, 100) + t (0.832, 0.555) enters x >= 200 after about 80 steps of 1.5.
  EXPECT_NEAR(steps, 81, 2);
  EXPECT_GE(b.pos[0], 200.0f);

  // Out of the field while wandering: it flies back to a point of the field.
  b.pos[0] = 700.0f;
  b.pos[1] = 100.0f;
  step_cells(g, 1);
  EXPECT_EQ(b.state, 1);
  // The new target lies inside the field, and the state goes back to flying.
  EXPECT_GE(b.target[0], 200.0f);
  EXPECT_LE(b.target[0], 600.0f);
  EXPECT_GE(b.target[1], 150.0f);
  EXPECT_LE(b.target[1], 450.0f);
}

TEST_F(Collect, TheFrameAdvancesEveryFifthStepAndWrapsBeforeTheLastRow) {
  const std::string one = dir.write("one.tga", sheet_tga(16, 16));
  const std::string three = dir.write("three.tga", sheet_tga(16, 48));
  struct expected {
    std::string image;
    std::vector<int> frames_at_5_10_15_20;
  };
  // A one-frame sheet and a two-frame sheet both hold frame 1. A three-frame sheet alternates
  // between 2 and 1 every fifth step and never shows its last row.
  for (const expected& e : {expected{one, {1, 1, 1, 1}}, expected{sheet, {1, 1, 1, 1}},
                            expected{three, {2, 1, 2, 1}}}) {
    s_mini_game* g = build("rc_field=\"0,0,800,600\"", cell("c", "img_ball=\"" + e.image + "\" cnt=\"1\""));
    ASSERT_NE(g, nullptr);
    // This single game step bears the cell's one ball; after it, only the cells are stepped.
    g->step(10);
    std::vector<int> seen;
    int highest = 0;
    for (int tick = 1; tick <= 200; ++tick) {
      step_cells(g, 1);
      const int frame = g->cells[0]->balls[0].frame;
      highest = std::max(highest, frame);
      // Frames are sampled at ticks 5, 10, 15 and 20, while the highest frame is watched over all
      // 200 ticks.
      if (tick % 5 == 0 && tick <= 20) seen.push_back(frame);
    }
    EXPECT_EQ(seen, e.frames_at_5_10_15_20) << e.image;
    EXPECT_LE(highest, std::max(1, g->cells[0]->ball_frames - 1)) << "never past the sheet: " << e.image;
  }
}

// [SECTION] drag and drop

TEST_F(Collect, DropsAbsorbOnTheBallsOwnCellAndLetGoElsewhere) {
  // Cell "a" at 0..100 x 400..500 (pivot 50, 450), "b" at 600..700 x 400..500;
  // the field lies above both.
  enum class drop { own_cell, other_cell, nowhere };
  struct scenario {
    const char* what;
    drop where;
    float x, y;
  };
  for (const scenario& s : {scenario{"own cell", drop::own_cell, 60.0f, 460.0f},
                            scenario{"other cell", drop::other_cell, 650.0f, 450.0f},
                            scenario{"outside every cell and the field", drop::nowhere, 350.0f, 550.0f}}) {
    // Cell b has a count of 0, so the only ball is cell a's, and b serves purely as a place to
    // drop.
    s_mini_game* g = build("rc_field=\"200,100,600,350\"", drop_cell("a", 0, 400, 1) + drop_cell("b", 600, 400, 0));
    ASSERT_NE(g, nullptr);
    g->step(10);
    s_ball& b = g->cells[0]->balls[0];
    // The press lands inside the ball's frame, which spans 92..108 around the birth point (100,
    // 100).
    press(g, 103.0f, 97.0f);
    ASSERT_EQ(g->held, &b) << s.what;
    EXPECT_EQ(b.state, 3);
    // Each corner 15 out along its diagonal: the side grows by 2 x 15 / sqrt 2.
    EXPECT_NEAR(side(b.quad), 16.0f + 21.213f, 0.05f) << s.what;
    EXPECT_FLOAT_EQ(b.pos[0], 103.0f);
    // A held ball ignores the cell steps and stays where the pointer put it.
    step_cells(g, 3);
    EXPECT_FLOAT_EQ(b.pos[0], 103.0f) << "a held ball stays under the pointer";
    move(g, s.x, s.y);
    EXPECT_FLOAT_EQ(b.pos[0], s.x);
    EXPECT_FLOAT_EQ(b.pos[1], s.y);
    release(g, s.x, s.y);
    EXPECT_EQ(g->held, nullptr) << s.what;

    if (s.where == drop::own_cell) {
      EXPECT_EQ(b.state, 4) << s.what;
      int steps = 0;
      while (b.state == 4 && steps < 100) {
        step_cells(g, 1);
        ++steps;
      }
      // The first diagonal (52.6) loses 2 a step until it is below 10.
      EXPECT_EQ(b.state, 0);
      EXPECT_NEAR(steps, 22, 1);
      float centre[2];
      b.quad.centre(centre);
      // The absorbed quad's centre ends within hypot(10, 10), about 14.1, of the pivot (50, 450).
      EXPECT_LT(std::hypot(centre[0] - 50.0f, centre[1] - 450.0f), std::hypot(10.0f, 10.0f))
          << "squeezed toward the cell's pivot";
      // The record is born again at the birth point.
      g->step(10);
      EXPECT_EQ(b.state, 1);
      EXPECT_EQ(b.pos[0], 100.0f);
      EXPECT_EQ(b.pos[1], 100.0f);
    } else {
      // Both drops outside the own cell leave the ball wandering, with its grab-time growth
      // undone.
      EXPECT_EQ(b.state, 2) << s.what;
      EXPECT_NEAR(side(b.quad), 16.0f, 0.2f) << "shrinks back: " << s.what;
      step_cells(g, 1);
      // Both drops lie outside the field: back to a point of it.
      EXPECT_EQ(b.state, 1) << s.what;
      EXPECT_GE(b.target[1], 100.0f);
      EXPECT_LE(b.target[1], 350.0f);
    }
    // Neither absorbing nor letting go sends won to the sink.
    EXPECT_EQ(sink->count(game_event_won), 0) << "the game never wins by itself";
    EXPECT_EQ(g->won, 0);
    destroy_game(g);
  }
}

TEST_F(Collect, ASecondPressLetsGoWithoutTestingACellAndTheRightButtonDoesNothing) {
  s_mini_game* g = build("rc_field=\"0,0,800,600\"", drop_cell("a", 0, 400, 1));
  ASSERT_NE(g, nullptr);
  g->step(10);
  s_ball& b = g->cells[0]->balls[0];

  // A right press grabs nothing, and the ball keeps flying.
  press(g, 100.0f, 100.0f, e_gui::mouse_right);
  EXPECT_EQ(g->held, nullptr);
  EXPECT_EQ(b.state, 1);

  press(g, 100.0f, 100.0f);
  ASSERT_EQ(g->held, &b);
  move(g, 50.0f, 450.0f);  // over its own cell
  // While the ball is held, the right button's release is ignored.
  release(g, 50.0f, 450.0f, e_gui::mouse_right);
  EXPECT_EQ(g->held, &b) << "the right button's release drops nothing";
  // A second left press lets go at once, without checking which cell lies under the pointer.
  press(g, 50.0f, 450.0f);
  EXPECT_EQ(g->held, nullptr);
  EXPECT_EQ(b.state, 2) << "let go, not absorbed, although it lies on its cell";
  EXPECT_NEAR(side(b.quad), 16.0f, 0.2f);
  // The release that follows finds nothing held and leaves the ball wandering.
  release(g, 50.0f, 450.0f);
  EXPECT_EQ(b.state, 2);
}

TEST_F(Collect, ACellWithoutItsOwnImageNeverTakesADrop) {
  // This cell has a rect but no img key, so its ball is let go instead of absorbed.
  s_mini_game* g = build("rc_field=\"0,0,800,600\"",
                         cell("plain", "rect=\"" + rect_text(0, 400, 100, 500) + "\" img_ball=\"" + sheet +
                                           "\" cnt=\"1\""));
  ASSERT_NE(g, nullptr);
  g->step(10);
  press(g, 100.0f, 100.0f);
  move(g, 50.0f, 450.0f);
  release(g, 50.0f, 450.0f);
  EXPECT_EQ(g->cells[0]->balls[0].state, 2);
}

// [SECTION] drawing

TEST_F(Collect, BallsAreDrawnInTheirCellsColourAndTheHeldBallTwice) {
  s_mini_game* g = build("rc_field=\"0,0,800,600\"",
                         drop_cell("a", 0, 400, 2, "color=\"255,255,0,0\"") + drop_cell("b", 600, 400, 1));
  ASSERT_NE(g, nullptr);
  // Three game steps bear cell a's two balls and cell b's one.
  for (int i = 0; i < 3; ++i) g->step(10);
  step_cells(g, 20);  // the balls overlap on their way in: the topmost is cell b's
  const s_ball& held = g->cells[1]->balls[0];
  press(g, held.pos[0], held.pos[1]);
  ASSERT_EQ(g->held, &held);

  graph.clear_records();
  g->draw_after_children();
  // The page reaches the device at its first draw.
  const e_engine::texture_handle ball_page = g->cells[0]->ball_texture->parts.at(0).page->device_texture;
  std::vector<const velmora_test::recording_graph::draw_call*> balls;
  for (const auto& d : graph.draws) {
    if (d.texture == ball_page) balls.push_back(&d);
  }
  // Two cell images, then three balls and the held one once more.
  ASSERT_EQ(balls.size(), 4u);
  // There are six draws in all: the two cell images and the four ball draws, with the held ball
  // drawn last.
  EXPECT_EQ(graph.draws.size(), 6u);
  EXPECT_EQ(balls[0]->xyz.at(0).diffuse, 0xFFFF0000u) << "cell a's colour";
  EXPECT_EQ(balls[1]->xyz.at(0).diffuse, 0xFFFF0000u);
  EXPECT_EQ(balls[2]->xyz.at(0).diffuse, 0xFFFFFFFFu) << "cell b's colour";
  EXPECT_EQ(balls[3]->xyz.at(0).diffuse, 0xFFFFFFFFu);
  for (size_t v = 0; v < 4; ++v) {
    // The held ball's extra draw repeats the vertices of its first draw.
    EXPECT_EQ(balls[3]->xyz.at(v).x, balls[2]->xyz.at(v).x) << "the held ball on top again";
    EXPECT_EQ(balls[3]->xyz.at(v).y, balls[2]->xyz.at(v).y);
  }
}

// [SECTION] lifecycle

TEST_F(Collect, AnOldSceneBesideAReplayedOneKeepsItsOwnFieldAndItsSheetIsReleased) {
  // This baseline lets the test check that both scenes give back every texture they loaded.
  const size_t textures_before = app.texture_cache->texture_count();
  s_mini_game* old_game = build("rc_field=\"0,0,50,50\"", drop_cell("a", 0, 400, 1));
  // The global follows the game built last.
  s_mini_game* new_game = build("rc_field=\"500,400,800,600\"", drop_cell("a", 0, 400, 1));
  ASSERT_NE(old_game, nullptr);
  ASSERT_NE(new_game, nullptr);
  EXPECT_EQ(mini_game_11::g_current_game, new_game);

  old_game->step(10);
  s_ball& b = old_game->cells[0]->balls[0];
  // The ball still sits at the birth point (100, 100), outside the old 0..50 field, so the next
  // cell step sends it back toward a point of its own game's field.
  b.state = 2;  // wandering outside its field
  step_cells(old_game, 1);
  EXPECT_EQ(b.state, 1);
  EXPECT_LE(b.target[0], 50.0f) << "the old scene's balls keep to the old field";
  EXPECT_LE(b.target[1], 50.0f);

  // The old scene goes while the new one plays on.
  destroy_game(old_game);
  // Destroying a game that the global does not name leaves the global unchanged.
  EXPECT_EQ(mini_game_11::g_current_game, new_game);
  destroy_game(new_game);
  EXPECT_EQ(mini_game_11::g_current_game, nullptr);
  // The count returns to the baseline, so the sheet and cell image that both scenes shared are
  // released as well.
  EXPECT_EQ(app.texture_cache->texture_count(), textures_before) << "sheets and cell images released by name";
}

TEST(CollectFactory, BuildsOnlyItsOwnTags) {
  for (const char* tag : {"collect_game", "collect_ceil"}) {
    std::unique_ptr<t_s_obj> made(mini_game_11::create_object(tag));
    ASSERT_NE(made, nullptr) << tag;
    EXPECT_EQ(made->type_code, std::string(tag) == "collect_game" ? e_gui::type_game : 32) << tag;
  }
  // Matching is exact: a prefix, another game's tag, the empty tag and different capitals all
  // yield null.
  for (const char* tag : {"collect", "rocket_game", "", "Collect_game"}) EXPECT_EQ(mini_game_11::create_object(tag), nullptr) << tag;
}

}  // namespace
