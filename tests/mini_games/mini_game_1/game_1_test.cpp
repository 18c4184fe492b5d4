// The script module game_1 through the real interpreter: its table and
// argument errors, no current game, handles (0, a node's, unknown, stale),
// and what each function does to a small hidden-object scene built in code
// (sprites "lamp", "door", "key", "glow", a node "box" holding "coin" and
// "deep", a child game "plate"), with 4 x 4 TGA images and an Ogg sound.
#include <gtest/gtest.h>

#include <string>

#include "engine_library/app.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/anim_track.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/sprite.h"
#include "game_shell/script/handle_registry.h"
#include "mini_games/mini_game_1/game_1.h"
#include "mini_games/mini_game_1/mini_game_1.h"
#include "mini_games/mini_game_1/obj_main_find.h"
#include "testkit/ogg_tone.h"
#include "testkit/recording_graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/python_env.h"
#include "tests/support/temp_dir.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_gui::t_s_obj;
using e_gui::t_s_sprite;
using mini_game_1::s_mini_game_1;
using mini_game_1::s_obj_main_find;

// Two animation sequences, "quest_anim" and "spin", each with two tracks of two frames.
// show_object is checked against "spin" track 1, and remove_object_check against "quest_anim"
// track 1. The length passed to the loader leaves out the terminating NUL.
constexpr char k_animations[] =
    "<animations cnt=\"2\">"
    "<sequence cnt=\"2\" name=\"quest_anim\">"
    "<track cnt=\"2\"><f t=\"0\" c=\"0,255,255,255\" /><f t=\"1\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" c=\"0,255,255,255\" /></track>"
    "</sequence>"
    "<sequence cnt=\"2\" name=\"spin\">"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" a=\"3\" /></track>"
    "<track cnt=\"2\"><f t=\"0\" /><f t=\"1\" a=\"-3\" /></track>"
    "</sequence>"
    "</animations>";

// Runs one block of Python source through the script host and reports whether it ran without
// raising, so a failing Python assert fails the enclosing ASSERT_TRUE.
bool run(const std::string& code) { return script_host::run_statement(code.c_str()); }

// A 4 x 4 image in which every pixel has the same colour and full alpha, encoded as TGA bytes.
// SetUp writes it under every image name the scripts load.
std::string opaque_tga() {
  tools::s_canvas image(4, 4);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) image.set(x, y, {0x80, 0x40, 0x20, 0xFF});
  }
  return tools::encode_tga(image, {32, false, true});
}

// The smallest game node the fixture needs: it only overrides on_activated with an empty body, so
// "plate" can serve as the child game that add_oc links.
struct small_game : s_game_basis {
  void on_activated(int) override {}
};

class Game1 : public ::testing::Test {
 protected:
  // The order matters: the working folder moves to the temporary folder so relative names like
  // "a.tga" resolve to the files written there. g_app is set before the managers are created, and
  // the root exists before the game is attached. The animations are loaded before any test asks
  // for "spin".
  void SetUp() override {
    velmora_test::require_python();
    previous_folder = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    app.gui_manager->create_root();
    app.anim_player->load_from_memory(k_animations, sizeof k_animations - 1, "game_1 animations");
    // "i1.gif" gets the same TGA bytes as the others.
    for (const char* image : {"a.tga", "b.tga", "c.tga", "d.tga", "e.tga", "menu.tga", "hover.tga", "i1.gif"}) {
      dir.write(image, opaque_tga());
    }
    game = new s_mini_game_1();
    game->name = "scene";
    s_gui_manager::attach_child(app.gui_manager->root, game);
    // on_built is what makes the game current; the assert right after depends on it.
    game->on_built();
    ASSERT_EQ(mini_game_1::g_current_game, game);
    // The scene gives the game six direct children: lamp, door, key, glow, box and plate. coin and
    // deep sit one level down inside box, so they can be found through box's handle but not as the
    // game's own children.
    lamp = sprite("lamp", game);
    door = sprite("door", game);
    key = sprite("key", game);
    glow = sprite("glow", game);
    box = add<t_s_obj>("box", game);
    coin = sprite("coin", box);
    deep = sprite("deep", box);
    plate = add<small_game>("plate", game);
  }
  // One test clears g_current_game, so the game is put back as current before the app shuts down.
  // The final check fails any test that left a Python error pending.
  void TearDown() override {
    mini_game_1::g_current_game = game;
    app.shutdown();
    e_engine::g_app = nullptr;
    std::filesystem::current_path(previous_folder);
    ASSERT_FALSE(PyErr_Occurred());
  }

