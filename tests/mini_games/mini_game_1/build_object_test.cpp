// Tests of building an object to find: its nodes and their order, the menu's
// icons on their circle, the parts found by the walk of the scene, the panel
// row, the grey icons (pixels, made once, cut images, a file of their own),
// and what a missing image or a full panel does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine_library/image/image.h"
#include "engine_library/render/atlas_store.h"
#include "mini_games/mini_game_1/menu_element.h"
#include "tests/mini_games/mini_game_1/panel_world.h"
#include "tests/support/log_capture.h"

namespace {

using mini_game_1::build_object_to_find;
using mini_game_1::s_menu_object;
using mini_game_1::s_obj_main_find;
using velmora_test::part_image;
using velmora_test::tga_of;

class BuildObject : public velmora_test::panel_world {};

// The pixel (x, y) of a texture's first part, as R, G, B, A bytes.
const uint8_t* pixel_of(const e_engine::s_texture& texture, int x, int y) {
  const s_image& image = texture.parts.at(0).piece->image->image;
  return image.pixels + (static_cast<size_t>(y) * image.width + x) * 4;
}

TEST_F(BuildObject, TheObjectItsMenuCarriedSpritesAndIconAreBuiltInOrder) {
  s_obj_main_find* object = build_object_to_find(*game, spec_of("vase", 3, 0.5f, 10.0f, -20.0f));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->name, "vase_OF");
  EXPECT_EQ(object->parent, game);
  EXPECT_EQ(game->children[static_cast<size_t>(game->child_count - 1)], object) << "the game's last child";
  EXPECT_EQ(object->main_object, vase);
  EXPECT_FLOAT_EQ(object->pivot[0], 150.0f);
  EXPECT_FLOAT_EQ(object->pivot[1], 140.0f);
  EXPECT_EQ(object->saved, 0);
  EXPECT_EQ(object->part_count, 3u);
  EXPECT_EQ(object->state, mini_game_1::of_blocked);

