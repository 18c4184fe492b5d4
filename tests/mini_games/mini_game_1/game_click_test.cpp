// Clicks of the hidden-object game against a real level module: which
// callback fires with which arguments and in what order, the sounds, the
// menu's open_flag, the held part's way back, the cross of a miss, callbacks
// that change the click lists, the binding of the callbacks, and the goals
// balloon asked for again after an object is complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/particle_lib.h"
#include "game_shell/scenes/game_basis.h"
#include "mini_games/mini_game_5/mini_game_5.h"
#include "tests/mini_games/mini_game_1/hidden_object_world.h"
#include "tests/support/log_capture.h"

namespace {

using hidden_object_test::hidden_object_world;
using hidden_object_test::k_full;
using hidden_object_test::k_half;
using hidden_object_test::sprite_xml;
using mini_game_1::s_obj_main_find;
using strings = std::vector<std::string>;

// vase (main, opaque 100..200), shard_a (part, opaque only x 300..340),
// chest (clickable, opaque 450..550) linked to box_game, which holds shard_b
// (part, opaque only x 500..540 at y 300..380), coin (simple, opaque only
// x 600..640) with its highlight.
const std::string k_scene =
    sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180) +
    sprite_xml("chest", k_full, 450, 100, 550, 200) + "<probe_game>box_game" +
    sprite_xml("shard_b", k_half, 500, 300, 580, 380) + "</probe_game>" +
    sprite_xml("coin", k_half, 600, 100, 680, 180) + sprite_xml("coin_glow", k_full, 600, 100, 680, 180);

// Fixture shared by most click tests. It loads k_scene, hides box_game and stops its updates, and
// registers the vase with shard_a and shard_b as its parts. It links the chest to box_game with a
// hover icon and makes the coin a simple object with coin_glow as its highlight. clear() runs
// after all of this setup, before any test compares calls or sounds.
struct vase_level : hidden_object_world {
  vase_level() {
    enter(k_scene);
    // enter() leaves game null when the level does not load. The constructor stops here so the
    // test's own ASSERT_NE on game reports the failure, instead of the lines below dereferencing
    // null.
    if (game == nullptr) return;
    // box_game is a probe_game nested in the scene. node() finds it by name, and as_game gives the
    // game object whose flags the tests set and read.
    box = as_game(node("box_game"));
    // The linked games of the demo are panels beside the level: not modal.
    box->modal = 0;
    box->visible = 0;
    box->updating = 0;
    // The list order fixes the part indices: shard_a is parts[0], and shard_b is parts[1] and
    // carried[1], as the assertions further down rely on.
    vase = add_object("vase", {"shard_a", "shard_b"});
    // The chest gets hover.tga as its icon and box as the game it opens; the coin's highlight is
    // passed as a second sprite on the next line.
    game->add_click_object(sprite("chest"), "data\\img\\hover.tga", box);
    game->add_check_object(sprite("coin"), sprite("coin_glow"));
    clear();
  }
  // Gives the decimal handle of a named node, in the form calls() prints inside its tuples, so
  // expected strings can be built by concatenation.
  std::string h(const char* name) { return std::to_string(handle(node(name))); }
  s_game_basis* box = nullptr;
  s_obj_main_find* vase = nullptr;
};

