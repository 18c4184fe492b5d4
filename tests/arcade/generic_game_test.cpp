// The arcade game frame without a scene: the follow camera's dead zones and
// clamps, the eased camera pan and its durations, buttons to input codes, and
// the follow camera when the controlled unit goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arcade/camera.h"
#include "arcade/generic_game.h"
#include "arcade/proto.h"
#include "arcade/unit.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "tests/arcade/map_fixture.h"

namespace {

// A unit that records the input messages it receives.
struct input_probe : cUnit {
  struct message {
    int code, down, mode;  // mode: on_pointer's; code -1 for a pointer message
    uint32_t clock;
    bool operator==(const message&) const = default;
  };
  void on_input(int code, int down, uint32_t clock_ms) override { heard.push_back({code, down, 0, clock_ms}); }
  void on_pointer(int mode, const s_point_f& point, uint32_t clock_ms, int flag) override {
    heard.push_back({-1, flag, mode, clock_ms});
    last_point = point;
  }
  std::vector<message> heard;
  s_point_f last_point{};
};

struct frame_game : cGenericGame {
  frame_game() : cGenericGame(k_default_seconds) {}
  void step() override { ++steps; }
  int steps = 0;
};

struct axis_case {
  float focus, target, expected;
};

TEST(ArcadeCamera, FollowsThroughTheDeadZonesAxisByAxis) {
  // x: free within 30, eased to 130 ((|e| - 30) / 100)^2 (|e| - 30), then
  // kept 130 away; the jump at 130 (100 moved) is the rule, not a slip.
  const axis_case x_cases[] = {
      {0, 30, 0},      {0, -30, 0},     {0, 80, 0.5f * 0.5f * 50},
      {0, 129.5f, 0.995f * 0.995f * 99.5f}, {0, 130, 100},
      {0, 130.5f, 0.5f}, {0, -130.5f, -0.5f}, {10, 410, 280},
  };
  for (const axis_case& c : x_cases) {
    EXPECT_NEAR(camera_follow_x(c.focus, c.target), c.expected, 1e-3f) << "x target " << c.target;
  }
  // y: free within 80, eased to 160 ((|e| - 80) / 80)^2 (|e| - 80), then
  // kept 80 away: continuous at 160.
  const axis_case y_cases[] = {
      {0, 80, 0}, {0, -120, -10}, {0, 160, 80}, {0, 160.5f, 80.5f}, {0, -400, -320}, {-50, 150, 70},
  };
  for (const axis_case& c : y_cases) {
    EXPECT_NEAR(camera_follow_y(c.focus, c.target), c.expected, 1e-3f) << "y target " << c.target;
  }
}

TEST(ArcadeCamera, ClampsTheViewToTheMapAndCentresAViewWiderThanIt) {
  struct clamp_case {
    s_point_f point;
    int width, height;
    bool top_limit;
    s_point_f expected;
  };
  // A 2000 x 1000 map under an 800 x 600 view leaves the centre -600..600, -200..200.
  const clamp_case cases[] = {
      {{700, 300}, 2000, 1000, false, {600, 200}},
      {{-700, -300}, 2000, 1000, false, {-600, -200}},
      {{100, -20}, 2000, 1000, false, {100, -20}},
      // The view is wider (or taller) than the map: its centre, never an edge.
      {{350, 40}, 600, 1000, false, {0, 40}},
      {{-350, 250}, 2000, 500, false, {-350, 0}},
      {{50, 250}, 801, 1000, false, {0, 200}},  // 801 / 2 is 400: no room at all
      // Bit 0x08 keeps the view's y at -80 or above (smaller is higher).
      {{0, -50}, 2000, 1000, true, {0, -80}},
      {{0, 150}, 2000, 1000, true, {0, -80}},
      {{0, -150}, 2000, 1000, true, {0, -150}},
      {{0, -700}, 2000, 1000, true, {0, -200}},
  };
  for (const clamp_case& c : cases) {
    const s_point_f out = camera_clamp(c.point, c.width, c.height, 800, 600, c.top_limit);
    EXPECT_FLOAT_EQ(out.x, c.expected.x) << c.point.x << "," << c.point.y << " in " << c.width << "x" << c.height;
    EXPECT_FLOAT_EQ(out.y, c.expected.y) << c.point.x << "," << c.point.y << " in " << c.width << "x" << c.height;
  }
}

TEST(ArcadeCamera, StepsTheWorldsViewAndHonoursTheOptionsBit) {
  frame_game game;
  game.world->width = 4000;
  game.world->height = 2000;
  game.world->options[0] |= 0x08;
  game.camera.init(&game, {100, 0}, 1.0f);
  EXPECT_FLOAT_EQ(game.world->camera_x, 100);
  EXPECT_FLOAT_EQ(game.world->camera_y, -80);
  EXPECT_FLOAT_EQ(game.camera.focus_y, 0);  // only the view point is limited
  game.camera.target_x = 600;               // 500 away: the focus keeps it 130 away
  game.camera.zoom = 2.0f;
  game.camera.step();
  EXPECT_FLOAT_EQ(game.camera.focus_x, 470);
  EXPECT_FLOAT_EQ(game.world->zoom, 2.0f);
  game.camera.direct = true;
  game.camera.step();
  EXPECT_FLOAT_EQ(game.camera.focus_x, 600);
}

TEST(ArcadeGenericGame, PanDurations) {
  struct duration_case {
    float distance, speed;
    int max_ms;
    uint32_t expected;
  };
  const duration_case cases[] = {
      {500, 1, 0, 500},  {500, 2, 0, 250},   {500, 0.3f, 0, 1666},
      {5000, 1, 0, 5000},        // max_ms 0: not limited
      {5000, 1, -5, 5000},       // nor below 0
      {5000, 1, 1200, 1200},     {500, 1, 1200, 500},
      {500, 0, 700, 700},        // no speed: the limit, when there is one
      {500, 0, 0, 0},            {500, -2, 0, 0},  {500, -2, 300, 300},
      {1e30f, 1e-6f, 0, 4294967295u},  // saturated before the cast, never wrapped
      {1e30f, 1e-6f, 2000, 2000},     {0, 1, 0, 0},
  };
  for (const duration_case& c : cases) {
    EXPECT_EQ(cGenericGame::pan_duration(c.distance, c.speed, c.max_ms), c.expected)
        << c.distance << " at " << c.speed << " max " << c.max_ms;
  }
}

TEST(ArcadeGenericGame, PanEasesToItsGoalAndAPanToTheTargetEndsAtOnce) {
  frame_game game;
  game.camera.target_x = 100;
  game.camera.target_y = 50;
  game.start_pan({100, 50}, 1.0f, 0);
  EXPECT_TRUE(game.step_pan());
  EXPECT_FLOAT_EQ(game.camera.target_x, 100);
  EXPECT_FLOAT_EQ(game.camera.target_y, 50);
  EXPECT_TRUE(game.camera.direct);

  game.start_pan({400, 450}, 5.0f, 0);  // 500 units at 5 per ms: 100 ms
  EXPECT_EQ(game.pan_duration_ms, 100u);
  // e = (1 - cos(t pi / 100)) / 2 at t = 10, 50, 90 ms.
  const float expected_e[] = {0.0244717f, 0.5f, 0.9755283f};
  const int at_step[] = {1, 5, 9};
  int done = 0;
  for (int n = 1; n <= 9; ++n) {
    EXPECT_FALSE(game.step_pan());
    if (n == at_step[done]) {
      EXPECT_NEAR(game.camera.target_x, 100 + 300 * expected_e[done], 1e-3f) << n;
      EXPECT_NEAR(game.camera.target_y, 50 + 400 * expected_e[done], 1e-3f) << n;
      ++done;
    }
  }
  EXPECT_TRUE(game.step_pan());
  EXPECT_FLOAT_EQ(game.camera.target_x, 400);
  EXPECT_FLOAT_EQ(game.camera.target_y, 450);
}

TEST(ArcadeGenericGame, ButtonsBecomeInputCodesOnTheControlledUnit) {
  struct button_case {
    int button;
    int code;  // 0: none
  };
  const button_case cases[] = {{1, 7}, {2, 7}, {-1, 8}, {-2, 8}, {0, 0}, {3, 0}, {-3, 0}};
  for (const button_case& c : cases) {
    frame_game game;
    cProto proto;
    input_probe unit;
    unit.bind(game.world.get(), &proto);
    game.controlled_unit = &unit;
    game.clock_ms = 40;
    game.button_down(12, -7, c.button);
    game.button_up(13, -8, c.button);
    std::vector<input_probe::message> expected;
    if (c.code) expected.push_back({c.code, 1, 0, 40});
    expected.push_back({-1, 1, -1, 40});  // a press always sends the pointer
    if (c.code) expected.push_back({c.code, 0, 0, 40});
    EXPECT_EQ(unit.heard, expected) << "button " << c.button;
    EXPECT_EQ(game.mouse_x, 13);
    EXPECT_EQ(game.mouse_y, -8);
    EXPECT_FLOAT_EQ(unit.last_point.x, 12);
    // Keys reach no unit.
    unit.heard.clear();
    game.key_down('A');
    game.key_up('A');
    EXPECT_TRUE(unit.heard.empty());
  }
  frame_game lonely;  // no unit: input goes nowhere
  lonely.button_down(1, 1, -1);
  lonely.tick();
  EXPECT_EQ(lonely.mouse_x, 1);
}

TEST(ArcadeGenericGame, TickRunsTheStateMachineTheWorldThenThePointer) {
  frame_game game;
  cProto proto;
  input_probe unit;
  unit.bind(game.world.get(), &proto);
  unit.set_position({200, -40});
  unit.box_x = -10;
  unit.box_y = -20;
  unit.box_w = 20;
  unit.box_h = 40;
  game.controlled_unit = &unit;
  game.camera.init(&game, {0, 0}, 1.0f);
  game.camera_follows_unit = 1;
  game.mouse_move_2(5, 6);
  game.tick();
  EXPECT_EQ(game.steps, 1);
  EXPECT_EQ(game.clock_ms, 10u);
  s_point_f offset{}, size{};
  unit.get_box(offset, size);
  EXPECT_FLOAT_EQ(game.camera.target_x, 200 + offset.x + size.x / 2);
  EXPECT_FLOAT_EQ(game.camera.target_y, -40 + offset.y + size.y / 2);
  ASSERT_EQ(unit.heard.size(), 1u);
  EXPECT_EQ(unit.heard[0], (input_probe::message{-1, 1, 0, 10}));
  EXPECT_FLOAT_EQ(unit.last_point.y, 6);

  // A time-out drops the unit while following stays on: the camera keeps
  // its target and the step goes on.
  game.controlled_unit = nullptr;
  game.tick();
  EXPECT_EQ(game.clock_ms, 20u);
  EXPECT_FLOAT_EQ(game.camera.target_x, 200 + offset.x + size.x / 2);
}

TEST(ArcadeGenericGame, ResetClearsPointerClockAndPanButNotTheLimit) {
  frame_game game;
  EXPECT_EQ(game.duration_ms, 180000u);
  game.mouse_move(3, 4);
  game.elapsed_ms = 900;
  game.start_pan({300, 0}, 1.0f, 0);
  game.step_pan();
  game.reset();
  EXPECT_EQ(game.mouse_x, 0);
  EXPECT_EQ(game.elapsed_ms, 0u);
  EXPECT_EQ(game.pan_time_ms, 0u);
  EXPECT_EQ(game.pan_duration_ms, 0u);
  EXPECT_FLOAT_EQ(game.pan_delta_x, 0);
  EXPECT_EQ(game.duration_ms, 180000u);
}

// A game as the arcade games start: following on, and its reset takes the
// map's unit of its type under control.
constexpr int16_t k_followed_type = 1099;
struct following_game : cGenericGame {
  following_game() : cGenericGame(k_default_seconds) { camera_follows_unit = 1; }
  void reset() override {
    cGenericGame::reset();
    controlled_unit = nullptr;
    for (cInstance* instance : world->instances) {
      if (instance->type() == k_followed_type) controlled_unit = static_cast<cUnit*>(instance);
    }
  }
};

TEST(ArcadeGenericGame, LoadingAMapStartsTheFollowCameraOnTheControlledUnit) {
  ASSERT_TRUE(register_unit_type(k_followed_type, make_unit<input_probe>));
  velmora_test::temp_dir dir;
  arcade_test::map_spec spec;
  spec.protos = {{k_followed_type}};
  spec.instances = {{0, 300, -100, -10, -20, 20, 40}};
  spec.layers = {{"player", 1, 1, {1}}};
  const std::string path = dir.write("maps/follow.map", arcade_test::map_bytes(spec));
  {
    following_game game;
    ASSERT_TRUE(game.load_map(path.c_str()));
    ASSERT_NE(game.controlled_unit, nullptr);
    // Centre of the box: (300 - 10 + 20 / 2, -100 - 20 + 40 / 2).
    EXPECT_FLOAT_EQ(game.camera.focus_x, 300);
    EXPECT_FLOAT_EQ(game.camera.focus_y, -100);
    EXPECT_FLOAT_EQ(game.world->camera_x, 300);
    EXPECT_FLOAT_EQ(game.world->camera_y, -100);
    EXPECT_EQ(game.clock_ms, 10u);  // one world step after the load
    const auto& heard = static_cast<input_probe*>(game.controlled_unit)->heard;
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0], (input_probe::message{-1, 1, 0, 0}));  // the pointer, before that step
  }
  {
    following_game game;  // a map that cannot be read: an empty world, nothing followed
    EXPECT_FALSE(game.load_map((dir.path() / "maps/none.map").string().c_str()));
    EXPECT_EQ(game.controlled_unit, nullptr);
    EXPECT_EQ(game.world->instances.count(), 0u);
    EXPECT_EQ(game.clock_ms, 10u);
  }
  unregister_unit_type(k_followed_type);
}

}  // namespace
