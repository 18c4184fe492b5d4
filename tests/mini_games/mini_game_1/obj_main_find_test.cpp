// An object to find on its own: the slot test, taking, returning and placing
// a part (the colour image passing from the menu to the icon), all parts
// placed, its states and their events, the circle drawn over its icon, and
// the textures and the unattached icon it gives back when it dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine_library/gui_manager.h"
#include "tests/mini_games/mini_game_1/hidden_object_world.h"

namespace {

using hidden_object_test::hidden_object_world;
using hidden_object_test::k_full;
using hidden_object_test::k_half;
using hidden_object_test::sprite_xml;
using mini_game_1::s_obj_main_find;

// Four scene sprites: vase carries the half image, plain has no image, and the two shards serve as
// vase's parts.
const std::string k_scene =
    sprite_xml("vase", k_half, 100, 100, 200, 200) + sprite_xml("plain", "", 100, 300, 200, 400) +
    sprite_xml("shard_a", k_full, 300, 100, 380, 180) + sprite_xml("shard_b", k_full, 300, 300, 380, 380);

// The hit cases show that x = 110 is on vase's opaque half and x = 190 on its see-through half.
TEST(obj_main_find, the_slot_test_asks_the_icon_then_the_open_menu_then_the_main_object) {
  hidden_object_world world;
  world.enter(k_scene);
  ASSERT_NE(world.game, nullptr);
  s_obj_main_find* vase = world.add_object("vase", {"shard_a", "shard_b"});
  s_obj_main_find* plain = world.add_object("plain", {});
  float icon_centre[2];
  vase->icon->local_quad.centre(icon_centre);
  // The icon centre is checked first, because three cases below aim at this point.
  ASSERT_FLOAT_EQ(icon_centre[1], 580.5f);
  float part_icon_centre[2];
  vase->menu->part_icons[1]->local_quad.centre(part_icon_centre);
  // The same carried sprite is kept so each holding case can pass it to hit.
  e_gui::t_s_sprite* carried = vase->carried[1];
  struct hit_case {
    const char* what;
    int state;
    int open_flag;
    bool holding;
    float x, y;
    bool hit;
  };
  // The cases run in order on one vase: each sets state and open_flag again, and takes or gives
  // back part 1 as the case needs.
  const hit_case cases[] = {
      {"the main object's opaque half", 1, 0, false, 110, 150, true},
      {"its see-through half", 1, 0, false, 190, 150, false},
      {"the icon of an object to find does not react", 1, 0, false, icon_centre[0], icon_centre[1], false},
      {"the icon of a found object", 2, 0, false, icon_centre[0], icon_centre[1], true},
      {"an open menu's quad", 2, 1, false, 150, 30, true},
      {"with the menu open the main object does not count", 2, 1, false, 110, 150, false},
      {"the held part's icon in the open menu", 2, 2, true, part_icon_centre[0], part_icon_centre[1], true},
      {"that icon without the part in hand", 2, 2, false, part_icon_centre[0], part_icon_centre[1], false},
  };
  for (const hit_case& c : cases) {
    vase->state = c.state;
    vase->menu->open_flag = c.open_flag;
    // Taking must return the stored carried sprite. Any other case first gives back a part still
    // in hand, so the last case starts with empty hands after the one before it held part 1.
    if (c.holding) {
      ASSERT_EQ(vase->take_part(1), carried);
    } else if (vase->taken_index >= 0) {
      vase->return_part();
    }
    const float point[2] = {c.x, c.y};
    // Only a holding case passes the carried sprite; the others pass nullptr.
    EXPECT_EQ(vase->hit(point, c.holding ? carried : nullptr), c.hit) << c.what;
  }
  // The point lies inside plain's rectangle, 100..200 by 300..400.
  const float inside[2] = {190, 350};
  EXPECT_TRUE(plain->hit(inside, nullptr)) << "a main object without an image answers by its rectangle";
}

TEST(obj_main_find, a_part_taken_returned_and_placed) {
  hidden_object_world world;
  world.enter(k_scene);
  ASSERT_NE(world.game, nullptr);
  s_obj_main_find* vase = world.add_object("vase", {"shard_a", "shard_b"});
  // Index 5 is past the two parts, so nothing is taken.
  EXPECT_EQ(vase->take_part(5), nullptr) << "no such part";
  EXPECT_EQ(vase->take_part(0), vase->carried[0]);
  EXPECT_EQ(vase->taken_index, 0);
  EXPECT_EQ(vase->parts[0]->visible, 0);
  EXPECT_EQ(vase->carried[0]->visible, 1);
  vase->return_part();
  EXPECT_EQ(vase->taken_index, -1);
  EXPECT_EQ(vase->parts[0]->visible, 1);
  EXPECT_EQ(vase->carried[0]->visible, 0);
  // Returning leaves find_flag at 1; only placing raises it to 2, as checked below.
  EXPECT_EQ(vase->parts[0]->find_flag, 1);

  // The colour image is saved before placing, to check that the icon then shows this same texture.
  e_engine::s_texture* colour = vase->menu->colour_textures[0];
  ASSERT_NE(colour, nullptr);
  // Before placing, the menu holds one reference to each image. Afterwards the colour count
  // reaches 2 and the grey one leaves the cache.
  ASSERT_EQ(world.count_of("data\\img\\p0.tga"), 1);
  ASSERT_EQ(world.count_of("data\\img\\p0_gray.tga"), 1);
  vase->take_part(0);
  vase->place_part();
  EXPECT_EQ(vase->taken_index, -1);
  EXPECT_EQ(vase->carried[0]->visible, 0);
  EXPECT_EQ(vase->parts[0]->find_flag, 2);
  EXPECT_EQ(vase->menu->placed[0], 1);
  EXPECT_EQ(vase->menu->colour_textures[0], nullptr);
  EXPECT_EQ(vase->menu->part_icons[0]->texture, colour);
  // The menu's count passed to the icon; the flying element holds one more.
  EXPECT_EQ(world.count_of("data\\img\\p0.tga"), 2);
  ASSERT_EQ(vase->menu->flying_elements.size(), 1u);
  EXPECT_EQ(world.cache()->find_texture("data\\img\\p0_gray.tga"), nullptr);
  EXPECT_FALSE(vase->all_parts_placed());
  // Placing part 1 as well covers both of vase's parts.
  vase->take_part(1);
  vase->place_part();
  EXPECT_TRUE(vase->all_parts_placed());
  // With no parts at all, all_parts_placed holds at once.
  EXPECT_TRUE(world.add_object("plain", {})->all_parts_placed()) << "an object without parts";
}

TEST(obj_main_find, states_2_and_3_show_their_icons_and_tell_the_script) {
  hidden_object_world world;
  world.enter(k_scene);
  ASSERT_NE(world.game, nullptr);
  s_obj_main_find* vase = world.add_object("vase", {"shard_a"});
  // open_flag is set here so the test can see state 3 reset it to 0.
  vase->menu->open_flag = 1;
  vase->set_state(2);
  EXPECT_EQ(vase->icon->texture, vase->tex_normal);
  vase->set_state(0);
  EXPECT_EQ(vase->icon->texture, vase->tex_normal) << "other states leave the icon";
  // Sounds are cleared so only the sounds of state 3 are compared.
  world.game->sounds.clear();
  vase->set_state(3);
  EXPECT_EQ(vase->icon->texture, vase->tex_ok);
  EXPECT_EQ(vase->menu->open_flag, 0);
  EXPECT_EQ(world.game->sounds, std::vector<std::string>{"q_open_menu"});
  // The script log holds exactly two vase_OF events, 10100 then 10101, across the state changes
  // above.
  EXPECT_EQ(world.calls(), "[('event', 'vase_OF', 10100), ('event', 'vase_OF', 10101)]");
}

TEST(obj_main_find, the_circle_is_drawn_over_a_visible_icon_that_is_not_blocked) {
  hidden_object_world world;
  world.enter(k_scene);
  ASSERT_NE(world.game, nullptr);
  s_obj_main_find* vase = world.add_object("vase", {});
  struct draw_case {
    const char* what;
    bool normal_icon;
    bool icon_visible;
    bool circle;
  };
  const draw_case cases[] = {
      {"a blocked icon", false, true, false},
      {"a normal icon", true, true, true},
      {"a hidden icon", true, false, false},
  };
  for (const draw_case& c : cases) {
    // show_icon selects the icon's texture; the blocked case uses tex_block.
    vase->show_icon(c.normal_icon ? vase->tex_normal : vase->tex_block);
    vase->icon->visible = c.icon_visible ? 1 : 0;
    // Binds are cleared so that only this draw counts. The circle counts as drawn when tex_circle
    // was bound.
    world.graph.binds.clear();
    vase->draw_after_children();
    const bool drawn =
        std::find(world.graph.binds.begin(), world.graph.binds.end(), vase->tex_circle) != world.graph.binds.end();
    EXPECT_EQ(drawn, c.circle) << c.what;
  }
}

// Counts its own deletion.
struct counted_sprite : e_gui::t_s_sprite {
  // The pointer outlives the sprite, so the test can read the count after the delete.
  explicit counted_sprite(int* deaths) : deaths(deaths) {}
  ~counted_sprite() override { ++*deaths; }
  int* deaths;
};

TEST(obj_main_find, dying_gives_back_the_four_icon_images_and_an_unattached_icon) {
  hidden_object_world world;
  world.enter(k_scene);
  ASSERT_NE(world.game, nullptr);
  s_obj_main_find* vase = world.add_object("vase", {});
  world.add_object("plain", {});
  // Both objects loaded these three shared images, so each count is 2.
  for (const char* name : {"data\\img\\icon_ok.tga", "data\\img\\icon_block.tga", "data\\img\\icon_circle.tga"}) {
    ASSERT_EQ(world.count_of(name), 2) << name;
  }
  // Only one reference is held here, so vase's death must drop it from the cache.
  ASSERT_EQ(world.count_of("data\\img\\i1.tga"), 1);
  // The game's first slot is emptied before the deletion, so afterwards no slot refers to the
  // freed vase.
  world.game->slots[0] = nullptr;
  // delete_later only queues the node; the world step that follows deletes it.
  world.level.world.app.gui_manager->delete_later(vase);
  world.level.world.step();
  for (const char* name : {"data\\img\\icon_ok.tga", "data\\img\\icon_block.tga", "data\\img\\icon_circle.tga"}) {
    EXPECT_EQ(world.count_of(name), 1) << name;
  }
  // After the step each shared image falls to 1, the reference plain still holds, while i1.tga is
  // gone.
  EXPECT_EQ(world.cache()->find_texture("data\\img\\i1.tga"), nullptr);

  int deaths = 0;
  // This object is never attached to the tree, so only its destructor can free the icon.
  auto* lonely = new s_obj_main_find();
  lonely->icon = new counted_sprite(&deaths);
  // With icon_owned set, deleting the object deletes its icon, which the death count confirms.
  lonely->icon_owned = true;
  delete lonely;
  EXPECT_EQ(deaths, 1);
}

}  // namespace
