// The GUI manager inside a started headless application: the root made by
// start, input from real window messages routed to the current screen, the
// update walk in the tick, deletions at the tick's end, the draw through
// draw_frame, and a whole tree deleted by shutdown. Then the two counter
// texts on an application without a window, drawn by the recording renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/text.h"
#include "platform/window.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;

// A screen that records its input and steps as text.
class screen_probe : public t_s_obj {
 public:
  screen_probe() : t_s_obj(e_gui::type_menu) { name = "screen"; }
  int can_take_focus() override { return 1; }
  int on_mouse_down(float point[2], int button) override {
    log.push_back("down " + point_text(point) + " " + std::to_string(button));
    return 1;
  }
  int on_mouse_up(float point[2], int button) override {
    log.push_back("up " + point_text(point) + " " + std::to_string(button));
    return 1;
  }
  void on_mouse_move(float point[2]) override {
    log.push_back("move " + point_text(point));
    t_s_obj::on_mouse_move(point);
  }
  int on_key_down(int key) override {
    log.push_back("key_down " + std::to_string(key));
    return 1;
  }
  int on_key_up(int key) override {
    log.push_back("key_up " + std::to_string(key));
    return 1;
  }
  int on_char(int ch) override {
    log.push_back("char " + std::to_string(ch));
    return 1;
  }
  void step(int dt_ms) override {
    ++steps;
    t_s_obj::step(dt_ms);
  }
  void draw() override { ++draws; }

  static std::string point_text(const float point[2]) {
    return std::to_string(static_cast<int>(point[0])) + "," + std::to_string(static_cast<int>(point[1]));
  }

  std::vector<std::string> log;
  int steps = 0;
  int draws = 0;
};

class GuiManagerInApp : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.start());
    ASSERT_NE(env.gui(), nullptr);
    ASSERT_NE(env.app().anim_player, nullptr);
    screen = new screen_probe();
    ASSERT_TRUE(s_gui_manager::attach_child(env.root(), screen));
    ASSERT_TRUE(t_s_obj::take_focus(screen));
  }

  velmora_test::test_env env;
  screen_probe* screen = nullptr;
};

TEST_F(GuiManagerInApp, StartMakesACentredRootOfTheLogicalSize) {
  t_s_obj* root = env.root();
  EXPECT_EQ(root->name, "_root_");
  EXPECT_EQ(root->type_code, 0);
  EXPECT_FLOAT_EQ(root->local_quad.x1, -400);  // top-left
  EXPECT_FLOAT_EQ(root->local_quad.y1, -300);
  EXPECT_FLOAT_EQ(root->local_quad.x2, 400);  // bottom-right
  EXPECT_FLOAT_EQ(root->local_quad.y2, 300);
  EXPECT_EQ(env.gui()->current_screen(), screen);
}

TEST_F(GuiManagerInApp, WindowInputReachesTheCurrentScreen) {
  using namespace platform;
  // Presses reach only a screen that a frame has shown, a moment after.
  env.app().draw_frame();
  for (int i = 0; i < 100 && !env.app().view_settled(); ++i) env.step(1);
  ASSERT_TRUE(env.app().view_settled());
  env.mouse_at_logical(wm_lbuttondown, 100, 200);
  env.mouse_at_logical(wm_lbuttonup, 100, 200);
  env.mouse_at_logical(wm_rbuttondown, 30, 40);
  env.mouse_at_logical(wm_rbuttonup, 30, 40);
  env.key(wm_keydown, vk_return);
  env.key(wm_keyup, vk_return);
  env.key(wm_char, 'a');
  env.mouse_at_logical(wm_mousemove, 5, 6);
  env.step(1);
  EXPECT_EQ(screen->log, (std::vector<std::string>{"down 100,200 -1", "up 100,200 -1", "down 30,40 1", "up 30,40 1",
                                                   "key_down 13", "key_up 13", "char 97", "move 5,6"}));
}

