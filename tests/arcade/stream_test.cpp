// The stream game without a scene: the curve and the layout of the fields
// (every 100 units, the exact-100 rule, a zero-length path, the caps), the
// ball's kick, gravities and hover rectangle, the press from above only, the
// button's slide, and the game's clock, ends and missing units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arcade/arcade_scene.h"
#include "arcade/stream_game.h"
#include "arcade/stream_scene.h"
#include "arcade/stream_spline.h"
#include "arcade/stream_units.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "tests/arcade/map_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/game_shell/scene_world.h"

namespace {

using arcade_test::inst_spec;
using arcade_test::layer_spec;
using arcade_test::map_spec;
using arcade_test::proto_spec;

// [curve and layout]

TEST(StreamSpline, PassesThroughItsPointsAndClampsItsEnds) {
  cStreamSpline spline;
  for (s_point_f p : {s_point_f{0, 0}, s_point_f{100, 0}, s_point_f{100, 100}}) spline.add(p);
  spline.init();
  // The closed polygon: 100 + 100 + sqrt(2) 100.
  EXPECT_NEAR(spline.density, 3.0f / (200.0f + 141.42136f), 1e-6f);
  EXPECT_NEAR(spline.point_at(1).x, 100.0f, 1e-4f);
  EXPECT_NEAR(spline.point_at(1).y, 0.0f, 1e-4f);
  // Segment 0 between (0, 0) and (100, 0) with P0 = P1 and P3 = (100, 100):
  // at t = 0.5, 0.5 (-1/8 P0 + 7/8 P1 + 7/8 P2 - 1/8 P3) = (50, -6.25).
  EXPECT_NEAR(spline.point_at(0.5f).x, 50.0f, 1e-4f);
  EXPECT_NEAR(spline.point_at(0.5f).y, -6.25f, 1e-4f);
  // Past the last point and below 0 the curve stays on the ends.
  EXPECT_NEAR(spline.point_at(7.0f).y, 100.0f, 1e-4f);
  EXPECT_NEAR(spline.point_at(-3.0f).x, 0.0f, 1e-4f);
}

struct layout_case {
  const char* name;
  std::vector<s_point_f> samples;
  std::vector<float> field_x;  // along the x axis, every direction (1, 0)
};

TEST(StreamLayout, PlacesAFieldEvery100UnitsOfTheSampledPath) {
  const layout_case cases[] = {
      {"one long segment", {{0, 0}, {250, 0}}, {0, 100, 200}},
      {"ends exactly 100 after a field: nothing yet", {{0, 0}, {200, 0}}, {0, 100}},
      {"then the next segment's start", {{0, 0}, {100, 0}, {150, 0}}, {0, 100}},
      {"short pieces add up", {{0, 0}, {40, 0}, {80, 0}, {120, 0}, {160, 0}, {205, 0}}, {0, 100, 200}},
      {"one sample", {{0, 0}}, {}},
  };
  for (const layout_case& c : cases) {
    const std::vector<s_stream_place> places = stream_field_places(c.samples, "test.map");
    ASSERT_EQ(places.size(), c.field_x.size()) << c.name;
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_NEAR(places[i].at.x, c.field_x[i], 1e-3f) << c.name << " field " << i;
      EXPECT_EQ(places[i].at.y, 0.0f) << c.name;
      EXPECT_EQ(places[i].dir.x, 1.0f) << c.name;
    }
  }
  // Coinciding first samples aim the first field nowhere.
  const auto still = stream_field_places({{5, 5}, {5, 5}, {5, 5}}, "test.map");
  ASSERT_EQ(still.size(), 1u);
  EXPECT_EQ(still[0].dir.x, 0.0f);
  EXPECT_EQ(still[0].dir.y, 0.0f);
}

