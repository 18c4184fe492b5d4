// Tests of the fishing game: scenes built from inline XML through the type
// factory, fish images written as small TGA files, the flights and their
// ends (a steep arc that misses its end circle included), grab, carry and
// drop with their sounds, the display's choice and glow, the counter and the
// win, and the globals of an old scene beside a new one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/scenes/type_factory.h"
#include "mini_games/mini_game_3/catch_object.h"
#include "mini_games/mini_game_3/mini_game_3.h"
#include "platform/system.h"
#include "testkit/recording_graph.h"
#include "testkit/solid_tga.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using mini_game_3::s_catch_object;
using mini_game_3::s_mini_game_3;

// Expected sound paths, compared with what recording_game writes down: a grab plays k_grab alone,
// a drop on the right fish plays k_right, a wrong one k_not_right, and every second click in
// SoundsAndOutcomesOfClicks ends with k_miss.
constexpr const char* k_grab = "data\\sound\\c_chelk.ogg";
constexpr const char* k_right = "data\\sound\\c_right.ogg";
constexpr const char* k_not_right = "data\\sound\\c_not_right.ogg";
constexpr const char* k_miss = "data\\sound\\c_miss.ogg";

std::string image_tga(int width, int height) { return velmora_test::solid_tga(width, height, {0xFF, 0xFF, 0xFF, 0xFF}); }

// "rect" text of the axis-aligned rectangle, corners bottom-left, top-left,
// bottom-right, top-right.
std::string rect_text(int left, int top, int right, int bottom) {
  // Example: rect_text(80, 90, 120, 110) gives "80,110,80,90,120,110,120,90", the order
  // bottom-left, top-left, bottom-right, top-right.
  auto n = [](int v) { return std::to_string(v); };
  return n(left) + "," + n(bottom) + "," + n(left) + "," + n(top) + "," + n(right) + "," + n(bottom) + "," +
         n(right) + "," + n(top);
}

// The game with its sounds written down instead of played.
struct recording_game : s_mini_game_3 {
  // Appends each name in call order; tests clear the vector just before the click whose sounds
  // they check.
  void play_effect(const char* sound_name) override { sounds.emplace_back(sound_name); }
  std::vector<std::string> sounds;
};

// Only the "catch_game" tag is swapped for recording_game, so build's dynamic_cast succeeds; every
// other tag goes to create_game_object unchanged.
t_s_obj* make_test_object(const char* tag) {
  if (std::string_view(tag) == "catch_game") return new recording_game();
  return create_game_object(tag);
}

// An empty node that serves as the parent of every loaded document.
struct sink : t_s_obj {};

class Fishing : public ::testing::Test {
 protected:
  // Tags are registered before any document is loaded, and g_app is set before the texture cache
  // is made and initialised.
  void SetUp() override {
    mini_game_3::register_game_tags();
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    // Both images are written into the temporary directory, and scene() puts their paths into the
    // XML.
    fish_image = dir.write("fish.tga", image_tga(40, 20));
    cross_image = dir.write("cross.tga", image_tga(20, 20));
    // Loading goes through make_test_object, so any catch_game built here records its sounds.
    resource.factory_hook = &make_test_object;
    // Resets the random state, so launches and display choices start from the same state in every
    // test.
    g_rand_state.reset();
    // Message boxes are written down as "text|caption" instead of being shown; the hook in place
    // before is kept and restored in TearDown.
    previous_box = platform::set_message_box_hook(
        [this](const std::wstring& text, const std::wstring& caption) { boxes.push_back(text + L"|" + caption); });
  }
  void TearDown() override {
    // Games still tracked are destroyed before root and the app go; a test that destroys a game
    // itself clears games so that it is not deleted twice.
    for (t_s_obj* g : games) destroy(g);
    games.clear();
    root.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
    platform::set_message_box_hook(std::move(previous_box));
  }

