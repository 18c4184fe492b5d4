// Tests of the swinging-hook game: scenes built from inline XML through the
// game's own factory, images written as small TGA files (opaque or with a
// transparent half), the shot's state machine stepped by hand, the grab
// probes, the return (slow and fast), the counter, the win, and the globals.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/text.h"
#include "game_shell/scenes/game_events.h"
#include "mini_games/mini_game_6/hook.h"
#include "mini_games/mini_game_6/mini_game_6.h"
#include "platform/system.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using mini_game_6::s_catch_mech_object;
using mini_game_6::s_catch_object;
using mini_game_6::s_mini_game;

// A width x height image, opaque except (optionally) its left or right half.
enum class half { none, left_clear, right_clear };
std::string image_tga(int width, int height, half clear = half::none) {
  tools::s_canvas image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool transparent = (clear == half::left_clear && x < width / 2) || (clear == half::right_clear && x >= width / 2);
      image.set(x, y, {0xFF, 0xFF, 0xFF, static_cast<uint8_t>(transparent ? 0 : 0xFF)});
    }
  }
  return tools::encode_tga(image, {32, false, true});
}

std::string rect_text(int left, int top, int right, int bottom) {
  auto n = [](int v) { return std::to_string(v); };
  return n(left) + "," + n(bottom) + "," + n(left) + "," + n(top) + "," + n(right) + "," + n(bottom) + "," +
         n(right) + "," + n(top);
}

struct event_sink : t_s_obj {
  void on_child_event(int code, t_s_obj*) override { events.push_back(code); }
  int count(int code) const { return static_cast<int>(std::count(events.begin(), events.end(), code)); }
  std::vector<int> events;
};

t_s_obj* make_test_object(const char* tag) {
  t_s_obj* made = mini_game_6::create_object(tag);
  return made != nullptr ? made : new t_s_obj();
}

class Hook : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    opaque = dir.write("object.tga", image_tga(40, 40));
    left_clear = dir.write("left.tga", image_tga(40, 40, half::left_clear));
    right_clear = dir.write("right.tga", image_tga(40, 40, half::right_clear));
    hook_image = dir.write("hook.tga", image_tga(80, 40));  // 4 columns of 20 x 40
    rope = dir.write("rope.tga", image_tga(4, 30));
    resource.factory_hook = &make_test_object;
    previous_box = platform::set_message_box_hook(
        [this](const std::wstring& text, const std::wstring& caption) { boxes.push_back(caption + L": " + text); });
  }
  void TearDown() override {
    for (s_mini_game* g : games) destroy(g);
    games.clear();
    platform::set_message_box_hook(previous_box);
    sink.reset();
    app.shutdown();
    e_engine::g_app = nullptr;
  }

  static void destroy(t_s_obj* node) {
    for (int i = node->child_count; i-- > 0;) destroy(node->children[static_cast<size_t>(i)]);
    node->release();
    delete node;
  }

  // The hook at x 390..410, y 10..50 once lifted, pointing straight down.
  std::string hook_xml(int cols = 4, const std::string& extra = "") const {
    return "<mech_obj img=\"" + hook_image + "\" cols=\"" + std::to_string(cols) + "\" rect=\"" +
           rect_text(390, 70, 410, 110) + "\" ang_min=\"0\" ang_max=\"0\" img_nit=\"" + rope +
           "\" img_nit_large=\"" + rope + "\" " + extra + ">hook</mech_obj>";
  }
  // An object 40 x 40 centred on the hook's line, top at y.
  std::string object_xml(const std::string& name, int top, const std::string& image) const {
    return "<track_obj img=\"" + image + "\" rect=\"" + rect_text(380, top, 420, top + 40) + "\">" + name +
           "</track_obj>";
  }
  static std::string count_xml() { return "<text rect=\"" + rect_text(10, 10, 100, 30) + "\">count</text>"; }

  s_mini_game* build(const std::string& keys, const std::string& children) {
    const std::string xml = "<goldminer_game " + keys + ">hook_game" + children + "</goldminer_game>";
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    t_s_obj* root = resource.load_object_document(document, "hook.xml", nullptr, sink.get());
    auto* g = dynamic_cast<s_mini_game*>(root);
    EXPECT_NE(g, nullptr);
    if (g != nullptr) {
      games.push_back(g);
      // The render walk would compute the objects' screen quads.
      for (int i = 0; i < g->child_count; ++i) {
        t_s_obj* c = g->children[static_cast<size_t>(i)];
        c->update(0);
        c->update_render_state();
      }
    }
    return g;
  }
  static void click(s_mini_game* g, int button = e_gui::mouse_left) {
    float p[2] = {400, 300};
    EXPECT_EQ(g->on_mouse_down(p, button), 1);
  }
  // Steps the hook until pred holds; false after limit steps.
  template <class F>
  static bool step_until(s_catch_mech_object* h, F pred, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (pred()) return true;
      h->step(10);
    }
    return pred();
  }
  // The text tests run without fonts: the text widget keeps no string, so the
  // game's own counter text is read, once the count text is bound.
  static std::wstring counter(s_mini_game* g) { return g->count_text != nullptr ? g->counter_text() : L"(none)"; }

  velmora_test::recording_graph graph{800, 600};
  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::unique_ptr<event_sink> sink = std::make_unique<event_sink>();
  std::vector<s_mini_game*> games;
  std::vector<std::wstring> boxes;
  platform::message_box_hook previous_box;
  std::string opaque, left_clear, right_clear, hook_image, rope;
};

