// The script watchdog: a call that never returns is interrupted inside the
// script (the log names module, callback and the line where it looped), the
// level's bridge goes on, a quit signal cuts a running call short, and an
// error's first log line gives its type and message.
#include <pthread.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game_shell/script/python_host.h"
#include "game_shell/script/script_basis.h"
#include "platform/log.h"
#include "platform/system.h"
#include "tests/game_shell/level_modules.h"
#include "tests/game_shell/scene_world.h"
#include "tests/support/fake_clock.h"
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
    EXPECT_EQ(first_line, 0) << c.callback << ": " << (log.lines().empty() ? "" : log.lines().front());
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
      // Waits the system would restart after a signal: a pipe nobody writes,
      // an event nobody sets, input from a pipe.
      {"watch_reads", "    r, w = os.pipe()\n    os.read(r, 1)\n", "watch_reads.py\", line 9, in on_event", 200},
      {"watch_waits", "    threading.Event().wait()\n", "watch_waits.py\", line 8, in on_event", 200},
      {"watch_input", "    sys.stdin = os.fdopen(os.pipe()[0])\n    input()\n", "watch_input.py\", line 9, in on_event",
       200},
  };
  for (const runaway_case& c : cases) {
    write_level_module(c.module, std::string("import os, sys, threading, time\n"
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

// A game function that reads an int, a float and a sequence of two str, as
// the game's own functions do, and then does the game's work.
PyObject* reads_arguments(PyObject* args) {
  int phase = 0;
  float seconds = 0.0f;
  const char* first = nullptr;
  const char* second = nullptr;
  if (!PyArg_ParseTuple(args, "if(ss):reads_arguments", &phase, &seconds, &first, &second)) return nullptr;
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Py_RETURN_NONE;
}

PyMethodDef k_argument_methods[] = {
    {"reads_arguments", script_host::guarded<reads_arguments>, METH_VARARGS, ""}, {nullptr, nullptr, 0, nullptr}};

// Script code that runs while a game function reads its arguments is the
// script's time: each runaway argument is interrupted where it loops or
// sleeps (also one that catches the interruption), and the next callback runs.
TEST_F(watchdog, script_code_in_a_game_functions_arguments_is_timed) {
  scene_world world;
  ASSERT_NE(script_host::register_module("watch_game", k_argument_methods), nullptr);
  write_level_module("watch_args",
                     "import time, watch_game\n"
                     "class Phase:\n"
                     "    def __index__(self):\n"
                     "        while True:\n"
                     "            try:\n"
                     "                while True: pass\n"
                     "            except BaseException:\n"
                     "                pass\n"
                     "class Seconds:\n"
                     "    def __float__(self):\n"
                     "        time.sleep(3600)\n"
                     "class Names:\n"
                     "    def __len__(self): return 2\n"
                     "    def __getitem__(self, i):\n"
                     "        while True: pass\n"
                     "after = 0\n"
                     "def on_event(name, handle, code):\n"
                     "    if code == 0: watch_game.reads_arguments(Phase(), 1.0, ('a', 'b'))\n"
                     "    if code == 1: watch_game.reads_arguments(1, Seconds(), ('a', 'b'))\n"
                     "    if code == 2: watch_game.reads_arguments(1, 1.0, Names())\n"
                     "def on_create():\n"
                     "    global after\n"
                     "    after += 1\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_args"), 1);
  const std::pair<int, const char*> cases[] = {
      {0, "watch_args.py\", line 6, in __index__"},
      {1, "watch_args.py\", line 11, in __float__"},
      // The parser turns the error in an item into a TypeError of its own: the
      // interruption's line says where it met the script.
      {2, "watch_args.py, line 15, in __getitem__), and the call ended in another error"},
  };
  for (const auto& [code, where] : cases) {
    velmora_test::log_capture log;
    const auto begin = std::chrono::steady_clock::now();
    bridge.dispatch_event(code, world.root());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3)) << where;
    EXPECT_EQ(line_of(log, "SCRIPT: watch_args.on_event: interrupted after 0.2 s"), 0) << where;
    EXPECT_GE(line_of(log, where), 0) << where;
    EXPECT_FALSE(PyErr_Occurred());
    velmora_test::log_capture next_log;
    bridge.call_on_create();
    EXPECT_TRUE(next_log.lines().empty()) << next_log.lines().front();
  }
  EXPECT_EQ(module_value("watch_args", "after"), "3");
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
  // Each case a minute after the last: the same interruption at the same line
  // is then logged whole again, not counted as a repeat.
  velmora_test::fake_clock clock;
  for (const auto& [body, where] : runaways) {
    clock.advance(60000);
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
  // Building the flood's 10 MB takes a while on a loaded machine: no call here
  // is meant to be interrupted.
  script_host::set_call_limit_ms(5000);
  scene_world world;
  write_level_module("watch_errors",
                     "class LevelDataError(Exception):\n    pass\n"
                     "def on_event(name, handle, code):\n"
                     "    if code == 0: raise RuntimeError('the door has no key')\n"
                     "    if code == 1: raise LevelDataError()\n"
                     "    if code == 2: raise ValueError('two\\nlines')\n"
                     "    if code == 3: {}['lamp']\n"
                     "    if code == 4: raise ValueError('x' * 10 ** 7)\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_errors"), 1);
  // A message of any size keeps its first 2 KB and says how much it lost.
  const std::string flood = "SCRIPT: watch_errors.on_event: ValueError: " + std::string(2048, 'x') + " [... " +
                            std::to_string(10000000 - 2048) + " bytes cut]";
  const std::pair<int, std::string> cases[] = {
      {0, "SCRIPT: watch_errors.on_event: RuntimeError: the door has no key"},
      {1, "SCRIPT: watch_errors.on_event: LevelDataError"},
      {2, "SCRIPT: watch_errors.on_event: ValueError: two lines"},
      {3, "SCRIPT: watch_errors.on_event: KeyError: 'lamp'"},
      {4, flood},
  };
  for (const auto& [code, first] : cases) {
    velmora_test::log_capture log;
    bridge.dispatch_event(code, world.root());
    ASSERT_FALSE(log.lines().empty()) << code;
    EXPECT_EQ(log.lines().front(), first);
    EXPECT_TRUE(log.contains("Traceback (most recent call last):")) << code;
  }
}