// What the screen sees of clicks around a change of view: each case runs its
// steps from a screen the last frame showed long enough ago, with the pointer
// resting at 7,8. "d"/"u" post a left press or release, "D" a double click's
// second press, "f" draws a frame, "s" steps (dispatching what is queued), "w"
// waits the moment a player needs to see a new view, "v" reports a new view,
// "n" makes a new screen current (and logs from then on into it). A new view
// takes the hover where the pointer rests ("move 7,8") at the next step or frame.
TEST_F(GuiManagerInApp, ClicksReachOnlyTheViewTheyWereMadeOn) {
  struct click_case {
    const char* what;
    const char* steps;
    std::vector<std::string> seen;
  };
  const click_case cases[] = {
      {"a click on the view shown", "dus", {"down 7,8 -1", "up 7,8 -1"}},
      {"a new screen before its first frame", "ndusfwdus", {"move 7,8", "down 7,8 -1", "up 7,8 -1"}},
      {"a click queued before the new screen's first frame", "ndufswdus", {"move 7,8", "down 7,8 -1", "up 7,8 -1"}},
      {"a click made as the new screen's first frame shows", "nfdusswdus", {"move 7,8", "down 7,8 -1", "up 7,8 -1"}},
      {"a click made before the moment is over", "nfsssdussswdus", {"move 7,8", "down 7,8 -1", "up 7,8 -1"}},
      {"the release of a press made on the view before", "dsvfsus", {"down 7,8 -1", "move 7,8"}},
      {"a press held across a new view and the moment after", "dsvfswus", {"down 7,8 -1", "move 7,8"}},
      {"a new scene reported by the game", "vdusfwdus", {"move 7,8", "down 7,8 -1", "up 7,8 -1"}},
      {"a double click", "dusDus", {"down 7,8 -1", "up 7,8 -1", "up 7,8 -1"}},
      {"a double click's second press before the frame", "dusvDusf", {"down 7,8 -1", "up 7,8 -1", "move 7,8"}},
      {"a double click's second press as the frame shows", "dusvfDus", {"down 7,8 -1", "up 7,8 -1", "move 7,8"}},
      {"a release without any press", "us", {"up 7,8 -1"}},
  };
  using namespace platform;
  // Steps (the clock runs) until a press would reach the view shown.
  const auto settle = [&] {
    for (int i = 0; i < 100 && !env.app().view_settled(); ++i) env.step(1);
    ASSERT_TRUE(env.app().view_settled());
  };
  env.mouse_at_logical(wm_mousemove, 7, 8);
  env.step(1);
  for (const click_case& c : cases) {
    SCOPED_TRACE(c.what);
    screen_probe* on = screen;
    env.app().draw_frame();
    settle();
    on->log.clear();
    std::vector<std::string> seen;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'd': env.mouse_at_logical(wm_lbuttondown, 7, 8); break;
        case 'u': env.mouse_at_logical(wm_lbuttonup, 7, 8); break;
        case 'D': env.mouse_at_logical(wm_lbuttondblclk, 7, 8); break;
        case 'f': env.app().draw_frame(); break;
        case 's': env.step(1); break;
        case 'w': settle(); break;
        case 'v': env.app().new_view(); break;
        case 'n': {
          seen.insert(seen.end(), on->log.begin(), on->log.end());
          on = new screen_probe();
          ASSERT_TRUE(s_gui_manager::attach_child(env.root(), on));
          ASSERT_TRUE(t_s_obj::take_focus(on));
          break;
        }
        default: FAIL() << *step;
      }
    }
    seen.insert(seen.end(), on->log.begin(), on->log.end());
    EXPECT_EQ(seen, c.seen);
    if (on != screen) {
      env.app().delete_later(on);
      ASSERT_TRUE(t_s_obj::take_focus(screen));
      env.step(1);
    }
  }
}

