// The real program under Xvfb, as a player meets it, reached by clicks
// through the X test extension (Play, then the slide's skip button). A copy
// of the demo whose level 3 catches every interruption in on_create and loops
// on: the call still ends soon after 5 s and the game runs on; SIGTERM, after
// that or while the script still loops, ends it with status 0 and profile.dat
// written. SIGTERM while a real message box holds the game does the same, and
// so it does after the reader of the game's output pipe went away.
// Then a table of level modules that misbehave in other ways (recursion
// through C code, signal masks and handlers, loops inside one C function,
// loops in an error's text or a finaliser, what is left behind at exit, a
// flood, a game function's runaway argument, a wait the system restarts, a
// changed working directory, changed process limits, callbacks the game
// enters from inside themselves), each in a program of its own: the exit status,
// the time from the quit signal to the end, the log and the saved profile.
// Skipped when Xvfb or the X libraries are missing.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

class real_program : public velmora_test::demo_program {
 protected:
  void SetUp() override {
    demo_program::SetUp();
    if (IsSkipped()) return;
    append_to_level_3(k_marking_tail);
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
};

TEST_F(real_program, AnEndlessOnCreateIsInterruptedAfterFiveSecondsAndTheGameRunsOn) {
  append_to_level_3(k_looping_tail);
  start_game();
  ASSERT_TRUE(enter_level()) << log_text();
  fs::remove(m_profile);
  // The report is several lines, each written on its own: wait for all of them.
  const char* const report[] = {"SCRIPT: level_3.on_create: interrupted after 5 s", "in runaway",
                                "while True: n += 1  # endless"};
  const auto reported = [&] {
    const std::string log = log_text();
    return std::all_of(std::begin(report), std::end(report),
                       [&](const char* line) { return log.find(line) != std::string::npos; });
  };
  ASSERT_TRUE(wait_until(reported, std::chrono::seconds(60))) << log_text();
  // The level goes on: the game is alive a while later, and quits on SIGTERM.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(running());
  EXPECT_TRUE(terminates_cleanly()) << log_text();
  EXPECT_TRUE(fs::exists(m_profile));
}

TEST_F(real_program, SigtermWhileAScriptLoopsEndsTheGameAsANormalQuit) {
  append_to_level_3(k_looping_tail);
  start_game();
  ASSERT_TRUE(enter_level()) << log_text();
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
      ASSERT_TRUE(enter_level()) << log_text();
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

// The game's stdout and stderr into a pipe whose reader goes after 100 bytes
// (`velmora 2>&1 | head -c 100`): the lines after that, the game's own and a
// script's print and os.write, fail without a signal; the level plays on and
// SIGTERM ends the game as a normal quit, the profile written.
TEST_F(real_program, AnOutputPipeWhoseReaderIsGoneNeverEndsTheGame) {
  append_to_level_3(
      "import os\n"
      "def runaway():\n"
      "    for i in range(3000):\n"
      "        print('a line nobody reads', i)\n"
      "        os.write(2, b'raw bytes nobody reads %d\\n' % i)\n");
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  m_output_fd = ends[1];
  start_game();
  ::close(ends[1]);
  char first[100];
  size_t got = 0;
  while (got < sizeof first) {
    const ssize_t n = ::read(ends[0], first + got, sizeof first - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(ends[0]);
  EXPECT_EQ(got, sizeof first);
  ASSERT_TRUE(enter_level());
  fs::remove(m_profile);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(running());
  EXPECT_TRUE(terminates_cleanly());
  EXPECT_NE(velmora_test::file_bytes(m_profile).find(std::string("A\0n\0n\0", 6)), std::string::npos);
}

// [runaway modules] Each case appends its tail to level 3's module (after the
// marking tail, so runaway() is what on_create calls last). The watchdog's
// times are shortened: a call is interrupted after 2 s and given up 1 s later.
struct runaway_case {
  const char* name;
  const char* tail;
  const char* entered;       // a log text that shows the level was entered; null: on_create's mark
  const char* before_quit;   // a log text to wait for before the signals (the game must still run then)
  std::vector<int> signals;  // sent 100 ms apart; none: the game ends by itself
  int status;
  std::vector<std::vector<std::string>> lines;  // per line: texts it holds
  const char* never = nullptr;  // a text the log must not hold
  size_t most_lines = 0;        // the log's lines at most (0: any number)
  bool keeps_profile = false;   // the quit's save fails: the profile from before stays as it was
};

// The name is the case (GoogleTest would print its bytes).
void PrintTo(const runaway_case& c, std::ostream* out) { *out << c.name; }

// A player's build ends within 2 s of a quit signal; this is the sanitizer
// build on a loaded machine (the whole tree freed, the profile written and
// synced, the leak check), still well short of any 5 s wait.
constexpr auto k_quit_bound = std::chrono::milliseconds(4500);
// With no signal: interrupted at 2 s, given up 1 s later, polled every 50 ms,
// and seen by the test up to 1.6 s late.
constexpr auto k_give_up_bound = std::chrono::seconds(6);

const runaway_case k_runaway_cases[] = {
    {"RecursionThroughCIsARecursionError",
     "import sys\n"
     "sys.setrecursionlimit(10 ** 6)\n"
     "def deep(n): return sorted([0, 1], key=lambda x: deep(n + 1))\n"
     "deep(0)\n",
     "import failed", nullptr, {SIGTERM}, 0,
     {{"level_3: import failed", "RecursionError: maximum recursion depth exceeded"},
      {"level_3: import failed", "level_3.py\", line ", "in deep"}}},
    {"IgnoredQuitSignalsArePutBackAndAFloodIsCut",
     "import signal\n"
     "signal.signal(signal.SIGTERM, signal.SIG_IGN)\n"
     "signal.signal(signal.SIGINT, signal.SIG_IGN)\n"
     "def runaway():\n"
     "    raise ValueError('x' * 10 ** 7)\n",
     nullptr, "level_3.on_create: ValueError", {SIGINT}, 0,
     {{"SCRIPT: level_3.import: the script changed the quit signals' handlers; put back"},
      {"SCRIPT: level_3.on_create: ValueError: xxxx", "bytes cut]"}}},
    {"ASleepWithTheSignalsMaskedEndsOnAQuitSignal",
     "import signal, time\n"
     "def runaway():\n"
     "    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGUSR2, signal.SIGTERM, signal.SIGINT})\n"
     "    time.sleep(3600)\n",
     nullptr, nullptr, {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create: still running ", " after the quit signal (", "level_3.py, line ", "in runaway",
       "the game saves and ends"}}},
    {"ALoopInsideCEndsOnASecondQuitSignalWithTheSave",
     "def runaway():\n"
     "    sum(range(10 ** 12))\n",
     nullptr, nullptr, {SIGINT, SIGINT}, 0,
     {{"SCRIPT: level_3.on_create: still running ", "in runaway", "the game saves and ends"}}},
    {"ALoopInsideCIsGivenUpWithTheSave",
     "import collections, itertools\n"
     "def runaway():\n"
     "    collections.deque(itertools.count(), maxlen=0)\n",
     nullptr, nullptr, {}, 3,
     {{"SCRIPT: level_3.on_create: did not return ", " after it was interrupted (", "level_3.py, line ", "in runaway",
       "the game saves and ends"}}},
    {"AScriptsOwnWakeUpHandlerDoesNotKeepItsLoopGoing",
     "import signal\n"
     "def runaway():\n"
     "    signal.signal(signal.SIGUSR2, lambda *args: None)\n"
     "    while True:\n"
     "        try:\n"
     "            while True: pass\n"
     "        except BaseException:\n"
     "            pass\n",
     nullptr, "SCRIPT: level_3.on_create: interrupted after 2 s", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create: the script changed the wake-up signal's handler; put back"},
      {"SCRIPT: level_3.on_create:", "level_3.py\", line ", "in runaway"}}},
    {"AnErrorsTextAndAReturnedObjectAreWatched",
     "class Endless(Exception):\n"
     "    def __str__(self):\n"
     "        while True: pass\n"
     "class Holder:\n"
     "    def __del__(self):\n"
     "        while True: pass\n"
     "def runaway():\n"
     "    raise Endless()\n"
     "_level_event = on_event\n"
     "_held = []\n"
     "def on_event(name, handle, code):\n"
     "    _level_event(name, handle, code)\n"
     "    if not _held:\n"
     "        _held.append(code)\n"
     "        return Holder()\n",
     nullptr, "exception ignored in a finaliser", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create (its error's text): interrupted after 2 s"},
      {"SCRIPT: level_3.on_event (releasing its result): exception ignored in a finaliser: interrupted after 2 s"}}},
    {"WhatAScriptLeavesForTheExitDoesNotHoldItUp",
     "import atexit, threading\n"
     "def endless():\n"
     "    while True: pass\n"
     "atexit.register(endless)\n"
     "class Holder:\n"
     "    def __del__(self):\n"
     "        while True: pass\n"
     "held = Holder()\n"
     "threading.Timer(3600, endless).start()\n"
     "threading.Thread(target=endless).start()\n",
     nullptr, nullptr, {SIGTERM}, 0, {}},
    // Script code inside a game function's argument is the script's time.
    {"AGameFunctionsRunawayArgumentIsInterrupted",
     "class Phase:\n"
     "    def __index__(self):\n"
     "        while True:\n"
     "            try:\n"
     "                while True: pass\n"
     "            except BaseException:\n"
     "                pass\n"
     "def runaway():\n"
     "    api_game.set_tutorial_phase(Phase())\n",
     nullptr, "SCRIPT: level_3.on_create: interrupted after 2 s", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create: interrupted after 2 s"}, {"SCRIPT: level_3.on_create:", "in __index__"}}},
    // A wait the system would restart after a signal.
    {"AReadNobodyAnswersIsInterrupted",
     "import os\n"
     "def runaway():\n"
     "    r, w = os.pipe()\n"
     "    os.read(r, 1)\n",
     nullptr, "SCRIPT: level_3.on_create: interrupted after 2 s", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create: interrupted after 2 s"},
      {"SCRIPT: level_3.on_create:", "level_3.py\", line ", "in runaway"}}},
    // The callback after it builds a child game from its file: the data paths still hold.
    {"AChangedWorkingDirectoryIsPutBack",
     "import os, sys\n"
     "_changed = []\n"
     "def runaway():\n"
     "    os.chdir('/')\n"
     "    _changed.append('/')\n"
     "_level_event = on_event\n"
     "def on_event(name, handle, code):\n"
     "    _level_event(name, handle, code)\n"
     "    if len(_changed) == 1:\n"
     "        _changed.append(code)\n"
     "        api_game.attach_game(r'data\\menu\\levels\\loc_3_2')\n"
     "        print('gallery attached', api_game.get_child(0, 'loc_3_2') != 0, file=sys.stderr)\n",
     nullptr, "SCRIPT: level_3.on_event: stderr: gallery attached", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create: the script changed the working directory; put back"},
      {"SCRIPT: level_3.on_event: stderr: gallery attached True"}},
     "cannot read the file"},
    // Address space (hard and soft, held up to the limit), file size and open
    // files: the game's later allocations, file opens and its save at the quit work.
    {"ChangedProcessLimitsArePutBack",
     "import mmap, resource, sys\n"
     "_held = []\n"
     "def runaway():\n"
     "    with open('/proc/self/status') as status:\n"
     "        size = next(int(l.split()[1]) for l in status if l.startswith('VmSize:')) * 1024\n"
     "    for limit, soft in ((resource.RLIMIT_FSIZE, 64), (resource.RLIMIT_NOFILE, 8),\n"
     "                        (resource.RLIMIT_AS, size + (64 << 20))):\n"
     "        hard = soft if limit == resource.RLIMIT_AS else resource.getrlimit(limit)[1]\n"
     "        resource.setrlimit(limit, (soft, hard))\n"
     "    try:\n"
     "        while True: _held.append(mmap.mmap(-1, 1 << 20))\n"
     "    except (MemoryError, OSError):\n"
     "        pass\n"
     "_level_event = on_event\n"
     "def on_event(name, handle, code):\n"
     "    _level_event(name, handle, code)\n"
     "    if _held:\n"
     "        print('held', len(_held) >= 16, file=sys.stderr)\n"
     "        del _held[:]\n"
     "        api_game.attach_game(r'data\\menu\\levels\\loc_3_2')\n"
     "        print('gallery attached', api_game.get_child(0, 'loc_3_2') != 0, file=sys.stderr)\n",
     nullptr, "SCRIPT: level_3.on_event: stderr: gallery attached", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create: the script changed the process limits RLIMIT_AS, RLIMIT_FSIZE, RLIMIT_NOFILE; "
       "put back"},
      {"SCRIPT: level_3.on_event: stderr: held True"},
      {"SCRIPT: level_3.on_event: stderr: gallery attached True"}},
     "cannot read the file"},
    // A hard limit lowered past the resource module cannot be raised again:
    // the log (a file) and the save at the quit fail past 64 bytes, and the
    // game ends as a normal quit.
    {"AFileSizeLimitForGoodFailsTheSaveAndKeepsTheOldProfile",
     "import ctypes, resource\n"
     "class rlimit(ctypes.Structure):\n"
     "    _fields_ = [('soft', ctypes.c_ulong), ('hard', ctypes.c_ulong)]\n"
     "def runaway():\n"
     "    ctypes.CDLL(None).setrlimit(resource.RLIMIT_FSIZE, ctypes.byref(rlimit(64, 64)))\n",
     nullptr, nullptr, {SIGTERM}, 0, {}, nullptr, 0, true},
    // Everything that ended the game by a signal or spoiled its save: the
    // default actions of the timer signals asked for, an alarm and a virtual
    // timer that run out during the call, a CPU-time limit just above what
    // is used, passed in the same call, and a file-creation mask that would
    // write the profile unreadable. The game goes on and saves as usual.
    {"TimersACpuLimitAndTheMaskLeaveTheGameRunning",
     "import os, resource, signal, sys, time\n"
     "def runaway():\n"
     "    os.umask(0o777)\n"
     "    for s in (signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGXCPU):\n"
     "        signal.signal(s, signal.SIG_DFL)\n"
     "    signal.setitimer(signal.ITIMER_REAL, 0.05)\n"
     "    signal.setitimer(signal.ITIMER_VIRTUAL, 0.05)\n"
     "    signal.setitimer(signal.ITIMER_PROF, 30)\n"
     "    soft = int(time.process_time()) + 1\n"
     "    resource.setrlimit(resource.RLIMIT_CPU, (soft, resource.getrlimit(resource.RLIMIT_CPU)[1]))\n"
     // Short of the watchdog's 2 s on a loaded machine too (the game's
     // other threads count as well: the limit is passed well within it).
     "    begin = time.monotonic()\n"
     "    while time.process_time() < soft + 0.2 and time.monotonic() - begin < 1.5: pass\n"
     "    print('loop over', file=sys.stderr)\n",
     nullptr, "SCRIPT: level_3.on_create: stderr: loop over", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_create: the script changed the process limits RLIMIT_CPU; put back"},
      {"SCRIPT: level_3.on_create: the script set the profiling timer; cancelled"},
      {"SCRIPT: level_3.on_create: the script changed the file-creation mask; put back to "},
      {"SCRIPT: level_3.on_create: the script asked for the default action of a signal the game ignores"}}},
    // Callbacks the game would enter from inside themselves, each raising:
    // the child game that sent an event opened or closed again in answer to
    // it, and every other event answered with an animation stopped (whose
    // end is another event). Both go on for the whole run, from the looping
    // vase and the plate's own animations; the log stays small and nothing
    // holds the game when it quits.
    {"CallbacksTheGameEntersFromInsideThemselvesAreBounded",
     "_level_event = on_event\n"
     "_toggle = [0]\n"
     "def on_event(name, handle, code):\n"
     "    _level_event(name, handle, code)\n"
     "    if name == 'plate_cupboard':\n"
     "        _toggle[0] ^= 1\n"
     "        api_game.activate_game(name, _toggle[0])\n"
     "    else:\n"
     "        api_game.play_anim(0, 'clock', 'quest_anim', 0.5, 0)\n"
     "        api_game.stop_anim(0, 'clock', -1.0)\n"
     "    raise RuntimeError('called back')\n"
     "def runaway():\n"
     "    api_game.activate_game('plate_cupboard', 1)\n"
     "    api_game.loop_anim(0, 'vase', 'quest_anim', 0.3, 0)\n",
     nullptr, "SCRIPT: level_3.on_event: again ", {SIGTERM}, 0,
     {{"SCRIPT: level_3.on_event: not called 9 calls deep"}, {"SCRIPT: level_3.on_event: RuntimeError: called back"}},
     "still running", 1500},
};