TEST(StreamLayout, SamplesTheCurveBySpacingAndSurvivesDegeneratePaths) {
  // A straight path 1050 long: the closed polygon is 2100, so 105 samples,
  // and the fields fall every 100 units from the start up to 1000.
  cStreamSpline straight;
  straight.add({0, 0});
  straight.add({1050, 0});
  straight.init();
  const std::vector<s_point_f> samples = stream_samples(straight, "test.map");
  EXPECT_EQ(samples.size(), 105u);
  // The last segment's curve (P0 the point before, P1 = P2 = P3 the last)
  // overshoots to 1050 (1 + 2/27) = 1127.8 at t = 1/3 and comes back: 155.6
  // more units, so two more fields, the last one heading back.
  const std::vector<s_stream_place> places = stream_field_places(samples, "test.map");
  ASSERT_EQ(places.size(), 13u);
  for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(places[i].at.x, 100.0f * float(i), 0.05f) << i;
  EXPECT_NEAR(places[12].at.x, 1127.8f - 72.2f, 0.5f);
  EXPECT_EQ(places[12].dir.x, -1.0f);

  // A path of length 0 and one of under 10 units: one sample, no field.
  for (float end : {0.0f, 4.0f}) {
    cStreamSpline tiny;
    tiny.add({7, 7});
    tiny.add({7 + end, 7});
    tiny.init();
    const std::vector<s_point_f> one = stream_samples(tiny, "test.map");
    ASSERT_EQ(one.size(), 1u) << end;
    EXPECT_TRUE(stream_field_places(one, "test.map").empty()) << end;
  }

  // A way point far off would take practically for ever: both walks stop at their caps.
  cStreamSpline far;
  far.add({0, 0});
  far.add({1e9f, 0});
  far.init();
  const std::vector<s_point_f> many = stream_samples(far, "test.map");
  EXPECT_EQ(many.size(), k_stream_max_samples);
  EXPECT_EQ(stream_field_places({{0, 0}, {1e7f, 0}}, "test.map").size(), k_stream_max_fields);
}

// [units]

cBallPreset test_preset() {
  cBallPreset p;
  p.gravity_stream = {0.0f, 0.1f};
  p.gravity_space = {0.0f, 0.3f};
  p.damp = 0.5f;
  p.impulse = 2.0f;
  return p;
}

// A started ball at (0, 0) with a 20 x 20 box round it, outside any world.
struct loose_ball {
  loose_ball() {
    cProto proto(type_id::k_stream_ball);
    ball.bind(nullptr, &proto);
    ball.preset = &preset;
    ball.box_x = ball.box_y = ball.bbox_x = ball.bbox_y = -10;
    ball.box_w = ball.box_h = ball.bbox_w = ball.bbox_h = 20;
    ball.start();
  }
  // One tick after touching fields of these directions, pressed or not.
  void tick(std::vector<s_point_f> fields, bool press, bool hover = true) {
    for (const s_point_f& d : fields) {
      cStreamField field;
      field.dir_x = d.x;
      field.dir_y = d.y;
      ball.on_collide(&field);
    }
    ball.on_input(7, press ? 1 : 0, 0);
    ball.hovered = hover;
    ball.tick();
  }
  cBallPreset preset = test_preset();
  cStreamBall ball;
};