// Script code the game runs after a callback: formatting the error it raised
// and dropping the object it returned. Each loop is cut short (after 1 s, the
// least those get), the log still says where, and the next callback runs as
// usual.
TEST_F(watchdog, script_code_around_a_call_is_watched_like_the_call) {
  scene_world world;
  write_level_module("watch_around",
                     "import traceback\n"
                     "class Endless(Exception):\n"
                     "    def __str__(self):\n"
                     "        while True: pass\n"
                     "class Holder:\n"
                     "    def __del__(self):\n"
                     "        while True: pass\n"
                     "def endless(*args, **kwargs):\n"
                     "    while True: pass\n"
                     "after = 0\n"
                     "def on_event(name, handle, code):\n"
                     "    if code == 0: raise Endless()\n"
                     "    if code == 1:\n"
                     "        traceback.format_exception = endless\n"
                     "        raise ValueError('plain')\n"
                     "    if code == 2: return Holder()\n"
                     "def on_create():\n"
                     "    global after\n"
                     "    after += 1\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_around"), 1);
  struct around_case {
    int code;
    std::vector<std::string> lines;  // each in the log, in this order
  };
  const around_case cases[] = {
      {0,
       {"SCRIPT: watch_around.on_event (its error's text): interrupted after 1 s",
        "SCRIPT: watch_around.on_event: Endless: <unprintable>", "watch_around.py\", line 12, in on_event"}},
      // The game formats with the traceback module as it started.
      {1, {"SCRIPT: watch_around.on_event: ValueError: plain", "watch_around.py\", line 15, in on_event"}},
      {2,
       {"SCRIPT: watch_around.on_event (releasing its result): exception ignored in a finaliser: interrupted after "
        "1 s",
        "watch_around.py\", line 7, in __del__"}},
  };
  for (const around_case& c : cases) {
    velmora_test::log_capture log;
    const auto begin = std::chrono::steady_clock::now();
    bridge.dispatch_event(c.code, world.root());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3)) << c.code;
    int previous = -1;
    for (const std::string& line : c.lines) {
      const int at = line_of(log, line);
      EXPECT_GT(at, previous) << c.code << ": " << line;
      previous = at;
    }
    EXPECT_EQ(line_of(log, "interrupted after 0.2 s; the script caught it"), -1) << c.code;
    EXPECT_FALSE(PyErr_Occurred());
    velmora_test::log_capture next_log;
    bridge.call_on_create();
    EXPECT_TRUE(next_log.lines().empty()) << next_log.lines().front();
  }
  EXPECT_EQ(module_value("watch_around", "after"), "3");
}

