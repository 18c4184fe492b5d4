// The real program under Xvfb, as a player meets it, reached by clicks
// through the X test extension (Play, then the slide's skip button). A copy
// of the demo whose level 3 catches every interruption in on_create and loops
// on: the call still ends soon after 5 s and the game runs on; SIGTERM, after
// that or while the script still loops, ends it with status 0 and profile.dat
// written. SIGTERM while a real message box holds the game does the same.
// Skipped when Xvfb or the X libraries are missing.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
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

#include "testkit/profile_bytes.h"
#include "tests/support/demo_data.h"
#include "tests/e2e/real_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using velmora_test::clock_type;
using velmora_test::k_xvfb;
using velmora_test::wait_until;
using velmora_test::x_input;

// Appended to the demo's level 3: its own on_create and a mark for the test.
constexpr const char k_marking_tail[] =
    "\n"
    "_level_create = on_create\n"
    "def on_create():\n"
    "    _level_create()\n"
    "    open('level_entered', 'w').close()\n"
    "    runaway()\n"
    "def runaway():\n"
    "    pass\n";
// Appended after that: a loop that catches every interruption.
constexpr const char k_looping_tail[] =
    "def runaway():\n"
    "    while True:\n"
    "        try:\n"
    "            n = 0\n"
    "            while True: n += 1  # endless\n"
    "        except BaseException:\n"
    "            pass\n";