// One level is played through thirteen clicks. State carries from row to row, so each row's
// expected calls and sounds hold only after the rows above it. Reordering or removing a row
// changes what every later row sees.
TEST(hidden_object_clicks, a_level_played_click_by_click_calls_back_in_order) {
  vase_level level;
  ASSERT_NE(level.game, nullptr);
  // The vase's handle comes from its s_obj_main_find, not from the vase node; the 'of' tuples
  // below carry that handle.
  const std::string vase = std::to_string(level.handle(level.vase));
  const std::string chest = level.h("chest");
  const std::string coin = level.h("coin");
  struct click_case {
    const char* what;
    float x, y;
    std::string calls;
    strings sounds;
  };
  // Coordinates follow k_scene: 465,150 is the chest, 150,150 the vase and 150,30 its opened menu.
  // 510,340 is shard_b's opaque strip (x 500..540) and 610,140 the coin. 360,140 is shard_a's
  // see-through half (x 340..380) and 310,140 its opaque half. Finding the vase sends event 10100
  // and reports state 2; the last part sends 10101 before the 'of' with state 3.
  const click_case cases[] = {
      {"the chest before anything is found: its game holds nothing yet",
       465,
       150,
       "[('oc', 'chest', " + chest + ")]",
       {}},
      {"the vase, to be found",
       150,
       150,
       "[('event', 'vase_OF', 10100), ('of', 'vase', " + vase + ", 2)]",
       {"q_find_main_object", "q_open_menu"}},
      {"the open menu closes on a click, no callback", 150, 30, "[]", {"q_open_menu"}},
      {"the chest opens its game", 465, 150, "[('oc', 'chest', " + chest + ")]", {}},
      {"shard_b inside the open game is taken", 510, 340, "[('take', 'shard_b')]", {"q_click_object"}},
      {"used on the vase: one part still missing",
       150,
       150,
       "[('use', 'shard_b'), ('of', 'vase', " + vase + ", 2)]",
       {"q_open_menu", "q_right_object"}},
      {"the menu that the use opened closes on a click", 150, 30, "[]", {"q_open_menu"}},
      {"the coin", 610, 140, "[('simple', 'coin', " + coin + ")]", {}},
      {"the coin again is a miss: it left its list", 610, 140, "[]", {"miss_one"}},
      {"shard_a's see-through half is a miss", 360, 140, "[]", {"miss_one"}},
      {"shard_a's opaque half", 310, 140, "[('take', 'shard_a')]", {"q_click_object"}},
      {"the last part: use, 10101, then the object in state 3",
       150,
       150,
       "[('use', 'shard_a'), ('event', 'vase_OF', 10101), ('of', 'vase', " + vase + ", 3)]",
       {"q_open_menu", "q_open_menu", "q_collect_main_object"}},
      {"a complete object ignores the pointer", 150, 150, "[]", {"miss_one"}},
  };
  for (const click_case& c : cases) {
    level.clear();
    // Each row is compared after a clear(), so a row lists only what its own click produced.
    level.click(c.x, c.y);
    EXPECT_EQ(level.calls(), c.calls) << c.what;
    EXPECT_EQ(level.game->sounds, c.sounds) << c.what;
    // The extra checks are keyed by the row's text. Editing a row's description without the
    // matching string here drops those checks without any failure.
    if (std::string(c.what) == "the chest opens its game") {
      EXPECT_EQ(level.box->activated, 1);
      EXPECT_EQ(level.box->visible, 1);
    }
    if (std::string(c.what) == "shard_b inside the open game is taken") {
      EXPECT_EQ(level.box->activated, 0) << "taking a part out of an open game closes it";
      // held_item is the pointer stored at carried[1], index 1 being shard_b's place in the
      // add_object list.
      EXPECT_EQ(level.game->held_item, level.vase->carried[1]);
      EXPECT_EQ(level.game->held_item->name, "shard_b");
    }
    if (std::string(c.what) == "used on the vase: one part still missing") {
      EXPECT_TRUE(level.game->click_objects.empty()) << "the emptied game's clickable object is unlinked";
      // Using the part empties the hand.
      EXPECT_EQ(level.game->held_item, nullptr);
    }
  }
  // After the complete object ignored the last click: state 3, the icon switched to tex_ok, and
  // both parts at find_flag 2. A part put back after a miss has find_flag 1 instead (see the
  // held-part test).
  EXPECT_EQ(level.vase->state, 3);
  EXPECT_EQ(level.vase->icon->texture, level.vase->tex_ok);
  EXPECT_EQ(level.vase->parts[0]->find_flag, 2);
  EXPECT_EQ(level.vase->parts[1]->find_flag, 2);
}