  // Children: the menu, the carried sprites from the last to the first, the icon.
  ASSERT_EQ(object->child_count, 5);
  s_menu_object* menu = object->menu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(object->children[0], menu);
  EXPECT_EQ(object->children[1], object->carried[2]);
  EXPECT_EQ(object->children[2], object->carried[1]);
  EXPECT_EQ(object->children[3], object->carried[0]);
  EXPECT_EQ(object->children[4], object->icon);
  for (int i = 0; i < 3; ++i) {
    const e_gui::t_s_sprite* carried = object->carried[i];
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->visible, 0);
    EXPECT_EQ(carried->inherit_colour, 0);
    // One 8 x 8 cell centred on (0, 0).
    EXPECT_FLOAT_EQ(carried->local_quad.x1, -4.0f);
    EXPECT_FLOAT_EQ(carried->local_quad.y1, -4.0f);
    EXPECT_FLOAT_EQ(carried->local_quad.x2, 4.0f);
    EXPECT_FLOAT_EQ(carried->local_quad.y2, 4.0f);
  }
  EXPECT_EQ(object->carried[3], nullptr);

  // The menu: named after the main object, centred on its pivot + (10, -20),
  // one 64 x 48 cell, hidden, updating once the object is whole.
  EXPECT_EQ(menu->name, "vase_menu");
  EXPECT_EQ(menu->owner, object);
  EXPECT_FLOAT_EQ(menu->pivot[0], 160.0f);
  EXPECT_FLOAT_EQ(menu->pivot[1], 120.0f);
  EXPECT_FLOAT_EQ(menu->local_quad.x1, 128.0f);
  EXPECT_FLOAT_EQ(menu->local_quad.y1, 96.0f);
  EXPECT_FLOAT_EQ(menu->local_quad.x2, 192.0f);
  EXPECT_FLOAT_EQ(menu->local_quad.y2, 144.0f);
  EXPECT_EQ(menu->visible, 0);
  EXPECT_EQ(menu->updating, 1);
  EXPECT_EQ(menu->inherit_colour, 0);
  ASSERT_NE(menu->texture, nullptr);
  EXPECT_EQ(menu->texture->name, velmora_test::k_menu_image);
  ASSERT_NE(menu->circle_texture, nullptr);
  EXPECT_EQ(menu->circle_texture->name, velmora_test::k_circle);
  EXPECT_EQ(menu->phase, mini_game_1::menu_hidden);

  // Part icons are attached from the last to the first, each on the circle of
  // radius 100 at 0.5 + 0.76 (2 - i) radians, showing its grey image.
  ASSERT_EQ(menu->child_count, 3);
  EXPECT_EQ(menu->children[0], menu->part_icons[2]);
  EXPECT_EQ(menu->children[2], menu->part_icons[0]);
  const struct {
    int i;
    float x, y;
  } circle[] = {
      {2, 160.0f + 100.0f * std::cos(0.5f), 120.0f + 100.0f * std::sin(0.5f)},  // 247.758, 167.943
      {1, 160.0f + 100.0f * std::cos(1.26f), 120.0f + 100.0f * std::sin(1.26f)},
      {0, 160.0f + 100.0f * std::cos(2.02f), 120.0f + 100.0f * std::sin(2.02f)},  // 116.575, 210.079
  };
  for (const auto& c : circle) {
    const e_gui::t_s_sprite* icon = menu->part_icons[c.i];
    ASSERT_NE(icon, nullptr) << c.i;
    EXPECT_NEAR(icon->pivot[0], c.x, 1e-3) << c.i;
    EXPECT_NEAR(icon->pivot[1], c.y, 1e-3) << c.i;
    EXPECT_NEAR(icon->local_quad.x1, c.x - 8.0f, 1e-3) << c.i;
    EXPECT_EQ(icon->visible, 0);
    EXPECT_EQ(icon->inherit_colour, 0);
    ASSERT_NE(icon->texture, nullptr);
    EXPECT_EQ(icon->texture->name, part_image(c.i) + "_gray");
    ASSERT_NE(menu->colour_textures[c.i], nullptr);
    EXPECT_EQ(menu->colour_textures[c.i]->name, part_image(c.i));
  }
  EXPECT_NEAR(menu->part_icons[2]->pivot[0], 247.758f, 1e-2);
  EXPECT_NEAR(menu->part_icons[0]->pivot[1], 210.079f, 1e-2);

  // The panel icon: "icon1", showing the block image, not owning it.
  e_gui::t_s_sprite* icon = object->icon;
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->name, "icon1");
  EXPECT_EQ(icon->visible, 1);
  EXPECT_EQ(icon->owns_texture, 0);
  EXPECT_EQ(icon->inherit_colour, 0);
  EXPECT_FALSE(object->icon_owned);
  ASSERT_NE(object->tex_block, nullptr);
  EXPECT_EQ(object->tex_block->name, velmora_test::k_icon_block);
  EXPECT_EQ(icon->texture, object->tex_block);
  ASSERT_NE(object->tex_normal, nullptr);
  EXPECT_EQ(object->tex_normal->name, std::string(velmora_test::k_small_path) + "i1.gif");
  ASSERT_NE(object->tex_ok, nullptr);
  ASSERT_NE(object->tex_circle, nullptr);
  EXPECT_EQ(object->tex_circle->name, "data\\img\\menu\\game\\icon_circle.jpg");
  EXPECT_EQ(game->slot_count, 1u);
  EXPECT_EQ(game->slots[0], object);
}

TEST_F(BuildObject, ThreeObjectsSitCentredOnThePanelRow) {
  add_sprite("lamp", 300, 100, 340, 160);
  add_sprite("clock", 500, 100, 540, 160);
  const char* mains[] = {"vase", "lamp", "clock"};
  for (const char* main : mains) ASSERT_NE(build_object_to_find(*game, spec_of(main, 1)), nullptr) << main;
  const float expected_x[] = {355.0f, 400.0f, 445.0f};
  for (int s = 0; s < 3; ++s) {
    const e_gui::t_s_sprite* icon = game->slots[s]->icon;
    EXPECT_EQ(icon->name, "icon" + std::to_string(s + 1));
    EXPECT_FLOAT_EQ(icon->pivot[0], expected_x[s]) << s;
    EXPECT_FLOAT_EQ(icon->pivot[1], 580.5f) << s;
    // The 10 x 10 block image moved with its pivot (hit tests read the frame quad).
    EXPECT_FLOAT_EQ(icon->local_quad.x1, expected_x[s] - 5.0f);
    EXPECT_FLOAT_EQ(icon->local_quad.y1, 575.5f);
    EXPECT_FLOAT_EQ(icon->current_frame.quad.x3, expected_x[s] + 5.0f);
  }
  EXPECT_EQ(game->slot_count, 3u);
}