TEST(StreamBall, KicksOncePerFreshClickOnTheBallInsideTheStream) {
  loose_ball b;
  cStreamBall& ball = b.ball;
  EXPECT_EQ(ball.group, 1);
  EXPECT_EQ(ball.collide_mask, 102);
  EXPECT_EQ(ball.response_mask, 98);
  // Outside the stream: gravity_space, then damping; a click does nothing.
  b.tick({}, true);
  EXPECT_FLOAT_EQ(ball.vel_x, 0.0f);
  EXPECT_FLOAT_EQ(ball.vel_y, 0.3f * 0.5f);
  b.tick({}, false);
  ball.vel_x = ball.vel_y = 0;
  // In the stream a click kicks along it: (impulse, gravity_stream) x damp.
  b.tick({{1, 0}}, true);
  EXPECT_FLOAT_EQ(ball.vel_x, 1.0f);
  EXPECT_FLOAT_EQ(ball.vel_y, 0.05f);
  // Held over further steps it kicks no more.
  b.tick({{1, 0}}, true);
  b.tick({{1, 0}}, true);
  EXPECT_FLOAT_EQ(ball.vel_x, 0.25f);
  // Released for a step and clicked again: a second kick.
  b.tick({{1, 0}}, false);
  b.tick({{1, 0}}, true);
  EXPECT_FLOAT_EQ(ball.vel_x, (0.125f + 2.0f) * 0.5f);
  // Two fields at once: along the sum of their directions, scaled to impulse.
  ball.vel_x = ball.vel_y = 0;
  b.tick({{1, 0}}, false);
  ball.vel_x = ball.vel_y = 0;
  b.tick({{1, 0}, {0, 1}}, true);
  EXPECT_NEAR(ball.vel_x, 2.0f * 0.70710678f * 0.5f, 1e-5f);
  EXPECT_NEAR(ball.vel_y, (2.0f * 0.70710678f + 0.1f) * 0.5f, 1e-5f);
  // A click with the pointer beside the ball, and code 8 (the right button): nothing.
  ball.vel_x = ball.vel_y = 0;
  b.tick({{1, 0}}, false);
  ball.vel_x = ball.vel_y = 0;
  b.tick({{1, 0}}, true, false);
  EXPECT_FLOAT_EQ(ball.vel_x, 0.0f);
  b.tick({{1, 0}}, false);
  ball.on_input(8, 1, 0);
  EXPECT_FALSE(ball.pressing);
}

TEST(StreamBall, HoverIsTheDrawnRectangleOnTheScreen) {
  cContext context;
  cWorld& world = *context.world;
  cLayer layer;
  layer.parallax_x = 0.5f;
  layer.parallax_y = 1.0f;
  cStreamBall ball;
  cProto proto(type_id::k_stream_ball);
  ball.bind(&world, &proto);
  ball.layer = &layer;
  ball.x = 100;
  ball.y = 50;
  ball.box_x = -10, ball.box_y = -20, ball.box_w = 20, ball.box_h = 40;
  world.zoom = 2.0f;
  world.place_view({40, 30}, {800, 600});
  // left = 400 + (100 - 10 - 0.5 x 40) x 2 = 540, right 580; top = 300 + (50
  // - 20 - 30) x 2 = 300, bottom 380; left and top edges are inside.
  struct hover_case {
    float px, py;
    bool inside;
  };
  const hover_case cases[] = {{540, 300, true},  {579.5f, 379.5f, true}, {580, 340, false},
                              {560, 380, false}, {539, 340, false},      {560, 299, false}};
  for (const hover_case& c : cases) {
    ball.on_pointer(0, {c.px, c.py}, 0, 1);
    EXPECT_EQ(ball.hovered, c.inside) << c.px << ", " << c.py;
  }
  EXPECT_EQ(g_view_zoom, 2.0f);  // the drawing view was set from the world
}

TEST(StreamButton, OnlyABallOverlappingItAlongXPressesIt) {
  struct press_case {
    float ball_x;
    bool pressed;
  };
  // The button's box spans x 0..40, the ball's x - 10 .. x + 10.
  const press_case cases[] = {{-10, false}, {-9.5f, true}, {20, true}, {49.5f, true}, {50, false}};
  for (const press_case& c : cases) {
    loose_ball b;
    cStreamButton button;
    cProto proto(type_id::k_stream_button);
    button.bind(nullptr, &proto);
    button.box_w = button.bbox_w = 40;
    button.box_h = button.bbox_h = 10;
    button.start();
    b.ball.x = c.ball_x;
    b.ball.on_collide(&button);
    EXPECT_EQ(button.press_state, c.pressed ? 1 : 0) << c.ball_x;
    EXPECT_EQ(b.ball.done, c.pressed ? 1 : 0) << c.ball_x;
    EXPECT_EQ(button.group, c.pressed ? 0 : 2) << c.ball_x;
  }
}

