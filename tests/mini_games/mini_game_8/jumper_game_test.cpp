// Tests of the jumping game: scenes built from inline XML through the game's
// own factory under a parent that records events, on an 800 x 600 scene.
// The standard board lies at 0..300 x 400..420 and cannot move (x_min = x_max
// = 150), so every figure thrown at the board point (100, 400) lands on it
// within 200 of x_max and is sent straight to the target: delivered in one hop.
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
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_8/jump_board.h"
#include "mini_games/mini_game_8/jump_parts.h"
#include "mini_games/mini_game_8/mini_game_8.h"
#include "platform/system.h"
#include "testkit/solid_tga.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using mini_game_8::s_jump_board;
using mini_game_8::s_jump_slot;
using mini_game_8::s_mini_game;

// Returns the bytes of a w x h image in one fixed colour; SetUp writes a 16 x 24 one to disk as
// the figure's picture.
std::string solid_tga(int w, int h) { return velmora_test::solid_tga(w, h, {0x30, 0x90, 0x30, 0xFF}); }

// Stands in as the game's parent: every event a child raises is kept in order with its sender, so
// tests can count codes such as game_event_won.
struct event_sink : t_s_obj {
  void on_child_event(int code, t_s_obj* sender) override { events.emplace_back(code, sender); }
  // Counts the recorded events with the given code; 0 when none came.
  int count(int code) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [code](const auto& e) { return e.first == code; }));
  }
  std::vector<std::pair<int, t_s_obj*>> events;
};

// The game under test with play_effect overridden, so sounds are listed by name instead of played;
// heard() counts whole-string matches, so the k_ names must equal what the game passes.
struct listening_game : s_mini_game {
  void play_effect(const char* sound_name) override { sounds.emplace_back(sound_name); }
  int heard(const char* sound) const { return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound)); }
  std::vector<std::string> sounds;
};

// Factory hook for the loader: the root tag becomes a listening_game, other tags go to the game's
// own factory, and any tag that factory returns null for gets a plain t_s_obj, so the loader never
// receives null.
t_s_obj* make_test_object(const char* tag) {
  if (std::string(tag) == "jumper_game") return new listening_game();
  t_s_obj* made = mini_game_8::create_object(tag);
  return made != nullptr ? made : new t_s_obj();
}

// Sound names compared by heard(): one jump per hop off the board, one right per arrival, one miss
// per lost figure.
constexpr const char* k_jump = "data\\sound\\j_jump.ogg";
constexpr const char* k_right = "data\\sound\\j_right.ogg";
constexpr const char* k_miss = "data\\sound\\j_miss.ogg";

// A quad as four x,y corner pairs, here 0..300 wide and 400..420 high; every rect key below uses
// the same form.
const std::string k_board_rect = "0,420,0,400,300,420,300,400";
const std::string k_board = "<jumper_board rect=\"" + k_board_rect +
                            "\" rect_down=\"0,420,0,405,300,420,300,405\" rect_midlle=\"0,405,0,388,300,405,300,388\""
                            " rect_up=\"0,390,0,381,300,390,300,381\" x_min=\"150\" x_max=\"150\">board</jumper_board>";
// The hole at 740..800 x 380..420; once loaded it is published as g_dyrka with the game as its
// parent.
const std::string k_hole = "<jumper_dyrka rect=\"740,420,740,380,800,420,800,380\">hole</jumper_dyrka>";
// The counter text; without it the game still runs, but a message box is raised.
const std::string k_count = "<text rect=\"0,30,0,0,100,30,100,0\">count</text>";