// The ring, a simple object inside box_game, is what makes the chest open the box. Clicking the
// ring closes the box before the 'simple' callback and removes the ring from check_objects. After
// that the box holds nothing, and the chest only reports 'oc'.
TEST(hidden_object_clicks, a_simple_object_inside_an_open_linked_game_closes_it_first) {
  hidden_object_world world;
  world.enter(sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("chest", k_full, 450, 100, 550, 200) +
              "<probe_game>box_game" + sprite_xml("ring", k_full, 500, 300, 580, 380) + "</probe_game>");
  ASSERT_NE(world.game, nullptr);
  auto* box = as_game(world.node("box_game"));
  // Same setup as vase_level's box: non-modal, and hidden until the chest opens it.
  box->modal = 0;
  box->visible = 0;
  world.add_object("vase", {});
  world.game->add_click_object(world.sprite("chest"), "", box);
  // below() looks the ring up inside box; no highlight is passed for it.
  world.game->add_check_object(dynamic_cast<e_gui::t_s_sprite*>(hidden_object_world::below(box, "ring")), nullptr);
  world.click(465, 150);
  ASSERT_EQ(box->activated, 1) << "a simple object inside the game is something to find";
  world.clear();
  // 510,340 lies inside the ring's rectangle (500..580 by 300..380), which is fully opaque
  // (k_full).
  world.click(510, 340);
  EXPECT_EQ(box->activated, 0);
  EXPECT_EQ(world.calls(), "[('simple', 'ring', " + std::to_string(world.handle(world.below(box, "ring"))) + ")]");
  EXPECT_TRUE(world.game->check_objects.empty());
  // Now the game holds nothing: the chest neither opens nor closes it.
  world.clear();
  world.click(465, 150);
  EXPECT_EQ(box->activated, 0);
  EXPECT_EQ(world.calls(), "[('oc', 'chest', " + std::to_string(world.handle(world.node("chest"))) + ")]");
}

// open_flag after a use: a menu opened for the held part closes again, one
// the player opened stays open, a closed one opens as after a click.
TEST(hidden_object_clicks, the_menu_open_flag_after_using_or_dropping_a_part) {
  // In the table, the flag values are 0 for closed, 1 for opened by a click and 2 for opened by
  // itself while a part is held.
  struct flag_case {
    const char* what;
    bool open_by_click;  // open the menu by a click before taking
    int steps_held;      // steps while the part is held (1: the menu opens by itself)
    bool drop;           // right click instead of the use
    int flag_while_held;
    int flag_after;
  };
  const flag_case cases[] = {
      {"opened by a click stays open", true, 1, false, 1, 1},
      {"opened while held closes on use", false, 1, false, 2, 0},
      {"closed when used opens", false, 0, false, 0, 1},
      {"opened while held closes on a drop", false, 1, true, 2, 0},
      {"opened by a click stays open on a drop", true, 1, true, 1, 1},
  };
  // A fresh world per row, since each row's earlier clicks leave the menu in a different state.
  for (const flag_case& c : cases) {
    hidden_object_world world;
    world.enter(sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180) +
                sprite_xml("shard_c", k_half, 300, 300, 380, 380));
    ASSERT_NE(world.game, nullptr);
    // shard_c stays missing, so using shard_a never completes the vase, and its menu keeps
    // answering.
    s_obj_main_find* vase = world.add_object("vase", {"shard_a", "shard_c"});
    world.click(150, 150);  // found: the menu opens by the click
    // An open menu answers for its object: it is clicked where it lies.
    if (!c.open_by_click) world.click(150, 30);
    // 310,140 is shard_a's opaque half (x 300..340).
    world.click(310, 140);
    ASSERT_NE(world.game->held_item, nullptr) << c.what;
    // With one step the menu opens by itself while the part is held (flag 2), unless a click
    // already opened it (flag 1). With zero steps it stays closed (flag 0).
    world.level.world.step(c.steps_held);
    EXPECT_EQ(vase->menu->open_flag, c.flag_while_held) << c.what;
    if (c.flag_while_held != 0) {
      EXPECT_EQ(vase->menu->visible, 1) << c.what;
    }
    world.clear();
    if (c.drop) {
      world.right_click();
    } else {
      // The use is a click where the vase answers: its menu at y 30 while open, the vase itself at
      // 150,150 while closed.
      world.click(150, c.flag_while_held != 0 ? 30.0f : 150.0f);
    }
    EXPECT_EQ(vase->menu->open_flag, c.flag_after) << c.what;
  }
}

