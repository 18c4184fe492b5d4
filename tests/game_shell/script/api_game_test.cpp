// api_game: every function's documentation and argument errors, what each
// does on a live level, the handles 0, -1, unknown and stale, and attach_game
// of a file whose root is not a game.
#include "game_shell/script/api_game.h"

#include <gtest/gtest.h>

#include "engine_library/gui/anim_player.h"
#include "engine_library/sound.h"
#include "game_shell/scenes/type_factory.h"
#include "game_shell/script/handle_registry.h"
#include "testkit/ogg_tone.h"
#include "tests/game_shell/level_fixture.h"
#include "tests/support/hostile_numbers.h"
#include "tests/support/log_capture.h"

namespace {

using velmora_test::level_fixture;
using velmora_test::module_value;
using velmora_test::probe_game;

// Runs the statement; true when it raised nothing.
bool run(const std::string& code) { return script_host::run_statement(code.c_str()); }

// A level whose module records its callbacks; the scene holds "lamp" (with
// the child "bulb") and "door".
struct api_level {
  // Builds level 1 from a scene whose root is named after the module, with help_time 5, the child
  // "lamp" holding "bulb", and "door". The module keeps every stop_anim and fade callback in
  // calls, so tests can read their order and arguments back.
  explicit api_level(const char* module) : name(module) {
    fixture.level(1,
                  "<probe_game help_time=\"5\">" + name +
                      "<node>lamp<node>bulb</node></node><node>door</node></probe_game>",
                  name,
                  "import api_game\n"
                  "calls = []\n"
                  "def on_stop_anim(name, anim, handle, track):\n    calls.append(('stop', name, anim, track))\n"
                  "def on_fade_event(kind, name):\n    calls.append(('fade', kind, name))\n");
    // enter() may give no screen. scene also stays null when the level scene is not a probe_game,
    // and each test checks for that with ASSERT_NE before using it.
    screen = fixture.enter();
    scene = screen ? dynamic_cast<probe_game*>(screen->level_scene) : nullptr;
  }
  // Looks the name up under the level scene. "bulb" is therefore reached through lamp, as the
  // flags test does.
  e_gui::t_s_obj* child(const char* child_name) const { return e_gui::t_s_obj::find_child(scene, child_name); }
  // Gives the Python text of the module's calls list, so tests compare it with a repr-shaped
  // string such as "[('fade', 1, 'night')]".
  std::string calls() const { return module_value(name, "calls"); }

