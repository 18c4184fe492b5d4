// The demo's two screens, built from its own menu files and animations file in
// a headless game: Enter on the current screen switches to the other one, and
// frame by frame the new screen stays hidden (nothing current) while the old
// screen's delete animation runs, becoming current and activated in the tick
// whose update step ends that animation; then back again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/menu.h"
#include "platform/window.h"
#include "tests/support/demo_data.h"
#include "tests/support/test_env.h"

namespace {

// demo/data/menu/demo_menu_*.xml give both screens cdur and ddur 0.25 s: 25
// update steps of 10 ms.
constexpr int k_demo_anim_steps = 25;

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

// Stands in for the program's demo screen: Enter, once opened, switches to the
// other screen; opening and activation go into a journal.
struct demo_probe : e_gui::t_s_menu {
  static inline std::vector<std::string> journal;

  explicit demo_probe(std::string other) : m_other(std::move(other)) {}
  void on_opened() override {
    m_opened = true;
    journal.push_back(name + " opened");
  }
  int on_key_down(int key) override {
    if (key != platform::vk_return || !m_opened) return 0;
    application->switch_menu(name.c_str(), m_other.c_str(), new demo_probe(name), false);
    return 1;
  }
  void on_child_event(int code, e_gui::t_s_obj* sender) override {
    if (code == e_gui::gui_event_menu_activated) journal.push_back(name + " activated");
    e_gui::t_s_menu::on_child_event(code, sender);
  }

  std::string m_other;
  bool m_opened = false;
};

int count_of(const std::string& line) {
  int n = 0;
  for (const std::string& l : demo_probe::journal) n += l == line ? 1 : 0;
  return n;
}

class demo_screens : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_probe::journal.clear();
    for (const char* file : {"menu/demo_menu_one.xml", "menu/demo_menu_two.xml", "animation/anim_menu.xml"}) {
      const std::string bytes = demo_file(file);
      ASSERT_FALSE(bytes.empty()) << file;
      env.write(std::string("data/") + file, bytes);
    }
    ASSERT_TRUE(env.start());
    ASSERT_TRUE(env.app().anim_player->load_file("data\\animation\\anim_menu.xml"));
  }

  e_gui::t_s_obj* screen(const char* name) { return e_gui::t_s_obj::find_child(env.root(), name); }
  e_gui::t_s_obj* current() { return env.gui()->current_screen(); }

  // Lets the current screen finish opening, exactly on its last step.
  void open_current(const std::string& name) {
    const int before = count_of(name + " opened");
    env.step(k_demo_anim_steps - 1);
    ASSERT_EQ(count_of(name + " opened"), before);
    env.step(1);
    ASSERT_EQ(count_of(name + " opened"), before + 1);
  }

  // Enter on the current screen `from`, then one step at a time until `to` is
  // current: it must be exactly the step whose update ends from's animation.
  void expect_hand_over(const std::string& from, const std::string& to) {
    e_gui::t_s_obj* old_screen = current();
    ASSERT_NE(old_screen, nullptr);
    ASSERT_EQ(old_screen->name, from);
    const int activated_before = count_of(to + " activated");
    env.key(platform::wm_keydown, platform::vk_return);
    for (int i = 1; i < k_demo_anim_steps; ++i) {
      env.step(1);
      SCOPED_TRACE("step " + std::to_string(i));
      ASSERT_EQ(screen(from.c_str()), old_screen) << "the old screen went before its delete animation ended";
      ASSERT_EQ(old_screen->state, e_engine::anim_state_playing);
      ASSERT_EQ(current(), nullptr);
      e_gui::t_s_obj* waiting = screen(to.c_str());
      ASSERT_NE(waiting, nullptr);
      ASSERT_EQ(waiting->visible, 0);
      ASSERT_EQ(count_of(to + " activated"), activated_before);
    }
    env.step(1);
    EXPECT_EQ(screen(from.c_str()), nullptr);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->name, to);
    EXPECT_EQ(current()->visible, 1);
    EXPECT_EQ(count_of(to + " activated"), activated_before + 1);
  }

  velmora_test::test_env env{velmora_test::engine_screens_resource_xml()};
};

TEST_F(demo_screens, SwitchBackAndForthWithTheDemoAnimations) {
  ASSERT_TRUE(env.app().switch_menu("-1", "demo_menu_one", new demo_probe("demo_menu_two"), false));
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(current()->name, "demo_menu_one");
  open_current("demo_menu_one");

  expect_hand_over("demo_menu_one", "demo_menu_two");
  // Enter before the new screen opened does nothing.
  env.key(platform::wm_keydown, platform::vk_return);
  open_current("demo_menu_two");
  EXPECT_EQ(env.root()->child_count, 1);

  expect_hand_over("demo_menu_two", "demo_menu_one");
  open_current("demo_menu_one");
  EXPECT_EQ(env.root()->child_count, 1);
}

}  // namespace
