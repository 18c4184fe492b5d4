// Damaged and hostile maps: every record is read through a stream over
// exactly that record, and a record that does not fit or names what does not
// exist refuses the map with one line naming the file and the offset. Also
// the links and counts that a crafted map could make endless or overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "arcade/context.h"
#include "arcade/decor.h"
#include "arcade/decor_folder.h"
#include "arcade/unit.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "tests/arcade/map_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using arcade_test::inst_spec;
using arcade_test::layer_spec;
using arcade_test::map_spec;

// One prototype of type 200, one instance of prototype 0 at (5, 6), and one layer at parallax 1,
// 1. Layer members count from 1: member 1 is instances[0], a member of 0 is refused, and {1, 2}
// over a single instance is refused.
map_spec one_plain_map() {
  map_spec spec;
  spec.protos = {{200}};
  spec.instances = {{0, 5, 6}};
  spec.layers = {{"player", 1, 1, {1}}};
  return spec;
}

// Writes the four bytes of value in host byte order over bytes[offset..offset+3]. The caller must
// keep offset + 4 within the string, because the copy is not bounds-checked.
void put_u32(std::string& bytes, size_t offset, uint32_t value) { std::memcpy(&bytes[offset], &value, 4); }

// Offsets in one_plain_map's file (version 3): the prototype record (6 bytes,
// no properties), the two instance counts, the instance record.
constexpr size_t k_proto_at = arcade_test::first_proto_offset(3);
// Skips the 6-byte prototype record and then 4 bytes for the two counts. The damage cases
// overwrite the first four bytes at each of these offsets, which makes them read as that record's
// length.
constexpr size_t k_instance_at = k_proto_at + 6 + 4;

// Either edit may be null. edit_spec damages the spec before it is serialized, so the fixture
// still writes a well-formed file around a bad value. edit_bytes damages the finished bytes at the
// fixed offsets above.
struct damage_case {
  const char* name;
  std::function<void(map_spec&)> edit_spec;
  std::function<void(std::string&)> edit_bytes;
};

// Lets gtest print a case by its name, instead of dumping a struct that holds std::function
// members.
void PrintTo(const damage_case& c, std::ostream* os) { *os << c.name; }

class ArcadeMapDamage : public testing::TestWithParam<damage_case> {};

TEST_P(ArcadeMapDamage, RefusesTheWholeMapWithOneLineNamingFileAndOffset) {
  map_spec spec = one_plain_map();
  // Spec edits must run before map_bytes, and byte edits after it. Otherwise the writer would
  // rebuild what the byte edit changed.
  if (GetParam().edit_spec) GetParam().edit_spec(spec);
  std::string bytes = arcade_test::map_bytes(spec);
  if (GetParam().edit_bytes) GetParam().edit_bytes(bytes);
  velmora_test::temp_dir dir;
  const std::string path = dir.write("damaged.map", bytes);
  cContext context;
  velmora_test::log_capture log;
  // Any one bad record must refuse the whole file, not just skip that record.
  EXPECT_FALSE(context.load_world(path.c_str()));
  int refusals = 0;
  for (const std::string& line : log.lines()) {
    // Counts lines that name both the file and an offset. Exactly one is allowed, so reading stops
    // at the first bad record instead of reporting every record after it.
    refusals += line.find("damaged.map") != std::string::npos && line.find("offset") != std::string::npos;
  }
  EXPECT_EQ(refusals, 1);
  int about_the_map = 0;
  // The trailing colon matches the refusal's "file:" form. Requiring exactly one such line means
  // no other message about this map is logged.
  for (const std::string& line : log.lines()) about_the_map += line.find("damaged.map:") != std::string::npos;
  EXPECT_EQ(about_the_map, 1);
  // A refused load must leave nothing half-built: no instances, layers or prototypes, size 0 x 0,
  // and options[0] back at 1.
  const cWorld& world = *context.world;
  EXPECT_EQ(world.instances.count(), 0u);
  EXPECT_EQ(world.layers.count(), 0u);
  EXPECT_EQ(world.proto_count, 0u);
  EXPECT_EQ(world.width, 0);
  EXPECT_EQ(world.height, 0);
  EXPECT_EQ(world.options[0], 1);
  // A world refused is still one that steps and draws.
  context.world->jump_view({0, 0});
  context.step_world();
  context.world->world_draw(0, 0);
}

