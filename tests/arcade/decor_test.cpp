// The decor units: blink light colours over their period, the cloud's wrap and
// sway, folder order and way point distances, the waterfall's overlay and the
// skew tile's spring and sway. Expected values are worked by hand.
#include "arcade/decor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/layer.h"
#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"
#include "tests/arcade/map_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// Binds an object of the world to its own copy of a blank prototype.
template <class T>
void bind(T& object, cWorld* world = nullptr) {
  cProto proto;
  object.bind(world, &proto);
}

TEST(DecorTypes, TheFactoryMakesEachDecorClassAndThePad) {
  register_decor_types();  // other tests may have replaced or dropped makers
  struct type_case {
    int16_t type;
    bool (*is)(cInstance*);
  };
  const type_case cases[] = {
      {type_id::k_folder, [](cInstance* i) { return i->as_folder() != nullptr; }},
      {type_id::k_omni, [](cInstance* i) { return i->as_omni() != nullptr; }},
      {type_id::k_way_point, [](cInstance* i) { return i->as_way_point() != nullptr; }},
      {type_id::k_skew_tile, [](cInstance* i) { return dynamic_cast<cSkewTile*>(i) != nullptr; }},
      {type_id::k_waterfall, [](cInstance* i) { return dynamic_cast<cWaterfall*>(i) != nullptr; }},
      {type_id::k_blink_light, [](cInstance* i) { return dynamic_cast<cBlinkLight*>(i) != nullptr; }},
      {type_id::k_cloud, [](cInstance* i) { return dynamic_cast<cCloud*>(i) != nullptr; }},
      {type_id::k_jumpad, [](cInstance* i) { return dynamic_cast<cUnit*>(i) != nullptr; }},
  };
  for (const type_case& c : cases) {
    std::unique_ptr<cInstance> made(create_instance_by_type(c.type));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(c.is(made.get())) << c.type;
  }
}

// [blink light]

TEST(BlinkLight, PulsesFromItsBaseColourByTheDeltasOncePerPeriod) {
  struct blink_case {
    const char* name;
    uint32_t colour_a;
    uint32_t period;
    uint8_t dim;
    int ticks;  // 25 ticks: 250 ms, the sine's top; 75: its bottom
    uint32_t want_colour;
  };
  const blink_case cases[] = {
      {"white stays white at the top", 0xFFFFFFFFu, 1000, 0, 25, 0xFEFFFFFFu},  // alpha 255 * 255 >> 8
      {"white stays white at the bottom", 0xFFFFFFFFu, 1000, 0, 75, 0xFEFFFFFFu},
      {"black rises to white", 0x00000000u, 1000, 0, 25, 0xFEFFFFFFu},
      {"black falls back to black", 0x00000000u, 1000, 0, 75, 0x00000000u},
      {"dim 255 blacks out the top", 0xFFFFFFFFu, 1000, 255, 25, 0x00000000u},
  };
  for (const blink_case& c : cases) {
    SCOPED_TRACE(c.name);
    cBlinkLight light;
    bind(light);
    light.proto->colour_a = c.colour_a;
    light.period = c.period;
    light.dim = c.dim;
    for (int i = 0; i < c.ticks; ++i) light.tick();
    for (int k = 0; k < 4; ++k) EXPECT_EQ(light.colour[k], c.want_colour) << k;
  }
}

TEST(BlinkLight, WithoutAPeriodShowsBasePlusDeltasScaledByDimAndClamped) {
  cBlinkLight light;
  bind(light);
  light.proto->colour_a = 0xFF0A141Eu;  // 10, 20, 30, alpha 255
  light.proto->colour_b = 0x00010203u;
  light.proto->corner_alpha[2] = 128;
  light.delta_r = 5;
  light.delta_g = -30;
  light.delta_b = 300;
  light.delta_a = 0;
  light.delta2_r = 99;
  light.dim = 51;  // k = 204
  light.colour2[1] = 0x7F000000u;
  light.tick();
  // (15, -10, 330, 255) * 204 / 255 = (12, -8 -> 0, 264 -> 255, 204); alpha 204 * 255 >> 8 = 203.
  EXPECT_EQ(light.colour[0], 0xCB0C00FFu);
  EXPECT_EQ(light.colour[2], 0x660C00FFu);  // 204 * 128 >> 8 = 102
  // Specular (1 + 99, 2, 3) * 204 / 255 = (80, 1, 2); its alpha is kept.
  EXPECT_EQ(light.colour2[0], 0x00500102u);
  EXPECT_EQ(light.colour2[1], 0x7F500102u);
}