// Four ways to lose the held part. A left click on ground, on the coin or on the chest each plays
// "miss_one" and starts one wrong_cross emitter at the click. A right click returns the part with
// no sound and no emitter. Every way reports exactly one 'drop'.
TEST(hidden_object_clicks, a_held_part_goes_back_on_a_miss_or_a_right_click) {
  struct back_case {
    const char* what;
    float x, y;
    int button;
    bool cross;
    strings sounds;
  };
  const back_case cases[] = {
      {"a miss on empty ground", 50, 400, e_gui::mouse_left, true, {"miss_one"}},
      {"a left click on a simple object", 610, 140, e_gui::mouse_left, true, {"miss_one"}},
      {"a left click on a clickable object", 465, 150, e_gui::mouse_left, true, {"miss_one"}},
      {"a right click anywhere", 150, 150, e_gui::mouse_right, false, {}},
  };
  for (const back_case& c : cases) {
    // A fresh level per row, so each row's emitter count and coin list start from the same state.
    vase_level level;
    ASSERT_NE(level.game, nullptr);
    // The vase is found (its menu opens), then shard_a is taken from its opaque half.
    level.click(150, 150);
    level.click(310, 140);
    e_gui::t_s_sprite* held = level.game->held_item;
    ASSERT_NE(held, nullptr) << c.what;
    // While the part is held, the scene sprite parts[0] is hidden and the held sprite shown; after
    // the loss the two swap back.
    EXPECT_EQ(level.vase->parts[0]->visible, 0);
    EXPECT_EQ(held->visible, 1);
    level.clear();
    level.click(c.x, c.y, c.button);
    EXPECT_EQ(level.game->held_item, nullptr) << c.what;
    // The part ends as it was before the take: taken_index -1, sprite visible, find_flag 1.
    EXPECT_EQ(level.vase->taken_index, -1) << c.what;
    EXPECT_EQ(level.vase->parts[0]->visible, 1) << c.what;
    EXPECT_EQ(level.vase->parts[0]->find_flag, 1) << c.what;
    EXPECT_EQ(held->visible, 0) << c.what;
    EXPECT_EQ(level.calls(), "[('drop', 'shard_a')]") << c.what;
    EXPECT_EQ(level.game->sounds, c.sounds) << c.what;
    EXPECT_EQ(level.game->check_objects.size(), 1u) << c.what << ": the coin was not clicked";
    const auto running = level.running_emitters();
    // ASSERT rather than EXPECT, so running[0] is read only when exactly the expected number of
    // emitters started.
    ASSERT_EQ(running.size(), c.cross ? 1u : 0u) << c.what;
    if (c.cross) {
      EXPECT_EQ(running[0]->templates[0], find_particle_effect("wrong_cross"));
      EXPECT_FLOAT_EQ(running[0]->position_domain.p[0], c.x);
      EXPECT_FLOAT_EQ(running[0]->position_domain.p[1], c.y);
      EXPECT_EQ(running[0]->duration, 0);
      EXPECT_FLOAT_EQ(running[0]->rate, 1.0f);
      EXPECT_EQ(running[0]->life_min, 200);
      EXPECT_FLOAT_EQ(running[0]->rotation_range, 0.0f);
    }
  }
}

// Winning keeps the miss sound but no longer starts the cross.
TEST(hidden_object_clicks, after_the_win_a_miss_sounds_but_shows_no_cross) {
  vase_level level;
  ASSERT_NE(level.game, nullptr);
  level.game->set_won();
  level.clear();
  level.click(50, 400);
  EXPECT_TRUE(level.running_emitters().empty());
  EXPECT_EQ(level.game->sounds, strings{"miss_one"});
}

// An object put back to state 0 after being found keeps tex_normal on its icon. Both click and
// hover then pass over it: the click is a miss with no callback, and the move sets no
// hover_target.
TEST(hidden_object_clicks, an_object_set_back_to_state_0_keeps_its_normal_icon_and_is_ignored) {
  vase_level level;
  ASSERT_NE(level.game, nullptr);
  level.click(150, 150);
  ASSERT_EQ(level.vase->icon->texture, level.vase->tex_normal);
  level.vase->set_state(0);
  EXPECT_EQ(level.vase->icon->texture, level.vase->tex_normal);
  level.clear();
  level.click(150, 150);
  EXPECT_EQ(level.calls(), "[]");
  EXPECT_EQ(level.game->sounds, strings{"miss_one"});
  level.move(150, 150);
  EXPECT_EQ(level.game->hover_target, nullptr);
}

