// The real program and its display: a DISPLAY no server answers ends the
// start with one line and a failing status before the instance lock or the
// save folder is touched; a display or window lost under a running level
// (the X server ends, the game's client is killed as xkill does, the window
// is destroyed from outside) ends the game with status 5, the profile saved
// with the level in it, and no crash. Skipped when Xvfb or the X libraries
// are missing.
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/e2e/real_program.h"
#include "tests/support/demo_data.h"

namespace {

namespace fs = std::filesystem;
using velmora_test::clock_type;
using velmora_test::file_bytes;
using velmora_test::wait_until;

constexpr int k_display_lost_status = 5;

// What is done to the display or the window from outside.
enum class loss { server_ends, client_killed, window_destroyed };

// A connection of the test's own, through Xlib loaded at run time (the test
// program links no X library): it finds the game's window, the one top-level
// window of the game's 800 x 600 size, and kills its client or destroys it.
class x_hand {
 public:
  ~x_hand() {
    if (m_display) close_display(m_display);
    if (m_x11) dlclose(m_x11);
  }
  bool open(const std::string& display) {
    m_x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!m_x11) return false;
    open_display = reinterpret_cast<void* (*)(const char*)>(dlsym(m_x11, "XOpenDisplay"));
    close_display = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XCloseDisplay"));
    default_root = reinterpret_cast<unsigned long (*)(void*)>(dlsym(m_x11, "XDefaultRootWindow"));
    query_tree = reinterpret_cast<int (*)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**,
                                          unsigned*)>(dlsym(m_x11, "XQueryTree"));
    get_geometry = reinterpret_cast<int (*)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*,
                                            unsigned*, unsigned*)>(dlsym(m_x11, "XGetGeometry"));
    kill_client = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(m_x11, "XKillClient"));
    destroy_window = reinterpret_cast<int (*)(void*, unsigned long)>(dlsym(m_x11, "XDestroyWindow"));
    sync = reinterpret_cast<int (*)(void*, int)>(dlsym(m_x11, "XSync"));
    x_free = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XFree"));
    if (!open_display || !close_display || !default_root || !query_tree || !get_geometry || !kill_client ||
        !destroy_window || !sync || !x_free) {
      return false;
    }
    m_display = open_display(display.c_str());
    return m_display != nullptr;
  }
  // 0 when no such window is there.
  unsigned long game_window() {
    unsigned long root = 0, parent = 0, found = 0;
    unsigned long* children = nullptr;
    unsigned count = 0;
    if (!query_tree(m_display, default_root(m_display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
      unsigned long window_root = 0;
      int x = 0, y = 0;
      unsigned width = 0, height = 0, border = 0, depth = 0;
      if (get_geometry(m_display, children[i], &window_root, &x, &y, &width, &height, &border, &depth) &&
          width == 800 && height == 600) {
        found = children[i];
      }
    }
    if (children) x_free(children);
    return found;
  }
  void act(loss how, unsigned long window) {
    if (how == loss::client_killed) kill_client(m_display, window);
    if (how == loss::window_destroyed) destroy_window(m_display, window);
    sync(m_display, 0);
  }

 private:
  void* m_x11 = nullptr;
  void* m_display = nullptr;
  void* (*open_display)(const char*) = nullptr;
  int (*close_display)(void*) = nullptr;
  unsigned long (*default_root)(void*) = nullptr;
  int (*query_tree)(void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned*) = nullptr;
  int (*get_geometry)(void*, unsigned long, unsigned long*, int*, int*, unsigned*, unsigned*, unsigned*,
                      unsigned*) = nullptr;
  int (*kill_client)(void*, unsigned long) = nullptr;
  int (*destroy_window)(void*, unsigned long) = nullptr;
  int (*sync)(void*, int) = nullptr;
  int (*x_free)(void*) = nullptr;
};

class display_program : public velmora_test::demo_program {
 protected:
  // The game's end within the limit: its wait status, or -1 (then killed).
  int end_status(std::chrono::seconds limit) {
    int status = -1;
    const bool ended = wait_until([&] { return waitpid(m_game_pid, &status, WNOHANG) == m_game_pid; }, limit);
    if (!ended) {
      kill(m_game_pid, SIGKILL);
      waitpid(m_game_pid, nullptr, 0);
      status = -1;
    }
    m_game_pid = -1;
    return status;
  }
};

// A display number no server listens on (no socket in the X folder).
std::string dead_display() {
  for (int number = 990; number > 900; --number) {
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) return ":" + std::to_string(number);
  }
  return {};
}