// Limits shown by these cases: a 6-byte prototype record whose length is rewritten as 5 is too
// short, and 35 is too short for an instance. Width must be 1..65535. Height may not be negative.
// Parallax must lie in 0..1000 (ParallaxAtTheLimitsIsAccepted loads 0 and 1000).
INSTANTIATE_TEST_SUITE_P(
    Records, ArcadeMapDamage,
    testing::Values(
        damage_case{"ProtoShorterThanItsFixedPart", nullptr, [](std::string& b) { put_u32(b, k_proto_at, 5); }},
        damage_case{"ProtoPastTheFile", nullptr, [](std::string& b) { put_u32(b, k_proto_at, 0x7FFFFFFF); }},
        damage_case{"InstanceShorterThanItsFixedPart", nullptr, [](std::string& b) { put_u32(b, k_instance_at, 35); }},
        damage_case{"InstancePastTheFile", nullptr, [](std::string& b) { put_u32(b, k_instance_at, 1u << 31); }},
        damage_case{"LayerCutByTheEndOfTheFile", nullptr, [](std::string& b) { b.resize(b.size() - 1); }},
        damage_case{"PrototypeIndexNotBelowTheCount", [](map_spec& s) { s.instances[0].proto = 1; }, nullptr},
        damage_case{"MorePlainInstancesThanCounted", [](map_spec& s) { s.plain_count = 0; }, nullptr},
        damage_case{"LayerMemberZero", [](map_spec& s) { s.layers[0].members = {0}; }, nullptr},
        damage_case{"LayerMemberPastTheInstances",
                    [](map_spec& s) {
                      // Member 1 exists but member 2 does not, so one bad member refuses a layer
                      // even when the others are good.
                      s.layers[0].members = {1, 2};
                    },
                    nullptr},
        damage_case{"WidthZero", [](map_spec& s) { s.width = 0; }, nullptr},
        damage_case{"WidthPast65535", [](map_spec& s) { s.width = 65536; }, nullptr},
        damage_case{"HeightNegative", [](map_spec& s) { s.height = -1; }, nullptr},
        damage_case{"ParallaxNegative", [](map_spec& s) { s.layers[0].px = -0.5f; }, nullptr},
        damage_case{"ParallaxAboveAThousand", [](map_spec& s) { s.layers[0].px = 1000.5f; }, nullptr}),
    [](const testing::TestParamInfo<damage_case>& info) { return info.param.name; });

// load writes the spec to crafted.map and returns what load_world reports. A second call
// overwrites the same file. dir is declared before context, so context is destroyed first, while
// the folder still exists.
class ArcadeMapLoad : public testing::Test {
 protected:
  bool load(const map_spec& spec) {
    const std::string path = dir.write("crafted.map", arcade_test::map_bytes(spec));
    return context.load_world(path.c_str());
  }
  velmora_test::temp_dir dir;
  cContext context;
};

TEST_F(ArcadeMapLoad, AWrongMagicOrMissingFileLoadsNothingAndSaysSo) {
  velmora_test::log_capture log;
  // Bytes that do not start with the map header, followed by a path that was never written. Each
  // must fail with a line naming its own file.
  const std::string path = dir.write("junk.map", "MAP_V2.0 and more bytes");
  EXPECT_FALSE(context.load_world(path.c_str()));
  EXPECT_FALSE(context.load_world((dir.path() / "none.map").string().c_str()));
  EXPECT_TRUE(log.contains("junk.map"));
  EXPECT_TRUE(log.contains("none.map"));
  // Both failed loads leave the world without instances.
  EXPECT_EQ(context.world->instances.count(), 0u);
}

