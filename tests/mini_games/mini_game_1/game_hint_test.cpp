// The hint of the help button: the order in which targets are chosen, the
// first glint started on the target (and the hint working without glints),
// and the ring of "help_part0" sized by the target.
#include <gtest/gtest.h>

#include <string>

#include "effects/particle_lib.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/help_particles.h"
#include "tests/mini_games/mini_game_1/hidden_object_world.h"

namespace {

using hidden_object_test::hidden_object_world;
using hidden_object_test::k_full;
using hidden_object_test::k_half;
using hidden_object_test::sprite_xml;
using mini_game_1::s_obj_main_find;

// vase (parts shard_a in the scene, shard_b inside box_game behind the
// chest), lamp (no parts), bowl (part crumb, slot after lamp).
const std::string k_scene =
    sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("shard_a", k_half, 300, 100, 380, 180) +
    sprite_xml("lamp", k_full, 100, 300, 200, 400) + sprite_xml("bowl", k_full, 300, 300, 400, 400) +
    sprite_xml("crumb", k_full, 600, 500, 620, 520) + sprite_xml("chest", k_full, 450, 100, 550, 200) +
    "<probe_game>box_game" + sprite_xml("shard_b", k_half, 500, 300, 580, 380) + "</probe_game>";

// Each row sets the three objects' states, whether shard_b is placed, whether shard_a is in hand,
// and whether the chest links box_game. It then compares hint_target's name and show_hint's
// result. The rows fix the ranking: first the missing part of the last found slot (bowl's crumb),
// then the vase's parts, then an object to find, then a clickable object. shard_b inside box_game
// points at the chest only when the chest links it.
TEST(hidden_object_hint, targets_are_chosen_in_the_order_of_the_panel_and_the_parts) {
  struct hint_case {
    const char* what;
    int vase_state, lamp_state, bowl_state;
    bool shard_b_placed;
    bool holding_shard_a;
    bool with_chest;
    const char* target;  // "" for none
  };
  const hint_case cases[] = {
      {"the last slot's missing part comes first", 2, 1, 2, false, false, true, "crumb"},
      {"a part inside a linked game points at its clickable object", 2, 1, 0, false, false, true, "chest"},
      {"a part inside a game no clickable object opens is passed over", 2, 1, 0, false, false, false, "shard_a"},
      {"placed parts are passed over", 2, 1, 0, true, false, true, "shard_a"},
      {"with one of its parts in hand: the object itself", 2, 1, 0, false, true, true, "vase"},
      {"no found object: one still to find", 3, 1, 0, false, false, true, "lamp"},
      {"nothing on the panel: the first clickable object", 3, 3, 3, false, false, true, "chest"},
      {"nothing at all", 3, 3, 3, false, false, false, ""},
  };
  for (const hint_case& c : cases) {
    hidden_object_world world;
    world.enter(k_scene);
    ASSERT_NE(world.game, nullptr);
    // add_object's third argument sets the object's state; vase, lamp and bowl are added in slot
    // order.
    s_obj_main_find* vase = world.add_object("vase", {"shard_a", "shard_b"}, c.vase_state);
    world.add_object("lamp", {}, c.lamp_state);
    world.add_object("bowl", {"crumb"}, c.bowl_state);
    if (c.with_chest) world.game->add_click_object(world.sprite("chest"), "", as_game(world.node("box_game")));
    // placed[1] marks shard_b as placed on the vase's menu.
    if (c.shard_b_placed) vase->menu->placed[1] = 1;
    // take_part(0) gives shard_a's carried sprite, which becomes held_item.
    if (c.holding_shard_a) world.game->held_item = vase->take_part(0);
    const e_gui::t_s_obj* target = world.game->hint_target();
    EXPECT_EQ(target ? target->name : "", c.target) << c.what;
    // show_hint returns 1 exactly when hint_target found something.
    EXPECT_EQ(world.game->show_hint(), target != nullptr ? 1 : 0) << c.what;
  }
}

TEST(hidden_object_hint, the_first_glint_starts_on_the_target_and_no_glint_is_needed) {
  // Runs with and without img_help_1 on the root. The help_part0 ring starts either way. Only with
  // the attribute is help_glints[0] made, aimed at the lamp for 1.0 and moved to the last child.
  for (const bool with_glints : {true, false}) {
    hidden_object_world world;
    world.enter(k_scene, hidden_object_test::k_recording_source,
                with_glints ? " img_help_1=\"data\\img\\glint.tga\"" : "");
    ASSERT_NE(world.game, nullptr);
    world.add_object("lamp", {}, 1);
    ASSERT_EQ(world.game->help_glints[0] != nullptr, with_glints);
    EXPECT_EQ(world.game->show_hint(), 1);
    const auto running = world.running_emitters();
    ASSERT_EQ(running.size(), 1u) << with_glints;
    EXPECT_EQ(running[0]->templates[0], find_particle_effect("help_part0"));
    if (!with_glints) continue;
    s_help_particles* glint = world.game->help_glints[0];
    EXPECT_EQ(glint->target, world.sprite("lamp"));
    EXPECT_FLOAT_EQ(glint->duration, 1.0f);
    EXPECT_EQ(world.game->children[static_cast<size_t>(world.game->child_count - 1)], glint);
  }
}

TEST(hidden_object_hint, the_ring_of_stars_is_sized_by_the_target) {
  struct ring_case {
    float width, height;
    float inner, outer;  // radii, from r = half the diagonal
    float speed_a, speed_b;
  };
  // r is half the target's diagonal. r1 ≈ 28.3 gives radii 28.3..84.9; r2 ≈ 111.8 gives
  // 111.8..167.7; r3 ≈ 282.8 gives 141.4..282.8 with faster speeds.
  const float r1 = std::hypot(40.0f, 40.0f) / 2;    // below 70
  const float r2 = std::hypot(100.0f, 200.0f) / 2;  // 70 .. 200
  const float r3 = std::hypot(400.0f, 400.0f) / 2;  // 200 and above
  const ring_case cases[] = {
      {40, 40, r1, 3 * r1, -2.0f, -0.1f},
      {100, 200, r2, 1.5f * r2, -2.0f, -0.1f},
      {400, 400, 0.5f * r3, r3, -3.0f, -0.2f},
  };
  for (const ring_case& c : cases) {
    hidden_object_world world;
    world.enter(sprite_xml("box", k_full, 100, 100, 100 + c.width, 100 + c.height));
    ASSERT_NE(world.game, nullptr);
    // A clickable object with no linked game is still a hint target, the only one in this scene.
    world.game->add_click_object(world.sprite("box"), "", nullptr);
    ASSERT_EQ(world.game->show_hint(), 1);
    const auto running = world.running_emitters();
    ASSERT_EQ(running.size(), 1u);
    const s_emitter_record* e = running[0];
    EXPECT_EQ(e->duration, 300);
    EXPECT_FLOAT_EQ(e->rate, 500.0f);
    EXPECT_EQ(e->life_min, 700);
    EXPECT_EQ(e->life_spread, 700);
    EXPECT_EQ(e->start_delay, 0);
    ASSERT_EQ(e->position_domain.kind, s_particle_domain::kind_sector);
    const float* p = e->position_domain.p;
    // The ring is centred on the box: 100 + width/2, 100 + height/2.
    EXPECT_FLOAT_EQ(p[0], 100 + c.width / 2) << c.width;
    EXPECT_FLOAT_EQ(p[1], 100 + c.height / 2) << c.width;
    EXPECT_FLOAT_EQ(p[4], 0.0f);
    // p[4]..p[5] span the angle 0..6.28; p[8] holds the outer radius and p[9] the inner.
    EXPECT_FLOAT_EQ(p[5], 6.28f);
    EXPECT_FLOAT_EQ(p[6], c.speed_a) << c.width;
    EXPECT_FLOAT_EQ(p[7], c.speed_b) << c.width;
    EXPECT_FLOAT_EQ(p[8], c.outer) << c.width;
    EXPECT_FLOAT_EQ(p[9], c.inner) << c.width;
  }
}

}  // namespace
