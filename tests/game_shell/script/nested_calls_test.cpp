// Callbacks the game enters from inside themselves: a level module that
// answers a game's event with the call that sends it again (opening and
// closing the child game that sent it, stopping the animation whose end it
// heard) is entered k_max_call_depth deep at most, with one line, and the
// level goes on; errors raised on the way are logged once. The host's own
// work for such a chain (its errors' lines) is the script's time.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "game_shell/scenes/game_basis.h"
#include "game_shell/script/python_host.h"
#include "platform/log.h"
#include "tests/game_shell/level_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using velmora_test::level_fixture;
using velmora_test::module_value;

// Lines of the log that contain the text.
int count_lines(const velmora_test::log_capture& log, const std::string& text) {
  int count = 0;
  for (const std::string& line : log.lines()) count += line.find(text) != std::string::npos ? 1 : 0;
  return count;
}

std::string text_of(const velmora_test::log_capture& log) {
  std::string text;
  for (const std::string& line : log.lines()) text += line + "\n";
  return text;
}

// A level whose scene holds the node "lamp" and the game "chest" (opened and
// closed without animations, so each sends its event before activate_game
// returns). on_event keeps how deep it is entered and answers as answer says.
struct nesting_level {
  nesting_level(const char* module, const std::string& answer) : name(module) {
    fixture.world.write("data/chest.xml", "<probe_game>chest</probe_game>");
    fixture.level(1, "<probe_game>" + name + "<node>lamp</node></probe_game>", name,
                  "import api_game\n"
                  "depth = deepest = entered = 0\n"
                  "looping = False\n"
                  "def on_event(name, handle, code):\n"
                  "    global depth, deepest, entered\n"
                  "    if not looping:\n"
                  "        return\n"
                  "    depth += 1\n"
                  "    entered += 1\n"
                  "    deepest = max(deepest, depth)\n"
                  "    try:\n" +
                      answer +
                      "    finally:\n"
                      "        depth -= 1\n");
    screen = fixture.enter();
    scene = screen ? as_game(screen->level_scene) : nullptr;
  }
  std::string value(const char* expression) const { return module_value(name, expression); }
  bool set_looping(bool on) const {
    return script_host::run_statement(
        ("import " + name + "\n" + name + ".looping = " + (on ? "True" : "False") + "\n").c_str());
  }

  level_fixture fixture;
  std::string name;
  s_menu_game_interface* screen = nullptr;
  s_game_basis* scene = nullptr;
};

TEST(nested_calls, a_callback_the_game_enters_from_inside_itself_stops_at_the_bound) {
  velmora_test::require_python();
  struct loop_case {
    const char* module;
    const char* answer;  // the body of on_event's try
    const char* set_up;  // run before the loop starts
    // Starts the loop from the game, as the first event of a chain.
    void (*start)(nesting_level&);
    const char* error;  // an error each level raises after its answer, or null
  };
  const loop_case cases[] = {
      // The game that sent "opened" is closed, and "closed" opened again.
      {"nest_games",
       "        if name == 'chest' and code in (11003, 11004):\n"
       "            api_game.activate_game('chest', 1 if code == 11004 else 0)\n",
       "import api_game\napi_game.attach_game('data\\\\chest')\napi_game.activate_game('chest', 1)\n",
       [](nesting_level& level) {
         as_game(e_gui::t_s_obj::find_child(level.scene, "chest"))->activate(0);
       },
       nullptr},
      // The end of an animation starts it again and stops it; each level then raises.
      {"nest_anims",
       "        if name == 'lamp' and code == 22:\n"
       "            api_game.play_anim(0, 'lamp', 'spin', 1.0, 0)\n"
       "            api_game.stop_anim(0, 'lamp', -1.0)\n"
       "        raise RuntimeError('the lamp again')\n",
       "import api_game\napi_game.play_anim(0, 'lamp', 'spin', 0.05, 0)\n",
       [](nesting_level& level) { level.fixture.world.step(10); }, "nest_anims.on_event: RuntimeError: the lamp again"},
  };
  for (const loop_case& c : cases) {
    SCOPED_TRACE(c.module);
    nesting_level level(c.module, c.answer);
    ASSERT_NE(level.scene, nullptr);
    ASSERT_TRUE(script_host::run_statement(c.set_up));
    ASSERT_TRUE(level.set_looping(true));
    velmora_test::log_capture log;
    c.start(level);
    EXPECT_EQ(level.value("deepest"), std::to_string(script_host::k_max_call_depth));
    EXPECT_EQ(level.value("depth"), "0") << "every level returned";
    const std::string refused = std::string("SCRIPT: ") + c.module + ".on_event: not called " +
                                std::to_string(script_host::k_max_call_depth + 1) + " calls deep";
    EXPECT_EQ(count_lines(log, refused), 1);
    if (c.error) {
      // The first level's error whole, the others at the same place counted.
      EXPECT_EQ(count_lines(log, c.error), 1) << text_of(log);
      EXPECT_TRUE(log.contains("Traceback (most recent call last):"));
    }
    EXPECT_LT(log.lines().size(), 40u);
    EXPECT_FALSE(PyErr_Occurred());
    // The level goes on: the next event is answered from the top again.
    ASSERT_TRUE(level.set_looping(false));
    level.screen->on_child_event(0, level.scene);
    EXPECT_EQ(level.value("depth"), "0");
    EXPECT_EQ(g_level_screen, level.screen);
  }
}

// The logging of errors raised in callbacks the game called back is the
// script's time, not the game's: a chain spent almost wholly there (here a
// slow log, and a message that differs each time, so nothing is counted
// instead) is interrupted at the limit.
TEST(nested_calls, logging_the_errors_of_nested_callbacks_counts_as_the_scripts_time) {
  velmora_test::require_python();
  const int previous_limit = script_host::call_limit_ms();
  script_host::set_call_limit_ms(200);
  nesting_level level("nest_slow_log",
                      "        if code == 0:\n"
                      "            for n in range(3000):\n"
                      "                api_game.activate_game('chest', n % 2)\n"
                      "        elif name == 'chest':\n"
                      "            raise ValueError('round %d' % entered)\n");
  ASSERT_NE(level.scene, nullptr);
  ASSERT_TRUE(script_host::run_statement("import api_game\napi_game.attach_game('data\\\\chest')\n"));
  ASSERT_TRUE(level.set_looping(true));
  std::atomic<bool> interrupted{false};
  // A disk that takes a millisecond a line: 3,000 errors of a few lines
  // would hold the game for ten seconds and more.
  const platform::log_sink previous = platform::set_log_sink([&](const std::string& line) {
    if (line.find("interrupted after 0.2 s") != std::string::npos) interrupted = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const auto begin = std::chrono::steady_clock::now();
  level.screen->on_child_event(0, level.scene);
  const auto spent = std::chrono::steady_clock::now() - begin;
  platform::set_log_sink(previous);
  script_host::set_call_limit_ms(previous_limit);
  EXPECT_TRUE(interrupted);
  EXPECT_LT(spent, std::chrono::seconds(3));
  EXPECT_FALSE(PyErr_Occurred());
}

}  // namespace