TEST_F(ArcadeMapLoad, ParallaxAtTheLimitsIsAccepted) {
  map_spec spec = one_plain_map();
  // The sky layer has no members, and the far layer sits at the highest accepted parallax.
  spec.layers = {{"sky", 0, 0, {}}, {"far", 1000, 1000, {1}}};
  ASSERT_TRUE(load(spec));
  const cLayerGrid& far = *context.world->layers[1]->grid;
  EXPECT_LE(far.columns, cLayerGrid::k_max_cells);
  // Cells scale with parallax: 256 units × 1000 gives 256000.
  EXPECT_EQ(far.cell_w, 256000);
  // A view 30000 units out must still step with such wide cells.
  context.world->jump_view({30000, 0});
  context.step_world();
}

TEST_F(ArcadeMapLoad, FolderLinksToItselfOrInALoopAreIgnored) {
  // Registered only for this load, so proto 0 (type 100) builds cFolder objects. It is
  // unregistered right after load, so later tests get the default factory.
  register_unit_type(type_id::k_folder, [] { return static_cast<cInstance*>(new cFolder(false)); });
  map_spec spec;
  spec.protos = {{100}, {200}};
  // Folder 1 names folder 2, folder 2 names folder 1 (a loop), folder 3 itself;
  // the plain instance 4 sits in folder 1.
  spec.instances = {
      {0, 0, 0, 0, 0, 10, 10, 2}, {0, 0, 0, 0, 0, 10, 10, 1}, {0, 0, 0, 0, 0, 10, 10, 3}, {1, 0, 0, 0, 0, 10, 10, 1}};
  // The last field of each instance is its folder, counted from 1 with 0 meaning none. Layer
  // member 4 is the plain instance, instances[3].
  spec.layers = {{"player", 1, 1, {4}}};
  velmora_test::log_capture log;
  ASSERT_TRUE(load(spec));
  unregister_unit_type(type_id::k_folder);
  const cWorld& world = *context.world;
  cFolder* one = world.instances[0]->as_folder();
  cFolder* two = world.instances[1]->as_folder();
  cFolder* three = world.instances[2]->as_folder();
  // The loop is broken at its second link: one keeps two as its parent, while two's link back to
  // one is dropped. Three's link to itself is dropped, so it has neither a parent nor itself as a
  // child.
  EXPECT_EQ(one->parent, two);
  EXPECT_EQ(two->parent, nullptr);
  EXPECT_EQ(three->parent, nullptr);
  EXPECT_EQ(three->children.count(), 0u);
  // top_folder climbs one → two and stops, because two has no parent after the loop was cut.
  EXPECT_EQ(world.instances[3]->top_folder(), two);
  // Exactly two lines: one for the loop and one for the self-link.
  EXPECT_EQ(log.lines().size(), 2u);
  context.world->jump_view({0, 0});
  context.step_world();
}

TEST_F(ArcadeMapLoad, AnInstanceOutsideEveryLayerIsLeftOutOfTheGrids) {
  map_spec spec = one_plain_map();
  // The second instance is in no layer's member list.
  spec.instances.push_back({0, 20, 20});
  ASSERT_TRUE(load(spec));
  context.world->jump_view({0, 0});
  context.step_world();
  // Stepping with the view on the map must not register an instance that has no layer grid.
  EXPECT_FALSE(context.world->instances[1]->has_flag(inst_flag::k_registered));
  // Only the first instance is filed.
  EXPECT_EQ(context.world->layers[0]->grid->item_total, 1);
}

TEST_F(ArcadeMapLoad, ARectangleOfNegativeSizeIsFiledInTheCellsItSpans) {
  map_spec spec = one_plain_map();
  spec.width = 4000;
  // Negative widths and heights: a spans x -700..0 and the second spans y -10..0. Both must be
  // filed as if the box had been turned the right way round.
  spec.instances = {{0, 0, 0, 0, 0, -700, 10}, {0, 900, 0, 0, 0, 600, -10}};
  spec.layers[0].members = {1, 2};
  ASSERT_TRUE(load(spec));
  const cInstance& a = *context.world->instances[0];
  EXPECT_LE(a.cell_min_x, a.cell_max_x);
  EXPECT_EQ(a.cell_max_x - a.cell_min_x, 3);  // -700 .. 0 spans columns 5 to 8 of 256 units
  const cLayerGrid& grid = *context.world->layers[0]->grid;
  int64_t filed = 0;
  // Summing every cell's count must give item_total. That proves each spanned cell was counted
  // once and none was lost when min and max were swapped.
  for (const cLayerCell& cell : grid.cells) filed += cell.count;
  EXPECT_EQ(filed, grid.item_total);
  // A view centred at -300 touches a's box at -700..0, so a must be registered.
  context.world->jump_view({-300, 0});
  EXPECT_TRUE(a.has_flag(inst_flag::k_registered));
}