class JumperGame : public ::testing::Test {
 protected:
  // Publishes the app, creates and initialises the texture cache (a failed init stops the test),
  // writes the figure image into the temp dir, installs the factory hook, and routes message boxes
  // into boxes, keeping the previous hook for TearDown.
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    figure_image = dir.write("figure.tga", solid_tga(16, 24));
    resource.factory_hook = &make_test_object;
    previous_hook = platform::set_message_box_hook(
        [this](const std::wstring& text, const std::wstring& caption) { boxes.emplace_back(text, caption); });
  }
  // Reverses SetUp: restores the hook, destroys every built game tree before freeing the sink that
  // parents them, then shuts the app down and clears g_app.
  void TearDown() override {
    platform::set_message_box_hook(previous_hook);
    for (t_s_obj* g : games) destroy(g);
    games.clear();
    sink.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
  }
  // Depth-first, children last to first, calling release() before delete on each node; parent
  // lists are not edited, so a node must be destroyed together with its whole subtree.
  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }
  // The figure template points at the image written in SetUp, whose path is known only at run
  // time.
  std::string figure() const { return "<jumper_type img=\"" + figure_image + "\">figure</jumper_type>"; }
  // The four parts a playable game needs: board, hole, figure and counter.
  std::string all_parts() const { return k_board + k_hole + figure() + k_count; }

  // Wraps the children in a jumper_game root with the given keys (a fill of 3 by default), loads
  // it under the sink as "jumper.xml" and keeps the game for TearDown; returns null, with a failed
  // expectation, when the root is not a listening_game.
  listening_game* build(const std::string& children, const std::string& keys = "cnt_fill=\"3\"") {
    const std::string xml = "<jumper_game " + keys + ">jumper" + children + "</jumper_game>";
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    auto* game = dynamic_cast<listening_game*>(resource.load_object_document(document, "jumper.xml", nullptr, sink.get()));
    EXPECT_NE(game, nullptr);
    if (game != nullptr) games.push_back(game);
    return game;
  }
  // Each step calls the game's step(10) and then the board's step(10), so the board only moves
  // when stepped here; a refused game without a board is still stepped.
  static void steps(s_mini_game* game, int n) {
    for (int i = 0; i < n; ++i) {
      game->step(10);
      if (game->board != nullptr) game->board->step(10);
    }
  }
  // Gives "(none)" when no count text exists, so a missing counter shows plainly in assertion
  // output.
  static std::wstring counter(const s_mini_game* game) {
    return game->count_text != nullptr ? game->counter : L"(none)";
  }

  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  // The games' parent, held so TearDown can free it after them.
  std::unique_ptr<event_sink> sink = std::make_unique<event_sink>();
  // Roots built by build() and destroyed in TearDown; a test that destroys one itself removes it
  // here first.
  std::vector<t_s_obj*> games;
  std::string figure_image;
  platform::message_box_hook previous_hook;
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
};