// goals_delay_ms is set to 0 before play, so any value afterwards comes from the completion. It is
// 1500 only when a second object is still on the panel and goal_text is not empty.
TEST(hidden_object_clicks, completing_one_of_two_objects_asks_for_the_goals_again) {
  struct goal_case {
    const char* what;
    bool second_object;
    bool goal;
    int delay_ms;
  };
  const goal_case cases[] = {
      {"another object remains", true, true, 1500},
      {"the last object", false, true, 0},
      {"no goal text", true, false, 0},
  };
  for (const goal_case& c : cases) {
    hidden_object_world world;
    world.enter(sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180) +
                sprite_xml("lamp", k_full, 100, 300, 200, 400));
    ASSERT_NE(world.game, nullptr);
    s_obj_main_find* vase = world.add_object("vase", {"shard_a"});
    // lamp, with no parts, is the object still to find in the first and third rows.
    if (c.second_object) world.add_object("lamp", {});
    world.screen->goal_text = c.goal ? L"Find the vase" : L"";
    world.screen->goals_delay_ms = 0;
    // Find the vase, take its only part, then use it on the open menu at 150,30. With a single
    // part, that use completes the object.
    world.click(150, 150);
    world.click(310, 140);
    world.click(150, 30);
    ASSERT_EQ(vase->state, 3) << c.what;
    EXPECT_EQ(world.screen->goals_delay_ms, c.delay_ms) << c.what;
  }
}

// Five emitters start, the take and then complete0..3, all placed at 150,150, the centre of the
// vase's 100..200 square.
TEST(hidden_object_clicks, completing_an_object_starts_the_take_and_the_four_complete_effects_at_its_pivot) {
  hidden_object_world world;
  world.enter(sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180));
  ASSERT_NE(world.game, nullptr);
  world.add_object("vase", {"shard_a"});
  world.click(150, 150);
  world.click(310, 140);
  world.click(150, 30);
  const auto running = world.running_emitters();
  ASSERT_EQ(running.size(), 5u);
  struct effect_case {
    const char* effect;
    int duration;
    float rate;
    int life, spread, delay;
    int position_kind;
    float rotation_range;
    float tint_spread;
  };
  // 6.2831855 and 3.1415927 are 2π and π as floats: every rotation_range is 2π except
  // item_complete0's π. colour_spread[0] is -0.7 only for complete0..2.
  const effect_case expected[] = {
      {"item_take0", 100, 50, 700, 700, 0, s_particle_domain::kind_sector, 6.2831855f, 0.0f},
      {"item_complete0", 500, 10, 1000, 500, 0, s_particle_domain::kind_point, 3.1415927f, -0.7f},
      {"item_complete1", 500, 20, 500, 0, 0, s_particle_domain::kind_ellipse, 6.2831855f, -0.7f},
      {"item_complete2", 300, 150, 500, 500, 300, s_particle_domain::kind_ellipse, 6.2831855f, -0.7f},
      {"item_complete3", 0, 1, 500, 0, 0, s_particle_domain::kind_point, 6.2831855f, 0.0f},
  };
  for (size_t i = 0; i < 5; ++i) {
    const effect_case& e = expected[i];
    const s_emitter_record* emitter = running[i];
    EXPECT_EQ(emitter->templates[0], find_particle_effect(e.effect)) << e.effect;
    EXPECT_EQ(emitter->duration, e.duration) << e.effect;
    EXPECT_FLOAT_EQ(emitter->rate, e.rate) << e.effect;
    EXPECT_EQ(emitter->life_min, e.life) << e.effect;
    EXPECT_EQ(emitter->life_spread, e.spread) << e.effect;
    EXPECT_EQ(emitter->start_delay, e.delay) << e.effect;
    EXPECT_EQ(emitter->position_domain.kind, e.position_kind) << e.effect;
    EXPECT_FLOAT_EQ(emitter->position_domain.p[0], 150.0f) << e.effect;
    EXPECT_FLOAT_EQ(emitter->position_domain.p[1], 150.0f) << e.effect;
    EXPECT_FLOAT_EQ(emitter->rotation_range, e.rotation_range) << e.effect;
    EXPECT_FLOAT_EQ(emitter->colour_spread[0], e.tint_spread) << e.effect;
  }
  // The take's ring: radii 0..32 (outer first), radial speed -1..-0.5.
  EXPECT_FLOAT_EQ(running[0]->position_domain.p[8], 32.0f);
  EXPECT_FLOAT_EQ(running[0]->position_domain.p[9], 0.0f);
  EXPECT_FLOAT_EQ(running[0]->position_domain.p[6], -1.0f);
  EXPECT_FLOAT_EQ(running[0]->position_domain.p[7], -0.5f);
  // The second burst's disc: radii 16..32, velocities from radii 0.5..1.
  EXPECT_FLOAT_EQ(running[2]->position_domain.p[8], 32.0f);
  EXPECT_FLOAT_EQ(running[2]->position_domain.p[9], 16.0f);
  EXPECT_FLOAT_EQ(running[2]->velocity_domain.p[8], 1.0f);
  EXPECT_FLOAT_EQ(running[2]->velocity_domain.p[9], 0.5f);
}