  static void destroy(t_s_obj* node) {
    // Children are destroyed last index first and depth first, so each node is released and
    // deleted only after all of its children.
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

  // Fish at x = 100, 300, 500 (y 100), the display at 350..450 x 450..550,
  // the cross given its top-left corner 400, 500 (its centre then), a counter.
  std::string scene(int fish = 3, bool count = true) const {
    std::string s;
    for (int i = 0; i < fish; ++i) {
      s += "<catch_object img=\"" + fish_image + "\" rect=\"" + rect_text(80 + 200 * i, 90, 120 + 200 * i, 110) +
           "\">fish" + std::to_string(i) + "</catch_object>";
    }
    s += "<show_catch_object rect=\"" + rect_text(350, 450, 450, 550) + "\">show</show_catch_object>";
    s += "<cross_object img=\"" + cross_image + "\" rect=\"" + rect_text(400, 500, 420, 520) + "\">cross</cross_object>";
    if (count) s += "<text>count</text>";
    return s;
  }

  recording_game* build(const std::string& keys, const std::string& children) {
    // The keys become attributes of catch_game and "fishing" is its text; the children follow it
    // inside the element.
    const std::string xml = "<catch_game " + keys + ">fishing" + children + "</catch_game>";
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    // The document is loaded under root; a node that is not a recording_game records a failure and
    // yields null, and only non-null games are tracked.
    t_s_obj* made = resource.load_object_document(document, "fishing.xml", nullptr, root.get());
    auto* g = dynamic_cast<recording_game*>(made);
    EXPECT_NE(g, nullptr);
    if (g != nullptr) games.push_back(g);
    return g;
  }

  // Puts fish i in flight from its own position towards a far point, so that
  // it stays near where it is for the next few steps.
  static s_catch_object* fly(s_mini_game_3* g, int i) {
    // The end point lies 10000 to the left and the flight has 100000 steps, so each step moves the
    // fish only a little.
    s_catch_object* f = g->fish(i);
    const float s[2] = {f->pivot[0], f->pivot[1]};
    const float e[2] = {-10000.0f, f->pivot[1]};
    f->start_flight(s, e, s[1], 100000.0f);
    // counted and in_flight are set here by hand, the way a launched fish's would be; grabbing the
    // fish then lowers in_flight, as SoundsAndOutcomesOfClicks checks.
    f->counted = true;
    ++g->in_flight;
    // A zero-time update and a render-state refresh before any click reads the fish's position.
    f->update(0);
    f->update_render_state();
    return f;
  }
  static void press(s_mini_game_3* g, float x, float y, int button = e_gui::mouse_left) {
    float p[2] = {x, y};
    // Every click in these tests is expected to return 1: grabs, drops, misses and right-button
    // clicks alike.
    EXPECT_EQ(g->on_mouse_down(p, button), 1);
  }
  static void move(s_mini_game_3* g, float x, float y) {
    float p[2] = {x, y};
    g->on_mouse_move(p);
  }
  static void frame(s_mini_game_3* g) {
    // One 10-unit game step, then the same 10 passed to every child's update.
    g->step(10);
    e_gui::update_children(g, 10);
  }
  static void want(s_mini_game_3* g, int i) {
    // Picks the wanted fish by hand, bypassing the game's own random choice; image and render
    // state are set to match the index.
    g->show->wanted_index = i;
    g->show->image = g->fish(i)->texture;
    g->show->update_render_state();
  }
  static std::wstring counter(s_mini_game_3* g) { return g->counter_text; }

  // Records every draw on an 800 x 600 graph; TheDisplayDrawsTheWantedFishThenItsGlow reads its
  // draws.
  velmora_test::recording_graph graph{800, 600};
  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::unique_ptr<sink> root = std::make_unique<sink>();
  std::vector<t_s_obj*> games;
  std::string fish_image;
  std::string cross_image;
  std::vector<std::wstring> boxes;
  platform::message_box_hook previous_box;
};

// [SECTION] loading

TEST_F(Fishing, KeysElementsAndCounterAreReadAndRegistered) {
  // The four keys come in as attributes; fly_rect is kept as the four given numbers.
  recording_game* g =
      build("cnt_catch=\"5\" cnt_simul=\"3\" rect_where_fly=\"10,20,790,400\" time_next_fish=\"1.5\"", scene());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(mini_game_3::g_current_game, g);
  EXPECT_EQ(g->cnt_catch, 5);
  EXPECT_EQ(g->cnt_simul, 3);
  EXPECT_EQ((std::vector<float>(g->fly_rect, g->fly_rect + 4)), (std::vector<float>{10, 20, 790, 400}));
  EXPECT_FLOAT_EQ(g->time_next_fish, 1.5f);
  ASSERT_EQ(g->fish_count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g->fish(i)->index, i);
    // Fish carry type code 17 and the display 18.
    EXPECT_EQ(g->fish(i)->type_code, 17);
    EXPECT_EQ(g->fish(i)->visible, 0) << "a new fish waits hidden";
  }
  ASSERT_NE(g->show, nullptr);
  EXPECT_EQ(g->show->type_code, 18);
  ASSERT_NE(mini_game_3::g_cross, nullptr);
  // Given 400..420 x 500..520: centred on its top-left corner, halved.
  const s_corner_quad& q = mini_game_3::g_cross->local_quad;
  EXPECT_FLOAT_EQ(q.x1, 395.0f);
  EXPECT_FLOAT_EQ(q.y1, 495.0f);
  EXPECT_FLOAT_EQ(q.x2, 405.0f);
  EXPECT_FLOAT_EQ(q.y2, 505.0f);
  // The full quad keeps the full width of 20 around x 400, so 390..410.
  EXPECT_FLOAT_EQ(mini_game_3::g_cross->full_quad.x1, 390.0f);
  EXPECT_FLOAT_EQ(mini_game_3::g_cross->full_quad.x3, 410.0f);
  EXPECT_NE(g->count_text, nullptr);
  // The counter reads caught / cnt_catch, here 0 of 5.
  EXPECT_EQ(counter(g), L"0/5");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Fishing, AMissingCounterShowsItsMessageBoxAndPlayGoesOn) {
  // Without a counter element, loading shows one message box and returns the game anyway.
  recording_game* g = build("cnt_catch=\"1\"", scene(3, false));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(boxes, std::vector<std::wstring>{L"Cannot initiate text object count: 'count'|Error"});
  want(g, 1);
  s_catch_object* f = fly(g, 1);
  press(g, f->pivot[0], f->pivot[1]);
  // A drop on the display's centre with the right fish reaches the single wanted catch and wins.
  press(g, 400, 500);
  EXPECT_EQ(g->won, 1);
}

