// The script bridge: binding, the callbacks and their arguments, and every
// kind of script fault (the level goes on, the log says what happened).
#include "game_shell/script/script_basis.h"

#include <gtest/gtest.h>

#include "engine_library/gui/anim_player.h"
#include "game_shell/scenes/game_events.h"
#include "game_shell/script/handle_registry.h"
#include "tests/game_shell/level_modules.h"
#include "tests/game_shell/scene_world.h"
#include "tests/support/log_capture.h"

namespace {

using velmora_test::module_value;
using velmora_test::probe_game;
using velmora_test::scene_world;
using velmora_test::write_level_module;

// Each callback appends a tuple tagged with its kind. The order of the calls and their arguments
// then shows up in the repr of the module's calls list, which module_value compares as one string.
constexpr const char k_recording_module[] =
    "calls = []\n"
    "def on_create():\n    calls.append(('create',))\n"
    "def on_event(name, handle, code):\n    calls.append(('event', name, code))\n"
    "def on_stop_anim(name, anim, handle, track):\n    calls.append(('stop', name, anim, track))\n"
    "def on_cycle_anim(name, anim, handle, track):\n    calls.append(('cycle', name, anim, track))\n"
    "def on_fade_event(kind, name):\n    calls.append(('fade', kind, name))\n";

TEST(script_basis, a_module_with_only_on_event_hears_every_event_with_a_sender) {
  velmora_test::require_python();
  scene_world world;
  write_level_module("bridge_only_event", "calls = []\ndef on_event(name, handle, code):\n    calls.append((name, code))\n");
  auto* scene = world.add<probe_game>("scene");
  auto* lamp = world.add<e_gui::t_s_obj>("lamp", scene);
  s_script_basis bridge;
  // bind_module returns 1 on success; a callback the module does not define stays null.
  ASSERT_EQ(bridge.bind_module("bridge_only_event"), 1);
  EXPECT_EQ(bridge.on_create, nullptr);
  EXPECT_EQ(bridge.on_stop_anim, nullptr);
  bridge.call_on_create();
  // Both animation codes reach on_event, showing in calls as 22 and 24; the fade codes below show
  // as 11001 and 11002.
  for (int code : {e_gui::anim_event_ended, e_gui::anim_event_looped}) bridge.dispatch_event(code, lamp);
  for (int code : {game_event_fade_off_done, game_event_fade_on_done}) bridge.dispatch_event(code, scene);
  // With a null sender the event reaches no callback: the expected list holds only the four events
  // that have a sender.
  bridge.dispatch_event(e_gui::gui_event_menu_activated, nullptr);
  EXPECT_EQ(module_value("bridge_only_event", "calls"),
            "[('lamp', 22), ('lamp', 24), ('scene', 11001), ('scene', 11002)]");
}

TEST(script_basis, callbacks_get_names_as_str_handles_and_tracks) {
  velmora_test::require_python();
  scene_world world;
  write_level_module("bridge_recording", k_recording_module);
  auto* scene = world.add<probe_game>("scene");
  auto* lamp = world.add<e_gui::t_s_obj>("lamp", scene);
  auto* door = world.add<e_gui::t_s_obj>("door", scene);
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("bridge_recording"), 1);
  // on_create is called first, so ('create',) leads the list.
  bridge.call_on_create();
  // The lamp's animation ends on track 1; the door never had a sequence.
  world.app.play_anim(lamp, 0.1f, "spin", e_engine::anim_mode_once, 100.0f);
  // With track 1 set and the lamp as the player's current node, stopping the animation makes
  // on_stop_anim receive ('spin', 1).
  lamp->current_track = 1;
  world.app.anim_player->current_node = lamp;
  world.app.anim_player->stop(1.0f);
  bridge.dispatch_event(e_gui::anim_event_ended, lamp);
  // The door never played anything, so on_cycle_anim gets an empty animation name and track 0.
  bridge.dispatch_event(e_gui::anim_event_looped, door);
  // The scene's fade_name reaches on_fade_event together with kind 1 for fade_on_done: ('fade', 1,
  // 'night').
  scene->fade_name = "night";
  bridge.dispatch_event(game_event_fade_on_done, scene);
  // A fade code from a node that is not a scene reaches on_event only.
  bridge.dispatch_event(game_event_fade_off_done, lamp);
  EXPECT_EQ(module_value("bridge_recording", "calls"),
            "[('create',), ('event', 'lamp', 22), ('stop', 'lamp', 'spin', 1), ('event', 'door', 24), "
            "('cycle', 'door', '', 0), ('event', 'scene', 11002), ('fade', 1, 'night'), ('event', 'lamp', 11001)]");
  // The handle a callback receives names the node.
  write_level_module("bridge_handle", "seen = []\ndef on_event(name, handle, code):\n    seen.append(handle)\n");
  s_script_basis second;
  ASSERT_EQ(second.bind_module("bridge_handle"), 1);
  second.dispatch_event(e_gui::gui_event_click, door);
  // The handle passed to on_event equals script_handles::handle_of(door), so a script can name
  // that node later.
  EXPECT_EQ(module_value("bridge_handle", "seen"), "[" + std::to_string(script_handles::handle_of(door)) + "]");
}