TEST(StreamBall, TheGlowPulsesBetween0And128Every500Ms) {
  loose_ball b;
  const struct {
    uint32_t pulse_ms;
    int alpha;
  } cases[] = {{0, 64}, {100, 125}, {125, 128}, {250, 64}, {375, 0}, {490, 56}};
  for (const auto& c : cases) {
    b.ball.pulse_ms = c.pulse_ms;
    EXPECT_EQ(b.ball.glow_alpha(), c.alpha) << c.pulse_ms;
  }
  b.ball.pulse_ms = 0;
  for (int i = 0; i < 50; ++i) b.tick({}, false);
  EXPECT_EQ(b.ball.pulse_ms, 0u);  // 50 steps of 10 ms: once round
}

TEST(StreamButton, SlidesUpItsOwnHeightInOneSecondThenStops) {
  cStreamButton button;
  cProto proto(type_id::k_stream_button);
  button.bind(nullptr, &proto);
  button.box_h = 30;
  button.y = 100;
  button.start();
  button.press();
  for (int i = 0; i < 99; ++i) {
    button.tick();
    button.post_step();
  }
  EXPECT_EQ(button.press_state, 1);
  button.tick();
  button.post_step();
  EXPECT_EQ(button.press_state, 2);
  EXPECT_NEAR(button.y, 70.3f, 1e-3f);  // 99 steps of 0.3 moved: the last one is stopped
  button.tick();
  button.post_step();
  EXPECT_NEAR(button.y, 70.3f, 1e-3f);
}

TEST(StreamBall, OnceDoneItStopsAndIgnoresTheButton) {
  loose_ball b;
  b.ball.vel_x = 3;
  b.ball.done = 1;
  b.tick({{1, 0}}, true);
  EXPECT_EQ(b.ball.vel_x, 0.0f);
  EXPECT_EQ(b.ball.vel_y, 0.0f);
  EXPECT_FALSE(b.ball.pressing);
}

// [game]

// A game that counts its completions.
struct counting_game : cStreamGame {
  explicit counting_game(const std::string& path) : cStreamGame(path.c_str()) {}
  void on_complete() override { ++completions; }
  int completions = 0;
};

class StreamGame : public testing::Test {
 protected:
  // The game's unit types, as the program registers them at start-up.
  StreamGame() { register_stream_types(); }
  enum : uint16_t { k_folder, k_way_point, k_ball, k_button };
  // A ball at (-300, 0), a path from it through (0, 0) to (330, 0) and a
  // button far below the path, all in one layer "player".
  map_spec spec(bool with_ball = true, bool with_button = true) {
    map_spec m;
    m.protos = {proto_spec(type_id::k_folder, proto_flag::k_dynamic), proto_spec(type_id::k_way_point),
                proto_spec(type_id::k_stream_ball, proto_flag::k_solid | proto_flag::k_dynamic | proto_flag::k_active),
                proto_spec(type_id::k_stream_button, proto_flag::k_active)};
    m.instances = {inst_spec(k_folder), inst_spec(k_way_point, -300, 0, -4, -4, 8, 8, 1),
                   inst_spec(k_way_point, 0, 0, -4, -4, 8, 8, 1), inst_spec(k_way_point, 330, 0, -4, -4, 8, 8, 1)};
    if (with_ball) m.instances.push_back(inst_spec(k_ball, -300, 0, -10, -10, 20, 20));
    if (with_button) m.instances.push_back(inst_spec(k_button, 0, 400, -20, -5, 40, 10));
    layer_spec layer{"player", 1.0f, 1.0f, {}};
    for (uint16_t i = 1; i <= m.instances.size(); ++i) layer.members.push_back(i);
    m.layers = {layer};
    return m;
  }
  std::unique_ptr<counting_game> game(const map_spec& m) {
    const std::string path = dir.write("stream.map", arcade_test::map_bytes(m));
    auto made = std::make_unique<counting_game>(path);
    if (auto* preset = dynamic_cast<cBallPreset*>(made->presets.find(k_ball_preset_name))) {
      *preset = test_preset();
      preset->damp = 0.96f;
      preset->gravity_stream = {0.0f, 0.0f};
      preset->impulse = 2.5f;
    }
    return made;
  }
  std::vector<cStreamField*> fields(cStreamGame& g) {
    std::vector<cStreamField*> out;
    for (cInstance* i : g.world->instances) {
      if (auto* f = dynamic_cast<cStreamField*>(i)) out.push_back(f);
    }
    return out;
  }
  velmora_test::temp_dir dir;
};

