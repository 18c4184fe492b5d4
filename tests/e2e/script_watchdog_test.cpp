// Level scripts that never return, in the whole game: the demo's level 3 with
// its module extended by endless loops (in on_create, in on_event and in the
// hidden-object callback on_mouse_down_of) runs on, the log naming module,
// callback and line each time; a quit signal, while a script loops or while
// none runs, ends the game as a normal quit does, with the profile saved.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "mini_games/mini_game_1/obj_main_find.h"
#include "platform/system.h"
#include "tests/e2e/game_fixture.h"

namespace {

using namespace velmora_test;

// Appended to the demo's level module: each wrapper runs the level's own
// callback, then loops where the test asks.
constexpr const char k_looping_tail[] =
    "\n"
    "import os, signal\n"
    "LOOPS = {LOOPS}\n"
    "def endless(where):\n"
    "    if where not in LOOPS:\n"
    "        return\n"
    "    if LOOPS[where] == 'signal':\n"
    "        os.kill(os.getpid(), signal.SIGTERM)\n"
    "    n = 0\n"
    "    while True: n += 1  # endless\n"
    "_level_create, _level_event, _level_of = on_create, on_event, on_mouse_down_of\n"
    "def on_create():\n"
    "    _level_create()\n"
    "    endless('create')\n"
    "def on_event(name, handle, code):\n"
    "    _level_event(name, handle, code)\n"
    "    if code == 10100:\n"
    "        endless('found')\n"
    "def on_mouse_down_of(name, handle, state):\n"
    "    _level_of(name, handle, state)\n"
    "    endless('of')\n";

class script_watchdog : public game_fixture {
 protected:
  void SetUp() override {
    game_fixture::SetUp();
    // One user at level index 2 (the demo's level 3, hidden objects), no saved game.
    write_bytes(demo_profile_path(), profile(header(1, u"Ann", 1, 1, 0.5f, 0.7f), record(u"Ann", 2, "")));
    m_previous_limit = script_host::call_limit_ms();
    // Long enough for the level's own work under the sanitizers, short for the loops.
    script_host::set_call_limit_ms(2000);
  }
  void TearDown() override {
    game_fixture::TearDown();
    script_host::set_call_limit_ms(m_previous_limit);
    platform::clear_quit_signal();
  }

  // Starts the game with level 3's module looping as loops (a Python dict) says.
  void start_with_loops(const std::string& loops) {
    start_game(true);
    std::string tail = k_looping_tail;
    tail.replace(tail.find("{LOOPS}"), 7, loops);
    const std::filesystem::path module = env->content_folder() / "data" / "menu" / "levels" / "level_3.py";
    write_bytes(module, file_bytes(module) + tail);
    // An earlier test in this program may have imported its own version, from
    // a content folder of its own.
    script_host::run_statement(
        "import importlib, sys\n"
        "sys.modules.pop('level_3', None)\n"
        "sys.path_importer_cache.clear()\n"
        "importlib.invalidate_caches()\n");
  }
  s_menu_game_interface* enter_level_3() {
    EXPECT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    click("btn_play");
    EXPECT_TRUE(wait_for_screen("slideshow_menu", 100)) << current_name();
    env->step(60);
    click("btn_over");
    return wait_for_level(200);
  }
  // A traceback line of level_3.py in that callback, at the endless line.
  static bool names_the_loop(const log_capture& log, const std::string& callback) {
    const auto& lines = log.lines();
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      if (lines[i].find("level_3.py\", line ") != std::string::npos && lines[i].find("in endless") != std::string::npos &&
          lines[i + 1].find("while True: n += 1") != std::string::npos) {
        return log.contains("SCRIPT: level_3." + callback + ": interrupted after 2 s");
      }
    }
    return false;
  }
  // Steps until the quit message arrives; the profile is then removed so that
  // the test sees the game write it again on its way out.
  bool quits_and_saves() {
    const bool quit = step_until([&] { return env->quit_seen(); }, 100);
    std::filesystem::remove(demo_profile_path());
    env.reset();
    return quit && std::filesystem::exists(demo_profile_path());
  }

 private:
  int m_previous_limit = 5000;
};

TEST_F(script_watchdog, EndlessLoopsInCallbacksAreInterruptedAndTheLevelPlaysOn) {
  log_capture log;
  start_with_loops("{'create': 'loop', 'found': 'loop', 'of': 'loop'}");
  s_menu_game_interface* level = enter_level_3();
  ASSERT_NE(level, nullptr) << current_name();
  EXPECT_TRUE(names_the_loop(log, "on_create"));
  // on_create's own work ran before the loop: the objects to find are set up.
  mini_game_1::s_mini_game_1* scene = mini_game_1::g_current_game;
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->slot_count, 3u);
  env->step(150);

  // A click on the clock finds it: the event and the hidden-object callback
  // both loop, both are interrupted, and the game goes on from the click.
  const point clock = where("clock");  // as the scene tree places it
  click_at(clock);
  EXPECT_TRUE(names_the_loop(log, "on_event"));
  EXPECT_TRUE(names_the_loop(log, "on_mouse_down_of"));
  mini_game_1::s_obj_main_find* found = scene->find_object_to_find("clock");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->state, mini_game_1::of_found);
  env->step(100);
  EXPECT_EQ(current(), level);
  EXPECT_FALSE(env->quit_seen());
  EXPECT_FALSE(PyErr_Occurred());
}

TEST_F(script_watchdog, AQuitSignalEndsTheGameAsANormalQuitWithOrWithoutARunningScript) {
  {
    // While on_create loops: the call is cut short at once (well before the
    // limit), then the quit message ends the loop.
    log_capture log;
    script_host::set_call_limit_ms(60000);
    start_with_loops("{'create': 'signal'}");
    EXPECT_NE(enter_level_3(), nullptr) << current_name();
    EXPECT_TRUE(log.contains("SCRIPT: level_3.on_create: interrupted: the game is quitting"));
    EXPECT_TRUE(quits_and_saves());
  }
  platform::clear_quit_signal();
  {
    // On the main menu, no script running.
    start_with_loops("{}");
    ASSERT_TRUE(wait_for_quiet_main_menu(300)) << current_name();
    std::raise(SIGTERM);
    EXPECT_TRUE(quits_and_saves());
  }
}

}  // namespace