TEST(script_basis, a_callback_that_is_not_callable_is_ignored) {
  velmora_test::require_python();
  scene_world world;
  write_level_module("bridge_not_callable", "on_create = 5\non_event = 'text'\n");
  velmora_test::log_capture log;
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("bridge_not_callable"), 1);
  // Attributes that are not callable are treated as missing: both fields stay null, and calling
  // them below logs nothing.
  EXPECT_EQ(bridge.on_create, nullptr);
  EXPECT_EQ(bridge.on_event, nullptr);
  bridge.call_on_create();
  bridge.dispatch_event(0, world.root());
  EXPECT_TRUE(log.lines().empty());
}

TEST(script_basis, modules_that_cannot_be_imported_leave_the_bridge_unbound_with_the_reason) {
  velmora_test::require_python();
  scene_world world;
  struct import_case {
    const char* name;
    const char* source;  // null: no file
    const char* reason;
  };
  // Each case expects both the module name and the given reason text in the log.
  const import_case cases[] = {
      {"bridge_syntax", "def on_create(:\n    pass\n", "SyntaxError"},
      {"bridge_raises_on_import", "raise ValueError('bad level data')\n", "bad level data"},
      {"bridge_exits_on_import", "import sys\nsys.exit(2)\n", "SystemExit ignored"},
      {"bridge_missing_module", nullptr, "ModuleNotFoundError"},
  };
  for (const import_case& c : cases) {
    if (c.source) write_level_module(c.name, c.source);
    velmora_test::log_capture log;
    s_script_basis bridge;
    // A failed import returns 0 and leaves module null.
    EXPECT_EQ(bridge.bind_module(c.name), 0) << c.name;
    EXPECT_EQ(bridge.module, nullptr);
    EXPECT_TRUE(log.contains(c.name)) << c.name;
    EXPECT_TRUE(log.contains(c.reason)) << c.name;
    EXPECT_FALSE(PyErr_Occurred());
    // Calls on an unbound bridge must do nothing and must not fail.
    bridge.call_on_create();
    bridge.dispatch_event(0, world.root());
  }
}

TEST(script_basis, a_raising_callback_is_logged_and_the_next_one_runs) {
  velmora_test::require_python();
  scene_world world;
  write_level_module("bridge_faults",
                     "calls = []\n"
                     "def on_create():\n    raise RuntimeError('create failed')\n"
                     "def on_event(name, handle, code):\n"
                     "    calls.append(code)\n"
                     "    if code == 1:\n        import sys\n        sys.exit()\n"
                     "    if code == 2:\n        raise KeyError('no such key')\n");
  velmora_test::log_capture log;
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("bridge_faults"), 1);
  // on_create raises; the error is logged under the module and callback names, and the bridge
  // stays usable.
  bridge.call_on_create();
  EXPECT_TRUE(log.contains("SCRIPT: bridge_faults.on_create:"));
  EXPECT_TRUE(log.contains("create failed"));
  // Code 1 makes on_event call sys.exit, which is logged as "SystemExit ignored" rather than
  // ending the process.
  bridge.dispatch_event(1, world.root());
  EXPECT_TRUE(log.contains("SystemExit ignored"));
  bridge.dispatch_event(2, world.root());
  EXPECT_TRUE(log.contains("SCRIPT: bridge_faults.on_event:"));
  EXPECT_TRUE(log.contains("no such key"));
  // After two faulting calls, code 3 still reaches on_event, so calls ends as [1, 2, 3].
  bridge.dispatch_event(3, world.root());
  EXPECT_EQ(module_value("bridge_faults", "calls"), "[1, 2, 3]");
  EXPECT_FALSE(PyErr_Occurred());
}

TEST(script_basis, a_callback_rebinding_its_own_name_stays_alive_for_the_call) {
  velmora_test::require_python();
  scene_world world;
  write_level_module("bridge_rebind",
                     "calls = []\n"
                     "def on_event(name, handle, code):\n"
                     "    global on_event\n"
                     "    calls.append(code)\n"
                     "    on_event = None\n");
  s_script_basis bridge;
  ASSERT_EQ(bridge.bind_module("bridge_rebind"), 1);
  // The bridge keeps its own reference: the old function is still called.
  bridge.dispatch_event(5, world.root());
  // The script set on_event to None during the call before this one, yet code 6 still reaches the
  // old function.
  bridge.dispatch_event(6, world.root());
  EXPECT_EQ(module_value("bridge_rebind", "calls"), "[5, 6]");
  // release drops both the module and the callback reference.
  bridge.release();
  EXPECT_EQ(bridge.module, nullptr);
  EXPECT_EQ(bridge.on_event, nullptr);
  // After release, a dispatch reaches nothing: calls stays [5, 6].
  bridge.dispatch_event(7, world.root());
  EXPECT_EQ(module_value("bridge_rebind", "calls"), "[5, 6]");
}

}  // namespace
