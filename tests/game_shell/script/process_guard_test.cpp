// What a script may do to the game's process beyond its own objects: call the
// game's functions from a thread it started, and change the process's resource
// limits or the file-size signal's action. The first is refused, the second
// put back after the call.
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "game_shell/script/api_game.h"
#include "game_shell/script/python_host.h"
#include "platform/system.h"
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
// ending the process; a script that takes the ignore away has it put back.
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
      {"import signal\n"
       "signal.signal(signal.SIGXFSZ, signal.SIG_DFL)\n",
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

}  // namespace