  // Creates a node, names it and attaches it under parent. The fixture never frees the node
  // itself.
  template <class T>
  T* add(const char* name, t_s_obj* parent) {
    auto* node = new T();
    node->name = name;
    s_gui_manager::attach_child(parent, node);
    return node;
  }
  // Every sprite gets the same quad with corners at 100 and 140 on each axis, a 40-by-40 square,
  // and is then built.
  t_s_sprite* sprite(const char* name, t_s_obj* parent) {
    t_s_sprite* s = add<t_s_sprite>(name, parent);
    s->local_quad = s_corner_quad{100.0f, 140.0f, 100.0f, 100.0f, 140.0f, 140.0f, 140.0f, 100.0f};
    s->on_built();
    return s;
  }
  // An object to find for main in that slot, as add_of leaves it (no icon).
  s_obj_main_find* slot(int index, t_s_sprite* main) {
    // Adding the object under the game raises the game's child count by one. The object goes into
    // slots[index] directly and slot_count is left unchanged, so tests can place slots anywhere
    // without going through add_of.
    auto* object = add<s_obj_main_find>((main->name + "_OF").c_str(), game);
    object->main_object = main;
    game->slots[index] = object;
    return object;
  }
  // The handle as decimal text, ready to splice into Python source.
  static std::string handle(t_s_obj* node) { return std::to_string(script_handles::handle_of(node)); }

  // Fields are constructed in declaration order, so graph and dir exist before app.
  velmora_test::recording_graph graph{800, 600};
  velmora_test::temp_dir dir;
  std::filesystem::path previous_folder;
  e_engine::t_s_app<e_engine::s_graph> app;
  // Raw pointers into the node tree, filled in by SetUp.
  s_mini_game_1* game = nullptr;
  t_s_sprite* lamp = nullptr;
  t_s_sprite* door = nullptr;
  t_s_sprite* key = nullptr;
  t_s_sprite* glow = nullptr;
  t_s_obj* box = nullptr;
  t_s_sprite* coin = nullptr;
  t_s_sprite* deep = nullptr;
  small_game* plate = nullptr;
};

// [SECTION] table and arguments

