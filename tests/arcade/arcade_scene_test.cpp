// The arcade scene frame: a game scene and its game at once. Buttons mapped
// per scene, keys handled and ignored, the won latch on a repeated
// completion and the status text's binding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arcade/arcade_scene.h"
#include "arcade/generic_game.h"
#include "arcade/proto.h"
#include "arcade/register_arcade.h"
#include "arcade/unit_factory.h"
#include "arcade/unit.h"
#include "arcade/world.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "platform/system.h"
#include "tests/game_shell/scene_world.h"

namespace {

// Presses are stored as the code and releases as minus the code. Pointer events of mode -1 are
// counted as presses, and every pointer event stores its point.
struct code_probe : cUnit {
  void on_input(int code, int down, uint32_t) override { codes.push_back(down ? code : -code); }
  void on_pointer(int mode, const s_point_f& point, uint32_t, int) override {
    if (mode == -1) ++presses;
    last = point;
  }
  std::vector<int> codes;  // pressed: the code; released: minus the code
  int presses = 0;
  s_point_f last{};
};

// A game as the arcade games are: on_complete left to the scene.
struct probe_arcade_game : cGenericGame {
  // Binding the unit to the game's world and making it the controlled unit is what lets the
  // scene's mouse input reach code_probe.
  probe_arcade_game() : cGenericGame(k_default_seconds) {
    unit.bind(world.get(), &proto);
    controlled_unit = &unit;
  }
  void step() override { ++steps; }
  virtual void on_complete() {}
  cProto proto;
  code_probe unit;
  int steps = 0;
};

using plain_scene = t_arcade_scene<probe_arcade_game>;
using swapped_scene = t_arcade_scene<probe_arcade_game, e_arcade_buttons::swapped>;

// Each case builds fresh scenes, so the code lists start empty.
TEST(ArcadeScene, MapsTheGuiButtonsToInputCodesPerScene) {
  // GUI buttons: -1 left, +1 right. The catapult and hook pass them on (left
  // code 8, right code 7); the stream swaps them (left 7, right 8), and any
  // other value becomes +1 there.
  struct mapping_case {
    int gui_button;
    int plain_code;    // 0: no input message
    int swapped_code;
  };
  // The {0, 0, 7} case shows the difference: the plain scene sends nothing for button 0, while the
  // swapped scene turns it into +1 and sends code 7.
  const mapping_case cases[] = {{-1, 8, 7}, {1, 7, 8}, {2, 7, 7}, {-2, 8, 7}, {0, 0, 7}, {5, 0, 7}};
  for (const mapping_case& c : cases) {
    plain_scene plain;
    swapped_scene swapped;
    // The fractions and the negative value make the truncation visible: 10.7 becomes 10 and -3.9
    // becomes -3.
    float point[2] = {10.7f, -3.9f};
    EXPECT_EQ(plain.on_mouse_down(point, c.gui_button), 1);
    EXPECT_EQ(plain.on_mouse_up(point, c.gui_button), 1);
    EXPECT_EQ(swapped.on_mouse_down(point, c.gui_button), 1);
    EXPECT_EQ(swapped.on_mouse_up(point, c.gui_button), 1);
    const std::vector<int> plain_expected =
        c.plain_code ? std::vector<int>{c.plain_code, -c.plain_code} : std::vector<int>{};
    EXPECT_EQ(plain.unit.codes, plain_expected) << "button " << c.gui_button;
    EXPECT_EQ(swapped.unit.codes, (std::vector<int>{c.swapped_code, -c.swapped_code})) << "button " << c.gui_button;
    // Even when no input code is sent, the pointer still reaches the unit once per down-and-up
    // pair; only the down counts as a press.
    EXPECT_EQ(plain.unit.presses, 1);
    EXPECT_EQ(plain.mouse_x, 10);  // truncated toward zero
    EXPECT_EQ(plain.mouse_y, -3);
  }
}

// Keys are reported as handled (1), yet send no codes, no pointer events and no clock change.
TEST(ArcadeScene, KeysAreHandledButChangeNothing) {
  plain_scene scene;
  const uint32_t clock = scene.clock_ms;
  EXPECT_EQ(scene.on_key_down(' '), 1);
  EXPECT_EQ(scene.on_key_up(' '), 1);
  EXPECT_TRUE(scene.unit.codes.empty());
  EXPECT_EQ(scene.unit.presses, 0);
  EXPECT_EQ(scene.clock_ms, clock);
}

// step(10) moves the clock by 10 ms and calls the game's step once. The move point is truncated
// toward zero, so -7.99 becomes -7.
TEST(ArcadeScene, StepTicksTheGameAndMouseMovesTruncate) {
  plain_scene scene;
  float point[2] = {-7.99f, 400.5f};
  scene.on_mouse_move(point);
  scene.step(10);
  EXPECT_EQ(scene.steps, 1);
  EXPECT_EQ(scene.clock_ms, 10u);
  EXPECT_FLOAT_EQ(scene.unit.last.x, -7);
  EXPECT_FLOAT_EQ(scene.unit.last.y, 400);
  EXPECT_EQ(scene.inherit_colour, 0);
}

// NaN gives 0, values beyond the int range clamp to its ends, and -0.5 truncates to 0.
TEST(ArcadeScene, CoordinatesBeyondTheIntRangeSaturate) {
  EXPECT_EQ(truncate_coordinate(std::nanf("")), 0);
  EXPECT_EQ(truncate_coordinate(3e9f), 2147483647);
  EXPECT_EQ(truncate_coordinate(-3e9f), -2147483647 - 1);
  EXPECT_EQ(truncate_coordinate(-0.5f), 0);
}

// The won latch keeps the second completion silent: the parent hears one won event, with the scene
// as sender.
TEST(ArcadeScene, CompletingTwiceWinsOnce) {
  velmora_test::scene_world gui;
  auto* parent = gui.add<velmora_test::event_recorder>("level");
  auto* scene = gui.add<plain_scene>("arcade", parent);
  scene->on_complete();
  scene->on_complete();
  EXPECT_EQ(scene->won, 1);
  ASSERT_EQ(parent->events.size(), 1u);
  EXPECT_EQ(parent->events[0], (velmora_test::heard_event{game_event_won, scene}));
}

struct status_scene : plain_scene {};

// The hook catches the error message instead of showing a box; the old hook is put back at the
// end.
TEST(ArcadeScene, StatusTextIsBoundWithItsPlateAndAMissingOneIsReported) {
  velmora_test::scene_world gui;
  std::vector<std::wstring> boxes;
  const platform::message_box_hook previous = platform::set_message_box_hook(
      [&boxes](const std::wstring& text, const std::wstring& caption) { boxes.push_back(caption + L": " + text); });

  // A scene without a child named "count" binds nothing and reports exactly one error.
  auto* bare = gui.add<status_scene>("bare");
  EXPECT_EQ(bind_status_text(bare), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], L"Error: Cannot initiate text object count: 'count'");
  write_status_text(nullptr, L"1/2");  // nothing to write into