TEST_F(JumperGame, FactoryTagsAndTheBoardAsBuilt) {
  // Each tag with the type_code create_object is expected to give it; tags of other games give
  // null.
  const std::pair<const char*, int> tags[] = {
      {"jumper_game", 15}, {"jumper_type", 27}, {"jumper_board", 26}, {"jumper_dyrka", 3}};
  for (const auto& [tag, code] : tags) {
    std::unique_ptr<t_s_obj> made(mini_game_8::create_object(tag));
    ASSERT_NE(made, nullptr) << tag;
    EXPECT_EQ(made->type_code, code) << tag;
  }
  EXPECT_EQ(mini_game_8::create_object("cards_game"), nullptr);
  EXPECT_EQ(mini_game_8::create_object("jumper"), nullptr);

  // pt_l puts the board point at x 100; pt_r = 700 puts the target halfway between 700 and the 800
  // edge.
  listening_game* game = build(all_parts(), "cnt_fill=\"3\" pt_l=\"100\" pt_r=\"700\"");
  ASSERT_NE(game, nullptr);
  EXPECT_FALSE(game->refused);
  ASSERT_NE(game->board, nullptr);
  EXPECT_EQ(game->template_count, 1);
  EXPECT_EQ(mini_game_8::g_current_game, game);
  ASSERT_NE(mini_game_8::g_dyrka, nullptr);
  EXPECT_EQ(mini_game_8::g_dyrka->parent, game);
  // The single figure tag becomes the one hidden template that launches copy.
  EXPECT_EQ(game->templates[0]->visible, 0);
  // The up part lies 4 below its rectangle; the others as written.
  EXPECT_FLOAT_EQ(game->board->up.local_quad.y1, 385.0f);
  // Both edges of the up part moved by 4 (381 to 385, 390 to 394), so it keeps its height of 9.
  EXPECT_FLOAT_EQ(game->board->up.local_quad.y0, 394.0f);
  EXPECT_FLOAT_EQ(game->board->middle.local_quad.y1, 388.0f);
  EXPECT_FLOAT_EQ(game->board_point[0], 100.0f);
  EXPECT_FLOAT_EQ(game->board_point[1], 400.0f);
  EXPECT_FLOAT_EQ(game->target_point[0], 750.0f);  // 700 + (800 - 700) / 2
  EXPECT_FLOAT_EQ(game->target_point[1], 400.0f);
  // The counter reads delivered over fill, 0/3 before any delivery.
  EXPECT_EQ(counter(game), L"0/3");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(JumperGame, AimPassesThePointAfterItsSteps) {
  // With y_n = y0 + n vy0 + 0.05 n (n - 1) the figure is at P.x exactly and
  // 0.05 T above P.y after T steps.
  struct aim_case {
    float x, y, px, py, steps;
  };
  const aim_case cases[] = {{94, 44, 100, 400, 80}, {100, 404, 750, 400, 130}, {760, 401, 900, 400, 80}};
  for (const aim_case& c : cases) {
    s_jump_slot s;
    s.x = c.x;
    s.y = c.y;
    // aim is expected to set ay to 0.1 and the velocities so that the loop below, which moves
    // before it accelerates, ends on px.
    mini_game_8::aim(s, c.px, c.py, c.steps);
    EXPECT_FLOAT_EQ(s.ay, 0.1f);
    for (int i = 0; i < static_cast<int>(c.steps); ++i) {
      s.x += s.vx;
      s.y += s.vy;
      s.vy += s.ay;
    }
    EXPECT_NEAR(s.x, c.px, 0.01f);
    // First case: vy0 = (400 - 44) / 80 - 0.05 x 80 = 0.45, so after 80 steps the figure is 4
    // above 400; 0.05 allows for float rounding.
    EXPECT_NEAR(s.y, c.py - 0.05f * c.steps, 0.05f);
  }
  // The launch: vx = (100 - 94) x 0.0125, vy = (400 - 44 + 320) x 0.0125 - 8.
  listening_game* game = build(all_parts());
  // The first throw starts at (94, 44) toward the board point, the same as the first aim case;
  // state 1 marks a flying slot.
  game->launch();
  EXPECT_EQ(game->slots[0].state, 1);
  EXPECT_FLOAT_EQ(game->slots[0].x, 94.0f);
  EXPECT_FLOAT_EQ(game->slots[0].y, 44.0f);
  EXPECT_NEAR(game->slots[0].vx, 0.075f, 1e-5f);
  EXPECT_NEAR(game->slots[0].vy, 0.45f, 1e-4f);
}

TEST_F(JumperGame, EveryFigureDeliveredInOneHopWinsWithoutInput) {
  listening_game* game = build(all_parts());
  ASSERT_NE(game, nullptr);
  std::vector<int> batch_sizes;
  int n = 0;
  // Capped at 3000 steps so a game that never wins fails the test instead of looping.
  for (; n < 3000 && game->won == 0; ++n) {
    steps(game, 1);
    // Records each change of batch_size, starting from 0 before the first launch.
    if (batch_sizes.empty() || batch_sizes.back() != game->batch_size) batch_sizes.push_back(game->batch_size);
  }
  ASSERT_EQ(game->won, 1) << "after " << n << " steps, delivered " << game->delivered;
  EXPECT_EQ(sink->count(game_event_won), 1);
  EXPECT_FLOAT_EQ(game->delivered, 3.0f);
  // Three hops and three arrivals, one each per figure, and no miss.
  EXPECT_EQ(game->heard(k_jump), 3);
  EXPECT_EQ(game->heard(k_right), 3);
  EXPECT_EQ(game->heard(k_miss), 0);
  EXPECT_EQ(counter(game), L"3/3");
  // A batch of one, then (delivered whole) a batch of two.
  EXPECT_EQ(batch_sizes, (std::vector<int>{0, 1, 2}));
  // After the win nothing more is thrown.
  steps(game, 1000);
  // After the win no slot flies and no arrival sound follows over 1000 steps.
  EXPECT_EQ(game->flying_count(), 0);
  EXPECT_EQ(game->heard(k_right), 3);
}

TEST_F(JumperGame, AFigureMissingTheBoardIsLostAndTheBatchRepeats) {
  // The same board moved far right: nothing lies under the board point.
  std::string far_board = k_board;
  // 23 is the length of the matched text, so only the range changes.
  far_board.replace(far_board.find("x_min=\"150\" x_max=\"150\""), 23, "x_min=\"600\" x_max=\"600\"");
  listening_game* game = build(far_board + k_hole + figure() + k_count);
  ASSERT_NE(game, nullptr);
  float p[2] = {600.0f, 300.0f};
  // Pointer x 600 moves the board centre from 150 to 600, its only allowed place, so its left edge
  // goes from 0 to 450.
  game->on_mouse_move(p);
  EXPECT_FLOAT_EQ(game->board->local_quad.x1, 450.0f) << "the board moved 450 right";
  EXPECT_FLOAT_EQ(game->board->middle.local_quad.x1, 450.0f);
  int lost_batches = 0;
  // Stops after two losses, each counted as a rise in misses during one step; 3000 caps a stuck
  // run.
  for (int n = 0; n < 3000 && lost_batches < 2; ++n) {
    const int missed = game->heard(k_miss);
    steps(game, 1);
    if (game->heard(k_miss) > missed) ++lost_batches;
  }
  EXPECT_EQ(lost_batches, 2);
  EXPECT_EQ(game->batch_size, 1) << "a batch with a loss is thrown again with the same size";
  EXPECT_EQ(game->heard(k_jump), 0);
  EXPECT_FLOAT_EQ(game->delivered, 0.0f);
  EXPECT_EQ(counter(game), L"0/3");
}

TEST_F(JumperGame, BoardFollowsThePointerWithinItsRangeAndHopsFarFromItsEnd) {
  std::string wide_board = k_board;
  wide_board.replace(wide_board.find("x_min=\"150\" x_max=\"150\""), 23, "x_min=\"100\" x_max=\"500\"");
  listening_game* game = build(wide_board + k_hole + figure() + k_count);
  ASSERT_NE(game, nullptr);
  // Pointer x and expected centre: inside 100..500 the board follows (300, 150), outside it is
  // held at the nearer end (900 to 500, -50 to 100).
  const std::pair<float, float> moves[] = {{300.0f, 300.0f}, {900.0f, 500.0f}, {-50.0f, 100.0f}, {150.0f, 150.0f}};
  for (const auto& [pointer, centre] : moves) {
    float p[2] = {pointer, 10.0f};
    game->on_mouse_move(p);
    EXPECT_FLOAT_EQ(game->board->pivot[0], centre) << pointer;
    // The board is 300 wide, so its left edge is centre - 150 and the up part's right edge centre
    // + 150.
    EXPECT_FLOAT_EQ(game->board->local_quad.x1, centre - 150.0f) << pointer;
    EXPECT_FLOAT_EQ(game->board->up.local_quad.x3, centre + 150.0f) << pointer;
  }
  // Landing at x ~ 100 with x_max 500: a hop of 60..200 onwards in 120..160 steps.
  game->launch();
  // The 80-step throw aimed at the board point, plus one step for the landing.
  for (int n = 0; n < 81; ++n) steps(game, 1);
  EXPECT_EQ(game->heard(k_jump), 1);
  EXPECT_TRUE(game->board->bouncing);
  const s_jump_slot& s = game->slots[0];
  // Slowest hop: 60 over 160 steps, 0.375; fastest: 200 over 120, about 1.67; 0.01 allows for
  // rounding.
  EXPECT_GE(s.vx, 60.0f / 160.0f - 0.01f);
  EXPECT_LE(s.vx, 200.0f / 120.0f + 0.01f);
}

TEST_F(JumperGame, TheBounceRunsBetweenItsAbsoluteHeights) {
  listening_game* game = build(all_parts());
  s_jump_board* board = game->board;
  // The loop ends when bouncing clears, capped at 100 steps.
  board->start_bounce();
  float lowest_middle = 0.0f;
  float lowest_up = 0.0f;
  int n = 0;
  for (; board->bouncing && n < 100; ++n) {
    board->step(10);
    // Keeps the largest top edge, the deepest point reached, as y grows downward.
    lowest_middle = std::max(lowest_middle, board->middle.local_quad.y1);
    lowest_up = std::max(lowest_up, board->up.local_quad.y1);
    EXPECT_FLOAT_EQ(board->middle.local_quad.y3, board->middle.local_quad.y1);
    EXPECT_NEAR(board->up.local_quad.y0 - board->up.local_quad.y1, 9.0f, 1e-3f) << "the up part keeps its height";
  }
  // 0.15 per step: seven steps down and seven back (the last passing 1 by 0.05).
  EXPECT_EQ(n, 14);
  // 388 + 10 x 1.05 = 398.5 at the bottom and 388 - 10 x 0.05 = 387.5 at the end; the up part
  // moves the same from 385.
  EXPECT_NEAR(lowest_middle, 398.5f, 0.01f);
  EXPECT_NEAR(lowest_up, 395.5f, 0.01f);
  EXPECT_NEAR(board->middle.local_quad.y1, 387.5f, 0.01f);
  EXPECT_NEAR(board->up.local_quad.y1, 384.5f, 0.01f);
}

TEST_F(JumperGame, WithThirtyInTheAirALaunchIsSkippedButCounts) {
  listening_game* game = build(all_parts());
  // Every slot flies, so there is no free slot for a launch.
  for (s_jump_slot& s : game->slots) {
    s.state = 1;
    s.figure = game->templates[0];
    s.x = 400.0f;
    s.y = 100.0f;
  }
  game->batch_size = 3;
  game->batch_remaining = 2;
  // With the launch timer nearly run out, the next step is due to launch; the launch finds no slot
  // but still lowers batch_remaining from 2 to 1.
  game->launch_timer = 0.005f;
  steps(game, 1);
  EXPECT_EQ(game->batch_remaining, 1);
  EXPECT_EQ(game->flying_count(), 30);
}

TEST_F(JumperGame, RefusedBoardsAndBoundedCounters) {
  struct refused_case {
    const char* what;
    std::string children;
  };
  // Each case leaves out one required part; the single log line names both the file and that tag.
  const refused_case cases[] = {
      {"jumper_board", k_hole + figure() + k_count},
      {"jumper_dyrka", k_board + figure() + k_count},
      {"jumper_type", k_board + k_hole + k_count},
  };
  for (const refused_case& c : cases) {
    velmora_test::log_capture log;
    listening_game* game = build(c.children);
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->refused) << c.what;
    float p[2] = {300.0f, 300.0f};
    game->on_mouse_move(p);
    // A refused game ignores the pointer and, over 1500 steps, throws nothing and never wins.
    steps(game, 1500);
    EXPECT_EQ(game->flying_count(), 0) << c.what;
    EXPECT_EQ(game->won, 0) << c.what;
    ASSERT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_NE(log.lines()[0].find("jumper.xml"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.what), std::string::npos) << log.lines()[0];
  }
  EXPECT_EQ(sink->count(game_event_won), 0);

  struct fill_case {
    const char* keys;
    const wchar_t* counter;
    size_t errors;
  };
  // A huge fill is cut to 99999 and a negative one raised to 1, each with one error; no key gives
  // 10 silently.
  const fill_case fills[] = {
      {"cnt_fill=\"2147483647\"", L"0/99999", 1},
      {"cnt_fill=\"-5\"", L"0/1", 1},
      {"", L"0/10", 0},
  };
  for (const fill_case& f : fills) {
    velmora_test::log_capture log;
    listening_game* game = build(all_parts(), f.keys);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(counter(game), f.counter) << f.keys;
    EXPECT_EQ(log.lines().size(), f.errors) << f.keys;
    // A huge count, formatted into the counter's 16 characters, is cut, never overrun.
    game->delivered = 2147483520.0f;
    game->refresh_counter();
    EXPECT_LE(counter(game).size(), 15u);
  }
  EXPECT_TRUE(boxes.empty());
  velmora_test::log_capture log;
  // Without the counter: one message box with the caption "Error", but the game is not refused.
  listening_game* without = build(k_board + k_hole + figure());
  ASSERT_NE(without, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, L"Cannot initiate text object count: 'count'");
  EXPECT_EQ(boxes[0].second, L"Error");
  EXPECT_FALSE(without->refused) << "the game runs without a counter";
}

TEST_F(JumperGame, AReplayedLevelKeepsTheNewGameAndHolePublished) {
  listening_game* old_game = build(all_parts());
  // The second build stands for a replayed level loaded while the old one still exists; it takes
  // over g_current_game and g_dyrka.
  listening_game* new_game = build(all_parts());
  ASSERT_NE(old_game, nullptr);
  ASSERT_NE(new_game, nullptr);
  auto* new_hole = mini_game_8::g_dyrka;
  ASSERT_NE(new_hole, nullptr);
  EXPECT_EQ(new_hole->parent, new_game);
  // Removed from games first, so TearDown does not destroy it twice.
  games.erase(games.begin());
  destroy(old_game);
  EXPECT_EQ(mini_game_8::g_current_game, new_game);
  EXPECT_EQ(mini_game_8::g_dyrka, new_hole);
  steps(new_game, 3000);
  EXPECT_EQ(new_game->won, 1) << "the new board still plays";
  // Cleared first, so the globals can be checked to return to null once the last game is gone.
  games.clear();
  destroy(new_game);
  EXPECT_EQ(mini_game_8::g_current_game, nullptr);
  EXPECT_EQ(mini_game_8::g_dyrka, nullptr);
}

}  // namespace
