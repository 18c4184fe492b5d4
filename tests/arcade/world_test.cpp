// The arcade world run by a context without a scene: loading, grids, the
// view and its cull, registration order, the step with its removals and
// spawns. Probe units count what the world does to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "arcade/context.h"
#include "arcade/decor_folder.h"
#include "arcade/unit.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "tests/arcade/map_fixture.h"

namespace {

using arcade_test::inst_spec;
using arcade_test::layer_spec;
using arcade_test::map_spec;
using arcade_test::proto_spec;

constexpr int16_t k_probe_type = 500;

// Counts the calls the world makes; a static counter set per test.
struct probe_counts {
  int touches = 0, ticks = 0, removed = 0, deleted = 0;
};
probe_counts g_counts;

class probe : public cKinematic {
 public:
  ~probe() override { ++g_counts.deleted; }
  bool is_in_view() override {
    ++g_counts.touches;
    return cKinematic::is_in_view();
  }
  void tick() override {
    ++g_counts.ticks;
    cKinematic::tick();
  }
  void draw() override { ++g_counts.touches; }
  void on_removed() override { ++g_counts.removed; }
};

class ArcadeWorldMap : public testing::Test {
 protected:
  void SetUp() override {
    g_counts = {};
    register_unit_type(k_probe_type, make_unit<probe>);
  }
  void TearDown() override { unregister_unit_type(k_probe_type); }

  cWorld& load(const map_spec& spec) {
    const std::string path = dir.write("maps/test.map", arcade_test::map_bytes(spec));
    EXPECT_TRUE(context.load_world(path.c_str()));
    return *context.world;
  }