TEST_F(Hook, BuildsRegistersAndCountsFromZero) {
  s_mini_game* g = build("v_l=\"5\" v_l_c=\"5\"", hook_xml() + object_xml("a", 300, opaque) +
                                                      object_xml("b", 400, opaque) + count_xml());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(mini_game_6::g_current_game, g);
  ASSERT_NE(g->hook, nullptr);
  EXPECT_EQ(g->objects.size(), 2u);
  EXPECT_EQ(counter(g), L"0/2");
  EXPECT_TRUE(boxes.empty());
  s_catch_mech_object* h = g->hook;
  EXPECT_EQ(h->type_code, mini_game_6::type_catch_mech_object);
  EXPECT_EQ(g->objects[0]->type_code, mini_game_6::type_catch_object);
  EXPECT_FLOAT_EQ(h->local_quad.y1, 10.0f) << "lifted 60";
  // The rope (4 x 30) ends at the hook's top edge, centred on it.
  EXPECT_FLOAT_EQ(h->rope_quad.y0, 10.0f);
  EXPECT_FLOAT_EQ(h->rope_quad.y1, -20.0f);
  EXPECT_FLOAT_EQ(h->rope_quad.x1, 398.0f);
  EXPECT_FLOAT_EQ(h->rope_quad.x3, 402.0f);

  for (const char* tag : {"goldminer_game", "track_obj", "mech_obj"}) {
    std::unique_ptr<t_s_obj> made(mini_game_6::create_object(tag));
    EXPECT_NE(made, nullptr) << tag;
  }
  for (const char* tag : {"goldminer", "collect_game", "", "Mech_obj"}) EXPECT_EQ(mini_game_6::create_object(tag), nullptr) << tag;
}

TEST_F(Hook, CounterTextStaysInItsField) {
  s_mini_game* g = build("", hook_xml() + count_xml());
  g->brought = -2147483647 - 1;
  const std::wstring text = g->counter_text();
  EXPECT_LE(text.size(), 15u);
  EXPECT_EQ(text.rfind(L"-2147483648", 0), 0u) << "what fits is kept";
  g->refresh_counter();
}

TEST_F(Hook, MissingCountTextShowsTheMessageBox) {
  s_mini_game* g = build("", hook_xml() + object_xml("a", 300, opaque));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Error: Cannot initiate text object count: 'count'");
}

