// Helpers for the tests that run the built program under Xvfb: an Xvfb of
// its own, clicks through the X test extension, waiting on a condition in
// real time (these tests, and only these, wait on the wall clock), and the
// fixture that runs a copy of the demo with one user at level 3.
#pragma once

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testkit/profile_bytes.h"
#include "tests/support/demo_data.h"
#include "tests/support/temp_dir.h"

namespace velmora_test {

using clock_type = std::chrono::steady_clock;

inline constexpr const char* k_xvfb = "/usr/bin/Xvfb";

// Appended to a demo level's module: the file "level_entered" in the game's
// folder once the level is built.
inline constexpr const char k_level_entered_tail[] =
    "\n"
    "_level_create = on_create\n"
    "def on_create():\n"
    "    _level_create()\n"
    "    open('level_entered', 'w').close()\n";

// The few Xlib and XTest calls the clicks need, loaded at run time (the test
// program links no X library of its own).
class x_input {
 public:
  bool open(const std::string& display) {
    m_x11 = dlopen("libX11.so.6", RTLD_NOW);
    m_xtst = dlopen("libXtst.so.6", RTLD_NOW);
    if (!m_x11 || !m_xtst) return false;
    open_display = reinterpret_cast<void* (*)(const char*)>(dlsym(m_x11, "XOpenDisplay"));
    close_display = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XCloseDisplay"));
    flush = reinterpret_cast<int (*)(void*)>(dlsym(m_x11, "XFlush"));
    motion = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(m_xtst, "XTestFakeMotionEvent"));
    button = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(m_xtst, "XTestFakeButtonEvent"));
    if (!open_display || !close_display || !flush || !motion || !button) return false;
    m_display = open_display(display.c_str());
    return m_display != nullptr;
  }
  ~x_input() { close(); }
  // Before the server goes: Xlib ends the process on a connection it loses.
  void close() {
    if (m_display) close_display(m_display);
    m_display = nullptr;
    if (m_xtst) dlclose(m_xtst);
    if (m_x11) dlclose(m_x11);
    m_xtst = m_x11 = nullptr;
  }
  // A left click at screen pixel (x, y): the window fills the 800 x 600 screen.
  void click(int x, int y) {
    motion(m_display, -1, x, y, 0);
    flush(m_display);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    button(m_display, 1, 1, 0);
    flush(m_display);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    button(m_display, 1, 0, 0);
    flush(m_display);
  }

 private:
  void* m_x11 = nullptr;
  void* m_xtst = nullptr;
  void* m_display = nullptr;
  void* (*open_display)(const char*) = nullptr;
  int (*close_display)(void*) = nullptr;
  int (*flush)(void*) = nullptr;
  int (*motion)(void*, int, int, int, unsigned long) = nullptr;
  int (*button)(void*, unsigned, int, unsigned long) = nullptr;
};

inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = clock_type::now() + limit;
  while (clock_type::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return done();
}

