// The real program under Xvfb, in the first jigsaw: a piece dragged, the
// window taken off the screen (unmapped, as minimising does) while the button
// goes up, then shown and focused again. The piece stays where the game last
// saw the pointer instead of following it, and the first click after (the
// level's menu button) is not lost to the press SDL took for no change.
// What the screen shows is read back from the X server. Skipped when Xvfb or
// the X libraries are missing.
#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "testkit/profile_bytes.h"
#include "tests/e2e/real_program.h"

namespace {

namespace fs = std::filesystem;
using velmora_test::wait_until;

// The Xlib and XTest calls this test needs beyond the clicks, loaded at run
// time on a connection of its own.
class x_screen {
 public:
  bool open(const std::string& display) {
    m_x11 = dlopen("libX11.so.6", RTLD_NOW);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!m_x11 || !m_xtst) return false;
    const auto x = [&](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(m_x11, name));
      return f != nullptr;
    };
    button = reinterpret_cast<decltype(button)>(dlsym(m_xtst, "XTestFakeButtonEvent"));
    motion = reinterpret_cast<decltype(motion)>(dlsym(m_xtst, "XTestFakeMotionEvent"));
    if (!x(open_display, "XOpenDisplay") || !x(close_display, "XCloseDisplay") || !x(sync, "XSync") ||
        !x(root_window, "XDefaultRootWindow") || !x(query_tree, "XQueryTree") || !x(x_free, "XFree") ||
        !x(unmap, "XUnmapWindow") || !x(map, "XMapWindow") || !x(set_focus, "XSetInputFocus") ||
        !x(get_image, "XGetImage") || !x(get_pixel, "XGetPixel") || !x(destroy_image, "XDestroyImage") ||
        !x(set_error_handler, "XSetErrorHandler") || !button || !motion) {
      return false;
    }
    m_display = open_display(display.c_str());
    if (!m_display) return false;
    // A request on a window that is gone or not shown yet fails quietly:
    // Xlib's own handler would end the test program.
    set_error_handler([](void*, void*) { return 0; });
    return true;
  }
  ~x_screen() { close(); }
  // Before the server goes: Xlib ends the process on a connection it loses.
  void close() {
    if (m_display) close_display(m_display);
    m_display = nullptr;
    if (m_xtst) dlclose(m_xtst);
    if (m_x11) dlclose(m_x11);
    m_xtst = m_x11 = nullptr;
  }

  // The topmost window on the root: without a window manager, the game's own.
  unsigned long top_window() {
    unsigned long root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!query_tree(m_display, root_window(m_display), &root, &parent, &children, &count)) return 0;
    const unsigned long top = count > 0 ? children[count - 1] : 0;
    if (children) x_free(children);
    return top;
  }
  void hide(unsigned long window) {
    unmap(m_display, window);
    sync(m_display, 0);
  }
  // Shown again and given the keyboard focus, as a window manager does on restore.
  void show(unsigned long window) {
    map(m_display, window);
    sync(m_display, 0);
    set_focus(m_display, window, 2 /* RevertToParent */, 0 /* CurrentTime */);
    sync(m_display, 0);
  }
  void move_to(int x, int y) {
    motion(m_display, -1, x, y, 0);
    sync(m_display, 0);
  }
  // Moves in steps of 10 pixels or less, as a hand does.
  void glide(int from_x, int from_y, int to_x, int to_y) {
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
      move_to(from_x + (to_x - from_x) * i / steps, from_y + (to_y - from_y) * i / steps);
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
  }
  void left(bool down) {
    button(m_display, 1, down ? 1 : 0, 0);
    sync(m_display, 0);
  }
  // The 6 x 6 screen pixels whose top-left is (x, y).
  std::vector<unsigned long> block(int x, int y) {
    std::vector<unsigned long> pixels;
    void* image = get_image(m_display, root_window(m_display), x, y, 6, 6, ~0ul, 2 /* ZPixmap */);
    if (!image) return pixels;
    for (int j = 0; j < 6; ++j) {
      for (int i = 0; i < 6; ++i) pixels.push_back(get_pixel(image, i, j));
    }
    destroy_image(image);
    return pixels;
  }

 private:
  void* m_x11 = nullptr;
  void* m_xtst = nullptr;
  void* m_display = nullptr;
  void* (*open_display)(const char*) = nullptr;
  int (*close_display)(void*) = nullptr;
  int (*sync)(void*, int) = nullptr;
  unsigned long (*root_window)(void*) = nullptr;
  int (*query_tree)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*) = nullptr;
  int (*x_free)(void*) = nullptr;
  int (*unmap)(void*, unsigned long) = nullptr;
  int (*map)(void*, unsigned long) = nullptr;
  int (*set_focus)(void*, unsigned long, int, unsigned long) = nullptr;
  void* (*get_image)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  unsigned long (*get_pixel)(void*, int, int) = nullptr;
  int (*destroy_image)(void*) = nullptr;
  void* (*set_error_handler)(int (*)(void*, void*)) = nullptr;
  int (*button)(void*, unsigned, int, unsigned long) = nullptr;
  int (*motion)(void*, int, int, int, unsigned long) = nullptr;
};