  level_fixture fixture;
  std::string name;
  // Both pointers stay null when the level could not be entered.
  s_menu_game_interface* screen = nullptr;
  probe_game* scene = nullptr;
};

TEST(api_game, every_function_has_its_documentation_and_rejects_wrong_arguments) {
  velmora_test::require_python();
  // A second registration must also succeed, so tests that each register the module can run in any
  // order.
  ASSERT_TRUE(register_api_game());
  ASSERT_TRUE(register_api_game()) << "registering again gives the same module";
  // Each doc string is compared exactly, so changing one means changing this table. The count of
  // 18 public names also fails the test if a function is added without an entry here.
  ASSERT_TRUE(run(
      "import api_game\n"
      "docs = [\n"
      "  ('enable_update', 'py_enable_update()\\nstop animation for object.'),\n"
      "  ('enable_visibility', 'py_enable_visibility()\\nstop animation for object.'),\n"
      "  ('play_anim', 'py_play_animation()\\nplay animation for object.'),\n"
      "  ('loop_anim', 'py_play_animation()\\nplay animation for object.'),\n"
      "  ('stop_anim', 'py_stop_animation()\\nstop animation for object.'),\n"
      "  ('attach_game', 'attach_game()\\nattach mini game\\n'),\n"
      "  ('activate_game', 'py_activate_game()\\nactivate mini game\\n'),\n"
      "  ('game_win', 'py_activate_game()\\nwin\\n'),\n"
      "  ('fade_off', 'py_fade_off()\\n'),\n"
      "  ('fade_on', 'py_fade_on()\\n'),\n"
      "  ('get_child', 'py_get_child()\\n'),\n"
      "  ('load_stream', 'py_load_stream()\\nwin\\n'),\n"
      "  ('play_sound', 'py_play_sound()\\n'),\n"
      "  ('fade_music', 'py_fade_on()\\n'),\n"
      "  ('set_local_vol', 'py_set_local_volume()\\n'),\n"
      "  ('set_goal', 'py_set_goal()\\n'),\n"
      "  ('set_tutorial_phase', 'py_set_tutorial_phase()\\n'),\n"
      "  ('get_tutorial_phase', 'py_set_tutorial_phase()\\n'),\n"
      "]\n"
      "for name, doc in docs:\n"
      "    assert getattr(api_game, name).__doc__ == doc, name\n"
      "assert len([n for n in dir(api_game) if not n.startswith('_')]) == 18\n"));
  // play_anim and loop_anim look at their arguments only on a level that is
  // not won (below).
  ASSERT_TRUE(run(
      "import api_game\n"
      "bad = [\n"
      "  ('enable_update', ('0', 'x', 1)), ('enable_update', (0, 'x')),\n"
      "  ('enable_visibility', (0, 5, 1)), ('stop_anim', (0, 'x', 'end')),\n"
      "  ('attach_game', (3,)), ('attach_game', ()), ('activate_game', ('g',)),\n"
      "  ('game_win', (1,)), ('fade_off', ('x', 'y')), ('fade_on', (1.0,)),\n"
      "  ('get_child', (0,)), ('load_stream', ('f', 'music')), ('play_sound', (1, 1)),\n"
      "  ('fade_music', ('f', 1)), ('set_local_vol', ('f', 'loud')), ('set_goal', (None,)),\n"
      "  ('set_tutorial_phase', ('two',)), ('get_tutorial_phase', (1,)),\n"
      "]\n"
      "for name, args in bad:\n"
      "    try:\n"
      "        getattr(api_game, name)(*args)\n"
      "    except TypeError:\n"
      "        pass\n"
      "    else:\n"
      "        raise AssertionError(name + repr(args))\n"));
}

// With g_level_screen null, every call is accepted and does nothing. The two queries give None
// instead of a handle or a phase.
TEST(api_game, without_a_level_screen_nothing_is_done_and_queries_give_none) {
  velmora_test::require_python();
  ASSERT_TRUE(register_api_game());
  ASSERT_EQ(g_level_screen, nullptr);
  ASSERT_TRUE(run(
      "import api_game\n"
      "assert api_game.get_child(0, 'lamp') is None\n"
      "assert api_game.get_tutorial_phase() is None\n"
      "assert api_game.enable_update(0, 'lamp', 0) is None\n"
      "api_game.play_anim(-1, '', 'open', 1.0, 0)\n"
      "api_game.attach_game('data\\\\nothing')\n"
      "api_game.game_win()\n"
      "api_game.fade_off(1.0, 'x')\n"
      "api_game.set_goal('goal_1')\n"
      "api_game.set_tutorial_phase(3)\n"
      "api_game.load_stream('data\\\\sound\\\\none.ogg', 1)\n"
      "api_game.play_sound('data\\\\sound\\\\none.ogg', 0)\n"));
}

// Handle 0 names the level scene, and a name is looked up only among that object's direct
// children. That is why "bulb" is reached only through the lamp handle that get_child returns, and
// why asking twice gives the same number.
TEST(api_game, flags_reach_direct_children_and_grandchildren_through_handles) {
  velmora_test::require_python();
  api_level level("api_flags");
  ASSERT_NE(level.scene, nullptr);
  e_gui::t_s_obj* lamp = level.child("lamp");
  e_gui::t_s_obj* bulb = e_gui::t_s_obj::find_child(lamp, "bulb");
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.enable_visibility(0, 'lamp', 0)\n"
      "api_game.enable_update(0, 'door', 0)\n"
      "api_game.enable_visibility(0, 'bulb', 0)\n"  // not a direct child: nothing
      "api_game.enable_visibility(0, 'nobody', 0)\n"
      "assert api_game.get_child(0, 'nobody') == 0\n"
      "lamp = api_game.get_child(0, 'lamp')\n"
      "assert lamp > 0 and api_game.get_child(0, 'lamp') == lamp\n"
      "api_game.enable_update(lamp, 'bulb', 0)\n"
      "api_game.enable_visibility(987654, 'bulb', 0)\n"  // names no object
      "api_game.enable_visibility(-1, 'lamp', 1)\n"));
  // The later enable_visibility(-1, 'lamp', 1) did not turn the lamp back on, so handle -1 reaches
  // nothing for the flag calls.
  EXPECT_EQ(lamp->visible, 0);
  EXPECT_EQ(level.child("door")->updating, 0);
  // Handle 987654 names no object, so bulb keeps its visibility. Only its update flag was cleared,
  // through the lamp handle.
  EXPECT_EQ(bulb->visible, 1);
  EXPECT_EQ(bulb->updating, 0);
}