// Xvfb on a display it picks itself (-displayfd), one 800 x 600 screen; the
// display's name (":N"), empty when it did not start. *pid is the server's
// process (or -1), for the caller to end.
inline std::string start_xvfb(pid_t* pid) {
  *pid = -1;
  int fds[2];
  if (pipe(fds) != 0) return {};
  *pid = fork();
  if (*pid == 0) {
    // The server ends with the test program, however that ends (a timeout's kill).
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    close(fds[0]);
    const int null_fd = ::open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    const std::string fd_text = std::to_string(fds[1]);
    execl(k_xvfb, "Xvfb", "-displayfd", fd_text.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? std::string() : ":" + number;
}

// The demo as it ships, copied into a folder of the test's own, run as the
// real program on an Xvfb of its own: one user, Ann, at level index 2 (level 3),
// windowed. Skipped when Xvfb or the X libraries are missing.
class demo_program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(k_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    m_display = start_xvfb(&m_xvfb_pid);
    if (m_display.empty()) GTEST_SKIP() << "Xvfb did not start";
    if (!m_input.open(m_display)) GTEST_SKIP() << "no X test extension";
    m_game = m_dir.path() / "demo";
    std::filesystem::copy(std::filesystem::path(VELMORA_SOURCE_DIR) / "demo", m_game,
                          std::filesystem::copy_options::recursive);
    m_profile = m_dir.path() / "home" / "Velmora Studio" / "Velmora" / "profile.dat";
    std::filesystem::create_directories(m_profile.parent_path());
    std::filesystem::create_directories(m_dir.path() / "runtime");
    std::filesystem::permissions(m_dir.path() / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::ofstream(m_profile, std::ios::binary) << profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 2, ""));
  }
  void TearDown() override {
    if (m_game_pid > 0) {
      kill(m_game_pid, SIGKILL);
      waitpid(m_game_pid, nullptr, 0);
    }
    m_input.close();
    if (m_xvfb_pid > 0) {
      kill(m_xvfb_pid, SIGTERM);
      waitpid(m_xvfb_pid, nullptr, 0);
    }
  }
  void append_to_level_3(const char* tail) {
    std::ofstream(m_game / "data" / "menu" / "levels" / "level_3.py", std::ios::app | std::ios::binary) << tail;
  }

  // The program in the demo's copy, its log in velmora.log; Mesa's threaded GL
  // front end off, as in every other test, unless m_threaded_gl asks for the
  // game's own choice.
  void start_game() {
    m_log = m_dir.path() / "velmora.log";
    m_game_pid = fork();
    if (m_game_pid == 0) {
      // A game left running by a test program that was killed (a timeout) would
      // hold the test runner's output pipe open and the whole run would wait on it:
      // it dies with the test program, and writes nothing to the runner's pipe.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (chdir(m_game.c_str()) != 0) _exit(126);
      const int log_fd =
          m_output_fd >= 0 ? m_output_fd : ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0600);
      dup2(log_fd, 1);
      dup2(log_fd, 2);
      setenv("DISPLAY", m_display.c_str(), 1);
      setenv("SDL_AUDIODRIVER", m_audio_driver.c_str(), 1);
      if (m_threaded_gl) {
        unsetenv("mesa_glthread");
      } else {
        setenv("mesa_glthread", "false", 1);
      }
      setenv("XDG_DATA_HOME", (m_dir.path() / "home").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", (m_dir.path() / "runtime").c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");
      // As a player runs it: a limit the game lowered for good stays lowered
      // (a test run as root could raise it again).
      prctl(PR_CAPBSET_DROP, CAP_SYS_RESOURCE, 0, 0, 0);
      for (const auto& [name, value] : m_env) setenv(name.c_str(), value.c_str(), 1);
      // As in the test programs, LeakSanitizer leaves the interpreter's own
      // allocations alone, and the session bus library's that SDL starts on X11.
      const std::string suppressions = (m_dir.path() / "lsan.supp").string();
      std::ofstream(suppressions) << "leak:libpython3.11\nleak:libdbus-1\n";
      const char* lsan = std::getenv("LSAN_OPTIONS");
      setenv("LSAN_OPTIONS", ((lsan && *lsan ? std::string(lsan) + ":" : std::string()) + "suppressions=" + suppressions).c_str(), 1);
      execl(VELMORA_PROGRAM, "velmora", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  std::string log_text() const { return file_bytes(m_log); }
  bool running() const { return m_game_pid > 0 && waitpid(m_game_pid, nullptr, WNOHANG) == 0; }
  // Play, then the slide's skip button, until the profile's level is built:
  // its module wrote "level_entered" (k_level_entered_tail), or, when given,
  // the log holds log_mark.
  bool enter_level(const char* log_mark = nullptr) {
    const auto entered = [&] {
      return log_mark ? log_text().find(log_mark) != std::string::npos
                      : std::filesystem::exists(m_game / "level_entered");
    };
    const auto end = clock_type::now() + std::chrono::seconds(120);
    while (clock_type::now() < end && running()) {
      if (entered()) return true;
      m_input.click(400, 254);  // main menu: btn_play
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      if (entered()) return true;
      m_input.click(724, 570);  // story slide: btn_over
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    return entered();
  }

  temp_dir m_dir;
  std::string m_display;
  x_input m_input;
  std::filesystem::path m_game;
  std::filesystem::path m_profile;
  std::filesystem::path m_log;
  std::string m_audio_driver = "dummy";
  bool m_threaded_gl = false;
  int m_output_fd = -1;  // when set, the game's stdout and stderr instead of the log file
  std::vector<std::pair<std::string, std::string>> m_env;
  pid_t m_xvfb_pid = -1;
  pid_t m_game_pid = -1;
};

}  // namespace velmora_test