// [SECTION] flights

// Flights far below the screen: the stepped arc passes its end point a T / 2
// = 3.5 (S.y - h) / T too high or low (a non-integer T) and misses the end
// circle in about three launches of four at y 3000. Each flight still ends
// once it passes the end point's x.
TEST_F(Fishing, AFlightThatMissesItsEndCircleEndsPastTheEndPoint) {
  // With both y bounds at 3000, every end point lies at y 3000; time_next_fish 0 lets a launch
  // happen on any frame while fewer than cnt_simul = 3 fish fly.
  recording_game* g = build("cnt_catch=\"5\" cnt_simul=\"3\" time_next_fish=\"0\" rect_where_fly=\"0,3000,800,3000\"",
                            scene());
  ASSERT_NE(g, nullptr);
  // Up to 50 frames to get all three fish into the air.
  for (int i = 0; i < 50 && g->in_flight < 3; ++i) frame(g);
  ASSERT_EQ(g->in_flight, 3);
  g->won = 1;  // no more launches
  // 400 frames; the check below expects every flight to have ended by then.
  for (int i = 0; i < 400; ++i) frame(g);
  EXPECT_EQ(g->in_flight, 0) << "every flight ended";
  for (int i = 0; i < 3; ++i) {
    s_catch_object* f = g->fish(i);
    EXPECT_EQ(f->flight_state, mini_game_3::flight_resting);
    // The distance beyond the end point along the flight's direction, chosen by the sign of the
    // horizontal velocity, so it is positive once the fish has passed.
    const float past = f->velocity[0] > 0 ? f->pivot[0] - f->end_point[0] : f->end_point[0] - f->pivot[0];
    EXPECT_GT(past, 0.0f);
    // The bound is sqrt(40) plus one step's horizontal travel.
    EXPECT_LT(past, std::sqrt(40.0f) + std::fabs(f->velocity[0]) + 0.01f) << "ended at the first step past it";
  }
}