// [SECTION] callbacks that change the lists

// A module of the test: changes the current game's simple objects by name.
PyObject* probe_remove_check(PyObject*, PyObject* args) {
  // Parses one string argument. When parsing fails it returns null, leaving the Python error that
  // PyArg_ParseTuple set.
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "s", &name)) return nullptr;
  // With no current game the call does nothing. find_child searches the game by name, and
  // dynamic_cast gives null for a node that is not a sprite.
  if (auto* game = mini_game_1::g_current_game) {
    game->remove_check_object(dynamic_cast<e_gui::t_s_sprite*>(e_gui::t_s_obj::find_child(game, name)));
  }
  Py_RETURN_NONE;
}
// As probe_remove_check, but it adds the named sprite as a simple object with no highlight.
PyObject* probe_add_check(PyObject*, PyObject* args) {
  const char* name = nullptr;
  if (!PyArg_ParseTuple(args, "s", &name)) return nullptr;
  if (auto* game = mini_game_1::g_current_game) {
    game->add_check_object(dynamic_cast<e_gui::t_s_sprite*>(e_gui::t_s_obj::find_child(game, name)), nullptr);
  }
  Py_RETURN_NONE;
}
// Exposed to scripts as hidden_probe.remove_check and add_check; the all-null entry ends the
// table, as the Python C API requires.
PyMethodDef k_probe_methods[] = {
    {"remove_check", probe_remove_check, METH_VARARGS, nullptr},
    {"add_check", probe_add_check, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

// During the coin's 'simple' callback the script removes apple, which sits before the coin, and
// appends pear. The coin's index moves from 1 to 0. The expected plum, pear shows the coin was
// removed as the clicked object; removing old index 1 would now hit plum.
TEST(hidden_object_clicks, the_clicked_simple_object_leaves_by_identity_after_a_callback_changed_the_list) {
  hidden_object_world world;
  // The module is registered before enter(), because the script source given to enter() imports
  // it.
  ASSERT_NE(script_host::register_module("hidden_probe", k_probe_methods), nullptr);
  world.enter(sprite_xml("apple", k_full, 0, 0, 50, 50) + sprite_xml("coin", k_full, 100, 0, 150, 50) +
                  sprite_xml("plum", k_full, 200, 0, 250, 50) + sprite_xml("pear", k_full, 300, 0, 350, 50),
              "import hidden_probe\n"
              "def on_mouse_down_simple(name, handle):\n"
              "    hidden_probe.remove_check('apple')\n"
              "    hidden_probe.add_check('pear')\n");
  ASSERT_NE(world.game, nullptr);
  for (const char* name : {"apple", "coin", "plum"}) world.game->add_check_object(world.sprite(name), nullptr);
  // 120,20 falls in the coin's square, 100..150 by 0..50.
  world.click(120, 20);
  std::vector<std::string> left;
  for (const auto& check : world.game->check_objects) left.push_back(check.object->name);
  EXPECT_EQ(left, (strings{"plum", "pear"}));
}

// [SECTION] binding

TEST(hidden_object_clicks, binding_stops_at_the_first_name_that_cannot_be_called) {
  // Binding reads the callback names in index order. A name bound to something that cannot be
  // called stops it with result 0, and every later slot stays empty, even where a function is
  // defined. A missing name is skipped and binding goes on, returning 1.
  struct bind_case {
    const char* what;
    const char* source;
    int result;
    bool bound[6];
  };
  const bind_case cases[] = {
      {"a number in the second place ends the binding",
       "def on_mouse_down_of(n, h, s): pass\non_mouse_down_oc = 5\ndef on_take_object(n): pass\n",
       0,
       {true, false, false, false, false, false}},
      {"a missing name is passed over",
       "def on_mouse_down_oc(n, h): pass\ndef on_drop_object(n): pass\ndef on_use_object(n): pass\n",
       1,
       {false, true, false, false, true, true}},
  };
  for (const bind_case& c : cases) {
    hidden_object_world world;
    world.enter(sprite_xml("vase", k_full, 100, 100, 200, 200), c.source);
    ASSERT_NE(world.game, nullptr);
    // attach_script is called with the screen's bridge, and its result is compared with the row.
    EXPECT_EQ(world.game->attach_script(&world.screen->bridge()), c.result) << c.what;
    // bound[i] is compared with whether slot i holds a callback; callback_name(i) labels a failing
    // slot.
    for (int i = 0; i < mini_game_1::cb_count; ++i) {
      EXPECT_EQ(world.game->callbacks[i] != nullptr, c.bound[i]) << c.what << ": " << mini_game_1::callback_name(i);
    }
  }
}

// [SECTION] what leaves with a clicked or placed object

TEST(hidden_object_clicks, a_clicked_simple_objects_highlight_goes_out_with_it) {
  // The coin's highlight shows on hover. The click that takes the coin hides it at once, and 30
  // steps and a move elsewhere leave it hidden.
  vase_level level;
  ASSERT_NE(level.game, nullptr);
  e_gui::t_s_sprite* glow = level.sprite("coin_glow");
  level.move(610, 140);
  ASSERT_EQ(glow->visible, 1);
  ASSERT_EQ(level.game->check_objects[0].highlight_shown, 1);
  level.click(610, 140);
  EXPECT_TRUE(level.game->check_objects.empty());
  EXPECT_EQ(glow->visible, 0) << "hidden at once: the saved game keeps it hidden";
  level.level.world.step(30);
  level.move(50, 400);
  EXPECT_EQ(glow->visible, 0);
}

// The ring is a simple object inside box. Completing the vase does not unlink the chest while the
// ring is still to be found.
TEST(hidden_object_clicks, a_linked_game_that_still_holds_a_simple_object_stays_linked) {
  hidden_object_world world;
  world.enter(sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180) +
              sprite_xml("chest", k_full, 450, 100, 550, 200) + "<probe_game>box_game" +
              sprite_xml("ring", k_full, 500, 300, 580, 380) + "</probe_game>");
  ASSERT_NE(world.game, nullptr);
  auto* box = as_game(world.node("box_game"));
  box->modal = 0;
  box->visible = 0;
  world.add_object("vase", {"shard_a"});
  world.game->add_click_object(world.sprite("chest"), "", box);
  world.game->add_check_object(dynamic_cast<e_gui::t_s_sprite*>(hidden_object_world::below(box, "ring")), nullptr);
  // The vase completed elsewhere in the scene.
  world.click(150, 150);
  world.click(150, 30);
  world.click(310, 140);
  world.click(150, 150);
  ASSERT_EQ(world.game->slots[0]->state, 3);
  ASSERT_EQ(world.game->click_objects.size(), 1u) << "the ring is still to be clicked in the box";
  EXPECT_EQ(world.game->click_objects[0].linked_game, box);
  world.click(465, 150);
  EXPECT_EQ(box->activated, 1) << "the chest still opens the box";
}

// Three hundred remove/add cycles of the chest through the game_1 script module leave the chest
// with its one original icon child. There is a single entry linked to box, one reference to
// hover.tga, and nothing logged.
TEST(hidden_object_clicks, a_clickable_object_added_and_removed_in_turn_keeps_one_hover_icon) {
  vase_level level;
  ASSERT_NE(level.game, nullptr);
  e_gui::t_s_sprite* chest = level.sprite("chest");
  ASSERT_EQ(chest->child_count, 1);
  e_gui::t_s_obj* icon = chest->children[0];
  velmora_test::log_capture log;
  // "\\\\" in the C++ literal is "\\" in the Python source and one backslash in the string. The
  // path therefore matches the one vase_level passed.
  ASSERT_TRUE(script_host::run_statement(
      "import game_1\n"
      "for i in range(300):\n"
      "    game_1.remove_oc('chest')\n"
      "    game_1.add_oc('chest', 'data\\\\img\\\\hover.tga', 'box_game')\n"));
  EXPECT_EQ(chest->child_count, 1);
  ASSERT_EQ(level.game->click_objects.size(), 1u);
  EXPECT_EQ(level.game->click_objects[0].icon, icon);
  EXPECT_EQ(level.game->click_objects[0].linked_game, level.box);
  EXPECT_EQ(level.count_of("data\\img\\hover.tga"), 1) << "one icon, one reference";
  EXPECT_TRUE(log.lines().empty());
  // It still shows over the chest once the box holds something to find.
  level.click(150, 150);
  level.move(465, 150);
  EXPECT_EQ(icon->visible, 1);
}

// [SECTION] an open plate over the level

// The level of the demo's shape: a plate game (non-modal, with its close
// button) linked to the chest, holding the vase's only part.
struct plate_level : hidden_object_world {
  // The game 5 tags are registered so that plate_game parses. The plate holds shard_p (372..408 by
  // 302..338) and its close button (456..546 by 386..416). By the end of setup the vase is found,
  // its menu closed, the plate opened by a click through the screen, and the records cleared.
  plate_level() {
    mini_game_5::register_game_tags();
    enter(sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180) +
          sprite_xml("chest", k_full, 450, 100, 550, 200) +
          "<plate_game>plate" + sprite_xml("plate_back", k_full, 300, 250, 560, 430) +
          sprite_xml("shard_p", k_full, 372, 302, 408, 338) +
          "<button rect=\"" + hidden_object_test::rect(456, 386, 546, 416) + "\">plate_close</button></plate_game>");
    if (game == nullptr) return;
    plate = as_game(node("plate"));
    plate->visible = 0;
    plate->updating = 0;
    vase = add_object("vase", {"shard_a", "shard_p"});
    game->add_click_object(sprite("chest"), "", plate);
    // Each plate child gets update_render_state before the first click reaches the plate.
    for (int i = 0; i < plate->child_count; ++i) plate->children[static_cast<size_t>(i)]->update_render_state();
    click(150, 150);  // the vase found: its part is now something to find
    click(150, 30);   // its menu closed again
    screen_click(465, 150);
    clear();
  }
  // Through the level screen, as the GUI manager hands the window's input on.
  void screen_move(float x, float y) const {
    // The screen handlers take the point as a two-float array, x then y.
    float point[2] = {x, y};
    screen->on_mouse_move(point);
  }
  void screen_press(float x, float y) const {
    float point[2] = {x, y};
    screen->on_mouse_down(point, e_gui::mouse_left);
  }
  void screen_release(float x, float y) const {
    float point[2] = {x, y};
    screen->on_mouse_up(point, e_gui::mouse_left);
  }
  // Move, press and release at one point, so the press lands where the pointer already is.
  void screen_click(float x, float y) const {
    screen_move(x, y);
    screen_press(x, y);
    screen_release(x, y);
  }
  s_game_basis* plate = nullptr;
  s_obj_main_find* vase = nullptr;
};