TEST_F(Game1, EveryFunctionKeepsItsDocumentationAndRejectsAWrongTuple) {
  // Each docstring is compared exactly, and the module must have exactly 11 public names. Every
  // entry in bad has a wrong tuple: a part tuple of seven, a missing float, ints where names go, a
  // string state, too few or too many arguments, or a wrong type. Each must raise TypeError rather
  // than act.
  ASSERT_TRUE(run(
      "import game_1\n"
      "docs = [\n"
      "  ('add_of', 'py_add_object_to_find()\\nstop animation for object.'),\n"
      "  ('set_state_of', 'py_set_state_object_to_find()\\nstop animation for object.'),\n"
      "  ('add_oc', 'py_add_object_down()\\nstop animation for object.'),\n"
      "  ('remove_oc', 'py_remove_object_down()\\nstop animation for object.'),\n"
      "  ('show_object', 'py_enable_object()\\nstop animation for object.'),\n"
      "  ('set_path_small_icon', 'py_set_path_small_icon()\\nstop animation for object.'),\n"
      "  ('set_collect_sound', 'py_set_sound_collect_OF()\\ncollect sound.'),\n"
      "  ('add_object_check', 'add_object_check()\\nstop animation for object.'),\n"
      "  ('remove_object_check', 'py_remove_object_check()\\nstop animation for object.'),\n"
      "  ('add_object_puzzle', 'py_add_object_puzzle()\\nstop animation for object.'),\n"
      "  ('remove_object_puzzle', 'py_remove_object_puzzle()\\nstop animation for object.'),\n"
      "]\n"
      "for name, doc in docs:\n"
      "    assert getattr(game_1, name).__doc__ == doc, name\n"
      "assert len([n for n in dir(game_1) if not n.startswith('_')]) == 11\n"
      "eight = ('',) * 8\n"
      "bad = [\n"
      "  ('add_of', ('lamp', 'menu', eight, eight, ('',) * 7, 0.0, 0.0, 0.0)),\n"
      "  ('add_of', ('lamp', 'menu', eight, eight, eight, 0.0, 0.0)),\n"
      "  ('add_of', ('lamp', 'menu', (1,) * 8, eight, eight, 0.0, 0.0, 0.0)),\n"
      "  ('set_state_of', ('lamp', 'two')), ('set_state_of', ('lamp',)),\n"
      "  ('add_oc', ('lamp', '')), ('add_oc', ('lamp', '', 3)),\n"
      "  ('remove_oc', (1,)), ('remove_oc', ()),\n"
      "  ('show_object', ('door', 'spin', 1.0, 0)), ('show_object', ('door', 'spin', 'x', 0, 0)),\n"
      "  ('set_path_small_icon', (None,)), ('set_collect_sound', ('lamp',)),\n"
      "  ('add_object_check', ('0', 'key', '')), ('add_object_check', (0, 'key')),\n"
      "  ('remove_object_check', (0, 5)), ('add_object_puzzle', ('key', 0)),\n"
      "  ('remove_object_puzzle', (0,)),\n"
      "]\n"
      "for name, args in bad:\n"
      "    try:\n"
      "        getattr(game_1, name)(*args)\n"
      "    except TypeError:\n"
      "        pass\n"
      "    else:\n"
      "        raise AssertionError(name + repr(args))\n"));
  // Nothing set by the rejected calls may remain: no puzzle target and no icon prefix.
  EXPECT_TRUE(game->puzzle_targets.empty());
  EXPECT_TRUE(game->small_icon_path.empty());
}

TEST_F(Game1, WithoutACurrentGameEveryFunctionDoesNothingAndReturnsNone) {
  // With no current game, each of the 11 calls below would otherwise change something visible: the
  // slot's state 1, door's hidden flag, the lists or the prefix.
  mini_game_1::g_current_game = nullptr;
  slot(0, lamp)->state = 1;
  door->visible = 0;
  ASSERT_TRUE(run(
      "import game_1\n"
      "eight = ('a.tga',) * 8\n"
      "calls = [\n"
      "  game_1.add_of('lamp', 'menu.tga', eight, eight, ('key',) * 8, 0.0, 0.0, 0.0),\n"
      "  game_1.set_state_of('lamp', 3), game_1.add_oc('lamp', '', 'plate'), game_1.remove_oc('lamp'),\n"
      "  game_1.show_object('door', 'spin', 1.0, 0, 0), game_1.set_path_small_icon('icons\\\\'),\n"
      "  game_1.set_collect_sound('lamp', 'x.ogg'), game_1.add_object_check(0, 'key', ''),\n"
      "  game_1.remove_object_check(0, 'key'), game_1.add_object_puzzle(0, 'key'),\n"
      "  game_1.remove_object_puzzle(0, 'key'),\n"
      "]\n"
      "assert calls == [None] * 11, calls\n"));
  EXPECT_EQ(game->slots[0]->state, 1);
  EXPECT_EQ(door->visible, 0);
  EXPECT_TRUE(game->small_icon_path.empty());
  EXPECT_TRUE(game->click_objects.empty());
  EXPECT_TRUE(game->check_objects.empty());
  EXPECT_TRUE(game->puzzle_targets.empty());
  // Seven children means the six scene children plus the one object from slot(0, lamp). add_of
  // built nothing.
  EXPECT_EQ(game->child_count, 7) << "no object to find was built";
}

// [SECTION] objects to find