TEST_F(Fishing, FlightEnds) {
  struct row {
    const char* what;
    // s, e, h and steps go to start_flight for the arcs; the falling row instead sets its state by
    // hand.
    float s[2], e[2], h, steps;
    int falling;
    float accel_y;
    bool hidden_at_end;
  };
  const row rows[] = {
      {"an arc inside the screen ends at its end circle", {820, 300}, {-20, 300}, 100, 250, 0, 0, false},
      {"an arc far below misses the circle and ends past x", {-20, 1000}, {820, 1000}, 20, 200.5f, 0, 0, false},
      {"a fall ends at y 700 and hides the fish", {400, 300}, {400, 700}, 0, 0, 1, 0.3f, true},
  };
  recording_game* g = build("", scene(1));
  ASSERT_NE(g, nullptr);
  s_catch_object* f = g->fish(0);
  for (const row& r : rows) {
    // One fish serves all rows, so falling is cleared before each arc.
    if (r.falling == 0) {
      f->falling = 0;
      f->start_flight(r.s, r.e, r.h, r.steps);
    } else {
      f->move_to(r.s);
      f->flight_state = mini_game_3::flight_moving;
      f->falling = 1;
      f->visible = 1;
      f->end_point[0] = r.e[0];
      f->end_point[1] = r.e[1];
      f->acceleration[1] = r.accel_y;
      f->velocity[0] = 0;
      f->velocity[1] = -2;
    }
    int steps = 0;
    // The 2000-step cap turns a flight that never ends into a failure instead of a hang; 400 is
    // the bound actually expected.
    while (f->flight_state == mini_game_3::flight_moving && steps < 2000) {
      f->flight_step();
      ++steps;
    }
    EXPECT_EQ(f->flight_state, mini_game_3::flight_resting) << r.what;
    EXPECT_LT(steps, 400) << r.what;
    EXPECT_EQ(f->visible == 0, r.hidden_at_end) << r.what;
    // Every kind of end clears falling.
    EXPECT_EQ(f->falling, 0) << r.what;
  }
}

TEST_F(Fishing, ALaunchThrowsAnIdleFishFromOneSideToTheOther) {
  // With cnt_simul 1 and time_next_fish 0, the very first frame launches the only fish.
  recording_game* g = build("cnt_simul=\"1\" time_next_fish=\"0\" rect_where_fly=\"0,100,800,300\"", scene(1));
  ASSERT_NE(g, nullptr);
  frame(g);
  s_catch_object* f = g->fish(0);
  ASSERT_EQ(f->flight_state, mini_game_3::flight_moving);
  EXPECT_EQ(g->in_flight, 1);
  EXPECT_EQ(f->visible, 1);
  // Its end point lies half the image's width (40 >> 1) outside the rectangle.
  EXPECT_TRUE(f->end_point[0] == -20.0f || f->end_point[0] == 820.0f);
  EXPECT_EQ(f->end_point[0] == 820.0f, f->mirrored == 1) << "mirrored fish fly left to right";
  EXPECT_GE(f->end_point[1], 100.0f);
  EXPECT_LE(f->end_point[1], 300.0f);
  // With its one fish already flying, the game has nothing left to launch.
  EXPECT_FALSE(g->launch()) << "the only fish is busy";
}

// [SECTION] grab, carry and drop