TEST(api_game, a_stale_handle_names_no_object) {
  velmora_test::require_python();
  api_level level("api_stale");
  ASSERT_NE(level.scene, nullptr);
  ASSERT_TRUE(run("import api_game\nlamp_handle = api_game.get_child(0, 'lamp')\n"));
  e_gui::t_s_obj* lamp = level.child("lamp");
  // Read before the delete: once the node is gone, handle_of cannot be asked about it.
  const long handle = script_handles::handle_of(lamp);
  level.fixture.world.app.delete_later(lamp);
  // delete_later only queues the node; the step actually removes it, and with it its handle.
  level.fixture.world.step();
  EXPECT_EQ(script_handles::node_of(handle), nullptr);
  // The script still holds the number: it reaches nothing, and nothing breaks.
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.enable_visibility(lamp_handle, 'bulb', 0)\n"
      "api_game.play_anim(lamp_handle, 'bulb', 'spin', 1.0, 0)\n"
      "api_game.stop_anim(lamp_handle, 'bulb', 1.0)\n"
      "assert api_game.get_child(lamp_handle, 'bulb') == 0\n"));
}

// play_anim with handle -1 plays on the scene itself and ignores the name. loop_anim on "door"
// also makes the hidden door visible. An unknown animation leaves lamp stopped but still takes its
// track argument.
TEST(api_game, play_and_loop_reach_the_scene_itself_or_its_named_child) {
  velmora_test::require_python();
  api_level level("api_play");
  ASSERT_NE(level.scene, nullptr);
  e_gui::t_s_obj* door = level.child("door");
  door->visible = 0;
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.play_anim(-1, 'whatever', 'spin', 0.5, 0)\n"
      "api_game.loop_anim(0, 'door', 'spin', 0.2, 0)\n"
      "api_game.play_anim(0, 'lamp', 'no_such_animation', 1.0, 1)\n"));
  // play_anim plays once, and loop_anim plays in loop mode.
  EXPECT_TRUE(level.scene->is_current_anim("spin"));
  EXPECT_EQ(level.scene->mode, e_engine::anim_mode_once);
  EXPECT_EQ(door->visible, 1);
  EXPECT_EQ(door->state, e_engine::anim_state_playing);
  EXPECT_EQ(door->mode, e_engine::anim_mode_loop);
  e_gui::t_s_obj* lamp = level.child("lamp");
  EXPECT_EQ(lamp->state, e_engine::anim_state_stopped);
  // The last argument of play_anim (1) became the lamp's track, even though no animation was
  // found.
  EXPECT_EQ(lamp->current_track, 1);
  // A duration that is not a number, or a missing fifth argument, raises TypeError from both
  // play_anim and loop_anim while the level is not won.
  ASSERT_TRUE(run(
      "import api_game\n"
      "for bad in ((0, 'lamp', 'spin', 'slow', 0), (0, 'lamp', 'spin', 1.0)):\n"
      "    for f in (api_game.play_anim, api_game.loop_anim):\n"
      "        try:\n            f(*bad)\n"
      "        except TypeError:\n            pass\n"
      "        else:\n            raise AssertionError(bad)\n"));
  // After the win nothing more plays, not even a call with wrong arguments.
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.game_win()\n"
      "api_game.play_anim(0, 'lamp', 'spin', 1.0, 0)\n"
      "api_game.loop_anim('wrong', 'arguments')\n"));
  // Once game_win has run, play_anim leaves lamp stopped, and loop_anim with wrong arguments
  // raises nothing.
  EXPECT_EQ(lamp->state, e_engine::anim_state_stopped);
  EXPECT_EQ(level.screen->level_complete, 1);
}