TEST_F(StreamGame, ResetLaysTheStreamAndGivesTheBallControl) {
  auto g = game(spec());
  ASSERT_NE(g->ball, nullptr);
  ASSERT_NE(g->button, nullptr);
  EXPECT_EQ(g->controlled_unit, g->ball);
  EXPECT_NE(g->camera_follows_unit, 0);
  EXPECT_EQ(g->state, cStreamGame::k_travel);
  EXPECT_TRUE(g->is_in_play());
  // Started by the constructor's world step: one every 100 units from the ball.
  const std::vector<cStreamField*> made = fields(*g);
  ASSERT_EQ(made.size(), 7u);
  for (size_t i = 0; i < made.size(); ++i) {
    const cStreamField& f = *made[i];
    EXPECT_NEAR(f.x, -300.0f + 100.0f * float(i), 0.5f) << i;
    EXPECT_NEAR(f.y, 0.0f, 0.5f) << i;
    EXPECT_NEAR(f.dir_x, 1.0f, 1e-3f) << i;
    EXPECT_EQ(f.bbox_x, -100.0f);
    EXPECT_EQ(f.bbox_w, 200.0f);
    EXPECT_EQ(f.group, cStreamField::k_group);
    EXPECT_EQ(f.layer, g->ball->layer);
    EXPECT_TRUE(f.has_flag(inst_flag::k_alive) && f.has_flag(inst_flag::k_awake));
    EXPECT_TRUE(f.proto_has(proto_flag::k_solid) && f.proto_has(proto_flag::k_active));
  }
}

TEST_F(StreamGame, TheLeftButtonOnTheBallKicksItAlongTheStream) {
  auto g = game(spec());
  // The camera sits on the ball: its drawn rectangle is 390..410 x 290..310.
  const int left = map_arcade_button(e_arcade_buttons::swapped, -1);
  const int right = map_arcade_button(e_arcade_buttons::swapped, 1);
  g->tick();  // the first step in the stream: only now has the ball touched its fields
  const float fall = g->ball->vel_y;
  EXPECT_FLOAT_EQ(fall, 0.3f * 0.96f);  // gravity_space before that
  g->mouse_move(400, 300);
  g->button_down(400, 300, right);
  g->tick();
  EXPECT_FLOAT_EQ(g->ball->vel_x, 0.0f);
  g->button_up(400, 300, right);
  g->button_down(470, 300, left);  // beside the ball
  g->tick();
  EXPECT_FLOAT_EQ(g->ball->vel_x, 0.0f);
  g->button_up(470, 300, left);
  g->tick();
  g->button_down(400, 300, left);
  g->tick();
  EXPECT_NEAR(g->ball->vel_x, 2.5f * 0.96f, 1e-4f);
  EXPECT_NEAR(g->ball->vel_y, fall * 0.96f * 0.96f * 0.96f * 0.96f, 1e-4f);  // gravity_stream 0
}