TEST_F(Game1, SetStateOfChangesTheLastMatchingSlotOnlyAndSendsNoEvent) {
  // lamp has two slots, 1 and 4. Only the later one, slot 4, changes; an unknown name changes
  // nothing.
  s_obj_main_find* early = slot(1, lamp);
  s_obj_main_find* late = slot(4, lamp);
  s_obj_main_find* other = slot(2, door);
  ASSERT_TRUE(run("import game_1\nassert game_1.set_state_of('lamp', 1) is None\ngame_1.set_state_of('nobody', 2)\n"));
  EXPECT_EQ(late->state, 1);
  EXPECT_EQ(early->state, 0);
  EXPECT_EQ(other->state, 0);
  // A slot for a different main object is reached by its own name, and any integer state is stored
  // as given.
  ASSERT_TRUE(run("import game_1\ngame_1.set_state_of('door', 7)\n"));
  EXPECT_EQ(other->state, 7);
}

TEST_F(Game1, SetStateOfShowsTheNormalIconForTwoTheDoneIconForThreeAndLeavesItOtherwise) {
  // Needs the object's show_icon.
  s_obj_main_find* object = slot(0, lamp);
  // The icon starts on tex_block, so a state that leaves the icon alone keeps whatever the
  // previous case showed.
  object->icon = add<t_s_sprite>("icon1", object);
  object->icon->owns_texture = 0;
  object->tex_block = app.texture_cache->load_texture("a.tga", false);
  object->tex_normal = app.texture_cache->load_texture("b.tga", false);
  object->tex_ok = app.texture_cache->load_texture("c.tga", false);
  object->tex_circle = app.texture_cache->load_texture("d.tga", false);
  object->icon->texture = object->tex_block;
  struct state_case {
    int state;
    e_engine::s_texture* shown;
  };
  // The cases run in order, and each expectation depends on the one before. 1 leaves tex_block. 2
  // switches to tex_normal. 0 leaves tex_normal. 3 switches to tex_ok. 5 leaves tex_ok.
  const state_case cases[] = {{1, object->tex_block}, {2, object->tex_normal}, {0, object->tex_normal},
                              {3, object->tex_ok},    {5, object->tex_ok}};
  for (const state_case& c : cases) {
    ASSERT_TRUE(run("import game_1\ngame_1.set_state_of('lamp', " + std::to_string(c.state) + ")\n"));
    EXPECT_EQ(object->state, c.state);
    EXPECT_EQ(object->icon->texture, c.shown) << c.state;
  }
}

TEST_F(Game1, SetCollectSoundChangesEveryMatchingObjectWhenTheSoundLoads) {
  // A real sound manager and a real Ogg file are needed, because the new path is stored only when
  // the sound loads.
  dir.write("data/sound/bell.ogg", velmora_test::ogg_tone(0.1, 2, 44100));
  app.sound_mgr = new s_sound_mgr();
  s_obj_main_find* first = slot(0, lamp);
  s_obj_main_find* second = slot(3, lamp);
  s_obj_main_find* other = slot(5, door);
  // The doubled backslashes pass through C++ and Python escaping and reach the module as single
  // backslashes, which is what the stored path is compared against.
  ASSERT_TRUE(run(
      "import game_1\n"
      "game_1.set_collect_sound('lamp', 'data\\\\sound\\\\bell.ogg')\n"
      "game_1.set_collect_sound('door', 'data\\\\sound\\\\missing.ogg')\n"));
  EXPECT_EQ(first->collect_sound, "data\\sound\\bell.ogg");
  EXPECT_EQ(second->collect_sound, "data\\sound\\bell.ogg");
  // The missing file leaves door's object on the default collect sound.
  EXPECT_EQ(other->collect_sound, mini_game_1::k_default_collect_sound);
}

TEST_F(Game1, SetPathSmallIconSetsThePrefix) {
  // The prefix is stored exactly as given, trailing backslash included.
  ASSERT_TRUE(run("import game_1\ngame_1.set_path_small_icon('data\\\\img\\\\icons\\\\')\n"));
  EXPECT_EQ(game->small_icon_path, "data\\img\\icons\\");
}