class runaway_program : public real_program, public ::testing::WithParamInterface<runaway_case> {
 protected:
  // True when one line of the log holds every text.
  static bool holds_line(const std::string& log, const std::vector<std::string>& texts) {
    size_t begin = 0;
    while (begin < log.size()) {
      size_t end = log.find('\n', begin);
      if (end == std::string::npos) end = log.size();
      const std::string line = log.substr(begin, end - begin);
      bool all = true;
      for (const std::string& text : texts) all = all && line.find(text) != std::string::npos;
      if (all) return true;
      begin = end + 1;
    }
    return false;
  }
  bool holds_all_lines(const runaway_case& c) const {
    const std::string log = log_text();
    for (const auto& texts : c.lines) {
      if (!holds_line(log, texts)) return false;
    }
    return true;
  }
};

TEST_P(runaway_program, EndsOrGoesOnAsAPlayerExpects) {
  const runaway_case& c = GetParam();
  append_to_level_3(c.tail);
  m_env = {{"VELMORA_SCRIPT_LIMIT_MS", "2000"}, {"VELMORA_SCRIPT_GIVE_UP_MS", "1000"}};
  start_game();
  ASSERT_TRUE(enter_level(c.entered)) << log_text();
  // Written again on the way out, whichever way that is.
  const std::string profile_before = velmora_test::file_bytes(m_profile);
  if (!c.keeps_profile) fs::remove(m_profile);
  auto from = clock_type::now();
  if (c.before_quit) {
    // The game goes on after what the script did: it runs a while later.
    ASSERT_TRUE(log_holds(c.before_quit, std::chrono::seconds(60))) << log_text();
    ASSERT_TRUE(wait_until([&] { return holds_all_lines(c); }, std::chrono::seconds(30))) << log_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(running()) << log_text();
  }
  if (!c.signals.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (size_t i = 0; i < c.signals.size(); ++i) {
    if (i == 0) from = clock_type::now();
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(m_game_pid, c.signals[i]);
  }
  int status = -1;
  const bool ended = wait_until([&] { return waitpid(m_game_pid, &status, WNOHANG) == m_game_pid; },
                                std::chrono::seconds(60));
  const auto took = clock_type::now() - from;
  if (!ended) {
    kill(m_game_pid, SIGKILL);
    waitpid(m_game_pid, nullptr, 0);
  }
  m_game_pid = -1;
  ASSERT_TRUE(ended) << log_text();
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << log_text();
  EXPECT_EQ(WEXITSTATUS(status), c.status) << log_text();
  EXPECT_LT(took, c.signals.empty() ? k_give_up_bound : k_quit_bound)
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  const std::string profile = velmora_test::file_bytes(m_profile);
  // Its owner can read and write it whatever mask a script left (root
  // reads it either way).
  const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
  EXPECT_EQ(fs::status(m_profile).permissions() & owner, owner);
  EXPECT_NE(profile.find(std::string("A\0n\0n\0", 6)), std::string::npos) << "profile.dat: " << profile.size();
  if (c.keeps_profile) {
    EXPECT_EQ(profile, profile_before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_profile.parent_path()), fs::directory_iterator()), 1);
  }
  const std::string log = log_text();
  for (const auto& texts : c.lines) EXPECT_TRUE(holds_line(log, texts)) << texts.front() << "\n" << log;
  if (c.never) {
    EXPECT_EQ(log.find(c.never), std::string::npos) << log;
  }
  if (c.most_lines > 0) {
    EXPECT_LE(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), c.most_lines);
  }
  // No line floods the log.
  size_t longest = 0;
  for (size_t begin = 0; begin < log.size();) {
    size_t end = log.find('\n', begin);
    if (end == std::string::npos) end = log.size();
    longest = std::max(longest, end - begin);
    begin = end + 1;
  }
  EXPECT_LT(longest, 4096u + 200u);
}

INSTANTIATE_TEST_SUITE_P(Modules, runaway_program, ::testing::ValuesIn(k_runaway_cases),
                         [](const ::testing::TestParamInfo<runaway_case>& info) { return info.param.name; });

}  // namespace