// A press whose release went to another window (this one minimised or
// without focus meanwhile) ends when the window is active again, at the last
// point the game saw, unless the window system still holds the button down:
// the screen drags while its button is held, as the jigsaw's pieces do.
TEST_F(GuiManagerInApp, APressReleasedWhileTheWindowWasAwayEndsWhenItComesBack) {
  struct drag_case {
    const char* what;
    uint32_t press;
    uint32_t held_flag;
    uint32_t down_on_return;  // what the window system says is held when the window is back
    std::vector<std::string> seen;
  };
  using namespace platform;
  const drag_case cases[] = {
      {"left released while away", wm_lbuttondown, mk_lbutton, 0,
       {"down 7,8 -1", "move 50,60", "up 50,60 -1", "move 70,80"}},
      {"right released while away", wm_rbuttondown, mk_rbutton, mk_lbutton,
       {"down 7,8 1", "move 50,60", "up 50,60 1", "move 70,80"}},
      {"still held when the window comes back", wm_lbuttondown, mk_lbutton, mk_lbutton,
       {"down 7,8 -1", "move 50,60", "move 70,80"}},
  };
  env.app().draw_frame();
  for (int i = 0; i < 100 && !env.app().view_settled(); ++i) env.step(1);
  ASSERT_TRUE(env.app().view_settled());
  const auto move = [&](uint32_t flags, int x, int y) {
    env.post(wm_mousemove, flags, make_point_lparam(env.window_x(x), env.window_y(y)));
  };
  for (const drag_case& c : cases) {
    SCOPED_TRACE(c.what);
    screen->log.clear();
    // Follows the pointer from a press to its release.
    bool dragging = false;
    int dragged_x = 0;
    env.app().on_left_down = env.app().on_right_down = [&](int, int) { dragging = true; };
    env.app().on_left_up = env.app().on_right_up = [&](int, int) { dragging = false; };
    env.app().on_mouse_move = [&](int x, int) {
      if (dragging) dragged_x = x;
    };
    env.mouse_at_logical(c.press, 7, 8);
    move(c.held_flag, 50, 60);
    env.step(1);
    env.post(wm_activate, wa_inactive);
    env.step(1);
    set_buttons_down_override(c.down_on_return);
    env.post(wm_activate, wa_active);
    env.step(1);
    set_buttons_down_override(std::nullopt);
    move(c.down_on_return & c.held_flag, 70, 80);
    env.step(1);
    EXPECT_EQ(screen->log, c.seen);
    EXPECT_EQ(dragged_x, (c.down_on_return & c.held_flag) != 0 ? 70 : 50);
    EXPECT_EQ(env.app().capture_count, (c.down_on_return & c.held_flag) != 0 ? 1 : 0);
    if (dragging) {
      env.mouse_at_logical(c.press == wm_lbuttondown ? wm_lbuttonup : wm_rbuttonup, 70, 80);
      env.step(1);
    }
    EXPECT_FALSE(dragging);
    env.app().on_left_down = env.app().on_right_down = nullptr;
    env.app().on_left_up = env.app().on_right_up = nullptr;
    env.app().on_mouse_move = nullptr;
  }
}

TEST_F(GuiManagerInApp, TheTickUpdatesDrawsAndDeletesAtItsEnd) {
  t_s_obj* child = new t_s_obj();
  ASSERT_TRUE(s_gui_manager::attach_child(screen, child));
  env.step(3);
  EXPECT_EQ(screen->steps, 3);
  EXPECT_GE(screen->draws, 1);

  // Queued during the step: gone by the end of the same tick.
  env.app().on_update_step = [&](int) {
    if (screen->child_count == 1) env.app().delete_later(child);
  };
  env.step(1);
  EXPECT_EQ(screen->child_count, 0);

  // A frame event raises the recompute flag; the next draw clears it.
  env.gui()->recompute = 1;
  env.app().draw_frame();
  EXPECT_EQ(env.gui()->recompute, 0);
}

TEST_F(GuiManagerInApp, ShutdownDeletesTheWholeTreeWhileThePlayerLives) {
  // A playing node under the screen: its release needs the animation player,
  // which shutdown destroys only after the tree (LeakSanitizer checks the rest).
  const std::string xml =
      "<animations cnt=\"1\"><sequence name=\"spin\" cnt=\"1\"><track cnt=\"1\"><f t=\"0\" a=\"1\"/></track>"
      "</sequence></animations>";
  ASSERT_TRUE(env.app().anim_player->load_from_memory(xml.data(), xml.size(), "spin.xml"));
  t_s_obj* spinner = new t_s_obj();
  ASSERT_TRUE(s_gui_manager::attach_child(screen, spinner));
  ASSERT_TRUE(env.app().play_anim(spinner, 1.0f, "spin", e_engine::anim_mode_loop, 100));
  env.app().delete_later(new t_s_obj());  // queued, outside the tree
  env.app().shutdown();
  EXPECT_EQ(env.app().gui_manager, nullptr);
  EXPECT_EQ(env.app().anim_player, nullptr);
}

// Digits 0, 1 and 2, each 4 wide and 8 high with advance 5; ascent 6.
constexpr const char* k_digits_font =
    "<font img=\"digits.tga\" cnt=\"3\" ascent=\"6\" descent=\"2\" leading=\"1\">"
    "<g r=\"0,0,4,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"48\" />"
    "<g r=\"4,0,8,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"49\" />"
    "<g r=\"8,0,12,8\" w=\"5\" _o=\"0\" o_=\"0\" code=\"50\" />"
    "</font>";

class CounterTexts : public testing::Test {
 protected:
  void SetUp() override {
    saved_folder = g_font_folder;
    g_font_folder = dir.path().string() + "/";
    tools::s_tga_layout layout;
    layout.depth = 32;
    layout.descriptor = 0x28;
    dir.write("digits.tga", tools::encode_tga_stored(12, 8, std::vector<uint8_t>(12 * 8 * 4, 0xFF), layout));
    dir.write("digits.xml", k_digits_font);
    e_engine::g_app = &app;
    app.width = 800;
    app.height = 600;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    app.font_cache = new e_engine::s_font_cache(app.texture_cache);
    ASSERT_TRUE(app.font_cache->load_font("digits"));
    font = app.font_cache->find_font("digits");
    app.gui_manager = new s_gui_manager(&app);
    ASSERT_TRUE(app.gui_manager->create_root());
  }
  void TearDown() override {
    app.shutdown();
    e_engine::g_app = nullptr;
    g_font_folder = saved_folder;
  }

