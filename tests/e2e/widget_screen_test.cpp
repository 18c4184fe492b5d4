// The demo's widget screen, built from its own menu file, art, fonts and texts
// in a headless game: the frame shows the button's and the check box's sheet
// cells where they stand; a click on the button, a toggle of the check box, a
// drag of the slider past its end and characters typed into the name box all
// go through the real message queue and reach the screen as the widgets' events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/menu.h"
#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/button.h"
#include "engine_library/widgets/checkbox.h"
#include "engine_library/widgets/edit.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/progress.h"
#include "platform/window.h"
#include "testkit/screen_transforms.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_env.h"

namespace {

// The screen's create animation lasts 0.25 s: 25 update steps of 10 ms.
constexpr int k_open_steps = 25;

// A file of the demo's data folder; the engine's demo screens ("menu/demo_*")
// are test fixtures of their own.
std::string demo_file(const std::string& relative) {
  const bool fixture = relative.rfind("menu/demo_", 0) == 0;
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + (fixture ? "/tests/e2e/fixtures/" : "/demo/data/") + relative,
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A sheet from demo/data as the decoder gives it (RGBA, rows from the top).
struct sheet {
  s_image image;
  explicit sheet(const std::string& relative) {
    const std::string bytes = demo_file(relative);
    EXPECT_TRUE(decode_tga_image(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), relative.c_str(),
                                 &image));
  }
  const uint8_t* at(int x, int y) const { return image.pixels + (static_cast<size_t>(y) * image.width + x) * 4; }
};

// Stands in for the program's widget screen: records every child event and
// hands keys and characters to the focused control, as the program's does.
struct widget_probe : e_gui::t_s_menu {
  std::vector<std::string> events;  // "code:sender"
  bool opened = false;

  void on_opened() override { opened = true; }
  int on_key_down(int key) override { return focused_child ? focused_child->on_key_down(key) : 0; }
  int on_char(int ch) override { return focused_child ? focused_child->on_char(ch) : 0; }
  void on_child_event(int code, e_gui::t_s_obj* sender) override {
    if (code != e_gui::gui_event_menu_activated) events.push_back(std::to_string(code) + ":" + (sender ? sender->name : ""));
    e_gui::t_s_menu::on_child_event(code, sender);
  }
};

class widget_screen : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* files[] = {
        "menu/demo_widgets.xml",   "animation/anim_menu.xml",    "texts.txt",
        "fonts/small.xml",         "fonts/small.tga",            "fonts/timesnewromancyr14.xml",
        "fonts/timesnewromancyr14.tga", "img/menu/bg_main.jpg",  "img/menu/bg_options.jpg",
        "img/menu/logo.tga",       "img/menu/button.tga",        "img/menu/checkbox.tga",
        "img/menu/slider_track.tga", "img/menu/slider_fill.tga", "img/menu/slider_handle.tga",
    };
    for (const char* file : files) {
      const std::string bytes = demo_file(file);
      ASSERT_FALSE(bytes.empty()) << file;
      env.write(std::string("data/") + file, bytes);
    }
    ASSERT_TRUE(env.start());
    set_screen_transforms();
    ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_menu.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\small.xml"));
    ASSERT_TRUE(env.app().font_cache->load_font("data\\fonts\\timesnewromancyr14.xml"));
    probe = new widget_probe();
    ASSERT_TRUE(env.app().switch_menu("-1", "demo_widgets", probe, false));
    env.step(k_open_steps + 5);
    ASSERT_TRUE(probe->opened);
    ASSERT_EQ(env.gui()->current_screen(), probe);
    // Presses reach a view only a moment after a frame has shown it.
    env.app().draw_frame();
    for (int i = 0; i < 100 && !env.app().view_settled(); ++i) env.step(1);
    ASSERT_TRUE(env.app().view_settled());
  }

  // What the game's window-mode switch stores once the profile is applied:
  // world and view the identity, the orthographic projection of 800 x 600.
  static void set_screen_transforms() {
    ASSERT_NE(g_graph, nullptr);
    velmora_test::set_screen_transforms(*g_graph, 800.0f, 600.0f);
  }

  template <class T>
  T* widget(const char* name, int type_code) {
    auto* node = static_cast<T*>(e_gui::t_s_obj::find_child_of_type(probe, name, type_code));
    EXPECT_NE(node, nullptr) << name;
    return node;
  }

  // Mouse move, press and release at a logical point, one step after each.
  void click_at(int x, int y) {
    env.mouse_at_logical(platform::wm_mousemove, x, y);
    env.step(1);
    env.mouse_at_logical(platform::wm_lbuttondown, x, y);
    env.step(1);
    env.mouse_at_logical(platform::wm_lbuttonup, x, y);
    env.step(1);
  }

  // The captured pixel at a logical point equals the sheet's (to within the
  // device's rounding).
  void expect_pixel(const std::vector<uint8_t>& frame, int x, int y, const uint8_t* expected, const char* what) {
    ASSERT_EQ(frame.size(), size_t{800} * 600 * 4);
    const uint8_t* got = frame.data() + (static_cast<size_t>(y) * 800 + x) * 4;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(got[c], expected[c], 3) << what << " channel " << c << " at " << x << "," << y;
    }
  }

  velmora_test::test_env env{velmora_test::engine_screens_resource_xml()};
  widget_probe* probe = nullptr;  // owned by the tree
};