class real_program : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(k_xvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    start_xvfb();
    if (m_display.empty()) GTEST_SKIP() << "Xvfb did not start";
    if (!m_input.open(m_display)) GTEST_SKIP() << "no X test extension";
    // The demo as it ships, with level 3's module looping.
    m_game = m_dir.path() / "demo";
    fs::copy(fs::path(VELMORA_SOURCE_DIR) / "demo", m_game, fs::copy_options::recursive);
    append_to_level_3(k_marking_tail);
    // One user at level index 2 (level 3), windowed.
    m_profile = m_dir.path() / "home" / "Velmora Studio" / "Velmora" / "profile.dat";
    fs::create_directories(m_profile.parent_path());
    fs::create_directories(m_dir.path() / "runtime");
    fs::permissions(m_dir.path() / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    using namespace velmora_test;
    std::ofstream(m_profile, std::ios::binary) << profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 2, ""));
  }
  void append_to_level_3(const char* tail) {
    std::ofstream(m_game / "data" / "menu" / "levels" / "level_3.py", std::ios::app | std::ios::binary) << tail;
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

  // Xvfb on a display it picks itself (-displayfd), one 800 x 600 screen.
  void start_xvfb() {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_xvfb_pid = fork();
    if (m_xvfb_pid == 0) {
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
    if (!number.empty()) m_display = ":" + number;
  }

  void start_game() {
    const fs::path log = m_dir.path() / "velmora.log";
    m_log = log;
    m_game_pid = fork();
    if (m_game_pid == 0) {
      if (chdir(m_game.c_str()) != 0) _exit(126);
      const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(log_fd, 2);
      setenv("DISPLAY", m_display.c_str(), 1);
      setenv("SDL_AUDIODRIVER", m_audio_driver.c_str(), 1);
      setenv("mesa_glthread", "false", 1);
      setenv("XDG_DATA_HOME", (m_dir.path() / "home").c_str(), 1);
      setenv("XDG_RUNTIME_DIR", (m_dir.path() / "runtime").c_str(), 1);
      unsetenv("SDL_VIDEODRIVER");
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
  std::string log_text() const { return velmora_test::file_bytes(m_log); }
  bool running() const { return m_game_pid > 0 && waitpid(m_game_pid, nullptr, WNOHANG) == 0; }

  // Play, then the slide's skip button, until level 3's on_create has run.
  bool enter_level_3() {
    const auto end = clock_type::now() + std::chrono::seconds(120);
    while (clock_type::now() < end && running()) {
      if (fs::exists(m_game / "level_entered")) return true;
      m_input.click(400, 254);  // main menu: btn_play
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
      if (fs::exists(m_game / "level_entered")) return true;
      m_input.click(724, 570);  // story slide: btn_over
      std::this_thread::sleep_for(std::chrono::milliseconds(800));
    }
    return fs::exists(m_game / "level_entered");
  }
  bool log_holds(const std::string& text, std::chrono::seconds limit) const {
    return wait_until([&] { return log_text().find(text) != std::string::npos; }, limit);
  }
  // SIGTERM; true when the game ended within the limit with status 0.
  bool terminates_cleanly() {
    kill(m_game_pid, SIGTERM);
    int status = -1;
    const bool ended = wait_until(
        [&] {
          const pid_t pid = waitpid(m_game_pid, &status, WNOHANG);
          return pid == m_game_pid;
        },
        std::chrono::seconds(60));
    if (!ended) {
      // A game that did not end is no part of the next case.
      kill(m_game_pid, SIGKILL);
      waitpid(m_game_pid, nullptr, 0);
      m_game_pid = -1;
      return false;
    }
    m_game_pid = -1;
    EXPECT_TRUE(WIFEXITED(status)) << status;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  velmora_test::temp_dir m_dir;
  std::string m_display;
  x_input m_input;
  fs::path m_game;
  fs::path m_profile;
  fs::path m_log;
  std::string m_audio_driver = "dummy";
  pid_t m_xvfb_pid = -1;
  pid_t m_game_pid = -1;
};

TEST_F(real_program, AnEndlessOnCreateIsInterruptedAfterFiveSecondsAndTheGameRunsOn) {
  append_to_level_3(k_looping_tail);
  start_game();
  ASSERT_TRUE(enter_level_3()) << log_text();
  fs::remove(m_profile);
  ASSERT_TRUE(wait_until([&] { return log_text().find("interrupted after 5 s") != std::string::npos; },
                         std::chrono::seconds(60)))
      << log_text();
  const std::string log = log_text();
  EXPECT_NE(log.find("SCRIPT: level_3.on_create: interrupted after 5 s"), std::string::npos);
  EXPECT_NE(log.find("in runaway"), std::string::npos);
  EXPECT_NE(log.find("while True: n += 1  # endless"), std::string::npos);
  // The level goes on: the game is alive a while later, and quits on SIGTERM.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(running());
  EXPECT_TRUE(terminates_cleanly()) << log_text();
  EXPECT_TRUE(fs::exists(m_profile));
}

TEST_F(real_program, SigtermWhileAScriptLoopsEndsTheGameAsANormalQuit) {
  append_to_level_3(k_looping_tail);
  start_game();
  ASSERT_TRUE(enter_level_3()) << log_text();
  fs::remove(m_profile);
  const auto sent = clock_type::now();
  EXPECT_TRUE(terminates_cleanly()) << log_text();
  // Cut short, not waited out: the quit does not wait for the 5 s limit.
  EXPECT_NE(log_text().find("SCRIPT: level_3.on_create: interrupted: the game is quitting"), std::string::npos)
      << log_text();
  EXPECT_LT(clock_type::now() - sent, std::chrono::seconds(30));
  EXPECT_TRUE(fs::exists(m_profile));
}

// A message box waits for its OK inside SDL's own event loop. The sound
// device's box comes before any profile is loaded, so the file stays as it
// was; the failed save's box comes in a level (the save is made to fail by a
// folder where its temporary file would go, taken away while the box is
// open), and the quit then writes the profile.
TEST_F(real_program, SigtermWhileAMessageBoxIsOpenEndsTheGameAsANormalQuit) {
  struct box_case {
    const char* box;
    bool in_level;
  };
  const box_case cases[] = {
      {"MSGBOX: Error: Can't initialize sound device", false},
      {"MSGBOX: Error: The game could not be saved", true},
  };
  for (const box_case& c : cases) {
    SCOPED_TRACE(c.box);
    m_audio_driver = c.in_level ? "dummy" : "no_such_audio_driver";
    const std::string profile_before = velmora_test::file_bytes(m_profile);
    start_game();
    fs::path blocked_save;
    if (c.in_level) {
      ASSERT_TRUE(enter_level_3()) << log_text();
      blocked_save = m_profile.parent_path() / ("profile.dat.tmp." + std::to_string(m_game_pid));
      fs::create_directory(blocked_save);
      // The level screen's menu button, then the in-game menu's "Save and leave".
      ASSERT_TRUE(wait_until(
          [&] {
            m_input.click(750, 546);
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            m_input.click(400, 338);
            return log_holds(c.box, std::chrono::seconds(2));
          },
          std::chrono::seconds(120)))
          << log_text();
      fs::remove(blocked_save);
      fs::remove(m_profile);
    } else {
      ASSERT_TRUE(log_holds(c.box, std::chrono::seconds(60))) << log_text();
    }
    // Shown: the box is up and the game waits for it. A box SDL could not
    // show returns at once, and the game may still be alive a moment later.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(log_text().find("SDL_ShowSimpleMessageBox failed"), std::string::npos) << log_text();
    ASSERT_TRUE(running());
    const auto sent = clock_type::now();
    EXPECT_TRUE(terminates_cleanly()) << log_text();
    EXPECT_LT(clock_type::now() - sent, std::chrono::seconds(30));
    if (c.in_level) {
      EXPECT_TRUE(fs::exists(m_profile));
    } else {
      EXPECT_EQ(velmora_test::file_bytes(m_profile), profile_before);
    }
  }
}

}  // namespace
