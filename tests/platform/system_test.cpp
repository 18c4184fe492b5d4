// System services: plain folder names, the common data folder, folder creation,
// the single-instance lock and its channel, the message box, screen metrics,
// threads with a stack of their own and the quit guard.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/system.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets or removes an environment variable for one scope, then puts it back.
class scoped_env {
 public:
  scoped_env(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~scoped_env() {
    if (m_old) setenv(m_name, m_old->c_str(), 1);
    else unsetenv(m_name);
  }
  scoped_env(const scoped_env&) = delete;
  scoped_env& operator=(const scoped_env&) = delete;

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(PlainPathComponent, AcceptsOneFolderNameOnly) {
  struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"Velmora Games", true},
      {"Игры", true},  // UTF-8 is ordinary text
      {"a.b", true},
      {"...", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
      {"tab\there", false},
      {"del\x7F", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::is_plain_path_component(c.name), c.plain) << c.name;
}

TEST(CommonDataFolder, PrefersAnAbsoluteXdgDataHomeElseHome) {
  {
    scoped_env xdg("XDG_DATA_HOME", "/srv/data");
    scoped_env home("HOME", "/home/player");
    EXPECT_EQ(platform::common_data_folder(), "/srv/data");
  }
  {
    scoped_env xdg("XDG_DATA_HOME", nullptr);
    scoped_env home("HOME", "/home/player");
    EXPECT_EQ(platform::common_data_folder(), "/home/player/.local/share");
  }
  {
    scoped_env xdg("XDG_DATA_HOME", "relative/data");  // not absolute: ignored
    scoped_env home("HOME", "/home/player/");
    EXPECT_EQ(platform::common_data_folder(), "/home/player/.local/share");
  }
  {
    scoped_env xdg("XDG_DATA_HOME", "");
    scoped_env home("HOME", nullptr);
    EXPECT_EQ(platform::common_data_folder(), "");
  }
}

TEST(MakeDirectories, CreatesEveryLevelAndReportsFailure) {
  velmora_test::temp_dir dir;
  const std::string root = dir.path().string();

  // Mixed separators, as the save folder is built from a native prefix and "\" data parts.
  EXPECT_TRUE(platform::make_directories(root + "\\Company\\Product\\"));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Company" / "Product"));
  EXPECT_TRUE(platform::make_directories(root + "/Company/Product"));  // already there

  dir.write("blocker", "x");
  velmora_test::log_capture log;
  EXPECT_FALSE(platform::make_directories(root + "/blocker/inner"));
  EXPECT_FALSE(platform::make_directories(root + "/blocker"));
  EXPECT_FALSE(log.lines().empty());
  EXPECT_FALSE(platform::make_directories(""));
}

TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  velmora_test::log_capture log;
  platform::single_instance_lock first;
  platform::single_instance_lock second;
  ASSERT_TRUE(first.acquire("Velmora Game", L"Lock test"));
  EXPECT_TRUE(first.held());
  EXPECT_FALSE(second.acquire("Velmora Game", L"Lock test"));
  EXPECT_FALSE(second.held());

  // A different title is a different game.
  platform::single_instance_lock other;
  EXPECT_TRUE(other.acquire("Velmora Game", L"Lock test 2"));

  first.release();
  EXPECT_TRUE(second.acquire("Velmora Game", L"Lock test"));
  {
    platform::single_instance_lock scoped;
    ASSERT_TRUE(scoped.acquire("Velmora Game", L"Scoped"));
  }
  platform::single_instance_lock after_scope;
  EXPECT_TRUE(after_scope.acquire("Velmora Game", L"Scoped"));  // the destructor released it
}

TEST(SingleInstanceLock, LivesInTheRuntimeFolderUnderAPlainName) {
  velmora_test::temp_dir runtime;
  scoped_env env("XDG_RUNTIME_DIR", runtime.path().c_str());
  const std::string path = platform::single_instance_lock::lock_path("Velmora Game", L"Путь/../x");
  const std::filesystem::path p(path);
  EXPECT_EQ(p.parent_path(), runtime.path());
  EXPECT_TRUE(platform::is_plain_path_component(p.filename().string()));
  EXPECT_NE(platform::single_instance_lock::lock_path("Velmora Game", L"Путь/../y"), path);

  platform::single_instance_lock lock;
  ASSERT_TRUE(lock.acquire("Velmora Game", L"Путь/../x"));
  EXPECT_TRUE(std::filesystem::exists(p));

  scoped_env no_runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(std::filesystem::path(platform::single_instance_lock::lock_path("a", L"b")).parent_path(), "/tmp");
}

TEST(SingleInstanceChannel, ALaterStartCallsTheHolderForward) {
  velmora_test::temp_dir runtime;
  scoped_env env("XDG_RUNTIME_DIR", runtime.path().c_str());
  velmora_test::log_capture log;
  const std::wstring title = L"Путь/../канал";

  // Two instances in one process: the first holds the lock, the second is refused and asks.
  platform::single_instance_lock first;
  ASSERT_TRUE(first.acquire("Velmora Game", title));
  const std::filesystem::path channel = platform::single_instance_lock::channel_path("Velmora Game", title);
  EXPECT_EQ(channel.parent_path(), runtime.path());
  EXPECT_TRUE(platform::is_plain_path_component(channel.filename().string()));
  EXPECT_TRUE(std::filesystem::is_fifo(channel));
  EXPECT_FALSE(first.take_forward_request()) << "nobody asked yet";

  platform::single_instance_lock second;
  ASSERT_FALSE(second.acquire("Velmora Game", title));
  EXPECT_FALSE(second.take_forward_request());
  EXPECT_TRUE(platform::bring_first_instance_forward("Velmora Game", title));
  EXPECT_TRUE(platform::bring_first_instance_forward("Velmora Game", title));
  EXPECT_TRUE(first.take_forward_request());
  EXPECT_FALSE(first.take_forward_request()) << "two asks in a row are answered once";
  // Another title is another game, with no instance to ask.
  EXPECT_FALSE(platform::bring_first_instance_forward("Velmora Game", title + L"2"));

  // The holder takes its channel along when it goes.
  first.release();
  EXPECT_FALSE(std::filesystem::exists(channel));
  EXPECT_FALSE(platform::bring_first_instance_forward("Velmora Game", title));
}

TEST(SingleInstanceChannel, WhatAnEarlierHolderLeftBehindDoesNoHarm) {
  velmora_test::temp_dir runtime;
  scoped_env env("XDG_RUNTIME_DIR", runtime.path().c_str());
  velmora_test::log_capture log;
  const std::string channel = platform::single_instance_lock::channel_path("Velmora Game", L"Stale");

  // A crashed holder's FIFO with nobody reading it: asking fails at once, never waits.
  ASSERT_EQ(::mkfifo(channel.c_str(), 0600), 0);
  EXPECT_FALSE(platform::bring_first_instance_forward("Velmora Game", L"Stale"));
  // Something else under the name is never written into.
  std::filesystem::remove(channel);
  runtime.write(std::filesystem::path(channel).filename().string(), "keep");
  EXPECT_FALSE(platform::bring_first_instance_forward("Velmora Game", L"Stale"));
  EXPECT_EQ(std::filesystem::file_size(channel), 4u);

  // The next holder replaces it with a working channel of its own.
  platform::single_instance_lock holder;
  ASSERT_TRUE(holder.acquire("Velmora Game", L"Stale"));
  EXPECT_TRUE(std::filesystem::is_fifo(channel));
  EXPECT_TRUE(platform::bring_first_instance_forward("Velmora Game", L"Stale"));
  EXPECT_TRUE(holder.take_forward_request());
}

TEST(MessageBox, LogsAndGoesToTheHook) {
  scoped_env driver("SDL_VIDEODRIVER", "offscreen");
  std::vector<std::pair<std::wstring, std::wstring>> shown;
  platform::message_box_hook previous =
      platform::set_message_box_hook([&](const std::wstring& text, const std::wstring& caption) {
        shown.emplace_back(text, caption);
      });
  {
    velmora_test::log_capture log;
    platform::message_box(L"Cannot initiate text object count: 'count'", L"Error");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "MSGBOX: Error: Cannot initiate text object count: 'count'");
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, L"Cannot initiate text object count: 'count'");
  EXPECT_EQ(shown[0].second, L"Error");