// Layer grids are counted for the whole map: the grids (one per parallax),
// their cells and their entries, over all grids together.
struct grid_budget_case {
  const char* name;
  // Used as both the width and the height of the map.
  int32_t size;
  // Only a distinct parallax gives a layer its own grid, so this is also the number of grids.
  int layers;              // each with a parallax of its own
  int spanning_per_layer;  // instances each covering about 250 x 250 cells
  // The load_world result the case expects.
  bool loads;
};

void PrintTo(const grid_budget_case& c, std::ostream* os) { *os << c.name; }

class ArcadeGridBudget : public testing::TestWithParam<grid_budget_case> {};

TEST_P(ArcadeGridBudget, CountsTheWholeMap) {
  const grid_budget_case& c = GetParam();
  map_spec spec;
  spec.width = spec.height = c.size;
  spec.protos = {{200}};
  for (int l = 0; l < c.layers; ++l) {
    // Parallax 1 and above: every grid of the largest map has 256 x 256 cells.
    layer_spec layer{"far", 1.0f + float(l) / 100.0f, 1.0f, {}};
    for (int i = 0; i < c.spanning_per_layer; ++i) {
      // A box of 64000 units square: 64000 / 256 = 250 cells a side, about 62,500 cell entries per
      // instance.
      spec.instances.push_back({0, -32000, -32000, 0, 0, 64000, 64000});
      // After push_back, size() is the new instance's number counted from 1, which is what layer
      // members use.
      layer.members.push_back(uint16_t(spec.instances.size()));
    }
    spec.layers.push_back(layer);
  }
  velmora_test::temp_dir dir;
  const std::string path = dir.write("budget.map", arcade_test::map_bytes(spec));
  cContext context;
  velmora_test::log_capture log;
  // Whatever the outcome, the test then checks the world's state and steps it.
  EXPECT_EQ(context.load_world(path.c_str()), c.loads);
  if (c.loads) {
    EXPECT_EQ(context.world->layers.count(), uint32_t(c.layers));
    EXPECT_TRUE(log.lines().empty());
  } else {
    // A refusal is a single "ARCADE: " line naming the file, and it leaves no layers or grids
    // behind.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("ARCADE: "), std::string::npos);
    EXPECT_NE(log.lines()[0].find("budget.map"), std::string::npos);
    EXPECT_EQ(context.world->layers.count(), 0u);
    EXPECT_EQ(context.world->grids.count(), 0u);
  }
  context.world->jump_view({0, 0});
  context.step_world();
}

INSTANTIATE_TEST_SUITE_P(Maps, ArcadeGridBudget,
                         testing::Values(grid_budget_case{"As many grids as allowed", 100, 256, 0, true},
                                         grid_budget_case{"One grid too many", 100, 257, 0, false},
                                         grid_budget_case{"As many cells as allowed", 65535, 16, 0, true},
                                         grid_budget_case{"Cells of one grid too many", 65535, 17, 0, false},
                                         grid_budget_case{"Entries within each grid but not in all", 65535, 2, 70,
                                                          false}),
                         [](const testing::TestParamInfo<grid_budget_case>& info) {
                           std::string name = info.param.name;
                           // gtest test names may not contain spaces, so they are erased from the
                           // case names.
                           std::erase(name, ' ');
                           return name;
                         });

