// The script watchdog: a call that never returns is interrupted inside the
// script (the log names module, callback and the line where it looped), the
// level's bridge goes on, a quit signal cuts a running call short, and an
// error's first log line gives its type and message.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "game_shell/script/python_host.h"
#include "game_shell/script/script_basis.h"
#include "platform/system.h"
#include "tests/game_shell/level_modules.h"
#include "tests/game_shell/scene_world.h"
#include "tests/support/log_capture.h"

namespace {

using velmora_test::module_value;
using velmora_test::scene_world;
using velmora_test::write_level_module;

// A short limit keeps the endless loops brief; restored for the next test.
class watchdog : public ::testing::Test {
 protected:
  void SetUp() override {
    velmora_test::require_python();
    m_previous_limit = script_host::call_limit_ms();
    script_host::set_call_limit_ms(200);
  }
  void TearDown() override {
    script_host::set_call_limit_ms(m_previous_limit);
    platform::clear_quit_signal();
  }

  // The index of the first line containing text, or -1.
  static int line_of(const velmora_test::log_capture& log, const std::string& text) {
    for (size_t i = 0; i < log.lines().size(); ++i) {
      if (log.lines()[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  int m_previous_limit = 5000;
};

// Each endless loop sits on line 4 of its module; the next callback after it
// runs normally.
TEST_F(watchdog, endless_loops_are_interrupted_where_they_loop_and_the_level_goes_on) {
  scene_world world;
  write_level_module("watch_loops",
                     "calls = []\n"
                     "def on_create():\n"
                     "    calls.append('create')\n"
                     "    while True: pass\n"
                     "def on_event(name, handle, code):\n"
                     "    calls.append(code)\n"
                     "    if code == 1:\n"
                     "        while True:\n"
                     "            try:\n"
                     "                n = 0\n"
                     "                while True: n += 1\n"
                     "            except Exception:\n"
                     "                pass\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_loops"), 1);
  struct loop_case {
    const char* callback;
    int code;  // on_event's code; -1: on_create
    const char* where;
  };
  const loop_case cases[] = {
      {"on_create", -1, "line 4, in on_create"},
      // A script's "except Exception" does not swallow the interruption.
      {"on_event", 1, "line 11, in on_event"},
  };
  for (const loop_case& c : cases) {
    velmora_test::log_capture log;
    const auto begin = std::chrono::steady_clock::now();
    if (c.code < 0) {
      bridge.call_on_create();
    } else {
      bridge.dispatch_event(c.code, world.root());
    }
    const auto spent = std::chrono::steady_clock::now() - begin;
    const std::string first = std::string("SCRIPT: watch_loops.") + c.callback + ": interrupted after 0.2 s";
    const int first_line = line_of(log, first);
    EXPECT_EQ(first_line, 0) << c.callback;
    EXPECT_GT(line_of(log, c.where), first_line) << c.callback;
    EXPECT_TRUE(log.contains("ScriptInterrupted: the call ran longer than 0.2 s")) << c.callback;
    EXPECT_LT(spent, std::chrono::seconds(3)) << c.callback;
    EXPECT_FALSE(PyErr_Occurred());
  }
  // The next callback runs, and is not hit by anything left of the last one.
  velmora_test::log_capture log;
  for (int code = 2; code < 40; ++code) bridge.dispatch_event(code, world.root());
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(module_value("watch_loops", "calls[:4]"), "['create', 1, 2, 3]");
}

// Scripts that would hold the game past any number of plain interruptions:
// each call comes back soon after the limit, the log names module, callback,
// file and line, and the module's next callback runs as usual.
TEST_F(watchdog, runaway_scripts_come_back_soon_after_the_limit) {
  scene_world world;
  struct runaway_case {
    const char* module;
    const char* body;  // of on_event
    const char* where;  // a line the log must hold
    int limit_ms;
  };
  const runaway_case cases[] = {
      // Catches every interruption and loops on.
      {"watch_catches",
       "    while True:\n"
       "        try:\n"
       "            n = 0\n"
       "            while True: n += 1\n"
       "        except BaseException:\n"
       "            pass\n",
       "watch_catches.py\", line 11, in on_event", 200},
      // Deep in a recursion when it is interrupted (given the time to get
      // there): the 900,000 entries of its traceback alone take half a minute
      // to format under the sanitizers.
      {"watch_deep",
       "    sys.setrecursionlimit(10 ** 6)\n"
       "    while True:\n"
       "        try:\n"
       "            deeper(0)\n"
       "        except RecursionError:\n"
       "            pass\n",
       "watch_deep.py, line 8: sys.setrecursionlimit(1000000) capped at 10000", 3000},
      {"watch_sleeps", "    time.sleep(3600)\n", "watch_sleeps.py\", line 8, in on_event", 200},
  };
  for (const runaway_case& c : cases) {
    write_level_module(c.module, std::string("import sys, time\n"
                                             "after = 0\n"
                                             "def deeper(n):\n"
                                             "    if n == 900000:\n"
                                             "        while True: pass\n"
                                             "    return deeper(n + 1)\n"
                                             "def on_event(name, handle, code):\n") +
                                     c.body +
                                     "def on_create():\n"
                                     "    global after\n"
                                     "    after = 1\n");
    s_script_basis bridge;
    ASSERT_EQ(bridge.bind_module(c.module), 1);
    script_host::set_call_limit_ms(c.limit_ms);
    velmora_test::log_capture log;
    const auto begin = std::chrono::steady_clock::now();
    bridge.dispatch_event(0, world.root());
    const auto spent = std::chrono::steady_clock::now() - begin;
    EXPECT_LT(spent, std::chrono::milliseconds(c.limit_ms) + std::chrono::milliseconds(1800)) << c.module;
    const std::string interrupted = std::string("SCRIPT: ") + c.module + ".on_event: interrupted after ";
    EXPECT_GE(line_of(log, interrupted + (c.limit_ms == 200 ? "0.2 s" : "3 s")), 0) << c.module;
    EXPECT_GE(line_of(log, c.where), 0) << c.module;
    EXPECT_FALSE(PyErr_Occurred());
    // Nothing of the interruption is left for the next call.
    velmora_test::log_capture next_log;
    bridge.call_on_create();
    EXPECT_EQ(module_value(c.module, "after"), "1") << c.module;
    EXPECT_TRUE(next_log.lines().empty()) << next_log.lines().front();
  }
}

// A game function that takes a while (as loading a level's music does).
PyObject* slow_game_work(PyObject*) {
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Py_RETURN_NONE;
}

PyMethodDef k_slow_methods[] = {{"slow_game_work", script_host::guarded<slow_game_work>, METH_VARARGS, ""},
                                {nullptr, nullptr, 0, nullptr}};

TEST_F(watchdog, time_spent_in_the_games_own_functions_does_not_count) {
  scene_world world;
  ASSERT_NE(script_host::register_module("watch_slow", k_slow_methods), nullptr);
  write_level_module("watch_native",
                     "import watch_slow\n"
                     "done = 0\n"
                     "def on_event(name, handle, code):\n"
                     "    global done\n"
                     "    for i in range(3):\n"
                     "        watch_slow.slow_game_work()\n"
                     "    done = 1\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_native"), 1);
  velmora_test::log_capture log;
  // 450 ms in the game's function, over a limit of 200 ms: not interrupted.
  bridge.dispatch_event(0, world.root());
  EXPECT_EQ(module_value("watch_native", "done"), "1");
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(watchdog, a_module_that_loops_while_it_is_imported_is_left_unbound) {
  // The import machinery runs first: time for it on a busy machine.
  script_host::set_call_limit_ms(1000);
  scene_world world;
  write_level_module("watch_import_loop", "x = 0\nwhile True: x += 1\n");
  velmora_test::log_capture log;
  s_script_basis bridge;
  EXPECT_EQ(bridge.bind_module("watch_import_loop"), 0);
  EXPECT_TRUE(log.contains("watch_import_loop: import failed, the level runs without callbacks: interrupted after 1 s"));
  EXPECT_TRUE(log.contains("line 2, in <module>"));
  EXPECT_FALSE(PyErr_Occurred());
}

TEST_F(watchdog, a_quit_signal_cuts_a_running_call_short) {
  platform::install_quit_signals();
  script_host::set_call_limit_ms(60000);
  scene_world world;
  const std::pair<const char*, const char*> runaways[] = {
      {"    while True: pass\n", "line 4, in on_create"},
      {"    while True:\n"
       "        try:\n"
       "            while True: pass\n"
       "        except BaseException:\n"
       "            pass\n",
       "line 6, in on_create"},
      {"    time.sleep(3600)\n", "line 4, in on_create"},
  };
  for (const auto& [body, where] : runaways) {
    platform::clear_quit_signal();
    write_level_module("watch_signal", std::string("import os, signal, time\n"
                                                   "def on_create():\n"
                                                   "    os.kill(os.getpid(), signal.SIGTERM)\n") +
                                           body);
    script_host::run_statement("import sys\nsys.modules.pop('watch_signal', None)\n");
    s_script_basis bridge;
    ASSERT_EQ(bridge.bind_module("watch_signal"), 1);
    velmora_test::log_capture log;
    const auto begin = std::chrono::steady_clock::now();
    bridge.call_on_create();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10)) << where;
    EXPECT_EQ(line_of(log, "SCRIPT: watch_signal.on_create: interrupted: the game is quitting"), 0) << where;
    EXPECT_TRUE(log.contains(where)) << body;
    EXPECT_EQ(platform::quit_signal(), SIGTERM);
    // The message queue yields the quit once.
    EXPECT_TRUE(platform::take_quit_signal());
    EXPECT_FALSE(platform::take_quit_signal());
  }
}

TEST_F(watchdog, an_errors_first_line_gives_its_type_and_message) {
  scene_world world;
  write_level_module("watch_errors",
                     "class LevelDataError(Exception):\n    pass\n"
                     "def on_event(name, handle, code):\n"
                     "    if code == 0: raise RuntimeError('the door has no key')\n"
                     "    if code == 1: raise LevelDataError()\n"
                     "    if code == 2: raise ValueError('two\\nlines')\n"
                     "    if code == 3: {}['lamp']\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_errors"), 1);
  const std::pair<int, const char*> cases[] = {
      {0, "SCRIPT: watch_errors.on_event: RuntimeError: the door has no key"},
      {1, "SCRIPT: watch_errors.on_event: LevelDataError"},
      {2, "SCRIPT: watch_errors.on_event: ValueError: two lines"},
      {3, "SCRIPT: watch_errors.on_event: KeyError: 'lamp'"},
  };
  for (const auto& [code, first] : cases) {
    velmora_test::log_capture log;
    bridge.dispatch_event(code, world.root());
    ASSERT_FALSE(log.lines().empty()) << code;
    EXPECT_EQ(log.lines().front(), first);
    EXPECT_TRUE(log.contains("Traceback (most recent call last):")) << code;
  }
}

}  // namespace