TEST_F(BuildObject, PartsAreFoundDepthFirstFromTheLastChildAndTheLastVisitedIsKept) {
  // Children of the game: box (holding gem and, deeper, key), vase, key, coin.
  e_gui::t_s_sprite* box = add_sprite("box", 0, 0, 10, 10);
  e_gui::t_s_sprite* gem = add_sprite("gem", 0, 0, 10, 10, box);
  e_gui::t_s_sprite* drawer = add_sprite("drawer", 0, 0, 10, 10, box);
  e_gui::t_s_sprite* deep_key = add_sprite("key", 0, 0, 10, 10, drawer);
  // Put the vase after the box so the order below is box, vase, key, coin.
  e_gui::t_s_obj::bring_to_front(vase);
  e_gui::t_s_sprite* key = add_sprite("key", 0, 0, 10, 10);
  e_gui::t_s_sprite* coin = add_sprite("coin", 0, 0, 10, 10);

  mini_game_1::s_of_spec spec = spec_of("vase", 4);
  spec.parts[0] = "key";
  spec.parts[1] = "coin";
  spec.parts[2] = "coin";  // the higher index takes the node
  spec.parts[3] = "ring";  // in no node
  s_obj_main_find* object = build_object_to_find(*game, spec);
  ASSERT_NE(object, nullptr);
  // Visited: coin, key, vase, box, drawer, deep key, gem: the deep key is last.
  EXPECT_EQ(object->parts[0], deep_key);
  EXPECT_EQ(object->parts[1], nullptr);
  EXPECT_EQ(object->parts[2], coin);
  EXPECT_EQ(object->parts[3], nullptr);
  for (const e_gui::t_s_obj* node : {static_cast<e_gui::t_s_obj*>(key), static_cast<e_gui::t_s_obj*>(deep_key),
                                     static_cast<e_gui::t_s_obj*>(coin)}) {
    EXPECT_EQ(node->find_flag, 1) << node->name;
  }
  EXPECT_EQ(gem->find_flag, 0);
  EXPECT_EQ(box->find_flag, 0);
}

TEST_F(BuildObject, GreyIconsHoldTheWeightedGreyAndAreMadeOncePerName) {
  // One pixel each: the weights 0.3, 0.59, 0.11 and truncation, alpha kept.
  tools::s_canvas colours(4, 1);
  colours.set(0, 0, {100, 200, 50, 255});  // 30 + 118 + 5.5 = 153.5 -> 153
  colours.set(1, 0, {255, 0, 0, 128});     // 76.5 -> 76
  colours.set(2, 0, {10, 20, 30, 0});      // 3 + 11.8 + 3.3 = 18.1 -> 18
  colours.set(3, 0, {0, 0, 255, 255});     // 28.05 -> 28
  write(part_image(0), tools::encode_tga(colours, {32, false, true}));

  s_obj_main_find* first = build_object_to_find(*game, spec_of("vase", 1));
  ASSERT_NE(first, nullptr);
  const e_engine::s_texture* grey = first->menu->part_icons[0]->texture;
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->width, 4);
  EXPECT_EQ(grey->height, 1);
  const uint8_t expected[4][2] = {{153, 255}, {76, 128}, {18, 0}, {28, 255}};
  for (int x = 0; x < 4; ++x) {
    const uint8_t* p = pixel_of(*grey, x, 0);
    EXPECT_EQ(p[0], expected[x][0]) << x;
    EXPECT_EQ(p[1], expected[x][0]) << x;
    EXPECT_EQ(p[2], expected[x][0]) << x;
    EXPECT_EQ(p[3], expected[x][1]) << x;
  }
  // Uploaded as the device word A R G B.
  graph.bind_texture(const_cast<e_engine::s_texture*>(grey));
  const velmora_test::cpu_texture* device = graph.texture(grey->parts[0].page->device_texture);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->at(1, 0), 0x804C4C4Cu);

  // The cache keeps one count of its own and the icon one; a second object with
  // the same icon reuses the texture.
  const std::string grey_name = part_image(0) + "_gray";
  EXPECT_EQ(count_of(grey_name), 2);
  add_sprite("lamp", 300, 100, 340, 160);
  s_obj_main_find* second = build_object_to_find(*game, spec_of("lamp", 1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->menu->part_icons[0]->texture, grey);
  EXPECT_EQ(count_of(grey_name), 3);
  // Both objects gone: the grey icon stays in the cache for later levels.
  app.gui_manager->delete_node(first);
  app.gui_manager->delete_node(second);
  EXPECT_EQ(count_of(grey_name), 1);
}