TEST_F(ArcadeMapLoad, AChainOfFoldersAsDeepAsAMapAllowsLinksWakesAndMovesAsOne) {
  // 65,534 folders, each inside the one before, and a probe unit in the last:
  // linked without a loop found, the unit's top is the first folder, it wakes
  // through the whole chain and moves with the top.
  register_decor_types();
  // Type 600 builds a cKinematic for the probe unit. It is unregistered after the load.
  register_unit_type(600, make_unit<cKinematic>);
  map_spec spec;
  spec.protos = {{100}, {600, proto_flag::k_dynamic | proto_flag::k_active}};
  constexpr uint16_t k_count = 65535;
  // Instances 1 to 65534 are folders. The first has folder 0 (none), and each later one names the
  // instance before it.
  for (uint32_t i = 1; i < k_count; ++i) spec.instances.push_back({0, 0, 0, 0, 0, 0, 0, uint16_t(i - 1)});
  // The probe uses prototype 1, with a 16-unit box centred on its position, inside folder 65534,
  // the last one.
  spec.instances.push_back({1, 0, 0, -8, -8, 16, 16, k_count - 1});
  // Only the probe is a layer member. The folders must take their layer from it through the chain.
  spec.layers = {{"player", 1, 1, {k_count}}};
  velmora_test::log_capture log;
  ASSERT_TRUE(load(spec));
  unregister_unit_type(600);
  EXPECT_TRUE(log.lines().empty());
  cWorld& world = *context.world;
  cInstance* unit = world.instances[k_count - 1];
  cFolder* top = world.instances[0]->as_folder();
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(unit->top_folder(), top);
  EXPECT_EQ(top->get_layer(), world.layers[0]);
  world.jump_view({0, 0});
  context.step_world();
  EXPECT_TRUE(unit->has_flag(inst_flag::k_awake));
  // instances[32767] lies mid-chain, so the wake reached the folders between the unit and the top.
  EXPECT_TRUE(world.instances[k_count / 2]->has_flag(inst_flag::k_awake));
  // All offsets are 0, so moving the top puts the unit at exactly (40, -30).
  top->set_position({40, -30});
  s_point_f at;
  unit->get_position(at);
  EXPECT_EQ(at.x, 40.0f);
  EXPECT_EQ(at.y, -30.0f);
  // A message sent to the top must also finish over all 65,534 folders.
  top->message(1.0f, 0, 0, 0);
}

TEST_F(ArcadeMapLoad, ASecondLoadForgetsTheControlledUnitOfTheFirst) {
  register_unit_type(600, make_unit<cKinematic>);
  map_spec spec;
  spec.protos = {{600, proto_flag::k_dynamic | proto_flag::k_active}};
  spec.instances = {{0, 5, 6, -8, -8, 16, 16}};
  spec.layers = {{"player", 1, 1, {1}}};
  ASSERT_TRUE(load(spec));
  // dynamic_cast yields null if the instance is not a cUnit; the next line stops the test in that
  // case.
  context.controlled_unit = dynamic_cast<cUnit*>(context.world->instances[0]);
  ASSERT_NE(context.controlled_unit, nullptr);
  // The first map's unit is deleted by the second load: nothing may touch it.
  ASSERT_TRUE(load(spec));
  unregister_unit_type(600);
  // The second load must clear the pointer, not leave it aimed at the deleted unit.
  EXPECT_EQ(context.controlled_unit, nullptr);
  // Clears the context explicitly before the fixture is destroyed.
  context.reset();
}

TEST_F(ArcadeMapLoad, GridsBeyondTheirEntryBudgetRefuseTheMap) {
  map_spec spec;
  spec.width = spec.height = 65535;
  spec.protos = {{200}};
  layer_spec layer{"player", 1, 1, {}};
  for (int i = 0; i < 200; ++i) {
    // About 250 x 250 cells each: 12.5 million entries in all.
    spec.instances.push_back({0, -32000, -32000, 0, 0, 64000, 64000});
    // Member i + 1 is the instance just pushed, since members count from 1.
    layer.members.push_back(uint16_t(i + 1));
  }
  spec.layers = {layer};
  velmora_test::log_capture log;
  EXPECT_FALSE(load(spec));
  // The refusal names the exceeded quantity. The world is left at width 0 with no instances.
  EXPECT_TRUE(log.contains("cell entries"));
  EXPECT_EQ(context.world->instances.count(), 0u);
  EXPECT_EQ(context.world->width, 0);
}

}  // namespace