// Unusable speeds keep their defaults with one content error each.
TEST_F(Hook, UnusableSpeedsKeepTheirDefaults) {
  struct row {
    const char* keys;
    float v_a, v_l, v_l_c;
    int errors;
  };
  const row rows[] = {
      {"v_a=\"0.02\" v_l=\"3\" v_l_c=\"2\"", 0.02f, 3.0f, 2.0f, 0},
      {"v_a=\"0\"", 0.0f, 0.5f, 0.1f, 0},
      {"v_l=\"0\" v_l_c=\"-1\"", 0.01f, 0.5f, 0.1f, 2},
      {"v_a=\"-0.5\" v_l=\"-3\"", 0.01f, 0.5f, 0.1f, 2},
      {"v_l_c=\"1e30\"", 0.01f, 0.5f, 0.1f, 1},
  };
  for (const row& r : rows) {
    velmora_test::log_capture log;
    s_mini_game* g = build(r.keys, hook_xml() + count_xml());
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->v_a, r.v_a) << r.keys;
    EXPECT_FLOAT_EQ(g->v_l, r.v_l) << r.keys;
    EXPECT_FLOAT_EQ(g->v_l_c, r.v_l_c) << r.keys;
    const auto& lines = log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("not a usable speed") != std::string::npos; }),
              r.errors)
        << r.keys;
  }
}

TEST_F(Hook, SwingsBetweenItsLimits) {
  s_mini_game* g = build("v_a=\"0.1\"", "<mech_obj img=\"" + hook_image + "\" rect=\"" + rect_text(390, 70, 410, 110) +
                                            "\" ang_min=\"-0.25\" ang_max=\"0.25\">hook</mech_obj>" + count_xml());
  s_catch_mech_object* h = g->hook;
  ASSERT_NE(h, nullptr);
  EXPECT_FLOAT_EQ(h->angle, -0.25f);
  float lo = 1, hi = -1;
  for (int i = 0; i < 40; ++i) {
    h->step(10);
    lo = std::min(lo, h->angle);
    hi = std::max(hi, h->angle);
    EXPECT_FLOAT_EQ(h->current_frame.angle, -h->angle);
  }
  EXPECT_FLOAT_EQ(lo, -0.25f);
  EXPECT_FLOAT_EQ(hi, 0.25f);
  EXPECT_FLOAT_EQ(h->current_frame.pivot_offset.y, 20.0f) << "turns about the middle of its top edge";
}

// An empty shot leaves the screen, comes back home and swings again; clicks
// while it is out change nothing.
TEST_F(Hook, EmptyShotReturnsHomeAndClicksWhileOutAreIgnored) {
  s_mini_game* g = build("v_l=\"5\" v_l_c=\"5\"", hook_xml() + count_xml());
  s_catch_mech_object* h = g->hook;
  click(g);
  EXPECT_EQ(h->state, mini_game_6::hook_flying_out);
  EXPECT_FLOAT_EQ(h->velocity[0], 0.0f);
  EXPECT_NEAR(h->velocity[1], 5.0f, 0.05f);
  h->step(10);
  const float y = h->current_frame.translation.y;
  click(g);
  click(g, e_gui::mouse_right);
  EXPECT_EQ(h->state, mini_game_6::hook_flying_out);
  EXPECT_NEAR(h->velocity[1], 5.0f, 0.05f) << "a second click does not shoot again";
  EXPECT_FLOAT_EQ(h->current_frame.translation.y, y);
  ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_coming_back; }, 200));
  EXPECT_GT(h->current_frame.quad.y0, 600.0f) << "left through the bottom edge";
  ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_swinging; }, 200));
  EXPECT_FLOAT_EQ(h->current_frame.translation.x, 0.0f);
  EXPECT_FLOAT_EQ(h->current_frame.translation.y, 0.0f);
  EXPECT_EQ(g->brought, 0);
  EXPECT_EQ(counter(g), L"0/0");
}