TEST_F(BuildObject, AGreyIconAskedForBeforeItsColourImageLoadsThatImageOnlyForTheCopy) {
  const std::string colour = part_image(3);
  e_engine::s_texture* grey = mini_game_1::grey_icon_texture(colour);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->width, 16);
  EXPECT_EQ(pixel_of(*grey, 0, 0)[0], 99) << "0.3 * 60 + 0.59 * 100 + 0.11 * 200";
  EXPECT_EQ(cache().find_texture(colour.c_str()), nullptr);
  EXPECT_EQ(count_of(colour + "_gray"), 2) << "the cache's and the caller's";
  velmora_test::log_capture log;
  EXPECT_EQ(mini_game_1::grey_icon_texture("data\\img\\q\\absent.tga"), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(BuildObject, AGreyIconOfACutImageIsCopiedPieceByPiece) {
  // Pages of at most 256 pixels: a 300 x 2 icon is cut in two.
  graph.max_texture_width = 256;
  graph.max_texture_height = 256;
  tools::s_canvas colours(300, 2);
  for (int x = 0; x < 300; ++x) {
    colours.set(x, 0, {static_cast<uint8_t>(x < 256 ? 100 : 0), 0, 0, 255});  // 30 left, 0 right
    colours.set(x, 1, {0, static_cast<uint8_t>(x < 256 ? 0 : 100), 0, 255});  // 0 left, 59 right
  }
  write(part_image(0), tools::encode_tga(colours, {32, false, true}));
  s_obj_main_find* object = build_object_to_find(*game, spec_of("vase", 1));
  ASSERT_NE(object, nullptr);
  const e_engine::s_texture* grey = object->menu->part_icons[0]->texture;
  ASSERT_NE(grey, nullptr);
  ASSERT_EQ(grey->parts.size(), 2u);
  EXPECT_EQ(grey->width, 300);
  // Both pages share the one grey image of the whole size.
  const s_image& image = grey->parts[0].piece->image->image;
  ASSERT_EQ(image.width, 300);
  auto grey_at = [&](int x, int y) { return image.pixels[(static_cast<size_t>(y) * 300 + x) * 4]; };
  EXPECT_EQ(grey_at(10, 0), 30);
  EXPECT_EQ(grey_at(290, 0), 0);
  EXPECT_EQ(grey_at(10, 1), 0);
  EXPECT_EQ(grey_at(290, 1), 59);
}

TEST_F(BuildObject, AGreyFileOfTheContentIsUsedAsItIs) {
  write(part_image(0) + "_gray", tga_of(16, 16, {1, 2, 3, 255}));
  s_obj_main_find* object = build_object_to_find(*game, spec_of("vase", 1));
  ASSERT_NE(object, nullptr);
  const e_engine::s_texture* grey = object->menu->part_icons[0]->texture;
  ASSERT_NE(grey, nullptr);
  const uint8_t* p = pixel_of(*grey, 3, 3);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 3);
}

// [SECTION] failures

TEST_F(BuildObject, ASeventhObjectIsRefusedWithOneLogLine) {
  const char* mains[] = {"a", "b", "c", "d", "e", "f", "g"};
  for (int i = 0; i < 7; ++i) add_sprite(mains[i], 10.0f * i, 0, 10.0f * i + 8, 8);
  for (int i = 0; i < 6; ++i) ASSERT_NE(build_object_to_find(*game, spec_of(mains[i], 1)), nullptr) << i;
  const int children = game->child_count;
  velmora_test::log_capture log;
  EXPECT_EQ(build_object_to_find(*game, spec_of("g", 1)), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.contains("g"));
  EXPECT_EQ(game->slot_count, 6u);
  EXPECT_EQ(game->child_count, children) << "nothing is added";
  // The six icons fill the row 287.5 .. 512.5.
  EXPECT_FLOAT_EQ(game->slots[0]->icon->pivot[0], 287.5f);
  EXPECT_FLOAT_EQ(game->slots[5]->icon->pivot[0], 512.5f);
}

TEST_F(BuildObject, AMainObjectThatIsNotADirectChildSpriteAddsNothing) {
  e_gui::t_s_sprite* box = add_sprite("box", 0, 0, 10, 10);
  add_sprite("inner", 0, 0, 10, 10, box);
  auto* plain = new e_gui::t_s_obj();
  plain->name = "plain";
  s_gui_manager::attach_child(game, plain);
  const int children = game->child_count;
  for (const char* main : {"inner", "plain", "absent"}) {
    EXPECT_EQ(build_object_to_find(*game, spec_of(main, 1)), nullptr) << main;
  }
  EXPECT_EQ(game->child_count, children);
  EXPECT_EQ(game->slot_count, 0u);
}