TEST_F(Fishing, SoundsAndOutcomesOfClicks) {
  // Each row builds a fresh game, flies fish 1 (centre 300, 100), grabs it, moves to drop and
  // clicks again with the given button.
  struct row {
    const char* what;
    int wanted;        // the display's fish
    float drop[2];     // where the second click lands
    int button;
    std::vector<std::string> after_drop;
    int caught;
    int falling;
  };
  const row rows[] = {
      {"the right fish on the display", 1, {400, 500}, e_gui::mouse_left, {k_right, k_miss}, 1, 0},
      {"a wrong fish beside the display falls", 0, {700, 300}, e_gui::mouse_left, {k_not_right, k_miss}, 0, 1},
      {"a wrong fish on the display is refused and falls", 0, {400, 500}, e_gui::mouse_left, {k_not_right, k_miss}, 0, 1},
      {"the right button never drops", 1, {400, 500}, e_gui::mouse_right, {k_miss}, 0, 0},
  };
  for (const row& r : rows) {
    recording_game* g = build("cnt_catch=\"5\"", scene());
    ASSERT_NE(g, nullptr);
    want(g, r.wanted);
    s_catch_object* f = fly(g, 1);
    // A right-button press on the flying fish must leave the hand empty.
    press(g, 300, 100, e_gui::mouse_right);
    EXPECT_EQ(g->held, nullptr) << r.what << ": the right button never grabs";
    g->sounds.clear();
    press(g, 300, 100);
    ASSERT_EQ(g->held, f) << r.what;
    EXPECT_EQ(g->sounds, std::vector<std::string>{k_grab}) << r.what << ": a grab plays only its own sound";
    // fly raised in_flight to 1; grabbing the fish takes it back to 0.
    EXPECT_EQ(g->in_flight, 0) << r.what << ": a grabbed fish leaves the count";
    // The hand moves to the drop point before the drop click.
    move(g, r.drop[0], r.drop[1]);
    g->sounds.clear();
    press(g, r.drop[0], r.drop[1], r.button);
    EXPECT_EQ(g->sounds, r.after_drop) << r.what;
    EXPECT_EQ(g->caught, r.caught) << r.what;
    EXPECT_EQ(f->falling, r.falling) << r.what;
    if (r.caught == 1) {
      EXPECT_EQ(f->visible, 0) << r.what;
      EXPECT_EQ(g->last_caught, 1);
      EXPECT_EQ(g->show->wanted_index, -1);
      EXPECT_EQ(counter(g), L"1/5");
    }
    // A refused fish falls with end point y 700 and 0.3 acceleration, the same values as the
    // falling row of FlightEnds.
    if (r.falling == 1) {
      EXPECT_FLOAT_EQ(f->end_point[0], g->pivot[0]);
      EXPECT_FLOAT_EQ(f->end_point[1], 700.0f);
      EXPECT_FLOAT_EQ(f->acceleration[1], 0.3f);
    }
    // Each row's game is destroyed here, and games is cleared so that TearDown does not delete it
    // again.
    destroy(g);
    games.clear();
  }
}

TEST_F(Fishing, TheCrossAnswersAWrongFishOverTheDisplayAndTheGlowTheRightOne) {
  recording_game* g = build("cnt_catch=\"5\"", scene());
  ASSERT_NE(g, nullptr);
  mini_game_3::s_cross_object* cross = mini_game_3::g_cross;
  ASSERT_NE(cross, nullptr);
  // The display wants fish 2, so fish 0, grabbed at its centre (100, 100), is the wrong one.
  want(g, 2);
  s_catch_object* wrong = fly(g, 0);
  press(g, 100, 100);
  move(g, 200, 200);
  EXPECT_FALSE(cross->shown) << "never drawn before the first hover";
  // (400, 500) is both the display's centre and the cross's point.
  move(g, 400, 500);
  EXPECT_TRUE(cross->inside);
  EXPECT_TRUE(cross->shown);
  EXPECT_FALSE(wrong->sparkle);
  move(g, 600, 300);
  EXPECT_FALSE(cross->inside);
  EXPECT_TRUE(cross->shown) << "shown is never cleared";
  // Going back over the display and clicking there drops the wrong fish on it.
  move(g, 400, 500);
  press(g, 400, 500);
  EXPECT_FALSE(cross->inside) << "the drop's fade-out clears inside";
  EXPECT_EQ(wrong->falling, 1) << "refused: it falls instead of hiding the display";

  // The second half flies the right fish 2 over the display: no cross, but the fish sparkles and
  // the display starts to glow.
  s_catch_object* right = fly(g, 2);
  press(g, right->pivot[0], right->pivot[1]);
  ASSERT_EQ(g->held, right);
  move(g, 400, 500);
  EXPECT_FALSE(cross->inside);
  EXPECT_TRUE(right->sparkle);
  EXPECT_TRUE(g->show->glow_up);
  // Leaving the display stops the sparkle and turns the glow downward.
  move(g, 700, 100);
  EXPECT_FALSE(right->sparkle);
  EXPECT_TRUE(g->show->glow_down);
}