TEST_F(Game1, AddOfWithAPendingErrorLogsAndClearsItAndAddsNothing) {
  PyObject* module = PyImport_ImportModule("game_1");
  ASSERT_NE(module, nullptr);
  PyObject* function = PyObject_GetAttrString(module, "add_of");
  ASSERT_NE(function, nullptr);
  // Each of the three name tuples holds one non-empty name followed by seven empty strings:
  // "a.tga" for icons, "e.tga" for carried and "key" for parts. The call would otherwise be valid.
  PyObject* args = Py_BuildValue("(ss(ssssssss)(ssssssss)(ssssssss)fff)", "lamp", "menu.tga", "a.tga", "", "", "",
                                 "", "", "", "", "e.tga", "", "", "", "", "", "", "", "key", "", "", "", "", "", "",
                                 "", 0.0, 0.0, 0.0);
  ASSERT_NE(args, nullptr);
  velmora_test::log_capture log;
  // The function as the interpreter would call it, with the script's own
  // error still pending.
  PyErr_SetString(PyExc_ValueError, "left pending by the script");
  // The C function is called directly instead of through the interpreter's call path, so it starts
  // with the ValueError already pending. It must log that message, clear it and return None
  // without building anything.
  PyObject* result = PyCFunction_GetFunction(function)(PyCFunction_GetSelf(function), args);
  EXPECT_EQ(result, Py_None);
  Py_XDECREF(result);
  EXPECT_FALSE(PyErr_Occurred());
  EXPECT_TRUE(log.contains("left pending by the script"));
  EXPECT_EQ(game->slot_count, 0u);
  // Six is the scene's own children, so no object was attached.
  EXPECT_EQ(game->child_count, 6) << "no object to find was built";
  Py_DECREF(args);
  Py_DECREF(function);
  Py_DECREF(module);
}

TEST_F(Game1, AddOfWithFourIconsAndEightPartsUsesTheFirstFour) {
  // Needs the object builder.
  const char* part_names[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"};
  t_s_sprite* parts[8];
  // Even-numbered parts go under the game and odd-numbered ones under box, so the parts are found
  // at both depths.
  for (int i = 0; i < 8; ++i) parts[i] = sprite(part_names[i], i % 2 == 0 ? static_cast<t_s_obj*>(game) : box);
  // Four icon names give a part count of 4. Only p0 to p3 are taken, flagged and given a carried
  // icon, even though all eight carried names are set. The call for "nobody" adds no slot.
  ASSERT_TRUE(run(
      "import game_1\n"
      "game_1.set_path_small_icon('')\n"
      "icons = ('a.tga', 'b.tga', 'c.tga', 'd.tga', '', '', '', '')\n"
      "carried = ('e.tga',) * 8\n"
      "parts = ('p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7')\n"
      "assert game_1.add_of('lamp', 'menu.tga', icons, carried, parts, 1.0, 0.0, -50.0) is None\n"
      "game_1.add_of('nobody', 'menu.tga', icons, carried, parts, 1.0, 0.0, -50.0)\n"));
  ASSERT_EQ(game->slot_count, 1u);
  s_obj_main_find* object = game->slots[0];
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->main_object, lamp);
  EXPECT_EQ(object->state, 0) << "a new object waits for set_state_of";
  EXPECT_EQ(object->part_count, 4u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(object->parts[i], i < 4 ? parts[i] : nullptr) << i;
    EXPECT_EQ(parts[i]->find_flag, i < 4 ? 1 : 0) << i;
    EXPECT_EQ(object->carried[i] != nullptr, i < 4) << i;
  }
}