// [cloud]

TEST(Cloud, LeavesTheVisibleSpanOfItsLayerAtOneEndAndComesBackAtTheOther) {
  cContext context;
  cWorld& world = *context.world;
  world.width = 2000;
  world.height = 1000;  // the view is 800 x 600 after the reset
  cLayer far;
  bind(far);
  far.parallax_x = far.parallax_y = 0.5f;
  struct wrap_case {
    const char* name;
    cLayer* layer;
    float speed_x, x;
    float want_x;
  };
  // Parallax 1: the span is the world, -1000 .. 1000. Parallax 0.5: -700 .. 700
  // (400 + 600 * 0.5 on the right, 0.5 * -600 - 400 on the left).
  const wrap_case cases[] = {
      {"right end, parallax 1", nullptr, 100, 999.5f, -1000 - 50},
      {"left end, parallax 1", nullptr, -100, -1049.5f, 1000},
      {"right end, parallax 0.5", &far, 100, 699.5f, -700 - 50},
      {"left end, parallax 0.5", &far, -100, -749.5f, 700},
      {"inside", nullptr, 100, 0, 1},
  };
  for (const wrap_case& c : cases) {
    SCOPED_TRACE(c.name);
    cCloud cloud;
    bind(cloud, &world);
    cloud.layer = c.layer;
    cloud.speed_x = c.speed_x;
    cloud.box_w = 50;
    cloud.box_h = 20;
    cloud.after_load();  // 100 hundredths: one unit per tick
    cloud.x = c.x;
    cloud.tick();
    EXPECT_FLOAT_EQ(cloud.x, c.want_x);
  }
}

TEST(Cloud, SwaysOverTwiceItsHalfPeriodAndNeverDividesByZero) {
  cCloud cloud;
  bind(cloud);
  cloud.sway_period_x = 500;
  cloud.sway_x = 10;
  const std::pair<uint32_t, float> at[] = {{0, 10}, {250, 0}, {500, -10}, {1000, 10}};
  for (const auto& [clock, want] : at) {
    cloud.clock = clock;
    EXPECT_NEAR(cloud.sway_offset().x, want, 1e-4) << clock;
  }
  // 2 * 2^30 is 0 in 32 bits; here it is 2^31.
  cloud.sway_period_x = 1 << 30;
  cloud.sway_period_y = INT32_MIN;
  cloud.sway_y = 3;
  cloud.clock = 0xFFFFFFF0u;
  const s_point_f o = cloud.sway_offset();
  EXPECT_TRUE(std::isfinite(o.x));
  EXPECT_TRUE(std::isfinite(o.y));
}

// [folder and way points]

TEST(Folder, OrdersChildrenByCentreOrOrderKeyWithEqualValuesAfter) {
  struct order_case {
    uint8_t order;
    std::vector<float> xs;   // each child's x (centre x = x + 5)
    std::vector<float> ys;
    std::vector<uint32_t> numbers;  // way point numbers
    std::vector<int> want;   // children in order, by their index in the input
  };
  const order_case cases[] = {
      {0, {30, 10, 20}, {0, 0, 0}, {0, 0, 0}, {0, 1, 2}},
      {1, {30, 10, 20}, {0, 0, 0}, {0, 0, 0}, {1, 2, 0}},
      {1, {10, 10}, {0, 0}, {0, 0}, {0, 1}},
      {2, {0, 0, 0}, {5, -5, 0}, {0, 0, 0}, {1, 2, 0}},
      {3, {0, 0, 0}, {0, 0, 0}, {3, 1, 2}, {1, 2, 0}},
      {3, {0, 0}, {0, 0}, {2, 2}, {0, 1}},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "order " << int(c.order));
    std::vector<std::unique_ptr<cWayPoint>> points;
    cFolder folder;
    bind(folder);
    folder.order = c.order;
    for (size_t i = 0; i < c.xs.size(); ++i) {
      auto& p = points.emplace_back(std::make_unique<cWayPoint>());
      bind(*p);
      p->x = c.xs[i];
      p->y = c.ys[i];
      p->box_w = p->box_h = 10;
      p->number = c.numbers[i];
      folder.add_child(p.get());
      EXPECT_EQ(p->parent, &folder);
    }
    ASSERT_EQ(folder.children.count(), c.want.size());
    for (size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(folder.children[uint32_t(i)], points[c.want[i]].get()) << i;
  }
}