  velmora_test::temp_dir dir;
  cContext context;
};

TEST(ArcadeWorld, ResetGivesTheStartViewAndZoomTwoHalvesIt) {
  cContext context;
  cWorld& world = *context.world;
  EXPECT_EQ(world.screen_w, 800.0f);
  EXPECT_EQ(world.camera_x, 400.0f);
  EXPECT_EQ(world.view_x1, 800.0f);
  EXPECT_EQ(world.options[0], 1);
  EXPECT_EQ(world.spawn_list.capacity(), 32u);
  world.zoom = 2.0f;
  world.place_view({0.0f, 0.0f}, {800.0f, 600.0f});
  EXPECT_FLOAT_EQ(world.view_x0, -200.0f);
  EXPECT_FLOAT_EQ(world.view_y0, -150.0f);
  EXPECT_FLOAT_EQ(world.view_x1, 200.0f);
  EXPECT_FLOAT_EQ(world.view_y1, 150.0f);
}

TEST_F(ArcadeWorldMap, VersionFourReadsTheOptionsBlockVersionThreeDoesNot) {
  for (uint8_t version : {uint8_t(3), uint8_t(4)}) {
    map_spec spec;
    spec.version = version;
    spec.options[0] = 0x09;
    spec.options[63] = 7;
    spec.protos = {{200}};
    spec.instances = {{0, 5, 6}};
    spec.layers = {{"player", 1, 1, {1}}};
    cWorld& world = load(spec);
    EXPECT_EQ(world.options[0], version == 4 ? 0x09 : 1) << int(version);
    EXPECT_EQ(world.options[63], version == 4 ? 7 : 0) << int(version);
    EXPECT_EQ(world.width, 2000);
    ASSERT_EQ(world.instances.count(), 1u);
    EXPECT_EQ(world.instances[0]->x, 5.0f);
    EXPECT_EQ(world.instances[0]->layer, world.layers[0]);
  }
}

TEST_F(ArcadeWorldMap, RecordsMakePlainDynamicAndFolderObjectsAndLinkFolders) {
  register_unit_type(type_id::k_folder, [] { return static_cast<cInstance*>(new cFolder(false)); });
  map_spec spec;
  // A prototype record of length 6 (no properties) is the first one.
  spec.protos = {{200}, {300}, {100}};
  spec.instances = {
      {2, 0, 0, 0, 0, 0, 0, 0, 0, /*order*/ 1},  // folder at 1
      {0, 30, 0, 0, 0, 10, 10, 1},               // plain, in the folder, centre 35
      {1, 10, 0, 0, 0, 10, 10, 1},               // dynamic, in the folder, centre 15
      {0, 50, 0},                                // plain, no folder
  };
  spec.layers = {{"sky", 1, 1, {2, 3, 4}}};
  cWorld& world = load(spec);
  unregister_unit_type(type_id::k_folder);
  ASSERT_EQ(world.instances.count(), 4u);
  EXPECT_EQ(world.pool_count, 2u);
  EXPECT_TRUE(world.from_pool(world.instances[1]));
  const cInstance& third = *world.instances[2];  // typeid of an operator call would run the call inside typeid
  EXPECT_EQ(typeid(third), typeid(cDynamic));
  cFolder* folder = world.instances[0]->as_folder();
  ASSERT_NE(folder, nullptr);
  ASSERT_EQ(folder->children.count(), 2u);
  EXPECT_EQ(folder->children[0], world.instances[2]);  // ordered by centre x: 15, then 35
  EXPECT_EQ(folder->children[1], world.instances[1]);
  EXPECT_EQ(world.instances[1]->parent, folder);
  EXPECT_EQ(world.instances[3]->parent, nullptr);
  for (cInstance* instance : world.instances) EXPECT_TRUE(instance->has_flag(inst_flag::k_alive));
}

TEST_F(ArcadeWorldMap, LayersOfTheSameParallaxShareAGrid) {
  map_spec spec;
  spec.layers = {{"a", 1, 1, {}}, {"b", 0.5f, 1, {}}, {"c", 1, 1, {}}, {"d", 2, 1, {}}};
  cWorld& world = load(spec);
  ASSERT_EQ(world.grids.count(), 3u);
  EXPECT_EQ(world.layers[0]->grid, world.layers[2]->grid);
  const cLayerGrid& plain = *world.layers[0]->grid;
  EXPECT_EQ(plain.columns, 2000 / 256 + 1);
  EXPECT_EQ(plain.total_w, 8 * 256);
  EXPECT_EQ(plain.half_w, 8 * 128);
  const cLayerGrid& half = *world.layers[1]->grid;
  EXPECT_EQ(half.cell_w, 256);
  EXPECT_EQ(half.columns, 1000 / 256 + 1);
  const cLayerGrid& twice = *world.layers[3]->grid;
  EXPECT_EQ(twice.cell_w, 512);
  EXPECT_EQ(twice.columns, 4000 / 512 + 1);
  EXPECT_EQ(twice.cell_h, 256);
}

// Static probes across a wide map, one per 100 units; plus a dynamic probe
// of an inactive prototype and one of an active prototype.
map_spec wide_map() {
  map_spec spec;
  spec.width = 20000;
  spec.protos = {{k_probe_type, proto_flag::k_active},
                 {k_probe_type, proto_flag::k_dynamic},
                 {k_probe_type, proto_flag::k_dynamic | proto_flag::k_active}};
  layer_spec layer{"player", 1, 1, {}};
  for (int i = 0; i < 190; ++i) {
    spec.instances.push_back({0, -9500.0f + 100.0f * i, 0});
    layer.members.push_back(uint16_t(i + 1));
  }
  spec.instances.push_back({1, 0, 0});
  spec.instances.push_back({2, 0, 0});
  layer.members.push_back(191);
  layer.members.push_back(192);
  spec.layers = {layer};
  return spec;
}

int registered_count(const cWorld& world) {
  int n = 0;
  for (cInstance* instance : world.instances) n += instance->has_flag(inst_flag::k_registered);
  return n;
}

TEST_F(ArcadeWorldMap, AStillCameraTouchesNoInstanceOffView) {
  cWorld& world = load(wide_map());
  world.jump_view({0, 0});
  // The view (-400..400) covers columns of 256 units: the probes registered
  // are those of the cells the view touches, never one far away.
  const int registered = registered_count(world);
  EXPECT_GT(registered, 8);
  EXPECT_LT(registered, 20);
  for (cInstance* instance : world.instances) {
    if (instance->has_flag(inst_flag::k_registered)) {
      EXPECT_LT(std::abs(instance->x), 1200.0f) << instance->x;
    }
  }
  g_counts = {};
  for (int step = 0; step < 100; ++step) {
    world.move_view({0, 0});
    world.world_step();
  }
  EXPECT_EQ(registered_count(world), registered);
  // Per step: one view test and one tick for each awake probe near the view,
  // and nothing for the rest of the map. The dynamic inactive probe is never ticked.
  const int awake_active = registered + 1;  // the dynamic active probe too
  EXPECT_EQ(g_counts.touches, 100 * awake_active);
  EXPECT_LE(g_counts.ticks, 100 * awake_active);
}

TEST_F(ArcadeWorldMap, AnInactiveDynamicInstanceIsDrawnButNeverTicked) {
  cWorld& world = load(wide_map());
  world.jump_view({0, 0});
  cInstance* inactive = world.instances[190];
  cInstance* active = world.instances[191];
  const cPtrList<cInstance>& draw = world.layers[0]->draw_list;
  EXPECT_GE(draw.index_of(inactive), 0);
  EXPECT_LT(world.active_list.index_of(inactive), 0);
  EXPECT_GE(world.active_list.index_of(active), 0);
  EXPECT_FALSE(inactive->has_flag(inst_flag::k_registered));  // dynamic: registered without the flag
}

TEST_F(ArcadeWorldMap, MovingTheViewRegistersNewCellsAndCullsOldOnes) {
  cWorld& world = load(wide_map());
  cInstance* far_right = world.instances[189];  // x 9400
  cInstance* centre = world.instances[95];      // x 0
  // Not alive: stays in its cell, is never registered.
  cInstance* dead = world.instances[96];
  dead->flags &= uint16_t(~inst_flag::k_alive);
  world.jump_view({0, 0});
  EXPECT_TRUE(centre->has_flag(inst_flag::k_registered));
  EXPECT_FALSE(dead->has_flag(inst_flag::k_registered));
  EXPECT_FALSE(far_right->has_flag(inst_flag::k_registered));
  for (float x = 0; x <= 9400; x += 8) world.move_view({x, 0});
  EXPECT_TRUE(far_right->has_flag(inst_flag::k_registered));
  EXPECT_FALSE(centre->has_flag(inst_flag::k_registered));
  EXPECT_LT(world.layers[0]->draw_list.index_of(centre), 0);
  EXPECT_LT(world.active_list.index_of(centre), 0);
  EXPECT_FALSE(dead->has_flag(inst_flag::k_registered));
}

TEST_F(ArcadeWorldMap, AnAwakeActiveInstanceSurvivesTheCullUntilItSleeps) {
  cWorld& world = load(wide_map());
  cInstance* centre = world.instances[95];
  world.jump_view({0, 0});
  world.world_step();
  ASSERT_TRUE(centre->has_flag(inst_flag::k_awake));
  world.move_view({3000, 0});
  EXPECT_TRUE(centre->has_flag(inst_flag::k_registered));  // still awake
  world.world_step();                                      // falls asleep
  EXPECT_FALSE(centre->has_flag(inst_flag::k_awake));
  world.move_view({3000, 0});
  EXPECT_FALSE(centre->has_flag(inst_flag::k_registered));
}

TEST_F(ArcadeWorldMap, SpawnedInstancesStartAtTheEndOfTheStepOrAreDroppedWhenDead) {
  cWorld& world = load(wide_map());
  const uint32_t before = world.instances.count();
  cInstance* dead = world.spawn(k_probe_type);
  cInstance* alive = world.spawn(k_probe_type);
  ASSERT_NE(alive, nullptr);
  EXPECT_TRUE(alive->has_flag(inst_flag::k_owned));
  EXPECT_EQ(alive->type(), k_probe_type);
  alive->flags |= inst_flag::k_alive;
  alive->proto->flags |= proto_flag::k_active | proto_flag::k_dynamic;
  (void)dead;
  world.world_step();
  EXPECT_EQ(g_counts.deleted, 1);  // spawned and dead in one step: deleted, never listed
  EXPECT_EQ(world.instances.count(), before + 1);
  EXPECT_EQ(world.instances[before], alive);
  EXPECT_GE(world.active_list.index_of(alive), 0);
  EXPECT_TRUE(world.spawn_list.empty());
}

TEST_F(ArcadeWorldMap, RemovalClosesTheGapAndStillVisitsEveryEntry) {
  cWorld& world = load(wide_map());
  std::vector<cInstance*> spawned;
  for (int i = 0; i < 3; ++i) {
    cInstance* unit = world.spawn(k_probe_type);
    unit->flags |= inst_flag::k_alive;
    unit->proto->flags |= proto_flag::k_active | proto_flag::k_dynamic;
    spawned.push_back(unit);
  }
  world.world_step();
  for (cInstance* unit : spawned) unit->flags &= uint16_t(~inst_flag::k_alive);
  // A static map instance that dies leaves the active list but stays in the map.
  cInstance* centre = world.instances[95];
  world.jump_view({0, 0});
  ASSERT_GE(world.active_list.index_of(centre), 0);
  const uint32_t listed = world.active_list.count();
  centre->flags &= uint16_t(~inst_flag::k_alive);
  g_counts = {};
  world.world_step();
  EXPECT_EQ(g_counts.removed, 4);
  EXPECT_EQ(g_counts.deleted, 3);
  EXPECT_LT(world.active_list.index_of(centre), 0);
  EXPECT_GE(world.instances.index_of(centre), 0);
  EXPECT_EQ(std::count(world.active_list.begin(), world.active_list.end(), nullptr), 0);
  EXPECT_EQ(world.active_list.count(), listed - 4);
}

TEST_F(ArcadeWorldMap, StepAndDrawSetTheDrawingView) {
  cWorld& world = load(wide_map());
  world.jump_view({120, -40}, {640, 480});
  world.world_step();
  EXPECT_EQ(g_view_x, 120.0f);
  EXPECT_EQ(g_view_y, -40.0f);
  EXPECT_EQ(g_view_centre_x, 320.0f);
  EXPECT_EQ(g_view_origin_x, 0.0f);
  world.world_draw(7, -3);
  EXPECT_EQ(g_view_origin_x, 7.0f);
  EXPECT_EQ(g_view_origin_y, -3.0f);
  EXPECT_EQ(g_view_zoom, 1.0f);
  set_gui_view(nullptr);
}

TEST_F(ArcadeWorldMap, AFolderWakingItsDynamicChildDoesNotListItTwice) {
  register_unit_type(type_id::k_folder, [] { return static_cast<cInstance*>(new cFolder(false)); });
  map_spec spec;
  spec.protos = {{100}, {k_probe_type, proto_flag::k_dynamic | proto_flag::k_active}, {200}};
  spec.instances = {{0}, {1, 0, 0, 0, 0, 10, 10, 1}, {2, 20, 0, 0, 0, 10, 10, 1}};
  spec.layers = {{"player", 1, 1, {2, 3}}};
  cWorld& world = load(spec);
  unregister_unit_type(type_id::k_folder);
  cInstance* unit = world.instances[1];
  cInstance* plain = world.instances[2];
  world.jump_view({0, 0});
  for (int i = 0; i < 3; ++i) context.step_world();
  const cPtrList<cInstance>& draw = world.layers[0]->draw_list;
  EXPECT_EQ(std::count(draw.begin(), draw.end(), unit), 1);
  EXPECT_EQ(std::count(world.active_list.begin(), world.active_list.end(), unit), 1);
  EXPECT_EQ(std::count(draw.begin(), draw.end(), plain), 1);
  EXPECT_FALSE(unit->has_flag(inst_flag::k_registered));
  // Far away and back: the dynamic child is still drawn.
  world.move_view({900, 0});
  context.step_world();
  world.move_view({0, 0});
  context.step_world();
  EXPECT_EQ(std::count(draw.begin(), draw.end(), unit), 1);
}

// [draw-list order]

TEST(ArcadeWorld, DrawListsStayGroupedByImageThenSerial) {
  cWorld world(nullptr);
  cLayer layer;
  cProto one, two, three;
  one.image = reinterpret_cast<e_engine::s_texture*>(uintptr_t(0x1000));
  two.image = reinterpret_cast<e_engine::s_texture*>(uintptr_t(0x2000));
  three.image = reinterpret_cast<e_engine::s_texture*>(uintptr_t(0x3000));
  cInstance a5, a7, b1, x2, y6, z0;
  struct {
    cInstance* instance;
    cProto* proto;
    uint32_t serial;
  } const entries[] = {{&a5, &one, 5}, {&a7, &one, 7}, {&b1, &two, 1},
                       {&x2, &one, 2}, {&y6, &one, 6}, {&z0, &three, 0}};
  for (const auto& e : entries) {
    e.instance->bind(&world, e.proto);
    e.instance->serial = e.serial;
    e.instance->layer = &layer;
  }
  for (cInstance* i : {&a5, &a7, &b1}) layer.draw_list.append(i);
  // x2 has a lower serial than every entry of its image: it opens the run
  // instead of going to the end (which would split the run of image one).
  for (cInstance* i : {&x2, &y6, &z0}) world.register_instance(i);
  const std::vector<cInstance*> want = {&x2, &a5, &y6, &a7, &b1, &z0};
  EXPECT_EQ(std::vector<cInstance*>(layer.draw_list.begin(), layer.draw_list.end()), want);

  // Placements in a row: each goes after the last entry of its run whose
  // serial is not above its own, wherever the one before it went.
  cInstance p8, q3, r8, s9;
  for (auto [instance, serial] : {std::pair{&p8, 8u}, {&q3, 3u}, {&r8, 8u}, {&s9, 9u}}) {
    instance->bind(&world, &one);
    instance->serial = serial;
    instance->layer = &layer;
  }
  world.register_instance(&p8);  // after z0 (another image)
  world.register_instance(&q3);  // below p8
  world.register_instance(&r8);  // past p8 of the same serial
  EXPECT_EQ(std::vector<cInstance*>(layer.draw_list.begin(), layer.draw_list.end()),
            (std::vector<cInstance*>{&x2, &q3, &a5, &y6, &a7, &p8, &r8, &b1, &z0}));
  layer.draw_list.erase_at(0);   // r8 no longer stands where it was put
  world.register_instance(&s9);  // still right after r8
  EXPECT_EQ(std::vector<cInstance*>(layer.draw_list.begin(), layer.draw_list.end()),
            (std::vector<cInstance*>{&q3, &a5, &y6, &a7, &p8, &r8, &s9, &b1, &z0}));
}

TEST(ArcadeWorld, HeldPlacementGivesTheDrawOrderOfOneByOnePlacement) {
  // Instances of four pairs of images (null among them) and serials with
  // repeats, some in the list before, the rest registered while placement is
  // held (once one by one, once held, into two layers): the two lists must be
  // the same, also with a run put out of order by a serial changed after its
  // placement, and with the pattern of a map's plain instances (low serials)
  // coming after the others of their image.
  cWorld world(nullptr);
  cProto protos[4];
  for (int k = 1; k < 4; ++k) protos[k].image = reinterpret_cast<e_engine::s_texture*>(uintptr_t(0x1000 * k));
  protos[3].image2 = protos[1].image;
  uint32_t random = 7;
  const auto next = [&random](uint32_t n) {
    random = random * 1103515245u + 12345u;
    return (random >> 16) % n;
  };
  for (int round = 0; round < 60; ++round) {
    const int count = 1 + int(next(120));
    std::vector<std::unique_ptr<cInstance>> made;
    for (int i = 0; i < count; ++i) {
      auto instance = std::make_unique<cInstance>();
      instance->bind(&world, &protos[next(4)]);
      instance->serial = round % 3 == 0 ? uint32_t(i < count / 2 ? 1000 + i : i) : next(40);
      made.push_back(std::move(instance));
    }
    const int before = int(next(uint32_t(count)));
    const bool out_of_order = round % 4 == 1;
    std::vector<cInstance*> results[2];
    for (int way = 0; way < 2; ++way) {
      cLayer layer;
      for (int i = 0; i < before; ++i) {
        made[i]->layer = &layer;
        world.register_instance(made[i].get());
      }
      if (out_of_order && before > 1) std::swap(made[0]->serial, made[before - 1]->serial);
      if (way == 1) world.hold_placement();
      for (int i = before; i < count; ++i) {
        made[i]->layer = &layer;
        world.register_instance(made[i].get());
      }
      if (way == 1) world.place_held();
      results[way].assign(layer.draw_list.begin(), layer.draw_list.end());
      if (out_of_order && before > 1) std::swap(made[0]->serial, made[before - 1]->serial);
    }
    ASSERT_EQ(results[1], results[0]) << "round " << round;
  }
}

}  // namespace