TEST(api_game, stop_anim_moves_to_the_position_then_reports_the_end) {
  velmora_test::require_python();
  api_level level("api_stop");
  ASSERT_NE(level.scene, nullptr);
  e_gui::t_s_obj* lamp = level.child("lamp");
  e_gui::t_s_obj* door = level.child("door");
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.play_anim(0, 'lamp', 'spin', 1.0, 0)\n"
      "api_game.play_anim(0, 'door', 'spin', 1.0, 0)\n"));
  // Thirty steps carry door to 0.3 into its one-second animation, the position asserted below.
  level.fixture.world.step(30);
  s_anim_player* player = level.fixture.world.app.anim_player;
  // The player's current node is set to door before the stops, so the test can check that
  // stop_anim restores it afterwards.
  player->current_node = door;
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.stop_anim(0, 'lamp', 1.0)\n"
      "api_game.stop_anim(0, 'door', -1.0)\n"
      "api_game.stop_anim(0, 'door', 1.0)\n"));  // stopped already: nothing
  // A position of 1.0 moves lamp to that time before its end is reported.
  EXPECT_EQ(lamp->time, 1.0);
  // A negative position keeps the door where it stood.
  EXPECT_NEAR(door->time, 0.3, 1e-6) << "stopped where it stood";
  EXPECT_EQ(player->current_node, door) << "the player's current node is put back";
  // The third stop_anim on the already stopped door adds no entry, so exactly two stops are
  // recorded, each with track 0.
  EXPECT_EQ(level.calls(), "[('stop', 'lamp', 'spin', 0), ('stop', 'door', 'spin', 0)]");
}

TEST(api_game, fades_end_in_the_scripts_fade_event) {
  velmora_test::require_python();
  api_level level("api_fade");
  ASSERT_NE(level.scene, nullptr);
  // fade_on sets fade_mode to 0 at once. Its 0.5 s fade has ended within the next 50 steps, which
  // reports kind 1.
  ASSERT_TRUE(run("import api_game\napi_game.fade_on(0.5, 'night')\n"));
  EXPECT_EQ(level.scene->fade_mode, 0);
  level.fixture.world.step(50);
  // fade_off reports kind 0 after its 0.2 s fade, within 20 steps.
  ASSERT_TRUE(run("import api_game\napi_game.fade_off(0.2, 'morning')\n"));
  level.fixture.world.step(20);
  EXPECT_EQ(level.calls(), "[('fade', 1, 'night'), ('fade', 0, 'morning')]");
}

// A time, duration or position that is not a finite number is refused before
// it reaches the scene: it would end up in animation clocks, the fade's step
// count and the saved game.
TEST(api_game, times_durations_and_positions_must_be_finite) {
  velmora_test::require_python();
  api_level level("api_finite");
  ASSERT_NE(level.scene, nullptr);
  e_gui::t_s_obj* lamp = level.child("lamp");
  // lamp starts hidden, so a refused play or loop on it would show up as lamp becoming visible.
  lamp->visible = 0;
  ASSERT_TRUE(run(
      "import api_game\n"
      "nan, inf = float('nan'), float('inf')\n"
      "calls = [\n"
      "  ('play_anim', (0, 'lamp', 'spin', nan, 0), 'play_anim: duration'),\n"
      "  ('loop_anim', (0, 'lamp', 'spin', inf, 0), 'loop_anim: duration'),\n"
      "  ('loop_anim', (-1, '', 'spin', -inf, 0), 'loop_anim: duration'),\n"
      "  ('stop_anim', (0, 'lamp', nan), 'stop_anim: position'),\n"
      "  ('fade_off', (nan, 'night'), 'fade_off: duration'),\n"
      "  ('fade_on', (inf, 'night'), 'fade_on: duration'),\n"
      "  ('fade_music', ('data\\\\sound\\\\menu.ogg', 1, nan), 'fade_music: duration'),\n"
      "]\n"
      "for name, args, text in calls:\n"
      "    try:\n"
      "        getattr(api_game, name)(*args)\n"
      "    except ValueError as error:\n"
      "        assert str(error).startswith(text), str(error)\n"
      "    else:\n"
      "        raise AssertionError(name + repr(args))\n"));
  EXPECT_EQ(lamp->visible, 0);
  EXPECT_FALSE(level.scene->is_current_anim("spin"));
  // A fade_mode of -1 means neither refused fade started.
  EXPECT_EQ(level.scene->fade_mode, -1);
  // A finite fade of any length runs, step after step, without its count overflowing.
  ASSERT_TRUE(run("import api_game\napi_game.fade_off(1e30, 'forever')\n"));
  level.fixture.world.step(3);
  EXPECT_EQ(level.scene->fade_mode, 1);
  EXPECT_GT(level.scene->fade_remaining, 0.0f);
}