  // Without a hook on a headless driver only the log line remains; nothing blocks.
  platform::set_message_box_hook(nullptr);
  EXPECT_TRUE(platform::is_headless());
  {
    velmora_test::log_capture log;
    platform::message_box(L"Ошибка", L"Sound");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "MSGBOX: Sound: Ошибка");
  }
  EXPECT_EQ(shown.size(), 1u);
  platform::set_message_box_hook(std::move(previous));
}

TEST(ScreenSize, OverrideWinsAndClears) {
  velmora_test::log_capture log;  // without SDL video the fallback size is logged
  platform::set_screen_size_override(1366, 768);
  EXPECT_EQ(platform::screen_width(), 1366);
  EXPECT_EQ(platform::screen_height(), 768);
  platform::set_screen_size_override(0, 0);
  EXPECT_GT(platform::screen_width(), 0);
  EXPECT_GT(platform::screen_height(), 0);
}

// The game asks for a thread with a big stack; without one (the system has
// none to give) it runs on the calling thread, and either way it learns the
// stack it got, so that what runs there can fit itself to it.
TEST(ThreadsWithAStack, TheBodyLearnsTheStackItGot) {
  constexpr size_t asked = size_t{64} << 20;
  const pthread_t caller = pthread_self();
  struct run_case {
    bool refused;
  };
  for (const run_case c : {run_case{false}, run_case{true}}) {
    platform::set_threads_refused(c.refused);
    size_t told = 0;
    size_t measured = 0;
    bool elsewhere = false;
    velmora_test::log_capture log;
    EXPECT_EQ(platform::run_with_stack(asked,
                                       [&](size_t stack_bytes) {
                                         told = stack_bytes;
                                         measured = platform::current_thread_stack_bytes();
                                         elsewhere = !pthread_equal(pthread_self(), caller);
                                         return 7;
                                       }),
              7);
    platform::set_threads_refused(false);
    EXPECT_EQ(elsewhere, !c.refused);
    EXPECT_GT(measured, 0u);
    if (c.refused) {
      EXPECT_EQ(told, measured);
      EXPECT_TRUE(log.contains("the game runs on the first thread")) << c.refused;
    } else {
      EXPECT_EQ(told, asked);
      EXPECT_GE(measured, asked);
    }
  }
  std::thread thread;
  platform::set_threads_refused(true);
  EXPECT_FALSE(platform::make_thread(thread, [] {}));
  platform::set_threads_refused(false);
  bool ran = false;
  ASSERT_TRUE(platform::make_thread(thread, [&ran] { ran = true; }));
  thread.join();
  EXPECT_TRUE(ran);
}

// A game whose main thread never gets back to its message queue, held after
// a quit signal: the guard runs the game's last words and ends it with status
// 0, after its wait on the first signal, at once on a second; a save that
// hangs does not keep a further signal from ending it. Each case in a
// process of its own (the guard ends it).
void hold_the_game(int signals, bool save_hangs) {
  platform::arm_quit_guard([save_hangs](const platform::quit_guard_reason& why) {
    platform::log_line("TEST", "last words after %s", why.second_signal ? "a second signal" : "the wait");
    while (save_hangs) pause();
  });
  for (int i = 0; i < signals; ++i) std::raise(SIGTERM);
  if (save_hangs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(platform::k_quit_guard_ms + 300));
    std::raise(SIGINT);
  }
  for (;;) pause();
}

TEST(QuitGuard, EndsAHeldGameWithItsLastWords) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(hold_the_game(1, false), ::testing::ExitedWithCode(0), "TEST: last words after the wait");
  EXPECT_EXIT(hold_the_game(2, false), ::testing::ExitedWithCode(0), "TEST: last words after a second signal");
  EXPECT_EXIT(hold_the_game(1, true), ::testing::ExitedWithCode(0),
              "last words after the wait.*another quit signal while the game saves: it ends now");
}

}  // namespace
