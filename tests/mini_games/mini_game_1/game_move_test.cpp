// Mouse moves of the hidden-object game: the cursor chosen over the panel,
// puzzle targets, simple and clickable objects (with the odd reset by any
// eligible simple object elsewhere, which spares a puzzle target), hover icons and highlights, the held
// part following the pointer, and the second glint on the hovered object.
#include <gtest/gtest.h>

#include <string>

#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/help_particles.h"
#include "tests/mini_games/mini_game_1/hidden_object_world.h"

namespace {

using hidden_object_test::hidden_object_world;
using hidden_object_test::k_full;
using hidden_object_test::k_half;
using hidden_object_test::sprite_xml;
using mini_game_1::s_obj_main_find;

// vase (found, its part shard_b inside box_game), lamp (to be found),
// coin (simple, with a highlight), chest (hover icon, linked to box_game),
// crate (hover icon, linked to an empty game), drawer (no icon, linked to
// box_game), lock (puzzle target without an image).
const std::string k_scene =
    sprite_xml("vase", k_full, 100, 100, 200, 200) + sprite_xml("lamp", k_full, 100, 300, 200, 400) +
    sprite_xml("coin", k_half, 600, 100, 680, 180) + sprite_xml("coin_glow", k_full, 600, 100, 680, 180) +
    sprite_xml("chest", k_full, 450, 100, 550, 200) + sprite_xml("crate", k_full, 600, 250, 680, 330) +
    sprite_xml("drawer", k_full, 300, 450, 350, 500) + sprite_xml("lock", "", 700, 400, 780, 480) +
    "<probe_game>box_game" + sprite_xml("shard_b", k_half, 500, 300, 580, 380) + "</probe_game>" +
    "<probe_game>empty_game</probe_game>";

// Fixture: loads k_scene through the recording script with optional root attributes, and hides
// both probe games with their updates stopped. It registers the vase as found with shard_b inside
// box_game and the lamp as still to find. It adds the coin with its highlight, the chest and crate
// with hover icons, the drawer without one, and lock as a puzzle target.
struct move_level : hidden_object_world {
  explicit move_level(const std::string& root_attributes = "") {
    enter(k_scene, hidden_object_test::k_recording_source, root_attributes);
    if (game == nullptr) return;
    for (const char* name : {"box_game", "empty_game"}) {
      s_game_basis* linked = as_game(node(name));
      linked->visible = 0;
      linked->updating = 0;
    }
    // State 2 marks the vase as found, so box_game holds something to find.
    vase = add_object("vase", {"shard_b"}, 2);
    lamp = add_object("lamp", {});
    game->add_check_object(sprite("coin"), sprite("coin_glow"));
    game->add_click_object(sprite("chest"), "data\\img\\hover.tga", as_game(node("box_game")));
    game->add_click_object(sprite("crate"), "data\\img\\hover.tga", as_game(node("empty_game")));
    game->add_click_object(sprite("drawer"), "", as_game(node("box_game")));
    // lock is pushed straight onto puzzle_targets; its sprite has no image.
    game->puzzle_targets.push_back(sprite("lock"));
  }
  s_obj_main_find* vase = nullptr;
  s_obj_main_find* lamp = nullptr;
};

// The rows run on one level. Each sets the coin's visibility, which decides whether it is an
// eligible simple object, and a starting cursor, then moves and reads the cursor and hover_target.
// Over the lamp a visible coin turns the hand back to arrow, while hover_target still names the
// lamp. Over the lock the puzzle cursor survives it.
TEST(hidden_object_moves, the_cursor_follows_the_order_of_the_tests) {
  move_level level;
  ASSERT_NE(level.game, nullptr);
  struct move_case {
    const char* what;
    bool coin_eligible;
    const char* start;
    float x, y;
    const char* cursor;
    const char* hover;  // main object under the pointer, "" for none
  };
  const move_case cases[] = {
      {"the panel object to find", false, "arrow", 150, 350, "hand", "lamp"},
      {"the panel object, a simple object elsewhere resets it", true, "arrow", 150, 350, "arrow", "lamp"},
      {"a found object", false, "arrow", 150, 150, "hand", "vase"},
      {"the simple object", true, "arrow", 610, 140, "hand", ""},
      {"the simple object's see-through half counts by its rectangle", true, "arrow", 670, 140, "hand", ""},
      {"away from the simple object", true, "hand", 50, 550, "arrow", ""},
      {"a puzzle target", false, "arrow", 710, 410, "puzzle", ""},
      {"a puzzle target keeps its cursor with a simple object elsewhere", true, "arrow", 710, 410, "puzzle", ""},
      {"a clickable object with something to find", false, "arrow", 460, 150, "eye", ""},
      {"away from it", false, "eye", 50, 550, "arrow", ""},
      {"a clickable object whose game holds nothing", false, "arrow", 610, 290, "arrow", ""},
      {"a clickable object without an icon", false, "arrow", 310, 460, "arrow", ""},
      {"nothing from the hand", false, "hand", 50, 550, "arrow", ""},
  };
  for (const move_case& c : cases) {
    level.sprite("coin")->visible = c.coin_eligible ? 1 : 0;
    // Setting the cursor first shows whether the move set it: a row starting from "hand" or "eye"
    // must end on "arrow".
    level.game->cursor = c.start;
    level.move(c.x, c.y);
    EXPECT_EQ(level.game->cursor, c.cursor) << c.what;
    const std::string hover = level.game->hover_target ? level.game->hover_target->name : "";
    EXPECT_EQ(hover, c.hover) << c.what;
  }
}

// The coin's highlight is transparent at start, shows on hover on track 0, and switches to track 1
// on leaving. The chest's icon, a child of the chest drawn additively at its centre, behaves the
// same way. The crate's icon stays hidden because empty_game holds nothing.
TEST(hidden_object_moves, highlights_and_hover_icons_show_over_their_objects_and_hide_after) {
  move_level level;
  ASSERT_NE(level.game, nullptr);
  auto& coin = level.game->check_objects[0];
  e_gui::t_s_sprite* glow = level.sprite("coin_glow");
  EXPECT_EQ(glow->colour[3], 0) << "a highlight is transparent until hovered";
  level.move(610, 140);
  EXPECT_EQ(coin.highlight_shown, 1);
  EXPECT_EQ(glow->visible, 1);
  EXPECT_EQ(glow->current_track, 0);
  level.move(50, 550);
  EXPECT_EQ(coin.highlight_shown, 0);
  EXPECT_EQ(glow->current_track, 1);

  // The coin is hidden for the icon checks, as the cursor rows over clickable objects also run
  // with it hidden.
  level.sprite("coin")->visible = 0;
  auto& chest = level.game->click_objects[0];
  auto& crate = level.game->click_objects[1];
  ASSERT_NE(chest.icon, nullptr);
  EXPECT_EQ(chest.icon->visible, 0);
  EXPECT_EQ(chest.icon->parent, level.sprite("chest"));
  EXPECT_EQ(chest.icon->blend_mode, e_gui::sprite_blend_add);
  float centre[2];
  // The chest spans 450..550 by 100..200, so its centre is 500,150.
  chest.icon->local_quad.centre(centre);
  EXPECT_FLOAT_EQ(centre[0], 500.0f);
  EXPECT_FLOAT_EQ(centre[1], 150.0f);
  level.move(460, 150);
  EXPECT_EQ(chest.icon_shown, 1);
  EXPECT_EQ(chest.icon->visible, 1);
  level.move(50, 550);
  EXPECT_EQ(chest.icon_shown, 0);
  EXPECT_EQ(chest.icon->current_track, 1);
  level.move(610, 290);
  EXPECT_EQ(crate.icon_shown, 0) << "nothing to find behind it: its icon stays hidden";
  EXPECT_EQ(crate.icon->visible, 0);
}

// With shard_b in hand, the part's quad is centred on the pointer, and its frame quad matches. The
// puzzle target and the coin no longer change the cursor, while the vase still shows the hand.
TEST(hidden_object_moves, a_held_part_follows_the_pointer_and_puzzle_targets_are_passed_over) {
  move_level level;
  ASSERT_NE(level.game, nullptr);
  level.sprite("coin")->visible = 0;
  // The chest opens box_game because the found vase makes shard_b findable; 510,340 is shard_b's
  // opaque strip.
  level.click(460, 150);  // the chest opens box_game
  level.click(510, 340);  // shard_b is taken
  e_gui::t_s_sprite* held = level.game->held_item;
  ASSERT_NE(held, nullptr);
  level.move(710, 410);
  EXPECT_EQ(level.game->cursor, "arrow") << "no puzzle cursor with a part in hand";
  float centre[2];
  held->local_quad.centre(centre);
  EXPECT_FLOAT_EQ(centre[0], 710.0f);
  EXPECT_FLOAT_EQ(centre[1], 410.0f);
  EXPECT_FLOAT_EQ(held->pivot[0], 710.0f);
  EXPECT_FLOAT_EQ(held->current_frame.quad.x1, held->local_quad.x1);
  EXPECT_FLOAT_EQ(held->current_frame.quad.y1, held->local_quad.y1);
  level.move(150, 150);
  EXPECT_EQ(level.game->cursor, "hand");
  level.move(610, 140);
  EXPECT_EQ(level.game->cursor, "arrow") << "nothing else reacts to a held part";
}

// With img_help_1 the second glint exists. A step after hovering the lamp aims it there for 0.2.
// Once box_game is made the active scene, a step leaves it without a target.
TEST(hidden_object_moves, the_second_glint_sparkles_on_the_hovered_object_while_the_level_is_active) {
  move_level level(" img_help_1=\"data\\img\\glint.tga\"");
  ASSERT_NE(level.game, nullptr);
  s_help_particles* glint = level.game->help_glints[1];
  ASSERT_NE(glint, nullptr);
  ASSERT_EQ(level.screen->active_scene, level.game);
  level.sprite("coin")->visible = 0;
  level.move(150, 350);
  level.level.world.step();
  EXPECT_EQ(glint->target, level.sprite("lamp"));
  EXPECT_FLOAT_EQ(glint->duration, 0.2f);
  EXPECT_EQ(level.game->children[static_cast<size_t>(level.game->child_count - 1)], glint) << "brought to the front";

  // The glint is reset and its target nulled first, so any target seen after the step was set by
  // that step.
  glint->reset();
  glint->target = nullptr;
  level.screen->set_active_scene(as_game(level.node("box_game")));
  level.level.world.step();
  EXPECT_EQ(glint->target, nullptr) << "a child game is in front";
}

}  // namespace
