// What a script may do to the game's process beyond its own objects: call the
// game's functions from a thread it started, and change the process's resource
// limits, the file-size, CPU-time and timer signals' actions, the timers, the
// file-creation mask, the priority or the process group. The first is
// refused, the rest put back after the call (and the signals that would end
// the game never take their default action, even during it).
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "game_shell/script/api_game.h"
#include "game_shell/script/python_host.h"
#include "platform/system.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/python_env.h"

namespace {

int g_game_work = 0;

PyObject* change_game_state(PyObject*) {
  ++g_game_work;
  Py_RETURN_NONE;
}

PyMethodDef k_guard_methods[] = {
    {"change_game_state", script_host::guarded<change_game_state>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr}};

size_t count_of(const velmora_test::log_capture& log, const std::string& text) {
  size_t count = 0;
  for (const std::string& line : log.lines()) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

// A thread that keeps calling (and catching) is refused every time, changes
// nothing and leaves one line; the script thread's own calls still answer.
TEST(process_guard, game_functions_called_from_a_scripts_thread_are_refused) {
  velmora_test::require_python();
  ASSERT_NE(script_host::register_module("guard_game", k_guard_methods), nullptr);
  ASSERT_TRUE(register_api_game());
  g_game_work = 0;
  velmora_test::log_capture log;
  ASSERT_TRUE(script_host::run_statement(
      "import threading, guard_game, api_game\n"
      "guard_errors = []\n"
      "def guard_caller():\n"
      "    for call in [guard_game.change_game_state] * 2000 + [lambda: api_game.enable_visibility(0, 'x', 1)]:\n"
      "        try:\n"
      "            call()\n"
      "        except RuntimeError as error:\n"
      "            guard_errors.append(str(error))\n"
      "guard_thread = threading.Thread(target=guard_caller)\n"
      "guard_thread.start()\n"
      "guard_thread.join()\n"
      "assert len(guard_errors) == 2001, len(guard_errors)\n"
      "assert guard_errors[0] == \"guard_game: game functions answer only on the game's script thread\", "
      "guard_errors[0]\n"
      "assert guard_errors[-1].startswith('api_game: '), guard_errors[-1]\n"
      "guard_game.change_game_state()\n"));
  EXPECT_EQ(g_game_work, 1);
  EXPECT_EQ(count_of(log, "SCRIPT: guard_game: a game function was called from a thread a script started"), 1u);
  EXPECT_EQ(count_of(log, "SCRIPT: api_game: a game function was called from a thread a script started"), 1u);
  EXPECT_FALSE(PyErr_Occurred());
}

rlimit limit_of(int resource) {
  rlimit limit{};
  getrlimit(resource, &limit);
  return limit;
}

bool same(const rlimit& a, const rlimit& b) { return a.rlim_cur == b.rlim_cur && a.rlim_max == b.rlim_max; }

// A lowered soft limit goes back after the call, and with the file-size
// signal ignored a write past the limit fails inside the script instead of
// ending the process; a script that asks for the default action keeps the
// ignore, and one that sets a handler of its own has the ignore put back.
TEST(process_guard, changed_limits_and_the_file_size_signal_are_put_back) {
  velmora_test::require_python();
  platform::ignore_file_size_signal();
  struct change {
    const char* statement;
    const char* line;
  };
  const change cases[] = {
      // The open-files limit stays above what the process holds: the
      // sanitizers' memory probe takes a pipe, on whichever thread checks a
      // type for the first time (the watchdog's may only be starting now).
      {"import resource\n"
       "soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)\n"
       "resource.setrlimit(resource.RLIMIT_NOFILE, (soft - 1, hard))\n"
       "assert resource.getrlimit(resource.RLIMIT_NOFILE) == (soft - 1, hard)\n",
       "the script changed the process limits RLIMIT_NOFILE; put back"},
      {"import resource, tempfile\n"
       "soft, hard = resource.getrlimit(resource.RLIMIT_FSIZE)\n"
       "resource.setrlimit(resource.RLIMIT_FSIZE, (64, hard))\n"
       "resource.setrlimit(resource.RLIMIT_MSGQUEUE, (0, resource.getrlimit(resource.RLIMIT_MSGQUEUE)[1]))\n"
       "written = 0\n"
       "with tempfile.TemporaryFile(buffering=0) as f:\n"
       "    try:\n"
       "        while written < 4096: written += f.write(b'x' * 4096)\n"
       "    except OSError as error:\n"
       "        assert error.errno == 27 and written == 64, (error, written)\n"
       "    else:\n"
       "        raise AssertionError('wrote past the limit')\n",
       "the script changed the process limits RLIMIT_FSIZE, RLIMIT_MSGQUEUE; put back"},
      // Its default action is refused: a write past the limit would end
      // the game in the middle of the call.
      {"import signal\n"
       "signal.signal(signal.SIGXFSZ, signal.SIG_DFL)\n"
       "assert signal.getsignal(signal.SIGXFSZ) == signal.SIG_IGN\n",
       "the script asked for the default action of a signal the game ignores"},
      {"import signal\n"
       "signal.signal(signal.SIGXFSZ, lambda *args: None)\n",
       "the script changed the file-size signal's action; put back"},
  };
  const rlimit files = limit_of(RLIMIT_NOFILE);
  const rlimit size = limit_of(RLIMIT_FSIZE);
  const rlimit queues = limit_of(RLIMIT_MSGQUEUE);
  for (const change& c : cases) {
    SCOPED_TRACE(c.line);
    velmora_test::log_capture log;
    EXPECT_TRUE(script_host::run_statement(c.statement));
    EXPECT_EQ(count_of(log, std::string("SCRIPT: __main__.statement: ") + c.line), 1u);
    EXPECT_TRUE(same(limit_of(RLIMIT_NOFILE), files));
    EXPECT_TRUE(same(limit_of(RLIMIT_FSIZE), size));
    EXPECT_TRUE(same(limit_of(RLIMIT_MSGQUEUE), queues));
    struct sigaction action {};
    sigaction(SIGXFSZ, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_IGN);
  }
  // A call that changes nothing has no line.
  velmora_test::log_capture quiet;
  EXPECT_TRUE(script_host::run_statement("import resource\nresource.getrlimit(resource.RLIMIT_NOFILE)\n"));
  EXPECT_EQ(count_of(quiet, "process limits"), 0u);
}

// Root may raise a hard limit again; a player may not. Without the
// capability this process is one of them.
bool drop_resource_capability() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  data[0].effective &= ~(1u << CAP_SYS_RESOURCE);
  data[0].permitted &= ~(1u << CAP_SYS_RESOURCE);
  return syscall(SYS_capset, &header, data) == 0;
}

// Through the resource module a hard limit never comes down (the soft one is
// set, then put back); lowered past it (ctypes) it cannot be raised again
// without privilege: the game goes on under it with one line, and later calls
// add none. The core-file limit is lowered: the rest of the program does not
// feel it.
TEST(process_guard, a_hard_limit_is_not_lowered_or_is_kept_with_one_line) {
  velmora_test::require_python();
  const rlimit before = limit_of(RLIMIT_CORE);
  if (before.rlim_max == 0) GTEST_SKIP() << "the core-file limit is 0 already";
  if (!drop_resource_capability()) GTEST_SKIP() << "the capability to raise limits cannot be dropped";
  const rlim_t lowered = before.rlim_max == RLIM_INFINITY ? rlim_t{1} << 20 : before.rlim_max - 1;
  // A soft limit other than the one now, so that each call changes it.
  const rlim_t soft = before.rlim_cur == 4096 ? 8192 : 4096;
  const std::string pair = "(" + std::to_string(soft) + ", " + std::to_string(lowered) + ")";
  {
    velmora_test::log_capture log;
    ASSERT_TRUE(script_host::run_statement(
        ("import os, resource\n"
         "resource.setrlimit(resource.RLIMIT_CORE, " + pair + ")\n"
         "assert resource.getrlimit(resource.RLIMIT_CORE)[0] == " + std::to_string(soft) + "\n"
         "resource.prlimit(os.getpid(), resource.RLIMIT_CORE, " + pair + ")\n"
         "resource.prlimit(0, resource.RLIMIT_CORE, " + pair + ")\n").c_str()));
    EXPECT_EQ(count_of(log, "SCRIPT: __main__.statement: the script changed the process limits RLIMIT_CORE; put back"),
              1u);
    EXPECT_TRUE(same(limit_of(RLIMIT_CORE), before));
  }
  velmora_test::log_capture log;
  ASSERT_TRUE(script_host::run_statement(
      ("import ctypes\n"
       "class rlimit(ctypes.Structure):\n"
       "    _fields_ = [('soft', ctypes.c_ulong), ('hard', ctypes.c_ulong)]\n"
       "assert ctypes.CDLL(None).setrlimit(4, ctypes.byref(rlimit" + pair + ")) == 0\n"
       // The watchdog's next round notices the change; any call of the
       // resource module's own (here one that changes nothing) at once.
       "import resource\n"
       "resource.setrlimit(resource.RLIMIT_CORE, resource.getrlimit(resource.RLIMIT_CORE))\n").c_str()));
  ASSERT_TRUE(script_host::run_statement("x = 1\n"));
  EXPECT_EQ(count_of(log,
                     "SCRIPT: __main__.statement: the script lowered the hard process limits RLIMIT_CORE to " +
                         std::to_string(lowered) + ", which cannot be raised again: the game goes on under them"),
            1u);
  EXPECT_EQ(count_of(log, "RLIMIT_CORE"), 1u);
  const rlimit after = limit_of(RLIMIT_CORE);
  EXPECT_EQ(after.rlim_max, lowered);
  // The soft limit as near the one before as the new hard limit allows.
  EXPECT_EQ(after.rlim_cur, before.rlim_cur == RLIM_INFINITY || before.rlim_cur > lowered ? lowered : before.rlim_cur);
}

// [process state] What a call may change in the process besides its limits,
// as the game sees it between calls.
struct process_state {
  mode_t mask = 0;
  int nice = 0;
  pid_t group = 0;
  rlimit cpu{};
  bool timers_stopped = false;
  bool signals_ignored = false;
};

process_state state_now() {
  process_state state;
  state.mask = umask(0);
  umask(state.mask);
  state.nice = getpriority(PRIO_PROCESS, 0);
  state.group = getpgrp();
  state.cpu = limit_of(RLIMIT_CPU);
  state.timers_stopped = true;
  for (int which : {ITIMER_REAL, ITIMER_VIRTUAL, ITIMER_PROF}) {
    itimerval timer{};
    getitimer(which, &timer);
    state.timers_stopped = state.timers_stopped && timer.it_value.tv_sec == 0 && timer.it_value.tv_usec == 0;
  }
  state.signals_ignored = true;
  for (int signal_number : {SIGXFSZ, SIGXCPU, SIGALRM, SIGVTALRM, SIGPROF}) {
    struct sigaction action {};
    sigaction(signal_number, nullptr, &action);
    state.signals_ignored = state.signals_ignored && action.sa_handler == SIG_IGN;
  }
  return state;
}

void expect_same(const process_state& a, const process_state& b) {
  EXPECT_EQ(a.mask, b.mask);
  EXPECT_EQ(a.nice, b.nice);
  EXPECT_EQ(a.group, b.group);
  EXPECT_TRUE(same(a.cpu, b.cpu));
  EXPECT_EQ(a.timers_stopped, b.timers_stopped);
  EXPECT_EQ(a.signals_ignored, b.signals_ignored);
}

// The game ignores the signals as the program does from its start, before
// the interpreter reads them.
void ignore_like_the_program() {
  platform::ignore_file_size_signal();
  platform::ignore_timer_signals();
  velmora_test::require_python();
}

// Each change, made by one call, is put back when it returns with one line
// (none where the call undid it itself or the timer ran out); the process is
// then as before and alive. The CPU-time case passes its soft limit inside
// the call: SIGXCPU is sent and ignored.
TEST(process_guard, what_a_call_changes_in_the_process_is_put_back) {
  ignore_like_the_program();
  const process_state before = state_now();
  ASSERT_TRUE(before.timers_stopped);
  ASSERT_TRUE(before.signals_ignored);
  char mask_line[96];
  std::snprintf(mask_line, sizeof mask_line, "the script changed the file-creation mask; put back to %03o",
                static_cast<unsigned>(before.mask));
  // A process group of its own needs a process that leads none (and no
  // session): a test run from ctest is one.
  const bool can_change_group = getpgrp() != getpid() && getsid(0) != getpid();
  struct change {
    const char* statement;
    const char* line;  // null: none
  };
  const change cases[] = {
      {"import os\nos.umask(0o777)\n", mask_line},
      {"import os\nos.umask(os.umask(0o777))\n", nullptr},
      // Past the os module: the watchdog's next round sees it.
      {"import ctypes, time\nctypes.CDLL(None).umask(0o777)\ntime.sleep(1)\n", mask_line},
      {"import signal\nsignal.alarm(30)\n", "the script set the real-time timer (signal.alarm's); cancelled"},
      {"import signal\n"
       "signal.setitimer(signal.ITIMER_REAL, 30)\n"
       "signal.setitimer(signal.ITIMER_VIRTUAL, 30, 1)\n"
       "signal.setitimer(signal.ITIMER_PROF, 30)\n",
       "the script set the real-time timer (signal.alarm's), the virtual timer, the profiling timer; cancelled"},
      // Past the signal module: the watchdog's next round (within 50 ms, or
      // later on a loaded machine) sees it.
      {"import ctypes, time\nctypes.CDLL(None).alarm(30)\ntime.sleep(1)\n",
       "the script set the real-time timer (signal.alarm's); cancelled"},
      // Run out by itself (its signal sent and ignored): nothing to cancel.
      {"import signal\nsignal.setitimer(signal.ITIMER_REAL, 0.001)\n"
       "while signal.getitimer(signal.ITIMER_REAL)[0] > 0: pass\n",
       nullptr},
      {"import signal\n"
       "for s in (signal.SIGXCPU, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXFSZ):\n"
       "    signal.signal(s, signal.SIG_DFL)\n"
       "    assert signal.getsignal(s) == signal.SIG_IGN, s\n",
       "the script asked for the default action of a signal the game ignores"},
      {"import signal\nsignal.signal(signal.SIGALRM, lambda *args: None)\n",
       "the script changed the CPU-time and timer signals' actions; put back"},
      {"import os\nos.nice(3)\n", "the script changed the game's priority; put back"},
      {"import os\nos.setpriority(os.PRIO_PROCESS, os.getpid(), 4)\n",
       "the script changed the game's priority; put back"},
      {can_change_group ? "import os\nos.setpgid(0, 0)\n" : "x = 0\n",
       can_change_group ? "the script changed the game's process group; put back" : nullptr},
      {"import resource, time\n"
       "hard = resource.getrlimit(resource.RLIMIT_CPU)[1]\n"
       "soft = int(time.process_time()) + 1\n"
       "resource.setrlimit(resource.RLIMIT_CPU, (soft, hard))\n"
       "while time.process_time() < soft + 0.2: pass\n",
       "the script changed the process limits RLIMIT_CPU; put back"},
  };
  // A minute between the cases: the same line again is then written whole.
  velmora_test::fake_clock clock;
  // The CPU-time case runs past its second of CPU time however loaded the
  // machine is.
  const int limit = script_host::call_limit_ms();
  script_host::set_call_limit_ms(60000);
  for (const change& c : cases) {
    SCOPED_TRACE(c.statement);
    clock.advance(60000);
    velmora_test::log_capture log;
    EXPECT_TRUE(script_host::run_statement(c.statement));
    if (c.line) {
      EXPECT_EQ(count_of(log, std::string("SCRIPT: __main__.statement: ") + c.line), 1u);
    } else {
      EXPECT_EQ(count_of(log, "SCRIPT: __main__.statement: the script"), 0u);
    }
    expect_same(state_now(), before);
  }
  script_host::set_call_limit_ms(limit);
  // The interpreter's own table names the game's action again.
  EXPECT_TRUE(script_host::run_statement("import signal\nassert signal.getsignal(signal.SIGALRM) == signal.SIG_IGN\n"));
}

// During the call: a virtual timer whose default action the script asked for
// runs out (the signal is sent and ignored), while the script's own handler
// of the profiling timer's signal is called for that call; after it both
// timers are stopped and the game's actions back.
TEST(process_guard, a_timer_signal_sent_during_a_call_does_not_end_the_game) {
  ignore_like_the_program();
  const process_state before = state_now();
  velmora_test::log_capture log;
  ASSERT_TRUE(script_host::run_statement(
      "import signal\n"
      "ticks = []\n"
      "signal.signal(signal.SIGVTALRM, signal.SIG_DFL)\n"
      "signal.signal(signal.SIGPROF, lambda *args: ticks.append(1))\n"
      "signal.setitimer(signal.ITIMER_VIRTUAL, 0.05)\n"
      "signal.setitimer(signal.ITIMER_PROF, 0.01, 0.01)\n"
      "while signal.getitimer(signal.ITIMER_VIRTUAL)[0] > 0 or len(ticks) < 3: pass\n"));
  EXPECT_EQ(count_of(log, "SCRIPT: __main__.statement: the script set the profiling timer; cancelled"), 1u);
  EXPECT_EQ(count_of(log, "the script asked for the default action of a signal the game ignores"), 1u);
  EXPECT_EQ(count_of(log, "the script changed the CPU-time and timer signals' actions; put back"), 1u);
  expect_same(state_now(), before);
}

// A call that changes the same again and again (here the mask, 50 calls
// within a second, to other masks too) has its first line, then one count a
// second later; a different change is a line of its own.
TEST(process_guard, the_same_change_in_every_call_is_counted) {
  ignore_like_the_program();
  velmora_test::fake_clock clock;
  const mode_t mask = umask(0);
  umask(mask);
  velmora_test::log_capture log;
  for (int i = 0; i < 50; ++i) {
    clock.advance(10);
    ASSERT_TRUE(script_host::run_statement(("import os\nos.umask(" + std::to_string(0700 + i) + ")\n").c_str()));
  }
  ASSERT_TRUE(script_host::run_statement("import os\nos.chdir('/')\n"));
  const std::string mask_line = "the script changed the file-creation mask; put back to ";
  EXPECT_EQ(count_of(log, mask_line), 1u);
  EXPECT_EQ(count_of(log, "the script changed the working directory; put back"), 1u);
  EXPECT_EQ(count_of(log, "again"), 0u);
  clock.advance(1000);
  ASSERT_TRUE(script_host::run_statement("import os\nos.umask(0o777)\n"));
  EXPECT_EQ(count_of(log, "SCRIPT: __main__.statement: again 50 times: " + mask_line), 1u);
  EXPECT_EQ(log.lines().size(), 3u);
  const mode_t after = umask(0);
  umask(after);
  EXPECT_EQ(after, mask);
}

// A new session cannot be left: one line, and the game goes on in it (later
// calls add none).
TEST(process_guard, a_new_session_stays_with_one_line) {
  ignore_like_the_program();
  if (getpgrp() == getpid()) GTEST_SKIP() << "a group leader cannot start a session";
  velmora_test::log_capture log;
  ASSERT_TRUE(script_host::run_statement("import os\nos.setsid()\n"));
  ASSERT_TRUE(script_host::run_statement("import os\nos.nice(0)\n"));
  EXPECT_EQ(count_of(log, "SCRIPT: __main__.statement: the script started a new session, which cannot be left: the "
                          "game goes on in it"),
            1u);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(getsid(0), getpid());
}

// Without the privilege to raise a priority again, a raised nice value stays
// (said in one line); the rest of the call's changes still go back.
TEST(process_guard, a_raised_nice_value_stays_without_privilege) {
  ignore_like_the_program();
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) GTEST_SKIP() << "no capabilities to read";
  data[0].effective &= ~(1u << CAP_SYS_NICE);
  data[0].permitted &= ~(1u << CAP_SYS_NICE);
  if (syscall(SYS_capset, &header, data) != 0) GTEST_SKIP() << "the capability to raise a priority cannot be dropped";
  const rlimit nice_limit = limit_of(RLIMIT_NICE);
  const int before = getpriority(PRIO_PROCESS, 0);
  // RLIMIT_NICE may allow a lower nice value than this without privilege.
  if (nice_limit.rlim_cur == RLIM_INFINITY || 20 - static_cast<long>(nice_limit.rlim_cur) <= before) {
    GTEST_SKIP() << "this process may lower its nice value: " << nice_limit.rlim_cur;
  }
  velmora_test::log_capture log;
  ASSERT_TRUE(script_host::run_statement("import os\nos.nice(2)\nos.umask(0o777)\n"));
  EXPECT_EQ(count_of(log, "SCRIPT: __main__.statement: the script raised the game's nice value to " +
                              std::to_string(before + 2) + ", which cannot be lowered again"),
            1u);
  EXPECT_EQ(count_of(log, "the file-creation mask"), 1u);
  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before + 2);
}

}  // namespace