TEST(api_game, games_are_attached_opened_and_won_once) {
  velmora_test::require_python();
  api_level level("api_games");
  ASSERT_NE(level.scene, nullptr);
  // chest.xml has a game as its root; plain.xml has only a node, which attach_game must refuse.
  level.fixture.world.write("data/chest.xml", "<probe_game help_time=\"3\">chest</probe_game>");
  level.fixture.world.write("data/plain.xml", "<node>plain<node>inside</node></node>");
  const int children = level.scene->child_count;
  // The capture is opened before the calls, so it holds the error line for the plain file.
  velmora_test::log_capture log;
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.attach_game('data\\\\plain')\n"
      "api_game.attach_game('data\\\\chest')\n"
      "api_game.activate_game('chest', 1)\n"
      "api_game.activate_game('lamp', 1)\n"));  // not a game: nothing
  EXPECT_TRUE(log.contains(">Error create game: data\\plain"));
  EXPECT_TRUE(log.contains("plain.xml"));
  // Only chest was added; the plain root was logged and dropped.
  ASSERT_EQ(level.scene->child_count, children + 1) << "the plain root was dropped";
  auto* chest = as_game(e_gui::t_s_obj::find_child(level.scene, "chest"));
  ASSERT_NE(chest, nullptr);
  // Opening chest makes it the screen's active scene, shows it, and records it as the level's open
  // child.
  EXPECT_EQ(level.screen->active_scene, chest);
  EXPECT_EQ(chest->visible, 1);
  EXPECT_EQ(level.scene->open_child, chest);
  // The game goes on: the level can still be won, once.
  s_user_record* user = level.fixture.user(0);
  // The second game_win adds nothing: level_complete stays 1, and the user's level is set once.
  ASSERT_TRUE(run("import api_game\napi_game.game_win()\napi_game.game_win()\n"));
  EXPECT_EQ(level.screen->level_complete, 1);
  EXPECT_EQ(user->level, 1);
}

TEST(api_game, goal_text_and_tutorial_phase) {
  velmora_test::require_python();
  api_level level("api_goal");
  ASSERT_NE(level.scene, nullptr);
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.set_goal('goal_2')\n"
      "api_game.set_tutorial_phase(4)\n"
      "assert api_game.get_tutorial_phase() == 4\n"));
  // set_goal looks its key up in the level's text and shows the goal balloon.
  EXPECT_EQ(level.screen->goal_text, L"Open the door");
  EXPECT_EQ(level.screen->balloon_shown, 1);
  EXPECT_EQ(level.screen->tutorial_phase, 4);
  // An unknown key leaves an empty goal text rather than the old one.
  ASSERT_TRUE(run("import api_game\napi_game.set_goal('no_such_key')\n"));
  EXPECT_EQ(level.screen->goal_text, L"");
}

// The wheel loops every 0.25 s from on_create, so in 100 steps on_cycle_anim runs four times. Only
// the first three attach a game while the update walk is under way, which gives three "spawned"
// children and a count of 4.
TEST(api_game, callbacks_may_attach_games_in_the_middle_of_an_update_walk) {
  velmora_test::require_python();
  level_fixture fixture;
  fixture.world.write("data/spawned.xml", "<probe_game>spawned</probe_game>");
  fixture.level(1, "<probe_game>api_walk<node>wheel</node></probe_game>", "api_walk",
                "import api_game\n"
                "count = 0\n"
                "def on_create():\n    api_game.loop_anim(0, 'wheel', 'spin', 0.25, 0)\n"
                "def on_cycle_anim(name, anim, handle, track):\n"
                "    global count\n"
                "    count += 1\n"
                "    if count <= 3:\n        api_game.attach_game('data\\\\spawned')\n");
  s_menu_game_interface* screen = fixture.enter();
  ASSERT_NE(screen, nullptr);
  fixture.world.step(100);
  EXPECT_EQ(module_value("api_walk", "count"), "4");
  int spawned = 0;
  // The children are counted by name, so each attach_game made from a callback must have added
  // exactly one.
  for (int i = 0; i < screen->level_scene->child_count; ++i) {
    if (screen->level_scene->children[static_cast<size_t>(i)]->name == "spawned") ++spawned;
  }
  EXPECT_EQ(spawned, 3);
}