TEST(Folder, AWorldWhoseChildComesBeforeItsFolderIsDestroyedSafely) {
  register_decor_types();  // other tests may have replaced or dropped makers
  // Instances are deleted in list order: here the child goes first, and its
  // folder must not touch it afterwards.
  arcade_test::map_spec spec;
  spec.protos = {{300}, {type_id::k_folder}};
  spec.instances = {{0, 0, 0, 0, 0, 10, 10, 2}, {1}};
  spec.layers = {{"player", 1, 1, {1}}};
  velmora_test::temp_dir dir;
  const std::string path = dir.write("nested.map", arcade_test::map_bytes(spec));
  auto context = std::make_unique<cContext>();
  ASSERT_TRUE(context->load_world(path.c_str()));
  cWorld& world = *context->world;
  ASSERT_EQ(world.instances.count(), 2u);
  ASSERT_NE(world.instances[1]->as_folder(), nullptr);
  EXPECT_EQ(world.instances[0]->parent, world.instances[1]);
  context.reset();  // under the address sanitizer a touch of the deleted child fails here
}

TEST(Folder, WakingADynamicChildDoesNotRegisterItTwice) {
  // Dynamic instances are registered when the grids are built (without the
  // registered flag); a folder waking them must not add them a second time.
  register_decor_types();
  arcade_test::map_spec spec;
  spec.protos = {{300, proto_flag::k_active | proto_flag::k_dynamic}, {type_id::k_folder}, {200}};
  spec.instances = {{0, 400, 300, 0, 0, 10, 10, 2}, {1}, {2, 420, 300, 0, 0, 10, 10, 2}};
  spec.layers = {{"player", 1, 1, {1, 3}}};
  velmora_test::temp_dir dir;
  const std::string path = dir.write("woken.map", arcade_test::map_bytes(spec));
  cContext context;
  ASSERT_TRUE(context.load_world(path.c_str()));
  cWorld& world = *context.world;
  world.jump_view({400, 300});
  for (int i = 0; i < 3; ++i) context.step_world();
  cInstance* child = world.instances[0];
  ASSERT_NE(child->parent, nullptr);
  EXPECT_TRUE(child->has_flag(inst_flag::k_awake));
  auto count_in = [](const cPtrList<cInstance>& list, const cInstance* item) {
    int n = 0;
    for (const cInstance* entry : list) n += entry == item;
    return n;
  };
  EXPECT_EQ(count_in(world.active_list, child), 1);
  EXPECT_EQ(count_in(world.layers[0]->draw_list, child), 1);
  // The static sibling is registered by the folder once, with the flag.
  EXPECT_EQ(count_in(world.layers[0]->draw_list, world.instances[2]), 1);
}