bool blocked(int signal_number) {
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, signal_number) == 1;
}

// A callback that masks the wake-up and quit signals, ignores a quit signal
// and takes the wake-up signal for itself: each is put back when it returns,
// with one line; one that does all that and then loops is still interrupted.
TEST_F(watchdog, what_a_call_changes_about_signals_is_put_back) {
  platform::install_quit_signals();
  scene_world world;
  write_level_module("watch_signals",
                     "import signal\n"
                     "def on_event(name, handle, code):\n"
                     "    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR2, signal.SIGTERM, signal.SIGINT})\n"
                     "    signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
                     "    signal.signal(signal.SIGUSR2, signal.SIG_IGN if code == 1 else (lambda *args: None))\n"
                     "    while code == 1:\n"
                     "        try:\n"
                     "            while True: pass\n"
                     "        except BaseException:\n"
                     "            pass\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_signals"), 1);
  const std::string put_back =
      "SCRIPT: watch_signals.on_event: the script changed the thread's signal mask, the wake-up signal's handler, the "
      "quit signals' handlers; put back";
  // A minute apart: the same change again is logged whole, not counted.
  velmora_test::fake_clock clock;
  for (int code : {0, 1}) {
    clock.advance(60000);
    velmora_test::log_capture log;
    const auto begin = std::chrono::steady_clock::now();
    bridge.dispatch_event(code, world.root());
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2)) << code;
    EXPECT_EQ(line_of(log, "interrupted after 0.2 s") >= 0, code == 1);
    EXPECT_GE(line_of(log, put_back), 0) << code;
    EXPECT_FALSE(blocked(SIGUSR2) || blocked(SIGTERM) || blocked(SIGINT)) << code;
    struct sigaction quit {};
    sigaction(SIGTERM, nullptr, &quit);
    EXPECT_NE(quit.sa_handler, SIG_IGN) << code;
    EXPECT_EQ(module_value("watch_signals", "signal.getsignal(signal.SIGUSR2).__name__"), "'velmora_wake'") << code;
  }
  // The quit signal reaches the game again.
  std::raise(SIGTERM);
  EXPECT_EQ(platform::quit_signal(), SIGTERM);
}

// The working directory holds every data path of the game: a callback that
// changes it (with either call, also one then interrupted) finds it put back
// when it returns, with one line; one that comes back by itself has none.
TEST_F(watchdog, the_working_directory_a_call_changes_is_put_back) {
  scene_world world;
  write_level_module("watch_folder",
                     "import os\n"
                     "def on_event(name, handle, code):\n"
                     "    here = os.getcwd()\n"
                     "    if code == 0: os.chdir('/')\n"
                     "    if code == 1:\n"
                     "        fd = os.open('/', os.O_RDONLY)\n"
                     "        os.fchdir(fd)\n"
                     "        os.close(fd)\n"
                     "    if code == 2:\n"
                     "        os.chdir('/')\n"
                     "        while True: pass\n"
                     "    if code == 3:\n"
                     "        os.chdir('/')\n"
                     "        os.chdir(here)\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_folder"), 1);
  const std::string before = std::filesystem::current_path().string();
  const std::string put_back = "SCRIPT: watch_folder.on_event: the script changed the working directory; put back";
  velmora_test::fake_clock clock;
  for (int code : {0, 1, 2, 3}) {
    clock.advance(60000);
    velmora_test::log_capture log;
    bridge.dispatch_event(code, world.root());
    EXPECT_EQ(std::filesystem::current_path().string(), before) << code;
    EXPECT_EQ(line_of(log, put_back) >= 0, code != 3) << code;
  }
  EXPECT_EQ(module_value("watch_folder", "os.chdir in os.supports_fd"), "True");
}