TEST_F(display_program, ADisplayNoServerAnswersEndsTheStartBeforeAnythingIsWritten) {
  const std::string display = dead_display();
  ASSERT_FALSE(display.empty());
  // No save folder at all: the start must not make one.
  fs::remove_all(m_profile.parent_path().parent_path());
  m_env.emplace_back("DISPLAY", display);
  start_game();
  const int status = end_status(std::chrono::seconds(60));
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log_text();
  EXPECT_NE(WEXITSTATUS(status), 0) << log_text();
  EXPECT_NE(log_text().find("cannot open the display \"" + display + "\" (DISPLAY): no X server runs there"),
            std::string::npos)
      << log_text();
  // Nothing but the line: no renderer start, no lock, no save folder.
  EXPECT_EQ(log_text().find("GRAPH:"), std::string::npos) << log_text();
  EXPECT_TRUE(fs::is_empty(m_dir.path() / "runtime"));
  EXPECT_FALSE(fs::exists(m_profile.parent_path().parent_path()));
}

class display_loss_program : public display_program, public ::testing::WithParamInterface<loss> {};

TEST_P(display_loss_program, EndsTheGameWithItsOwnStatusAndTheLevelSaved) {
  append_to_level_3(velmora_test::k_level_entered_tail);
  start_game();
  ASSERT_TRUE(enter_level()) << log_text();
  // Written anew by the end, or not at all.
  fs::remove(m_profile);
  if (GetParam() == loss::server_ends) {
    // The test's own connection goes first: Xlib would end this program too.
    m_input.close();
    kill(m_xvfb_pid, SIGKILL);
    waitpid(m_xvfb_pid, nullptr, 0);
    m_xvfb_pid = -1;
  } else {
    x_hand hand;
    ASSERT_TRUE(hand.open(m_display));
    const unsigned long window = hand.game_window();
    ASSERT_NE(window, 0u);
    hand.act(GetParam(), window);
  }
  const int status = end_status(std::chrono::seconds(60));
  ASSERT_TRUE(WIFEXITED(status)) << "not a plain exit (" << status << ")\n" << log_text();
  EXPECT_EQ(WEXITSTATUS(status), k_display_lost_status) << log_text();
  const char* line = GetParam() == loss::window_destroyed ? "the game's window was destroyed from outside"
                                                          : "the connection to the X server " ;
  EXPECT_NE(log_text().find(std::string("SYSTEM: ") + line), std::string::npos) << log_text();
  EXPECT_NE(log_text().find("the game saves and ends (status 5)"), std::string::npos) << log_text();
  // One user: the header (60 bytes), the body's size, then the record: the
  // name (40), the level, the saved game's length (at 108) and its bytes.
  const std::string bytes = file_bytes(m_profile);
  ASSERT_GE(bytes.size(), 112u) << log_text();
  int32_t saved_length = 0;
  std::memcpy(&saved_length, bytes.data() + 108, sizeof saved_length);
  EXPECT_GT(saved_length, 0) << "the level was not kept";
}

INSTANTIATE_TEST_SUITE_P(Losses, display_loss_program,
                         ::testing::Values(loss::server_ends, loss::client_killed, loss::window_destroyed),
                         [](const ::testing::TestParamInfo<loss>& info) {
                           switch (info.param) {
                             case loss::server_ends: return "ServerEnds";
                             case loss::client_killed: return "ClientKilled";
                             default: return "WindowDestroyed";
                           }
                         });

}  // namespace