  // Draws the GUI; the draws (one per glyph) inside each counter rectangle,
  // x 200..300 and x 400..500, both y 0..30; -1 for both when any vertex falls
  // outside them. The recorder's vertices are snapped centre-origin pixels
  // (x - 400 - 0.5, 300 - y + 0.5).
  std::pair<int, int> draw() {
    graph.clear_records();
    app.gui_manager->draw();
    std::pair<int, int> glyphs{0, 0};
    for (const auto& d : graph.draws) {
      int in_steps = 0;
      int in_frames = 0;
      for (const auto& v : d.xyz) {
        const float x = v.x + 400.5f;
        const float y = 300.5f - v.y;
        const bool row = y >= 0.0f && y <= 30.0f;
        in_steps += row && x >= 200.0f && x <= 300.0f ? 1 : 0;
        in_frames += row && x >= 400.0f && x <= 500.0f ? 1 : 0;
      }
      if (in_steps == d.count()) {
        ++glyphs.first;
      } else if (in_frames == d.count()) {
        ++glyphs.second;
      } else {
        return {-1, -1};
      }
    }
    return glyphs;
  }

  velmora_test::temp_dir dir;
  std::string saved_folder;
  velmora_test::recording_graph graph;
  e_engine::t_s_app<e_engine::s_graph> app;
  e_engine::s_font* font = nullptr;
};

TEST_F(CounterTexts, CreateRootMakesBothTextsOutsideTheTree) {
  s_gui_manager& gui = *app.gui_manager;
  struct expected_text {
    const e_gui::t_s_text* text;
    float left;
  };
  for (const expected_text& e : {expected_text{gui.steps_text, 200.0f}, expected_text{gui.frames_text, 400.0f}}) {
    ASSERT_NE(e.text, nullptr);
    SCOPED_TRACE(e.text->name);
    EXPECT_EQ(e.text->type_code, e_gui::type_text);
    EXPECT_EQ(e.text->parent, nullptr);
    EXPECT_EQ(e.text->font, nullptr);
    // Top-left and bottom-right corners, y down.
    EXPECT_FLOAT_EQ(e.text->local_quad.x1, e.left);
    EXPECT_FLOAT_EQ(e.text->local_quad.y1, 0.0f);
    EXPECT_FLOAT_EQ(e.text->local_quad.x2, e.left + 100.0f);
    EXPECT_FLOAT_EQ(e.text->local_quad.y2, 30.0f);
  }
  EXPECT_EQ(gui.root->child_count, 0);
  EXPECT_FALSE(gui.show_steps_text);
  EXPECT_FALSE(gui.show_frames_text);
}

TEST_F(CounterTexts, ShownTextsDrawTheLastSecondsCounts) {
  s_gui_manager& gui = *app.gui_manager;
  gui.set_counter_font("digits");
  EXPECT_EQ(font->ref_count, 3);  // the cache's own and one per text
  app.steps_last_second = 100;
  app.frames_last_second = 20;
  app.steps_this_second = 12;  // the current second is never shown
  app.frames_this_second = 1;

  // Hidden, as they start: nothing is drawn.
  using counts = std::pair<int, int>;
  EXPECT_EQ(draw(), counts(0, 0));

  // One glyph per digit, each text within its own rectangle.
  gui.show_steps_text = true;
  gui.show_frames_text = true;
  EXPECT_EQ(draw(), counts(3, 2));
  EXPECT_EQ(gui.steps_text->text, L"100");
  EXPECT_EQ(gui.frames_text->text, L"20");

  // A new second: the new count, and only the texts that are shown.
  app.steps_last_second = 2;
  gui.show_frames_text = false;
  EXPECT_EQ(draw(), counts(1, 0));
  EXPECT_EQ(gui.steps_text->text, L"2");

  // Shown but without a font: nothing; the references went back.
  gui.show_frames_text = true;
  gui.set_counter_font("absent");
  EXPECT_EQ(font->ref_count, 1);
  EXPECT_EQ(draw(), counts(0, 0));

  gui.set_counter_font("digits");
  gui.delete_all();
  EXPECT_EQ(gui.steps_text, nullptr);
  EXPECT_EQ(gui.frames_text, nullptr);
  EXPECT_EQ(font->ref_count, 1);
}

}  // namespace