// An angle, offset or duration that is not finite is refused with ValueError
// and changes nothing: it would reach the menu's placement, the animation
// clock and the saved game.
TEST_F(Game1, NonFiniteAnglesOffsetsAndDurationsAreRefused) {
  // p0 exists so that, apart from the bad number, each add_of call would succeed. door is hidden
  // so that a show_object call that wrongly ran would show up.
  sprite("p0", game);
  door->visible = 0;
  ASSERT_TRUE(run(
      "import game_1\n"
      "nan, inf = float('nan'), float('inf')\n"
      "icons = ('a.tga', '', '', '', '', '', '', '')\n"
      "carried = ('e.tga',) * 8\n"
      "parts = ('p0',) * 8\n"
      "calls = [\n"
      "  ('add_of', ('lamp', 'menu.tga', icons, carried, parts, nan, 0.0, 0.0), 'add_of: angle'),\n"
      "  ('add_of', ('lamp', 'menu.tga', icons, carried, parts, 1.0, inf, 0.0), 'add_of: dx'),\n"
      "  ('add_of', ('lamp', 'menu.tga', icons, carried, parts, 1.0, 0.0, -inf), 'add_of: dy'),\n"
      "  ('show_object', ('door', 'spin', nan, 1, 0), 'show_object: duration'),\n"
      "  ('show_object', ('door', 'spin', inf, 1, 0), 'show_object: duration'),\n"
      "]\n"
      "for name, args, text in calls:\n"
      "    try:\n"
      "        getattr(game_1, name)(*args)\n"
      "    except ValueError as error:\n"
      "        assert str(error).startswith(text), str(error)\n"
      "    else:\n"
      "        raise AssertionError(name + repr(args[5:]))\n"));
  // None of the refused calls built a slot, showed door or started its animation.
  EXPECT_EQ(game->slot_count, 0u);
  EXPECT_EQ(door->visible, 0);
  EXPECT_NE(door->state, e_engine::anim_state_playing);
}

TEST_F(Game1, AddOfWithGapsInItsIconNamesTakesTheFirstNOfEachGroup) {
  const char* part_names[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"};
  t_s_sprite* parts[8];
  // All eight parts exist, so only the icon names decide which are taken.
  for (int i = 0; i < 8; ++i) parts[i] = sprite(part_names[i], game);
  // Three names, one of them past a gap: the first three parts, the second
  // of them without an icon.
  ASSERT_TRUE(run(
      "import game_1\n"
      "game_1.set_path_small_icon('')\n"
      "icons = ('a.tga', '', 'b.tga', '', 'c.tga', '', '', '')\n"
      "carried = ('e.tga',) * 8\n"
      "parts = ('p0', 'p1', 'p2', 'p3', 'p4', 'p5', 'p6', 'p7')\n"
      "game_1.add_of('lamp', 'menu.tga', icons, carried, parts, 1.0, 0.0, -50.0)\n"));
  ASSERT_EQ(game->slot_count, 1u);
  s_obj_main_find* object = game->slots[0];
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->part_count, 3u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(object->parts[i], i < 3 ? parts[i] : nullptr) << i;
    EXPECT_EQ(parts[i]->find_flag, i < 3 ? 1 : 0) << i;
  }
}

// [SECTION] click lists

TEST_F(Game1, AddOcLinksTheGamesDirectChildGameAndMakesAHoverIcon) {
  // Needs the game's add_click_object.
  ASSERT_TRUE(run(
      "import game_1\n"
      "game_1.add_oc('lamp', '', 'plate')\n"
      "game_1.add_oc('key', 'hover.tga', '')\n"
      "game_1.add_oc('door', '', 'box')\n"  // box is no game: no link
      "game_1.add_oc('coin', '', 'plate')\n"  // not a direct child of the game
      "game_1.add_oc('nobody', '', 'plate')\n"));
  // key's hover icon is created hidden under key. door's entry is kept without a link because box
  // is no game. coin, which is not the game's direct child, and the unknown name add no entry,
  // which leaves three.
  ASSERT_EQ(game->click_objects.size(), 3u);
  EXPECT_EQ(game->click_objects[0].object, lamp);
  EXPECT_EQ(game->click_objects[0].linked_game, plate);
  EXPECT_EQ(game->click_objects[0].icon, nullptr);
  EXPECT_EQ(game->click_objects[1].object, key);
  EXPECT_EQ(game->click_objects[1].linked_game, nullptr);
  ASSERT_NE(game->click_objects[1].icon, nullptr);
  EXPECT_EQ(game->click_objects[1].icon->visible, 0);
  EXPECT_EQ(game->click_objects[1].icon->parent, key);
  EXPECT_EQ(game->click_objects[2].object, door);
  EXPECT_EQ(game->click_objects[2].linked_game, nullptr);
  EXPECT_EQ(plate->visible, 1) << "the linked game keeps its visibility";
}

