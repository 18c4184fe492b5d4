// Tests of the parts menu: how long an opening takes by the parts still
// missing, the elements an opening and a closing make, a run resumed from the
// fraction the opposite one reached, the flying icon of a placed part, the
// drawing, and the textures the menu gives back when it dies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "mini_games/mini_game_1/menu_element.h"
#include "tests/mini_games/mini_game_1/panel_world.h"

namespace {

using mini_game_1::build_object_to_find;
using mini_game_1::cCenterElement;
using mini_game_1::cMenuElement;
using mini_game_1::s_menu_object;
using mini_game_1::s_obj_main_find;
using velmora_test::recording_graph;

class MenuObject : public velmora_test::panel_world {
 protected:
  // A menu of an object with n parts, visible as the game makes it before opening.
  s_menu_object* menu_with(int n, const char* main = "vase") {
    if (std::string(main) != "vase") add_sprite(main, 300, 100, 340, 160);
    s_obj_main_find* object = build_object_to_find(*game, spec_of(main, n));
    EXPECT_NE(object, nullptr);
    if (object == nullptr) return nullptr;
    object->menu->visible = 1;
    return object->menu;
  }

  // What placing part k does to the menu: the icon shows (and owns) the colour
  // image, the grey one is given back.
  void place(s_menu_object& menu, int k) {
    e_gui::t_s_sprite* icon = menu.part_icons[k];
    const std::string grey = icon->texture->name;
    cache().release_texture(grey.c_str());
    icon->texture = menu.colour_textures[k];
    menu.colour_textures[k] = nullptr;
    menu.placed[k] = 1;
  }

  static void run(s_menu_object& menu, int steps) {
    for (int i = 0; i < steps; ++i) menu.step(10);
  }

  static const cCenterElement& centre(const cMenuElement* element) {
    return dynamic_cast<const cCenterElement&>(*element);
  }
};

TEST_F(MenuObject, AnOpeningLastsMaxOfEightyPerMissingPartPlus520And700Milliseconds) {
  struct duration_case {
    int parts;
    int placed;  // the first this many parts are placed
    int steps;   // 10 ms steps to phase 2
  };
  const duration_case cases[] = {
      {1, 0, 70}, {2, 0, 70}, {3, 0, 76}, {5, 0, 92}, {5, 2, 76}, {8, 0, 116}, {8, 8, 70},
  };
  const char* mains[] = {"m0", "m1", "m2", "m3", "m4", "m5"};
  int used = 0;
  for (const duration_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.parts << " parts, " << c.placed << " placed");
    if (used == 6) {
      // A fresh game: six slots are all a panel has.
      TearDown();
      SetUp();
      used = 0;
    }
    s_menu_object* menu = menu_with(c.parts, mains[used++]);
    ASSERT_NE(menu, nullptr);
    for (int k = 0; k < c.placed; ++k) place(*menu, k);
    EXPECT_EQ(menu->animation_ms(), c.steps * 10);
    menu->open();
    EXPECT_EQ(menu->phase, mini_game_1::menu_opening);
    EXPECT_FLOAT_EQ(menu->phase_total, static_cast<float>(c.steps) * 0.01f);
    run(*menu, c.steps - 1);
    EXPECT_EQ(menu->phase, mini_game_1::menu_opening);
    run(*menu, 1);
    EXPECT_EQ(menu->phase, mini_game_1::menu_open);
    EXPECT_FLOAT_EQ(menu->phase_remaining, 0.0f);
    EXPECT_TRUE(menu->open_elements.empty());
    for (int k = 0; k < c.parts; ++k) EXPECT_EQ(menu->part_icons[k]->visible, k < c.placed ? 0 : 1) << k;
  }
}