// The grab needs both probes (16 px either side of the line, 16 ahead of the
// centre) opaque; a miss passes the hook on to the next object below.
TEST_F(Hook, GrabNeedsBothProbesOpaque) {
  struct row {
    const char* image_kind;
    const char* grabbed;
  };
  const row rows[] = {{"opaque", "near"}, {"left_clear", "far"}, {"right_clear", "far"}};
  for (const row& r : rows) {
    const std::string& near_image =
        std::string(r.image_kind) == "opaque" ? opaque : std::string(r.image_kind) == "left_clear" ? left_clear : right_clear;
    s_mini_game* g = build("v_l=\"5\" v_l_c=\"5\"",
                           hook_xml() + object_xml("near", 200, near_image) + object_xml("far", 400, opaque) + count_xml());
    s_catch_mech_object* h = g->hook;
    click(g);
    ASSERT_TRUE(step_until(h, [&] { return h->carried != nullptr || h->state == mini_game_6::hook_coming_back; }, 200));
    ASSERT_NE(h->carried, nullptr) << r.image_kind;
    EXPECT_EQ(h->carried->name, r.grabbed) << r.image_kind;
    EXPECT_EQ(h->state, mini_game_6::hook_closing);
    EXPECT_EQ(h->carried->smooth, 1) << "carried without pixel snapping";
    EXPECT_NEAR(h->velocity[1], 5.0f, 0.05f);
  }
}

// Closing grows the sheet column to columns - 1; hooks of one or two columns
// pass at once to the return. Opening shrinks it back to 1.
TEST_F(Hook, ClosingAndOpeningFollowTheColumns) {
  struct row {
    int cols;
    float closed_column;
    int closing_steps;
  };
  for (const row r : {row{1, 1.0f, 1}, row{2, 1.0f, 1}, row{4, 3.0f, 3}}) {
    s_mini_game* g = build("v_l=\"5\" v_l_c=\"5\"", hook_xml(r.cols) + object_xml("a", 200, opaque) + count_xml());
    s_catch_mech_object* h = g->hook;
    click(g);
    ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_closing; }, 200)) << r.cols;
    int steps = 0;
    while (h->state == mini_game_6::hook_closing && steps < 10) {
      h->step(10);
      ++steps;
    }
    EXPECT_EQ(steps, r.closing_steps) << r.cols;
    EXPECT_FLOAT_EQ(h->current_frame.column, r.closed_column) << r.cols;
    ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_opening; }, 400)) << r.cols;
    ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_swinging; }, 10)) << r.cols;
    EXPECT_FLOAT_EQ(h->current_frame.column, 1.0f);
  }
}

// Fast returns step over the small home window: the hook still comes home,
// whatever the speed, and brings its object in.
TEST_F(Hook, FastReturnsComeHome) {
  for (const char* speed : {"0.1", "1", "4.5", "7", "13", "97"}) {
    s_mini_game* g = build(std::string("v_l=\"7\" v_l_c=\"") + speed + "\"",
                           hook_xml() + object_xml("a", 200, opaque) + count_xml());
    s_catch_mech_object* h = g->hook;
    s_catch_object* a = g->objects[0];
    click(g);
    ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_coming_back; }, 200)) << speed;
    ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_opening; }, 3000)) << speed;
    EXPECT_EQ(a->caught, 1) << speed;
    EXPECT_EQ(a->visible, 0) << speed;
    EXPECT_EQ(a->smooth, 0) << speed;
    EXPECT_FLOAT_EQ(h->current_frame.translation.y, 0.0f) << speed;
  }
}

// One click per object, each after the hook is home: the counter follows and
// the game is won with the last, once.
TEST_F(Hook, BringingEveryObjectInWins) {
  s_mini_game* g = build("v_l=\"5\" v_l_c=\"5\"", hook_xml() + object_xml("a", 200, opaque) +
                                                      object_xml("b", 300, opaque) + object_xml("c", 400, opaque) +
                                                      count_xml());
  s_catch_mech_object* h = g->hook;
  const wchar_t* expected[] = {L"1/3", L"2/3", L"3/3"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g->won, 0);
    click(g);
    ASSERT_TRUE(step_until(h, [&] { return h->carried != nullptr; }, 200));
    EXPECT_EQ(h->carried, g->objects[static_cast<size_t>(i)]) << "caught objects are skipped";
    ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_swinging; }, 400));
    EXPECT_EQ(counter(g), expected[i]);
  }
  EXPECT_EQ(g->won, 1);
  EXPECT_EQ(sink->count(game_event_won), 1);
  // The hook keeps working after the win: an empty shot.
  click(g);
  EXPECT_EQ(h->state, mini_game_6::hook_flying_out);
  ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_swinging; }, 400));
  EXPECT_EQ(sink->count(game_event_won), 1);
  EXPECT_EQ(g->brought, 3);
}