TEST_F(BuildObject, AMissingCarriedImageLeavesTheObjectWithoutASlot) {
  mini_game_1::s_of_spec spec = spec_of("vase", 3);
  spec.carried[1] = "data\\img\\q\\missing.tga";
  const int children = game->child_count;
  EXPECT_EQ(build_object_to_find(*game, spec), nullptr);
  ASSERT_EQ(game->child_count, children + 1) << "the object stays a child of the game";
  auto* object = dynamic_cast<s_obj_main_find*>(game->children[static_cast<size_t>(children)]);
  ASSERT_NE(object, nullptr);
  EXPECT_NE(object->carried[2], nullptr) << "the carried sprites before it are attached";
  EXPECT_EQ(object->carried[1], nullptr);
  EXPECT_EQ(object->icon, nullptr);
  EXPECT_EQ(game->slot_count, 0u);
  EXPECT_EQ(game->slots[0], nullptr);
}

TEST_F(BuildObject, WithoutItsOwnImageThePanelIconIsOwnedAndTheSlotStillTaken) {
  add_sprite("lamp", 300, 100, 340, 160);
  game->small_icon_path = "data\\img\\q\\none_";
  s_obj_main_find* object = build_object_to_find(*game, spec_of("vase", 1));
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->tex_normal, nullptr);
  ASSERT_NE(object->icon, nullptr);
  EXPECT_TRUE(object->icon_owned);
  EXPECT_EQ(object->icon->parent, nullptr);
  EXPECT_EQ(object->child_count, 2) << "the menu and the carried sprite only";
  EXPECT_EQ(game->slots[0], object);
  // It still counts in the row.
  game->small_icon_path = velmora_test::k_small_path;
  s_obj_main_find* second = build_object_to_find(*game, spec_of("lamp", 1));
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->icon->pivot[0], 422.5f);
  // Freed with the object (the sanitizers see a leak otherwise).
  app.gui_manager->delete_node(object);
}

TEST_F(BuildObject, MissingPartAndMenuImagesAreBuiltWithoutThem) {
  mini_game_1::s_of_spec spec = spec_of("vase", 3, 0.0f, 0.0f, -50.0f);
  spec.menu_image = "data\\img\\q\\no_menu.tga";
  spec.icons[1] = "data\\img\\q\\no_part.tga";      // neither form
  spec.icons[2] = "data\\img\\q\\grey_only.tga";    // only the grey form
  write(spec.icons[2] + "_gray", tga_of(16, 16, {9, 9, 9, 255}));
  s_obj_main_find* object = build_object_to_find(*game, spec);
  ASSERT_NE(object, nullptr);
  s_menu_object* menu = object->menu;
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->texture, nullptr);
  // A menu of no size at its place: the icons still go round it.
  EXPECT_FLOAT_EQ(menu->pivot[0], 150.0f);
  EXPECT_FLOAT_EQ(menu->pivot[1], 90.0f);
  ASSERT_NE(menu->part_icons[1], nullptr);
  EXPECT_EQ(menu->part_icons[1]->texture, nullptr);
  EXPECT_EQ(menu->colour_textures[1], nullptr);
  EXPECT_FLOAT_EQ(menu->part_icons[1]->pivot[0], 150.0f + 100.0f * std::cos(0.76f));
  ASSERT_NE(menu->part_icons[2]->texture, nullptr);
  EXPECT_EQ(menu->colour_textures[2], nullptr);
  EXPECT_EQ(menu->animation_ms(), 700) << "one colour image left";

  // It opens, runs and draws without the images.
  menu->visible = 1;
  menu->open();
  step(80);
  EXPECT_EQ(menu->phase, mini_game_1::menu_open);
  graph.clear_records();
  app.gui_manager->draw();
  menu->close();
  step(3);
  app.gui_manager->draw();
  menu->start_flying(1);
  ASSERT_EQ(menu->flying_elements.size(), 1u);
  EXPECT_EQ(menu->flying_elements[0]->texture, nullptr);
  step(3);
  graph.clear_records();
  menu->draw();
  // Closing: no background; part 0 (the one colour image) with its circle, and
  // the flying element of part 1 as its circle only.
  auto handle = [](const e_engine::s_texture* t) { return t->parts.at(0).page->device_texture; };
  ASSERT_EQ(graph.draws.size(), 3u);
  EXPECT_EQ(graph.draws[0].texture, handle(menu->part_icons[0]->texture));
  EXPECT_EQ(graph.draws[1].texture, handle(menu->circle_texture));
  EXPECT_EQ(graph.draws[2].texture, handle(menu->circle_texture));
}

}  // namespace