TEST_F(MenuObject, AnOpeningAndAClosingAnimateTheBackgroundAndTheMissingParts) {
  s_menu_object* menu = menu_with(3);
  ASSERT_NE(menu, nullptr);
  place(*menu, 1);
  menu->open();
  // Two background copies, then parts 0 and 2 numbered 0 and 1 among the missing.
  ASSERT_EQ(menu->open_elements.size(), 4u);
  struct element_case {
    e_engine::s_texture* texture;
    e_engine::s_texture* overlay;
    int from, to, flags;
    float scale_from;
  };
  const element_case opening[] = {
      {menu->texture, nullptr, 0, 700, 4, 5.0f},
      {menu->texture, nullptr, 0, 700, 8, 5.0f},
      {menu->part_icons[0]->texture, menu->circle_texture, 300, 600, 2, 0.1f},
      {menu->part_icons[2]->texture, menu->circle_texture, 380, 680, 2, 0.1f},
  };
  for (size_t e = 0; e < 4; ++e) {
    SCOPED_TRACE(e);
    const cCenterElement& element = centre(menu->open_elements[e]);
    EXPECT_EQ(element.texture, opening[e].texture);
    EXPECT_EQ(element.overlay, opening[e].overlay);
    EXPECT_EQ(element.time_from, opening[e].from);
    EXPECT_EQ(element.time_to, opening[e].to);
    EXPECT_EQ(element.reverse, 0);
    EXPECT_EQ(element.flags, opening[e].flags);
    EXPECT_FLOAT_EQ(element.scale_from, opening[e].scale_from);
    EXPECT_FLOAT_EQ(element.rotation_to, 6.2831855f);
    EXPECT_FLOAT_EQ(element.target[0], menu->pivot[0]);
    EXPECT_FLOAT_EQ(element.target[1], menu->pivot[1]);
    EXPECT_EQ(element.time, 10) << "started at 0 and stepped once";
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(menu->part_icons[k]->visible, 0);
  const cMenuElement* first = menu->open_elements[0];
  menu->open();
  EXPECT_EQ(menu->open_elements[0], first) << "opening again while opening does nothing";

  run(*menu, 70);
  ASSERT_EQ(menu->phase, mini_game_1::menu_open);
  menu->close();
  EXPECT_EQ(menu->phase, mini_game_1::menu_closing);
  ASSERT_EQ(menu->open_elements.size(), 4u);
  const int closing[][2] = {{0, 700}, {0, 700}, {300, 600}, {380, 680}};
  for (size_t e = 0; e < 4; ++e) {
    const cMenuElement& element = *menu->open_elements[e];
    EXPECT_EQ(element.time_from, closing[e][0]) << e;
    EXPECT_EQ(element.time_to, closing[e][1]) << e;
    EXPECT_EQ(element.reverse, 1) << e;
    EXPECT_EQ(element.time, 690) << "started at D = 700 and stepped once";
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(menu->part_icons[k]->visible, 0) << "hidden while it closes";
  run(*menu, 69);
  EXPECT_EQ(menu->phase, mini_game_1::menu_closing);
  run(*menu, 1);
  EXPECT_EQ(menu->phase, mini_game_1::menu_hidden);
  EXPECT_TRUE(menu->open_elements.empty());
}

TEST_F(MenuObject, AReversedRunResumesFromTheFractionTheOtherReached) {
  // D = 700: a closing stopped at 30 % (0.21 s of 0.7) reopens in 0.3 D from 0.7 D.
  s_menu_object* menu = menu_with(2);
  ASSERT_NE(menu, nullptr);
  menu->open();
  run(*menu, 70);
  menu->close();
  run(*menu, 21);
  menu->open();
  EXPECT_EQ(menu->phase, mini_game_1::menu_opening);
  EXPECT_NEAR(menu->phase_total, 0.21f, 1e-5);
  for (const cMenuElement* element : menu->open_elements) EXPECT_EQ(element->time, 500) << "490 + one step";
  run(*menu, 20);
  EXPECT_EQ(menu->phase, mini_game_1::menu_opening);
  run(*menu, 1);
  EXPECT_EQ(menu->phase, mini_game_1::menu_open);

  // D = 920: an opening stopped at 25 % (0.23 s) closes in 0.23 s from 230 down.
  s_menu_object* five = menu_with(5, "lamp");
  ASSERT_NE(five, nullptr);
  five->open();
  run(*five, 23);
  five->close();
  EXPECT_EQ(five->phase, mini_game_1::menu_closing);
  EXPECT_NEAR(five->phase_total, 0.23f, 1e-5);
  // The background from 230 down; the parts had not begun (from 300 + 80 i)
  // and stand at their start, transparent.
  ASSERT_EQ(five->open_elements.size(), 7u);
  for (size_t e = 0; e < 7; ++e) {
    const int expected = e < 2 ? 220 : 300 + 80 * static_cast<int>(e - 2);
    EXPECT_EQ(five->open_elements[e]->time, expected) << e;
    if (e >= 2) {
      EXPECT_EQ(five->open_elements[e]->alpha, 0) << e;
    }
  }
  run(*five, 22);
  EXPECT_EQ(five->phase, mini_game_1::menu_closing);
  run(*five, 1);
  EXPECT_EQ(five->phase, mini_game_1::menu_hidden);
}

TEST_F(MenuObject, AFlyingIconTurnsShrinksAndFadesIntoTheCentreAndStaysUntilTheMenuDies) {
  s_menu_object* menu = menu_with(2);
  ASSERT_NE(menu, nullptr);
  s_obj_main_find* object = menu->owner;
  menu->open();
  run(*menu, 70);
  const std::string colour = velmora_test::part_image(1);
  place(*menu, 1);
  EXPECT_EQ(count_of(colour), 1) << "the icon's";
  menu->start_flying(1);
  EXPECT_EQ(menu->part_icons[1]->visible, 0);
  ASSERT_EQ(menu->flying_elements.size(), 1u);
  const cCenterElement& flying = centre(menu->flying_elements[0]);
  EXPECT_EQ(flying.texture, menu->part_icons[1]->texture);
  EXPECT_EQ(flying.overlay, menu->circle_texture);
  EXPECT_EQ(flying.reverse, 1);
  EXPECT_EQ(flying.time_from, 0);
  EXPECT_EQ(flying.time_to, 400);
  EXPECT_EQ(flying.time, 400);
  EXPECT_FLOAT_EQ(flying.rotation, 3.1415927f);
  EXPECT_FLOAT_EQ(flying.position[0], menu->part_icons[1]->pivot[0]);
  EXPECT_EQ(count_of(colour), 2) << "the element holds one more";

  run(*menu, 40);
  EXPECT_EQ(flying.time, 0);
  EXPECT_EQ(flying.alpha, 0);
  EXPECT_FLOAT_EQ(flying.scale[0], 0.1f);
  EXPECT_NEAR(flying.rotation, 0.0f, 1e-6);
  EXPECT_FLOAT_EQ(flying.position[0], menu->pivot[0]);
  EXPECT_FLOAT_EQ(flying.position[1], menu->pivot[1]);
  run(*menu, 100);
  EXPECT_EQ(menu->flying_elements.size(), 1u) << "transparent, but still in the list";

  // The menu's death frees the element, the circle and the colour image still
  // held (part 0's); the icon gives back part 1's.
  app.gui_manager->delete_node(object);
  EXPECT_EQ(cache().find_texture(colour.c_str()), nullptr);
  EXPECT_EQ(cache().find_texture(velmora_test::part_image(0).c_str()), nullptr);
  EXPECT_EQ(cache().find_texture(velmora_test::k_circle), nullptr);
  EXPECT_EQ(cache().find_texture(velmora_test::k_menu_image), nullptr);
}

// [SECTION] drawing

// A logical point on the 800 x 600 recorder, unsnapped.
float centre_x(float x) { return x - 400.0f - 0.5f; }
float centre_y(float y) { return 0.5f - (y - 300.0f); }

e_engine::texture_handle handle_of(const e_engine::s_texture* texture) {
  return texture->parts.at(0).page->device_texture;
}

int draws_with(const recording_graph& graph, const e_engine::s_texture* texture) {
  int n = 0;
  for (const recording_graph::draw_call& d : graph.draws) {
    if (d.texture == handle_of(texture)) ++n;
  }
  return n;
}

TEST_F(MenuObject, OnlyElementsThatHaveStartedAreDrawnAndTheBackgroundOnlyWhenOpen) {
  s_menu_object* menu = menu_with(2);
  ASSERT_NE(menu, nullptr);
  menu->update_render_state();
  // Bound once so every texture has its device texture.
  for (e_engine::s_texture* t : {menu->texture, menu->circle_texture, menu->part_icons[0]->texture}) {
    graph.bind_texture(t);
  }
  menu->open();
  graph.clear_records();
  menu->draw();
  EXPECT_EQ(draws_with(graph, menu->texture), 2) << "the two background copies, no sprite yet";
  EXPECT_EQ(draws_with(graph, menu->circle_texture), 0) << "the parts start at 300 ms";

  run(*menu, 70);
  graph.clear_records();
  menu->draw();
  EXPECT_EQ(draws_with(graph, menu->texture), 1) << "the background as a sprite";
  // The circles over the two visible icons, on each icon's quad, snapped.
  graph.clear_records();
  menu->draw_after_children();
  ASSERT_EQ(draws_with(graph, menu->circle_texture), 2);
  menu->part_icons[0]->visible = 0;
  graph.clear_records();
  menu->draw_after_children();
  ASSERT_EQ(graph.draws.size(), 1u);
  const e_gui::t_s_sprite* icon = menu->part_icons[1];
  EXPECT_FLOAT_EQ(graph.draws[0].xyz[1].x, std::floor(icon->local_quad.x1 - 400.0f) - 0.5f);
  EXPECT_FLOAT_EQ(graph.draws[0].xyz[1].y, 0.5f - std::floor(icon->local_quad.y1 - 300.0f));
}

TEST_F(MenuObject, AnElementIsDrawnOnItsQuadTurnedScaledAndMovedWithTheMenusColour) {
  s_menu_object* menu = menu_with(1);
  ASSERT_NE(menu, nullptr);
  menu->colour[0] = 200;
  menu->colour[1] = 100;
  menu->colour[2] = 50;
  menu->colour[3] = 200;
  menu->open();
  run(*menu, 70);
  place(*menu, 0);
  menu->start_flying(0);
  cMenuElement& flying = *menu->flying_elements[0];
  // Half a turn, half the size, 20 right of the icon's centre.
  const float cx = menu->part_icons[0]->pivot[0];
  const float cy = menu->part_icons[0]->pivot[1];
  flying.rotation = 3.1415927f;
  flying.scale[0] = 0.5f;
  flying.scale[1] = 0.5f;
  flying.position[0] = cx + 20.0f;
  flying.position[1] = cy;
  flying.alpha = 128;
  graph.bind_texture(flying.texture);
  graph.bind_texture(menu->circle_texture);
  graph.clear_records();
  menu->draw();
  // Phase 2: the background, then the icon's image and its circle on the same quad.
  ASSERT_EQ(graph.draws.size(), 3u);
  EXPECT_EQ(graph.draws[1].texture, handle_of(flying.texture));
  EXPECT_EQ(graph.draws[2].texture, handle_of(menu->circle_texture));
  // The 16 x 16 icon's bottom-left corner (-8, 8) turned half round is (8, -8),
  // halved (4, -4), moved to the top-right of (cx + 20, cy).
  const e_engine::s_vertex_xyz& corner = graph.draws[1].xyz[0];
  EXPECT_NEAR(corner.x, centre_x(cx + 24.0f), 1e-3);
  EXPECT_NEAR(corner.y, centre_y(cy - 4.0f), 1e-3);
  EXPECT_NEAR(graph.draws[2].xyz[0].x, corner.x, 1e-6);
  // Alpha 200 * 128 / 256 = 100 with the menu's red, green and blue.
  EXPECT_EQ(corner.diffuse, 0x64C86432u);
}

}  // namespace