TEST_F(Fishing, AFallingFishCanBeGrabbedAgainWithoutChangingTheCount) {
  recording_game* g = build("cnt_catch=\"5\"", scene());
  ASSERT_NE(g, nullptr);
  // The display wants fish 0, so fish 1, grabbed and then dropped where it was, is refused and
  // falls.
  want(g, 0);
  s_catch_object* f = fly(g, 1);
  s_catch_object* other = fly(g, 2);
  (void)other;
  // Both flights were counted by fly.
  ASSERT_EQ(g->in_flight, 2);
  press(g, 300, 100);
  press(g, 300, 100);  // beside the display: it falls
  ASSERT_EQ(f->falling, 1);
  EXPECT_EQ(g->in_flight, 1);
  // One fall step moves the fish, so the next grab is at its new position.
  f->flight_step();
  press(g, f->pivot[0], f->pivot[1]);
  EXPECT_EQ(g->held, f);
  // In flight stays 1: only fish 2 is still counted.
  EXPECT_EQ(g->in_flight, 1) << "a fall was never counted";
  // A drop at (700, 300), away from the display, makes it fall again.
  press(g, 700, 300);
  // At most 300 fall steps; the fall must end with the fish hidden and the count still 1.
  for (int i = 0; i < 300 && f->flight_state != 0; ++i) f->flight_step();
  EXPECT_EQ(g->in_flight, 1) << "nor is its end";
  EXPECT_EQ(f->visible, 0);
}

// [SECTION] display and win

TEST_F(Fishing, TheFishCaughtLastIsNeverShownNext) {
  recording_game* g = build("cnt_catch=\"5\"", scene(2));
  ASSERT_NE(g, nullptr);
  // With fish 0 marked as last caught, fish 1 is the only choice left among the two.
  g->last_caught = 0;
  for (int i = 0; i < 20; ++i) {
    g->show->wanted_index = -1;
    // Up to 10 steps for the display to choose, repeated 20 times so that a random pick of fish 0
    // would show up.
    for (int s = 0; s < 10 && g->show->wanted_index == -1; ++s) g->step(10);
    EXPECT_EQ(g->show->wanted_index, 1);
  }
  EXPECT_EQ(g->show->image, g->fish(1)->texture);
  // The fish's quad, carried to the display's centre (400, 500).
  float c[2];
  // The display takes the chosen fish's quad, moved so that its centre is the display's (400,
  // 500).
  g->show->local_quad.centre(c);
  EXPECT_FLOAT_EQ(c[0], 400.0f);
  EXPECT_FLOAT_EQ(c[1], 500.0f);

  recording_game* single = build("cnt_catch=\"5\"", scene(1));
  ASSERT_NE(single, nullptr);
  single->last_caught = 0;
  // The one fish was caught last, so 50 steps never choose anything.
  for (int s = 0; s < 50; ++s) single->step(10);
  EXPECT_EQ(single->show->wanted_index, -1) << "one fish gives one catch";
}

TEST_F(Fishing, TheGlowRampsBySixUpTo204AndDownToExactlyZero) {
  mini_game_3::s_show_catch_object show;
  show.glow_up = true;
  // 34 steps of 6 reach 204; the further 6 steps check that the glow stays capped there.
  for (int i = 0; i < 40; ++i) show.step_glow();
  EXPECT_FLOAT_EQ(show.glow, 204.0f);
  show.glow_up = false;
  show.glow_down = true;
  // 33 steps down from 204 take 198 off and leave 6; one more reaches exactly 0, and later steps
  // keep it there.
  for (int i = 0; i < 33; ++i) show.step_glow();
  EXPECT_FLOAT_EQ(show.glow, 6.0f);
  show.step_glow();
  EXPECT_FLOAT_EQ(show.glow, 0.0f);
  for (int i = 0; i < 3; ++i) show.step_glow();
  EXPECT_FLOAT_EQ(show.glow, 0.0f);
}