TEST(WayPoint, MeasuresToTheNextChildsCentreAndTheLastKeepsZero) {
  cWayPoint a, b, c;
  for (cWayPoint* p : {&a, &b, &c}) bind(*p);
  cFolder folder;
  bind(folder);
  folder.order = 3;
  a.number = 1, b.number = 2, c.number = 3;
  a.x = 0, a.y = 0;
  b.x = 30, b.y = 40, b.box_x = -5, b.box_y = -5, b.box_w = 10, b.box_h = 10;  // centre (30, 40)
  c.x = 100, c.y = 40;
  folder.add_child(&c);
  folder.add_child(&a);
  folder.add_child(&b);
  for (cWayPoint* p : {&a, &b, &c}) p->start();
  EXPECT_EQ(a.index, 0);
  EXPECT_EQ(b.index, 1);
  EXPECT_EQ(c.index, 2);
  EXPECT_FLOAT_EQ(a.distance, 50);  // 3-4-5
  EXPECT_FLOAT_EQ(b.distance, 70);
  EXPECT_FLOAT_EQ(c.distance, 0);
  cWayPoint loose;
  bind(loose);
  loose.start();
  EXPECT_EQ(loose.index, 0);
}

TEST(Omni, IsASquareOfItsWidthCentredOnItsPosition) {
  cOmni omni;
  bind(omni);
  omni.box_w = 40;
  omni.box_h = 7;
  omni.after_load();
  EXPECT_EQ(omni.box_h, 40);
  EXPECT_EQ(omni.box_x, -20);
  EXPECT_EQ(omni.box_y, -20);
}

// [waterfall]

class Waterfall : public testing::Test {
 protected:
  void SetUp() override { set_gui_view(&graph); }
  void TearDown() override { g_port_renderer = nullptr; }
  velmora_test::recording_graph graph;
  velmora_test::fake_textures textures{graph};
};

TEST_F(Waterfall, FlowsOneRepeatPerPeriodAlongItsAngleAndStandsStillWithoutAPeriod) {
  cWaterfall fall;
  bind(fall);
  fall.flow_angle = 0;  // degrees until after_load
  fall.flow_period = 1000;
  fall.after_load();
  fall.start();
  for (int i = 0; i < 25; ++i) fall.tick();
  EXPECT_FLOAT_EQ(fall.flow_offset().x, 0.25f);  // 250 mod 1000, one repeat per 1000 ms
  EXPECT_FLOAT_EQ(fall.flow_offset().y, 0.0f);   // sin 0: no flow down
  fall.clock = 1250;
  EXPECT_NEAR(fall.flow_offset().x, 0.25f, 1e-6);
  fall.flow_angle = 90 * 0.017453292f;
  EXPECT_NEAR(fall.flow_offset().y, 0.25f, 1e-4);
  EXPECT_FLOAT_EQ(fall.flow_offset().x, 0.0f);  // |cos| below 0.001
  fall.flow_period = 0;
  EXPECT_FLOAT_EQ(fall.flow_offset().x, 0.0f);
  EXPECT_FLOAT_EQ(fall.flow_offset().y, 0.0f);
}

TEST_F(Waterfall, DrawsItsSpriteThenTheSecondImageOverItWithTheFlowAlpha) {
  cWaterfall fall;
  bind(fall);
  fall.proto->image = textures.make_texture(64, 64);
  fall.box_w = 64;
  fall.box_h = 32;
  fall.repeat_u = 2;  // 2 * 64 / 32 = 4
  fall.repeat_v = 1;  // 1 * 32 / 16 = 2
  fall.flow_period = 1000;
  fall.flow_alpha = 0x80;
  fall.clock = 250;
  fall.draw();
  EXPECT_EQ(graph.draws.size(), 1u);  // no second image: the sprite only
  graph.clear_records();
  fall.proto->image2 = textures.make_texture(32, 16);
  fall.draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  const auto& dual = graph.draws[1].rhw2;
  ASSERT_EQ(dual.size(), 6u);
  EXPECT_FLOAT_EQ(dual[0].u2, 4.25f);
  EXPECT_FLOAT_EQ(dual[0].v2, 2.0f);
  EXPECT_FLOAT_EQ(dual[2].u2, 8.25f);
  EXPECT_FLOAT_EQ(dual[2].v2, 4.0f);
  EXPECT_EQ(dual[0].diffuse, 0x80FFFFFFu);
}

// [skew tile]