TEST_F(Game1, RemoveOcHidesTheIconOfTheFirstMatchAndTakesItOutOfTheList) {
  // The first lamp entry has a shown icon and a link to plate, and a second lamp entry follows
  // key. This tests that only the first match is affected.
  t_s_sprite* icon = sprite("hover", lamp);
  game->click_objects.push_back({lamp, icon, 1, plate});
  game->click_objects.push_back({key, nullptr, 0, nullptr});
  game->click_objects.push_back({lamp, nullptr, 0, nullptr});
  ASSERT_TRUE(run("import game_1\nassert game_1.remove_oc('lamp') is None\ngame_1.remove_oc('nobody')\n"));
  EXPECT_EQ(icon->visible, 0);
  // Only the first lamp entry is gone; the later lamp entry stays, after key. The unknown name
  // removes nothing.
  ASSERT_EQ(game->click_objects.size(), 2u);
  EXPECT_EQ(game->click_objects[0].object, key);
  EXPECT_EQ(game->click_objects[1].object, lamp);
  ASSERT_TRUE(run("import game_1\ngame_1.remove_oc('key')\n"));
  ASSERT_EQ(game->click_objects.size(), 1u);
}

TEST_F(Game1, ShowObjectShowsADirectChildAndPlaysItsAnimationOnceButNeverReachesDeeper) {
  // door starts hidden and not updating, and deep is hidden too, so each effect of show_object can
  // be seen.
  door->visible = 0;
  door->updating = 0;
  deep->visible = 0;
  ASSERT_TRUE(run(
      "import game_1\n"
      "assert game_1.show_object('door', 'spin', 0.5, 1, 99) is None\n"
      "game_1.show_object('deep', 'spin', 0.5, 1, 0)\n"
      "game_1.show_object('key', 'no_such_anim', 0.5, 1, 0)\n"));
  EXPECT_EQ(door->visible, 1);
  EXPECT_EQ(door->updating, 1);
  // Track 1 of "spin" plays once for 0.5. The rate reads 100 with 99 passed as the last argument.
  EXPECT_EQ(door->current_track, 1);
  EXPECT_EQ(door->state, e_engine::anim_state_playing);
  ASSERT_NE(door->sequence, nullptr);
  EXPECT_EQ(door->sequence->name, "spin");
  EXPECT_FLOAT_EQ(door->duration, 0.5f);
  EXPECT_EQ(door->mode, e_engine::anim_mode_once);
  EXPECT_FLOAT_EQ(door->rate, 100.0f);
  EXPECT_EQ(deep->visible, 0) << "a deeper node of that name is not the game's child";
  // For an unknown animation the track is still set, but nothing plays.
  EXPECT_EQ(key->current_track, 1);
  EXPECT_NE(key->state, e_engine::anim_state_playing) << "an unknown animation plays nothing";
}

TEST_F(Game1, AddObjectCheckTakesASpriteOfTheHandlesNodeWithAnOptionalHighlight) {
  // Needs the game's add_check_object.
  const std::string box_handle = handle(box);
  ASSERT_TRUE(run(
      "import game_1\n"
      "game_1.add_object_check(0, 'key', '')\n"
      "game_1.add_object_check(0, 'door', 'glow')\n"
      "game_1.add_object_check(" + box_handle + ", 'coin', 'lamp')\n"  // lamp is not box's child
      "game_1.add_object_check(" + box_handle + ", 'lamp', '')\n"      // nor is lamp
      "game_1.add_object_check(987654, 'key', '')\n"));
  // Three entries remain. coin is kept with no highlight because "lamp" is not box's child. "lamp"
  // under box and the unknown handle 987654 add nothing.
  ASSERT_EQ(game->check_objects.size(), 3u);
  EXPECT_EQ(game->check_objects[0].object, key);
  EXPECT_EQ(game->check_objects[0].highlight, nullptr);
  EXPECT_EQ(game->check_objects[1].object, door);
  EXPECT_EQ(game->check_objects[1].highlight, glow);
  // Adding a highlight sets glow's alpha and its current frame's first colour to 0.
  EXPECT_EQ(glow->colour[3], 0);
  EXPECT_FLOAT_EQ(glow->current_frame.colour[0], 0.0f);
  EXPECT_EQ(game->check_objects[2].object, coin);
  EXPECT_EQ(game->check_objects[2].highlight, nullptr);
}