// Two presses the plate takes: one on its close button, and one that takes its last part so the
// plate closes under it. Neither may reach the level as a miss or a cross, and neither drops a
// held part.
TEST(hidden_object_clicks, a_press_an_open_plate_took_is_no_miss_in_the_level) {
  plate_level level;
  ASSERT_NE(level.game, nullptr);
  ASSERT_EQ(level.game->open_child, level.plate);
  // A part of the scene taken while the plate stays open.
  level.screen_click(310, 140);
  ASSERT_NE(level.game->held_item, nullptr);
  ASSERT_EQ(level.game->open_child, level.plate);
  level.clear();
  // The plate's close button: the plate closes, the level hears nothing.
  level.screen_click(500, 400);
  EXPECT_EQ(level.plate->visible, 0);
  EXPECT_EQ(level.game->open_child, nullptr);
  EXPECT_EQ(level.game->sounds, strings{}) << "no miss under the button";
  EXPECT_TRUE(level.running_emitters().empty()) << "no cross under the button";
  EXPECT_EQ(level.calls(), "[]");
  EXPECT_NE(level.game->held_item, nullptr) << "the held part is not dropped";
  // The right click puts shard_a back, so the next take is shard_p.
  level.right_click();
  ASSERT_EQ(level.game->held_item, nullptr);

  // The plate's last part taken: the plate closes under the press, and the
  // release where its button was is no miss either.
  level.screen_click(465, 150);
  // The chest reopens the plate; shard_p is still in it.
  ASSERT_EQ(level.game->open_child, level.plate);
  level.clear();
  // 390,320 is on shard_p. As the plate's last part, taking it deactivates the plate during the
  // press.
  level.screen_move(390, 320);
  level.screen_press(390, 320);
  ASSERT_NE(level.game->held_item, nullptr);
  EXPECT_EQ(level.plate->activated, 0);
  // The release lands where the close button was; only the take's sound and callback are recorded.
  level.screen_move(500, 400);
  level.screen_release(500, 400);
  EXPECT_NE(level.game->held_item, nullptr) << "the part is still held";
  EXPECT_EQ(level.game->sounds, strings{"q_click_object"});
  EXPECT_EQ(level.calls(), "[('take', 'shard_p')]");
}

}  // namespace