  auto* scene = gui.add<status_scene>("with_text");
  // The text and its plate are found by their names under the scene, and both get inherit_colour
  // 0.
  auto* count = gui.add<e_gui::t_s_text>("count", scene);
  auto* plate = gui.add<e_gui::t_s_sprite>("plashka", scene);
  EXPECT_EQ(bind_status_text(scene), count);
  EXPECT_EQ(count->inherit_colour, 0);
  EXPECT_EQ(plate->inherit_colour, 0);
  EXPECT_EQ(boxes.size(), 1u);
  // recompute is cleared first, so the write itself is shown to request a recompute.
  gui.app.gui_manager->recompute = 0;
  write_status_text(count, L"1/2");
  EXPECT_EQ(gui.app.gui_manager->recompute, 1);
  platform::set_message_box_hook(previous);
}

// Registering the tags twice must not fail.
TEST(ArcadeScene, RegistrationBuildsTheSceneByItsTagAndRunsTwiceHarmlessly) {
  arcade::register_game_tags();
  arcade::register_game_tags();
  EXPECT_TRUE(is_unit_type_registered(1020));  // the jump pad comes with the decor
  // The second registration under the same name returns false and the first class stays, so the
  // created node is a plain_scene: the left button sends 8, not 7.
  ASSERT_TRUE(register_arcade_scene<plain_scene>("probe_arcade_scene"));
  EXPECT_FALSE(register_arcade_scene<swapped_scene>("probe_arcade_scene"));  // the first class stays
  velmora_test::scene_world gui;
  e_gui::t_s_obj* node = create_game_object("probe_arcade_scene");
  ASSERT_NE(as_game(node), nullptr);
  auto* scene = static_cast<plain_scene*>(as_game(node));
  float point[2] = {0, 0};
  scene->on_mouse_down(point, -1);
  EXPECT_EQ(scene->unit.codes, std::vector<int>{8});
  s_gui_manager::attach_child(gui.root(), node);
}

}  // namespace