// A lower limit that is not a number is refused when read: the hook keeps its
// default, shoots straight down, brings the object in and the game is won
// (a NaN angle sent it flying for ever).
TEST_F(Hook, ANotANumberLimitKeepsItsDefaultAndTheGameStillEnds) {
  const std::string hook = "<mech_obj img=\"" + hook_image + "\" cols=\"4\" rect=\"" + rect_text(390, 70, 410, 110) +
                           "\" ang_min=\"nan\" ang_max=\"0\" img_nit=\"" + rope + "\">hook</mech_obj>";
  s_mini_game* g = build("v_l=\"5\" v_l_c=\"5\"", hook + object_xml("a", 300, opaque) + count_xml());
  ASSERT_NE(g, nullptr);
  s_catch_mech_object* h = g->hook;
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->ang_min, 0.0f);
  click(g);
  ASSERT_TRUE(step_until(h, [&] { return h->carried != nullptr; }, 200));
  ASSERT_TRUE(step_until(h, [&] { return h->state == mini_game_6::hook_swinging; }, 400));
  EXPECT_EQ(g->won, 1);
  EXPECT_EQ(sink->count(game_event_won), 1);
}

// A scene without a hook ignores clicks; a hook without "img_nit" has no rope
// but still works.
TEST_F(Hook, MissingHookOrRope) {
  s_mini_game* bare = build("", object_xml("a", 200, opaque) + count_xml());
  EXPECT_EQ(bare->hook, nullptr);
  click(bare);
  click(bare, e_gui::mouse_right);

  s_mini_game* g = build("v_l=\"5\" v_l_c=\"5\"", "<mech_obj img=\"" + hook_image + "\" cols=\"4\" rect=\"" +
                                                      rect_text(390, 70, 410, 110) +
                                                      "\" ang_min=\"0\" ang_max=\"0\">hook</mech_obj>" +
                                                      object_xml("a", 200, opaque) + count_xml());
  s_catch_mech_object* h = g->hook;
  EXPECT_EQ(h->rope_texture, nullptr);
  click(g);
  ASSERT_TRUE(step_until(h, [&] { return g->brought == 1; }, 400));
  h->draw();  // no rope to draw: only the hook
  EXPECT_EQ(g->won, 1);
}

TEST_F(Hook, ReleaseGivesBothRopeTexturesBack) {
  s_mini_game* g = build("", hook_xml() + count_xml());
  s_catch_mech_object* h = g->hook;
  e_engine::s_texture* t = app.texture_cache->find_texture(rope.c_str());
  ASSERT_NE(t, nullptr);
  const int before = t->ref_count;
  h->release();
  t = app.texture_cache->find_texture(rope.c_str());
  const int after = t != nullptr ? t->ref_count : 0;
  EXPECT_EQ(before - after, 2) << "img_nit and img_nit_large are the same file here";
  EXPECT_EQ(h->rope_texture, nullptr);
  EXPECT_EQ(h->rope_sprite.texture, nullptr);
}

// A replayed level builds its new game while the old one lives: the old
// one's destructor must not clear the new one.
TEST_F(Hook, DestructorClearsOnlyItsOwnGlobal) {
  s_mini_game* old_game = build("", hook_xml() + count_xml());
  s_mini_game* new_game = build("", hook_xml() + count_xml());
  EXPECT_EQ(mini_game_6::g_current_game, new_game);
  games.erase(std::find(games.begin(), games.end(), old_game));
  destroy(old_game);
  EXPECT_EQ(mini_game_6::g_current_game, new_game);
  games.erase(std::find(games.begin(), games.end(), new_game));
  destroy(new_game);
  EXPECT_EQ(mini_game_6::g_current_game, nullptr);
}

}  // namespace