TEST(SkewTile, StartsItsClockFromTheSharedGeneratorNotTheGames) {
  cContext context;
  cSkewTile tile;
  bind(tile, context.world.get());
  tile.sway_period_x = 300;
  tile.sway_period_y = 100;
  g_lcg_state = 777;
  int32_t copy = 777;
  const int r = lcg_rand(copy);
  const int32_t own = context.random_state;
  tile.start();
  EXPECT_EQ(tile.clock, 400 * r / 32768);
  EXPECT_EQ(g_lcg_state, copy);
  EXPECT_EQ(context.random_state, own);
}

TEST(SkewTile, SwaysTheCornersOfItsEdgeOrOfTheFarEdgeWhenMirrored) {
  struct edge_case {
    uint8_t edge;
    uint16_t flags;
    std::vector<int> moved;  // corners carrying the offset
  };
  const edge_case cases[] = {
      {0, 0, {0, 1}},
      {1, 0, {1, 2}},
      {2, 0, {2, 3}},
      {3, 0, {3, 0}},
      {0, proto_flag::k_mirror_y, {2, 3}},
      {1, proto_flag::k_mirror_x, {3, 0}},
      {1, proto_flag::k_mirror_y, {1, 2}},  // mirrored the other way: no effect
  };
  for (const edge_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "edge " << int(c.edge) << " flags " << c.flags);
    cSkewTile tile;
    bind(tile);
    tile.proto->flags = c.flags;
    tile.edge = c.edge;
    tile.sway_period_x = 200;
    tile.sway_x = 6;
    tile.clock = 100;  // sin(pi / 2): the full sway
    tile.disp_y = -2;
    float offsets[8];
    tile.corner_offsets(offsets);
    for (int k = 0; k < 4; ++k) {
      const bool moved = k == c.moved[0] || k == c.moved[1];
      EXPECT_NEAR(offsets[2 * k], moved ? 6 : 0, 1e-5) << k;
      EXPECT_NEAR(offsets[2 * k + 1], moved ? -2 : 0, 1e-5) << k;
    }
  }
}

TEST(SkewTile, TheControlledUnitPushesTheSpringWhichHoldsItsLimits) {
  cContext context;
  cUnit player;
  bind(player, context.world.get());
  player.x = 10, player.y = 10;
  player.bbox_w = player.bbox_h = 20;  // box 10..30, centre (20, 20)
  player.vel_x = 3;
  context.controlled_unit = &player;

  cSkewTile tile;
  bind(tile, context.world.get());
  tile.box_w = 100, tile.box_h = 50;  // 0..100 x 0..50, centre (50, 25)
  tile.drag = 0.5f, tile.push = 2;
  tile.stiffness = 0.5f, tile.gain = 0.1f, tile.damping = 0.9f;
  tile.limit_x = 10, tile.limit_y = 0.1f;
  tile.tick();
  // x: force 0.5 * 3 + 2 (left of centre); vel = 3.5 * 0.1 = 0.35; disp 0.35; vel 0.315.
  EXPECT_FLOAT_EQ(tile.disp_x, 0.35f);
  EXPECT_FLOAT_EQ(tile.vel_x, 0.315f);
  // y: force 0 + 2 (above centre); disp 0.2 held at 0.1.
  EXPECT_FLOAT_EQ(tile.disp_y, 0.1f);
  tile.tick();
  // vel = (0 * 0.5 + 2 + 1.5 - 0.5 * 0.35) * 0.1 + 0.315 = 0.6475; disp 0.9975.
  EXPECT_NEAR(tile.disp_x, 0.9975f, 1e-5);

  // Both limits 0: the spring is off, whatever touches the tile.
  cSkewTile still;
  bind(still, context.world.get());
  still.box_w = still.box_h = 100;
  still.push = 50;
  still.gain = 1;
  for (int i = 0; i < 10; ++i) still.tick();
  EXPECT_EQ(still.disp_x, 0);
  EXPECT_EQ(still.disp_y, 0);

  // Constants that blow up leave the edge at rest rather than not a number.
  tile.gain = 1e38f;
  tile.limit_x = INFINITY;
  for (int i = 0; i < 5; ++i) tile.tick();
  EXPECT_TRUE(std::isfinite(tile.disp_x));
}

}  // namespace