TEST_F(Game1, RemoveObjectCheckHidesAShownHighlightAndLeavesTheList) {
  // The first coin entry's highlight is marked shown (1); door's is not (0). A second coin entry
  // without a highlight checks that only the first match is removed.
  t_s_sprite* other_glow = sprite("glow2", game);
  game->check_objects.push_back({coin, glow, 1});
  game->check_objects.push_back({door, other_glow, 0});
  game->check_objects.push_back({coin, nullptr, 0});
  ASSERT_TRUE(run("import game_1\nassert game_1.remove_object_check(" + handle(box) + ", 'coin') is None\n"
                  "game_1.remove_object_check(0, 'coin')\n"));  // coin is not the game's child
  // Removing the shown highlight's entry plays track 1 of "quest_anim" on it for 0.2.
  EXPECT_EQ(glow->current_track, 1);
  EXPECT_EQ(glow->state, e_engine::anim_state_playing);
  ASSERT_NE(glow->sequence, nullptr);
  EXPECT_EQ(glow->sequence->name, "quest_anim");
  EXPECT_FLOAT_EQ(glow->duration, 0.2f);
  // The call with handle 0 finds no coin among the game's children and leaves the list as door,
  // coin.
  ASSERT_EQ(game->check_objects.size(), 2u);
  EXPECT_EQ(game->check_objects[0].object, door);
  EXPECT_EQ(game->check_objects[1].object, coin);
  ASSERT_TRUE(run("import game_1\ngame_1.remove_object_check(0, 'door')\n"));
  EXPECT_NE(other_glow->state, e_engine::anim_state_playing) << "a hidden highlight is left alone";
  EXPECT_EQ(game->check_objects.size(), 1u);
}

TEST_F(Game1, PuzzleTargetsComeAndGoThroughHandlesAndAStaleHandleNamesNoObject) {
  // gone holds its own child named "key". Its handle is taken and then the node is deleted, so the
  // handle no longer resolves.
  t_s_obj* gone = sprite("gone", game);
  t_s_sprite* inner = sprite("key", gone);
  (void)inner;
  const std::string stale = handle(gone);
  app.gui_manager->delete_node(gone);
  ASSERT_EQ(script_handles::node_of(std::stol(stale)), nullptr);
  ASSERT_TRUE(run(
      "import game_1\n"
      "game_1.add_object_puzzle(0, 'key')\n"
      "game_1.add_object_puzzle(" + handle(box) + ", 'coin')\n"
      "game_1.add_object_puzzle(" + stale + ", 'key')\n"
      "game_1.add_object_puzzle(0, 'box')\n"  // not a sprite
      "game_1.add_object_puzzle(0, 'key')\n"));
  // The stale handle adds nothing, even though the game itself has a "key". "box" is skipped
  // because it is not a sprite. The second key is added again, so duplicates are kept: key, coin,
  // key.
  ASSERT_EQ(game->puzzle_targets.size(), 3u);
  EXPECT_EQ(game->puzzle_targets[0], key);
  EXPECT_EQ(game->puzzle_targets[1], coin);
  EXPECT_EQ(game->puzzle_targets[2], key);
  ASSERT_TRUE(run(
      "import game_1\n"
      "game_1.remove_object_puzzle(0, 'key')\n"
      "game_1.remove_object_puzzle(" + stale + ", 'coin')\n"
      "game_1.remove_object_puzzle(0, 'coin')\n"));
  // Only the first key is removed. The stale handle removes nothing, and handle 0 cannot reach
  // coin inside box, leaving coin, key.
  ASSERT_EQ(game->puzzle_targets.size(), 2u);
  EXPECT_EQ(game->puzzle_targets[0], coin);
  EXPECT_EQ(game->puzzle_targets[1], key);
}

}  // namespace
