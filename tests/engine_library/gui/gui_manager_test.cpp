// The GUI manager inside a started headless application: the root made by
// start, input from real window messages routed to the current screen, the
// update walk in the tick, deletions at the tick's end, the draw through
// draw_frame, and a whole tree deleted by shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_manager.h"
#include "engine_library/gui/gui_obj.h"
#include "platform/window.h"
#include "tests/support/test_env.h"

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

}  // namespace