TEST(api_game, sounds_load_play_fade_and_set_their_volume) {
  velmora_test::require_python();
  // A bare world with no level; the sound calls need only the sound manager that is set below.
  velmora_test::scene_world world;
  // Python reads the doubled backslashes in the calls below as single ones, so the scripts name
  // "data\sound\theme.ogg", the key that find_sound is given.
  world.write("data/sound/theme.ogg", velmora_test::ogg_tone(0.2, 2, 44100));
  world.write("data/sound/knock.ogg", velmora_test::ogg_tone(0.1, 2, 44100));
  // Without a sound manager, the load_stream and set_local_vol calls would have nothing to work
  // on.
  world.app.sound_mgr = new s_sound_mgr();
  ASSERT_TRUE(register_api_game());
  ASSERT_TRUE(run(
      "import api_game\n"
      "api_game.load_stream('data\\\\sound\\\\theme.ogg', 1)\n"
      "api_game.load_stream('data\\\\sound\\\\knock.ogg', 0)\n"
      "api_game.set_local_vol('data\\\\sound\\\\knock.ogg', 0.5)\n"
      "api_game.set_local_vol('data\\\\sound\\\\theme.ogg', 0.25)\n"
      "api_game.fade_music('data\\\\sound\\\\knock.ogg', 0, 2.0)\n"
      "api_game.play_sound('data\\\\sound\\\\unknown.ogg', 0)\n"));
  s_sound* theme = world.app.sound_mgr->find_sound("data\\sound\\theme.ogg");
  s_sound* knock = world.app.sound_mgr->find_sound("data\\sound\\knock.ogg");
  ASSERT_TRUE(theme && knock);
  EXPECT_EQ(theme->music, 1);
  EXPECT_EQ(knock->music, 0);
  EXPECT_FLOAT_EQ(knock->volume, 0.5f);
  EXPECT_FLOAT_EQ(theme->volume, 0.25f);
  // The fade flag is read with load(), so fade is an atomic.
  EXPECT_EQ(knock->fade.load(), 0) << "effects never fade";
  ASSERT_TRUE(run("import api_game\napi_game.fade_music('data\\\\sound\\\\theme.ogg', 0, 2.0)\n"));
  EXPECT_EQ(theme->fade.load(), 1);
  // A volume that is not a number or is infinite raises ValueError and
  // leaves the sound as it was.
  ASSERT_TRUE(run(
      "import api_game\n"
      "for volume in " + velmora_test::hostile_numbers_python() + ":\n"
      "    try:\n"
      "        api_game.set_local_vol('data\\\\sound\\\\knock.ogg', volume)\n"
      "    except ValueError as error:\n"
      "        assert str(error).startswith('set_local_vol: volume'), str(error)\n"
      "    else:\n"
      "        raise AssertionError(repr(volume))\n"));
  EXPECT_FLOAT_EQ(knock->volume, 0.5f);
  // 0.0 and 1.0 are accepted exactly, so the range of a volume includes both ends.
  ASSERT_TRUE(run("import api_game\napi_game.set_local_vol('data\\\\sound\\\\knock.ogg', 0.0)\n"));
  EXPECT_FLOAT_EQ(knock->volume, 0.0f);
  ASSERT_TRUE(run("import api_game\napi_game.set_local_vol('data\\\\sound\\\\knock.ogg', 1.0)\n"));
  EXPECT_FLOAT_EQ(knock->volume, 1.0f);
  // A finite volume past either end is taken at that end, without an error:
  // the script goes on after the call.
  struct drift {
    const char* volume;
    float expected;
  };
  // Clamping is tested at each end. 0.1 * 11 is 1.1000000000000001, which becomes 1. 0.3 - 0.1 * 3
  // is about -5.6e-17, which becomes 0. 0.75 is kept as it is.
  for (const drift& d : {drift{"3.0", 1.0f}, drift{"0.1 * 11", 1.0f}, drift{"1e9", 1.0f}, drift{"-5.0", 0.0f},
                         drift{"0.3 - 0.1 * 3", 0.0f}, drift{"0.75", 0.75f}}) {
    // The volume text is pasted into the script, so Python evaluates the expression before
    // set_local_vol sees it.
    ASSERT_TRUE(run(std::string("import api_game\n"
                                "api_game.set_local_vol('data\\\\sound\\\\knock.ogg', ") +
                    d.volume + ")\n"))
        << d.volume;
    EXPECT_FLOAT_EQ(knock->volume, d.expected) << d.volume;
  }
}

}  // namespace