TEST_F(Fishing, TheDisplayDrawsTheWantedFishThenItsGlow) {
  recording_game* g = build("cnt_catch=\"5\"", scene());
  ASSERT_NE(g, nullptr);
  graph.clear_records();
  // With no wanted fish, draw issues nothing.
  g->show->draw();
  EXPECT_TRUE(graph.draws.empty()) << "nothing wanted, nothing drawn";
  want(g, 1);
  g->show->glow_up = true;
  // One draw of the fish at full white, then an additive copy whose expected alpha 0x06 equals one
  // glow step of 6 above zero.
  g->show->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_EQ(graph.draws[0].xyz.at(0).diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(graph.draws[1].xyz.at(0).diffuse, 0x06FFFFFFu) << "the additive copy at the glow's alpha";
}

TEST_F(Fishing, CatchesWinOnlyAtTheirTarget) {
  struct row {
    int cnt_catch;
    int catches;
    int won;
  };
  // Two catches of two win, one of two does not, and a target of 0 never wins, even after three
  // catches.
  for (const row& r : {row{2, 1, 0}, row{2, 2, 1}, row{0, 3, 0}}) {
    recording_game* g = build("cnt_catch=\"" + std::to_string(r.cnt_catch) + "\"", scene());
    ASSERT_NE(g, nullptr);
    for (int c = 0; c < r.catches; ++c) {
      // Each catch wants fish c, flies it, grabs it at its centre and drops it on the display.
      want(g, c);
      s_catch_object* f = fly(g, c);
      press(g, f->pivot[0], f->pivot[1]);
      press(g, 400, 500);
    }
    EXPECT_EQ(g->caught, r.catches);
    EXPECT_EQ(g->won, r.won) << r.cnt_catch << " " << r.catches;
    destroy(g);
    games.clear();
  }
}

// [SECTION] lifecycle

TEST_F(Fishing, NestedGamesEachHoldOnlyTheirOwnFishAndDisplayUntilTheyDie) {
  // A fish of its own image inside a plain sprite, then an inner game whose
  // fish's and display's events pass through the outer one.
  const std::string eel = dir.write("eel.tga", image_tga(30, 10));
  // An inner game with its own fish and its own display, both inside the outer game's element.
  const std::string inner = "<catch_game>inner<catch_object img=\"" + fish_image + "\" rect=\"" +
                            rect_text(680, 290, 720, 310) + "\">inner_fish</catch_object><show_catch_object rect=\"" +
                            rect_text(600, 450, 700, 550) + "\">inner_show</show_catch_object></catch_game>";
  // The outer game holds two fish, an eel inside a plain sprite, and the inner game.
  recording_game* outer = build("cnt_simul=\"3\" time_next_fish=\"0\" rect_where_fly=\"0,50,800,300\"",
                                scene(2) + "<sprite>tray<catch_object img=\"" + eel + "\" rect=\"" +
                                    rect_text(280, 290, 320, 310) + "\">eel</catch_object></sprite>" + inner);
  ASSERT_NE(outer, nullptr);
  // Deletion goes through the manager here, so TearDown must not destroy these nodes again.
  games.clear();  // deleted below, through the manager, children first
  s_mini_game_3* in = nullptr;
  // The inner game is looked for only among the outer game's direct children.
  for (int i = 0; i < outer->child_count && in == nullptr; ++i) {
    in = dynamic_cast<s_mini_game_3*>(outer->children[static_cast<size_t>(i)]);
  }
  ASSERT_NE(in, nullptr);

  std::vector<std::string> names;
  for (int i = 0; i < outer->fish_count; ++i) {
    names.push_back(outer->fish(i)->name + "#" + std::to_string(outer->fish(i)->index));
  }
  // The eel inside the sprite joins the outer game as index 2, while the inner fish stays with the
  // inner game only.
  EXPECT_EQ(names, (std::vector<std::string>{"fish0#0", "fish1#1", "eel#2"}));
  ASSERT_EQ(in->fish_count, 1);
  EXPECT_EQ(in->fish(0)->name, "inner_fish");
  EXPECT_EQ(in->fish(0)->index, 0);
  ASSERT_TRUE(outer->show != nullptr && in->show != nullptr);
  EXPECT_EQ(outer->show->name, "show");
  EXPECT_EQ(in->show->name, "inner_show");

  // The inner game goes; the outer one plays on with its own fish only.
  s_gui_manager manager(&app);
  // After the inner game is deleted, 50 frames of the outer one must still keep at most cnt_simul
  // = 3 fish flying.
  manager.delete_node(in);
  for (int i = 0; i < 50; ++i) frame(outer);
  EXPECT_LE(outer->in_flight, 3);
  // A long wait between fish stops further launches for the rest of the test.
  outer->time_next_fish = 1000.0f;

  // The wanted eel dies: its image goes with it, and the display forgets it
  // and chooses again among the living.
  for (int i = 0; i < 3; ++i) {
    if (outer->fish(i)->counted) {
      outer->fish(i)->counted = false;
      --outer->in_flight;
    }
    outer->fish(i)->flight_state = mini_game_3::flight_resting;
  }
  want(outer, 2);
  // Deleting the sprite takes the eel with it; its slot becomes null, and the display drops its
  // index and image.
  manager.delete_node(outer->fish(2)->parent);
  EXPECT_EQ(outer->fish(2), nullptr);
  EXPECT_EQ(outer->show->wanted_index, -1);
  EXPECT_EQ(outer->show->image, nullptr);
  // Drawing with no image, then a frame that must choose some fish other than the dead eel.
  outer->show->draw();
  frame(outer);
  EXPECT_NE(outer->show->wanted_index, 2);

  // A held fish and a fish in flight die: the hand is empty, the flight no
  // longer counts, and moving, clicking and drawing touch only live nodes.
  s_catch_object* first = fly(outer, 0);
  press(outer, first->pivot[0], first->pivot[1]);
  ASSERT_EQ(outer->held, first);
  // in_flight before fish 1 is flown; deleting that flying fish must bring the count back to this
  // value.
  const int flying = outer->in_flight;
  fly(outer, 1);
  manager.delete_node(first);
  manager.delete_node(outer->fish(1));
  EXPECT_EQ(outer->held, nullptr);
  EXPECT_EQ(outer->in_flight, flying);
  // Moving, drawing and clicking after the deletions must touch only fish that still exist.
  move(outer, 400, 500);
  outer->draw_after_children();
  press(outer, 400, 500);
  press(outer, 100, 100);
  for (int i = 0; i < 10; ++i) frame(outer);
  // All three of the outer game's fish are gone, so nothing can be launched.
  EXPECT_FALSE(outer->launch());
  manager.delete_node(outer);
}

TEST_F(Fishing, AnOldSceneDyingBesideANewOneLeavesTheNewGlobals) {
  // The second build replaces both globals, g_current_game and g_cross.
  recording_game* old_game = build("", scene());
  recording_game* new_game = build("", scene());
  ASSERT_NE(new_game, nullptr);
  mini_game_3::s_cross_object* new_cross = mini_game_3::g_cross;
  destroy(old_game);
  // The old game is the first tracked one, so it is erased from the front.
  games.erase(games.begin());
  EXPECT_EQ(mini_game_3::g_current_game, new_game);
  EXPECT_EQ(mini_game_3::g_cross, new_cross);
  // Destroying the new game clears both globals to null.
  destroy(new_game);
  games.clear();
  EXPECT_EQ(mini_game_3::g_current_game, nullptr);
  EXPECT_EQ(mini_game_3::g_cross, nullptr);
}

}  // namespace
