// The real program under Xvfb as players run it, with the GL driver's threaded
// front end on (every other test turns it off): level 3 entered by clicks
// through the X test extension, its hint's sparkles shown, its target board
// clicked until the shooting gallery opens, a spread of shots over the meadow
// (a hit bursts into particles), and then SIGTERM ends the game with status 0.
// Click points come from the demo's menu and level files. Skipped when Xvfb or
// the X libraries are missing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/frame_object.h"
#include "testkit/profile_bytes.h"
#include "tests/e2e/real_program.h"
#include "tests/support/demo_data.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_test;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Appended to the demo's level 3: marks for the level entered and the gallery opened.
constexpr const char k_marking_tail[] =
    "\n"
    "_level_create = on_create\n"
    "def on_create():\n"
    "    _level_create()\n"
    "    open('level_entered', 'w').close()\n"
    "_level_event = on_event\n"
    "def on_event(name, handle, code):\n"
    "    _level_event(name, handle, code)\n"
    "    if code == 11003 and name == 'loc_3_2':\n"
    "        open('gallery_opened', 'w').close()\n";

struct screen_point {
  int x = 0;
  int y = 0;
};

// The middle of the "rect" of the element named name in a data file of the demo.
screen_point middle_of(const std::string& data_file, const std::string& name) {
  s_xml_document document;
  EXPECT_TRUE(document.load((k_demo_data / data_file).string().c_str())) << data_file;
  for (const s_xml_node* n = document.root() ? document.first_child(document.root()) : nullptr; n;
       n = document.next_sibling(n)) {
    if (n->text() != name) continue;
    s_corner_quad q{};
    const std::string_view rect = n->attribute("rect");
    EXPECT_TRUE(q.parse(rect.data(), rect.size())) << name;
    return {static_cast<int>((q.x0 + q.x2) / 2), static_cast<int>((q.y0 + q.y1) / 2)};
  }
  ADD_FAILURE() << name << " is not in " << data_file;
  return {};
}

class threaded_gl : public demo_program {
 protected:
  void SetUp() override {
    demo_program::SetUp();
    if (IsSkipped()) return;
    append_to_level_3(k_marking_tail);
    // The game's own choice: the threaded front end, unless the user set it.
    m_threaded_gl = true;
  }

  bool marked(const char* mark) const { return fs::exists(m_game / mark); }
  void click(screen_point at) { m_input.click(at.x, at.y); }
  // Clicks at until the mark appears (or the game ends); true when it did.
  bool click_until(const char* mark, const std::function<void()>& clicks, seconds limit) {
    return wait_until(
        [&] {
          if (marked(mark) || !running()) return marked(mark);
          clicks();
          std::this_thread::sleep_for(milliseconds(800));
          return marked(mark);
        },
        limit);
  }
  // Mesa names the front end's thread "<program>:gl0".
  bool has_gl_thread() const {
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(m_game_pid) + "/task")) {
      if (file_bytes(task.path() / "comm").find(":gl") != std::string::npos) return true;
    }
    return false;
  }

};

TEST_F(threaded_gl, ALevelWithParticlesAndItsGalleryThenSigtermEndsWithStatusZero) {
  const screen_point play = middle_of("menu/main_menu.xml", "btn_play");
  const screen_point skip = middle_of("menu/slideshow_menu.xml", "btn_over");
  const screen_point hint = middle_of("menu/game_menu.xml", "btn_help");
  const screen_point board = middle_of("menu/levels/loc_3_1.xml", "target_board");
  start_game();
  ASSERT_TRUE(click_until(
      "level_entered",
      [&] {
        click(play);
        std::this_thread::sleep_for(milliseconds(800));
        click(skip);
      },
      seconds(120)))
      << log_text();
  EXPECT_TRUE(has_gl_thread()) << "the threaded front end is not running";
  // The level fades in; the hint button's sparkles, then the gallery.
  std::this_thread::sleep_for(seconds(3));
  click(hint);
  std::this_thread::sleep_for(seconds(2));
  ASSERT_TRUE(click_until("gallery_opened", [&] { click(board); }, seconds(60))) << log_text();
  // Shots over the meadow, left to right along three rows, while targets fly.
  for (int k = 0; k < 30; ++k) {
    click({100 + 600 * (k % 10) / 9, 120 + 120 * (k / 10)});
    std::this_thread::sleep_for(milliseconds(150));
  }
  std::this_thread::sleep_for(seconds(2));
  ASSERT_TRUE(running()) << log_text();

  kill(m_game_pid, SIGTERM);
  int status = -1;
  const bool ended = wait_until([&] { return waitpid(m_game_pid, &status, WNOHANG) == m_game_pid; }, seconds(60));
  ASSERT_TRUE(ended) << log_text();
  m_game_pid = -1;
  EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << log_text();
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << log_text();
}

}  // namespace
