// cContext: the world's owner without a scene. Its own random state, the
// order in which a new world and the end of a context take things down, and
// the image cache of its own that its world loads through.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "arcade/context.h"
#include "arcade/image_cache.h"
#include "arcade/unit.h"
#include "arcade/world.h"
#include "effects/image_services.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "testkit/recording_graph.h"
#include "tests/arcade/map_fixture.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

TEST(ArcadeContext, DrawsFromItsOwnRandomStateNotTheSharedOne) {
  cContext context;
  EXPECT_EQ(context.random_state, 125423);
  const int32_t shared = g_lcg_state;
  int32_t expected_state = 125423;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(context.world->rand(), lcg_rand(expected_state));
  EXPECT_EQ(context.random_state, expected_state);
  EXPECT_EQ(g_lcg_state, shared);
}

TEST(ArcadeContext, StepAdvancesTheClockAndResetSendsTheControlledUnitHome) {
  cContext context;
  cProto proto;
  cUnit unit;
  unit.bind(context.world.get(), &proto);
  unit.set_position({5, 6});
  unit.x = 50;
  context.controlled_unit = &unit;
  context.step_world();
  context.step_world();
  EXPECT_EQ(context.clock_ms, 20u);
  context.reset();
  EXPECT_EQ(unit.x, 5.0f);
  context.new_world();
  EXPECT_EQ(context.clock_ms, 0u);
  EXPECT_EQ(context.controlled_unit, nullptr);
}

// Records what is still there when a preset or a world's instance goes.
struct teardown_log {
  cContext* context = nullptr;
  bool preset_saw_world = false;
  bool instance_saw_presets = true;
  bool instance_saw_cache = false;
};
teardown_log g_teardown;

struct watching_preset : cPreset {
  ~watching_preset() override { g_teardown.preset_saw_world = g_teardown.context->world != nullptr; }
};

struct watching_unit : cUnit {
  ~watching_unit() override {
    g_teardown.instance_saw_presets = g_teardown.context->presets.count() != 0;
    g_teardown.instance_saw_cache = g_teardown.context->image_cache != nullptr;
  }
};

void populate(cContext& context) {
  g_teardown = {};
  g_teardown.context = &context;
  context.presets.get_or_create<watching_preset>("watch", "none.ini", context.image_cache.get());
  context.world->spawn(type_id::k_plain);  // dropped: never made alive
  cInstance* unit = new watching_unit;
  unit->bind(context.world.get(), nullptr);
  context.world->instances.append(unit);
}

TEST(ArcadeContext, TakesDownPresetsThenTheWorldThenTheCache) {
  auto context = std::make_unique<cContext>();
  populate(*context);
  context->new_world();
  EXPECT_TRUE(g_teardown.preset_saw_world);
  EXPECT_FALSE(g_teardown.instance_saw_presets);
  EXPECT_EQ(context->presets.count(), 0u);
  populate(*context);
  context.reset();
  EXPECT_TRUE(g_teardown.preset_saw_world);
  EXPECT_FALSE(g_teardown.instance_saw_presets);
  EXPECT_TRUE(g_teardown.instance_saw_cache);
}

TEST(ArcadeContext, EachContextLoadsThroughItsOwnImageCache) {
  velmora_test::recording_graph graph;
  e_engine::s_texture_cache textures;
  ASSERT_TRUE(textures.init());
  g_port_textures = &textures;
  velmora_test::temp_dir dir;
  dir.write("img/rock.tga", tools::encode_tga(tools::s_canvas(4, 4, {0x40, 0x80, 0xC0, 0xFF}), {32, false, false}));
  arcade_test::map_spec spec;
  spec.protos = {{200, 0, (dir.path() / "img/rock").string()}};
  spec.instances = {{0}, {0, 20}};
  spec.layers = {{"player", 1, 1, {1, 2}}};
  const std::string path = dir.write("maps/rocks.map", arcade_test::map_bytes(spec));
  {
    auto first = std::make_unique<cContext>();
    cContext second;
    ASSERT_TRUE(first->load_world(path.c_str()));
    ASSERT_TRUE(second.load_world(path.c_str()));
    ASSERT_EQ(first->image_cache->first_count(), 1u);
    ASSERT_EQ(second.image_cache->first_count(), 1u);
    // Both plain instances asked for it: one entry, two uses (three with this look-up).
    EXPECT_EQ(first->image_cache->cache_get(first->world->protos[0].image_name, 0)->uses, 3u);
    e_engine::s_texture* rock = second.world->protos[0].image;
    ASSERT_NE(rock, nullptr);
    first.reset();  // a replayed scene goes: the other keeps its image
    EXPECT_EQ(textures.find_texture(rock->name.c_str()), rock);
  }
  g_port_textures = nullptr;
}

}  // namespace