TEST_F(widget_screen, TheFrameShowsTheButtonAndTheCheckBoxCells) {
  // The button (304..496 x 516..572) shows its normal cell, column 2 of four
  // 192 x 56 cells; the point is left of the centred label.
  const sheet button("img/menu/button.tga");
  ASSERT_EQ(button.image.width, 768);
  int bx = 20, by = 28;
  ASSERT_EQ(button.at(192 + bx, by)[3], 255) << "pick an opaque texel";
  // The check box (420..460 x 235..275) starts checked: column 1 of two 40 x 40 cells.
  const sheet box("img/menu/checkbox.tga");
  ASSERT_EQ(box.image.width, 80);
  // An opaque texel where the two cells differ, so that the toggle shows.
  int cx = -1, cy = -1;
  for (int y = 4; y < 36 && cx < 0; ++y) {
    for (int x = 4; x < 36 && cx < 0; ++x) {
      const uint8_t* a = box.at(x, y);
      const uint8_t* b = box.at(40 + x, y);
      if (a[3] == 255 && b[3] == 255 && std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) {
        cx = x;
        cy = y;
      }
    }
  }
  ASSERT_GE(cx, 0) << "the two check box cells look alike";

  env.app().draw_frame();
  const std::vector<uint8_t> before = env.capture_frame();
  expect_pixel(before, 304 + bx, 516 + by, button.at(192 + bx, by), "button, normal");
  expect_pixel(before, 420 + cx, 235 + cy, box.at(cx, cy), "check box, checked");

  click_at(440, 255);
  auto* check = widget<e_gui::t_s_checkbox>("check_fullscreen", e_gui::type_checkbox);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check->checked, 0);
  env.app().draw_frame();
  const std::vector<uint8_t> after = env.capture_frame();
  expect_pixel(after, 420 + cx, 235 + cy, box.at(40 + cx, cy), "check box, unchecked");
}

TEST_F(widget_screen, ButtonCheckBoxSliderAndNameBoxTakeTheirInput) {
  auto* button = widget<e_gui::t_s_button>("btn_ok", e_gui::type_button);
  auto* check = widget<e_gui::t_s_checkbox>("check_fullscreen", e_gui::type_checkbox);
  auto* slider = widget<e_gui::t_s_progress>("slider_music", e_gui::type_progress);
  auto* edit = widget<e_gui::t_s_edit>("edit_name", e_gui::type_edit);
  ASSERT_TRUE(button && check && slider && edit);

  // The button: hover, press, release inside gives one click.
  click_at(400, 540);
  EXPECT_EQ(button->button_state, e_gui::button_state_hover);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"0:btn_ok"}));
  probe->events.clear();

  // The check box toggles once per press.
  click_at(440, 255);
  EXPECT_EQ(check->checked, 0);
  click_at(440, 255);
  EXPECT_EQ(check->checked, 1);
  EXPECT_EQ(probe->events, (std::vector<std::string>{"30:check_fullscreen", "30:check_fullscreen"}));
  probe->events.clear();

  // The slider (axis 370..626 at y 305): a press a quarter along, then a drag
  // past the right end, which stays at 1.
  env.mouse_at_logical(platform::wm_mousemove, 434, 305);
  env.step(1);
  env.mouse_at_logical(platform::wm_lbuttondown, 434, 305);
  env.step(1);
  EXPECT_NEAR(slider->target_value, 0.25f, 0.01f);
  env.mouse_at_logical(platform::wm_mousemove, 720, 305);
  env.step(1);
  env.mouse_at_logical(platform::wm_lbuttonup, 720, 305);
  env.step(1);
  EXPECT_FLOAT_EQ(slider->target_value, 1.0f);
  EXPECT_FLOAT_EQ(slider->shown_value, 1.0f);
  ASSERT_GE(probe->events.size(), 2u);
  for (const std::string& e : probe->events) EXPECT_EQ(e, "40:slider_music");
  probe->events.clear();

  // The name box: the pointer over it gives it the focus; a letter outside the
  // name's table is refused, a Cyrillic one taken; Backspace removes the last.
  click_at(480, 350);
  for (unsigned unit : {unsigned('A'), unsigned('b'), unsigned('7'), unsigned('!'), 0x0414u}) {
    env.post(platform::wm_char, unit, 0);
  }
  env.step(1);
  EXPECT_EQ(edit->text, std::wstring(L"Ab7\u0414"));
  env.key(platform::wm_keydown, platform::vk_back);
  env.step(1);
  EXPECT_EQ(edit->text, std::wstring(L"Ab7"));
  // The name box tells its parent nothing.
  EXPECT_TRUE(probe->events.empty());
}

}  // namespace