TEST_F(StreamGame, TimeUpCompletesOneStepAfterTheClockStopsAt180Seconds) {
  auto g = game(spec());
  for (int i = 0; i < 17999; ++i) g->tick();
  EXPECT_EQ(g->elapsed_ms, 179990u);
  EXPECT_EQ(g->state, cStreamGame::k_travel);
  g->tick();
  EXPECT_EQ(g->elapsed_ms, 180000u);
  EXPECT_EQ(g->state, cStreamGame::k_time_up);
  EXPECT_EQ(g->controlled_unit, nullptr);  // the follow camera reads nothing more
  EXPECT_EQ(g->completions, 0);
  g->tick();
  EXPECT_EQ(g->completions, 1);
  for (int i = 0; i < 10; ++i) g->tick();
  EXPECT_EQ(g->completions, 1);
  EXPECT_EQ(g->elapsed_ms, 180000u);
}

TEST_F(StreamGame, APressedButtonStopsTheClockAndCompletesOnceOpen) {
  auto g = game(spec());
  for (int i = 0; i < 50; ++i) g->tick();
  g->button->press();
  g->tick();
  EXPECT_EQ(g->state, cStreamGame::k_sliding);
  EXPECT_EQ(g->controlled_unit, g->button);
  const uint32_t stopped = g->elapsed_ms;
  EXPECT_EQ(stopped, 510u);
  while (g->button->press_state != 2) g->tick();
  g->tick();
  EXPECT_EQ(g->state, cStreamGame::k_open);
  g->tick();
  EXPECT_EQ(g->completions, 1);
  EXPECT_EQ(g->elapsed_ms, stopped);
}

TEST_F(StreamGame, TheBallFallingOntoTheButtonPressesIt) {
  map_spec m = spec();
  // Both right of the stream's reach (its last field covers x up to 400).
  m.instances[4] = inst_spec(k_ball, 700, -200, -10, -10, 20, 20);
  m.instances[5] = inst_spec(k_button, 705, 40, -20, -5, 40, 10);
  auto g = game(m);
  for (int i = 0; i < 200 && g->state == cStreamGame::k_travel; ++i) g->tick();
  EXPECT_EQ(g->button->press_state, 1);
  EXPECT_EQ(g->ball->done, 1);
  EXPECT_EQ(g->state, cStreamGame::k_sliding);
}

TEST_F(StreamGame, AMapWithoutBallOrButtonCompletesOnItsFirstStep) {
  for (bool ball : {false, true}) {
    velmora_test::log_capture log;
    auto g = game(spec(ball, !ball));
    const std::string line = std::string("stream.map: the map has no ") + (ball ? "stream button" : "stream ball");
    EXPECT_TRUE(log.contains(line)) << line;
    EXPECT_EQ(g->completions, 0);  // not inside the constructor: no scene would hear it
    g->tick();
    EXPECT_EQ(g->completions, 1) << "with ball " << ball;
    g->tick();
    EXPECT_EQ(g->completions, 1);
  }
}

TEST_F(StreamGame, MakingAGameKeepsTheUnitTypesRegisteredByOthers) {
  struct other_field : cStreamField {};
  register_unit_type(type_id::k_stream_field, make_unit<other_field>);
  auto g = game(spec());
  const std::unique_ptr<cInstance> made(create_instance_by_type(type_id::k_stream_field));
  EXPECT_NE(dynamic_cast<other_field*>(made.get()), nullptr);
  ASSERT_FALSE(fields(*g).empty());
  for (cStreamField* field : fields(*g)) EXPECT_NE(dynamic_cast<other_field*>(field), nullptr);
  register_stream_types();
}

TEST(StreamScene, WithoutItsUnitsTheSceneIsWonOnItsFirstStepNotWhileBeingBuilt) {
  // The test's folder has no data: the scene's own map is missing.
  velmora_test::scene_world gui;
  auto* parent = gui.add<velmora_test::event_recorder>("level");
  auto* scene = gui.add<mini_game_stream_vodrin::s_mini_game_stream_vodrin>("stream", parent);
  EXPECT_TRUE(parent->events.empty());
  scene->step(10);
  ASSERT_EQ(parent->events.size(), 1u);
  EXPECT_EQ(parent->events[0], (velmora_test::heard_event{game_event_won, scene}));
  scene->step(10);
  EXPECT_EQ(parent->events.size(), 1u);
}

}  // namespace
