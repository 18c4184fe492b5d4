// The same script error again is counted, not logged again: its first
// occurrence keeps its whole text (type, message, traceback), repeats within
// a second are counted and the count follows as one line; another message,
// place or callback is another error; an error not seen for a minute is
// logged whole again. Time is the engine's clock (a fake one here).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game_shell/script/python_host.h"
#include "game_shell/script/script_basis.h"
#include "tests/game_shell/level_modules.h"
#include "tests/game_shell/scene_world.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"

namespace {

using velmora_test::scene_world;
using velmora_test::write_level_module;

TEST(error_repeats, the_same_error_again_is_counted_and_the_count_logged_once_a_second) {
  velmora_test::require_python();
  velmora_test::fake_clock clock;
  scene_world world;
  write_level_module("repeats",
                     "class Noisy:\n"
                     "    def __del__(self):\n"
                     "        raise KeyError('gone')\n"
                     "def on_event(name, handle, code):\n"
                     "    if code == 0: raise ValueError('same')\n"
                     "    if code == 1: raise ValueError('other')\n"
                     "    if code == 2: raise ValueError('same')\n"
                     "    if code == 4: return Noisy()\n"
                     "def on_create():\n"
                     "    raise ValueError('same')\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("repeats"), 1);
  const std::string same = "SCRIPT: repeats.on_event: ValueError: same";
  const std::string count = "SCRIPT: repeats.on_event: again ";
  struct step {
    unsigned advance_ms;
    int code;  // -1: on_create
    int times;
    // The log of these calls: its lines, and the first line that holds each text.
    size_t most_lines;
    std::vector<std::string> holds;
  };
  const step steps[] = {
      // Whole: the first line, then the traceback.
      {0, 0, 1, 50, {same, "Traceback (most recent call last):", "repeats.py\", line 5, in on_event"}},
      {10, 0, 5, 0, {}},
      // Another message, another place with the same message, another callback.
      {10, 1, 1, 50, {"SCRIPT: repeats.on_event: ValueError: other"}},
      {10, 2, 1, 50, {same, "line 7, in on_event"}},
      {10, -1, 1, 50, {"SCRIPT: repeats.on_create: ValueError: same"}},
      // A second later any call ends with the counts: five repeats of the first.
      {1000, 3, 1, 1, {count + "5 times: ValueError: same (", "repeats.py, line 5, in on_event)"}},
      // A repeat within a second of that line is counted; the one after it
      // writes the count, itself included.
      {10, 0, 1, 0, {}},
      {1000, 0, 1, 1, {count + "2 times: ValueError: same"}},
      // A finaliser's error is counted the same way.
      {10, 4, 1, 50, {"SCRIPT: repeats.on_event (releasing its result): exception ignored in a finaliser: KeyError"}},
      {10, 4, 3, 0, {}},
      // Not seen for a minute: whole again.
      {60000, 0, 1, 50, {same, "Traceback (most recent call last):"}},
  };
  int index = 0;
  for (const step& s : steps) {
    SCOPED_TRACE(index++);
    clock.advance(s.advance_ms);
    velmora_test::log_capture log;
    for (int i = 0; i < s.times; ++i) {
      if (s.code < 0) {
        bridge.call_on_create();
      } else {
        bridge.dispatch_event(s.code, world.root());
      }
    }
    if (s.most_lines == 0) {
      EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    } else {
      EXPECT_LE(log.lines().size(), s.most_lines);
    }
    for (const std::string& text : s.holds) EXPECT_TRUE(log.contains(text)) << text;
    // The first line of an error is never logged twice in one step.
    EXPECT_LE(std::count_if(log.lines().begin(), log.lines().end(),
                            [&](const std::string& line) { return line == same; }),
              1);
  }
  EXPECT_FALSE(PyErr_Occurred());
}

}  // namespace