// Without the game's big stack (the first thread's few MB instead), the cap
// fits what the stack holds: a recursion through C code as deep as a script
// may ask for ends in a RecursionError, not in a crash.
TEST_F(watchdog, the_recursion_cap_fits_the_stack_the_scripts_run_on) {
  const size_t stack = platform::current_thread_stack_bytes();
  if (stack == 0 || stack >= script_host::k_script_stack_bytes) GTEST_SKIP() << "this thread's stack: " << stack;
  scene_world world;
  write_level_module("watch_stack",
                     "import sys\n"
                     "def deep(n): return sorted([0, 1], key=lambda x: deep(n + 1))\n"
                     "def on_create():\n"
                     "    sys.setrecursionlimit(10 ** 6)\n"
                     "    deep(0)\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_stack"), 1);
  velmora_test::log_capture log;
  script_host::fit_to_stack(stack);
  const int cap = script_host::recursion_cap();
  bridge.call_on_create();
  script_host::fit_to_stack(script_host::k_script_stack_bytes);
  script_host::run_statement("import sys\nsys.setrecursionlimit(1000)\n");
  EXPECT_GT(cap, 64);
  EXPECT_LT(cap, script_host::k_max_recursion_limit);
  EXPECT_TRUE(log.contains("recursion is capped at " + std::to_string(cap) + " levels"));
  EXPECT_TRUE(log.contains("sys.setrecursionlimit(1000000) capped at " + std::to_string(cap)));
  EXPECT_TRUE(log.contains("SCRIPT: watch_stack.on_create: RecursionError: maximum recursion depth exceeded"));
  EXPECT_EQ(script_host::recursion_cap(), script_host::k_max_recursion_limit);
}

// With no thread to be had, the watchdog still reaches a call that runs
// Python code (the wake-up handler marked as called), and goes on.
TEST_F(watchdog, a_call_is_stopped_without_a_thread_to_knock_with) {
  scene_world world;
  write_level_module("watch_no_thread",
                     "def on_create():\n"
                     "    while True: pass\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_no_thread"), 1);
  velmora_test::log_capture log;
  platform::set_threads_refused(true);
  const auto begin = std::chrono::steady_clock::now();
  bridge.call_on_create();
  platform::set_threads_refused(false);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
  EXPECT_GE(line_of(log, "SCRIPT: watch_no_thread.on_create: interrupted after 0.2 s"), 0);
  EXPECT_TRUE(log.contains("watchdog: no thread to ask for the GIL with"));
}

// What the quit guard says of a call that holds the game: its name, and the
// line where it sits (here a sleep the masked wake-up cannot end, read from
// its frames); nothing while no call runs.
TEST_F(watchdog, a_call_that_holds_the_quit_is_named_with_its_line) {
  scene_world world;
  write_level_module("watch_held",
                     "import signal, time\n"
                     "def on_create():\n"
                     "    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR2})\n"
                     "    time.sleep(1.5)\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_held"), 1);
  velmora_test::log_capture log;
  EXPECT_FALSE(script_host::log_call_held_at_quit(0));
  std::thread quitting([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    script_host::log_call_held_at_quit(700);
  });
  bridge.call_on_create();
  quitting.join();
  const int held = line_of(log, "SCRIPT: watch_held.on_create: still running 0.7 s after the quit signal (");
  ASSERT_GE(held, 0);
  EXPECT_NE(log.lines()[held].find("watch_held.py, line 4, in on_create): the game saves and ends"), std::string::npos)
      << log.lines()[held];
}

// A call given up is saved for first: the line that names it (read from what
// the script thread holds) comes after the save. In a process of its own.
void give_up_a_stuck_call() {
  scene_world world;
  write_level_module("watch_stuck",
                     "import collections, itertools\n"
                     "def on_create():\n"
                     "    collections.deque(itertools.count(), maxlen=0)\n");
  s_script_basis bridge;
  if (bridge.bind_module("watch_stuck") != 1) return;
  script_host::set_give_up_ms(200);
  script_host::set_give_up_hook([] { platform::log_line("TEST", "saved"); });
  bridge.call_on_create();
}

TEST_F(watchdog, a_call_given_up_is_saved_for_before_it_is_named) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(give_up_a_stuck_call(), ::testing::ExitedWithCode(script_host::k_stuck_call_status),
              "TEST: saved.*SCRIPT: watch_stuck.on_create: did not return .* after it was interrupted "
              "\\(.*watch_stuck.py, line 3, in on_create\\): the game saves and ends");
}

TEST_F(watchdog, a_call_that_starts_while_the_game_quits_stops_at_its_first_line) {
  platform::install_quit_signals();
  script_host::set_call_limit_ms(60000);
  scene_world world;
  write_level_module("watch_quitting",
                     "def on_create():\n"
                     "    while True: pass\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("watch_quitting"), 1);
  std::raise(SIGTERM);
  velmora_test::log_capture log;
  const auto begin = std::chrono::steady_clock::now();
  bridge.call_on_create();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
  EXPECT_EQ(line_of(log, "SCRIPT: watch_quitting.on_create: interrupted: the game is quitting"), 0);
}

}  // namespace