class released_away : public velmora_test::demo_program {
 protected:
  void SetUp() override {
    demo_program::SetUp();
    if (IsSkipped()) return;
    if (!m_screen.open(m_display)) GTEST_SKIP() << "no X test extension";
    // Ann at level index 0: the first jigsaw.
    std::ofstream(m_profile, std::ios::binary | std::ios::trunc)
        << velmora_test::profile(velmora_test::header(1, u"Ann", 1, 1, 0.5f, 0.7f),
                                 velmora_test::record(u"Ann", 0, ""));
    std::ofstream(m_game / "data" / "menu" / "levels" / "level_1.py", std::ios::app | std::ios::binary)
        << velmora_test::k_level_entered_tail;
  }
  void TearDown() override {
    m_screen.close();
    demo_program::TearDown();
  }
  x_screen m_screen;
};

TEST_F(released_away, ADragReleasedWhileTheWindowWasAwayEndsAndTheNextClickActs) {
  start_game();
  ASSERT_TRUE(enter_level()) << log_text();
  // The level fades in before its pieces take presses.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // piece_1 (loc_1_1.xml: 7..263 x 55..266) taken at (135, 160) and carried
  // 165 right, 140 down; the board under its new place changes.
  const auto board = m_screen.block(330, 280);
  m_screen.move_to(135, 160);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  m_screen.left(true);
  m_screen.glide(135, 160, 300, 300);
  ASSERT_TRUE(wait_until([&] { return m_screen.block(330, 280) != board; }, std::chrono::seconds(15)))
      << "the piece never followed the pointer";

  const unsigned long window = m_screen.top_window();
  ASSERT_NE(window, 0ul);
  m_screen.hide(window);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  m_screen.left(false);  // lands on the root window
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  m_screen.show(window);
  std::this_thread::sleep_for(std::chrono::seconds(2));

  // Below the dropped piece: the table, until a piece that still followed the
  // pointer (held 128 left and 105 up of where it was taken) covers it.
  const auto table = m_screen.block(260, 440);
  m_screen.glide(300, 300, 300, 470);
  EXPECT_FALSE(wait_until([&] { return m_screen.block(260, 440) != table; }, std::chrono::seconds(3)))
      << "the piece follows the pointer after the window came back";

  // The level's menu button (bottom right): its panel covers the middle.
  const auto middle = m_screen.block(400, 300);
  m_input.click(750, 545);
  EXPECT_TRUE(wait_until([&] { return m_screen.block(400, 300) != middle; }, std::chrono::seconds(15)))
      << "the first click after the window came back was lost";
}

}  // namespace
