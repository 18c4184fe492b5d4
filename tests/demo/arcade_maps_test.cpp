// The demo's arcade maps: each regenerates from its text source to the
// committed map and wall file byte for byte, loads, and holds what its game
// needs (layers, the path of the stream game, the hook game's shaft and catch).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>
#include <fstream>
#include <iterator>
#include <string>

#include "arcade/context.h"
#include "arcade/decor.h"
#include "arcade/decor_folder.h"
#include "arcade/map_source.h"
#include "arcade/property_ids.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "effects/image_services.h"
#include "engine_library/render/texture_cache.h"
#include "testkit/device_renderer.h"

namespace {

namespace fs = std::filesystem;

const fs::path demo_folder = fs::path(VELMORA_SOURCE_DIR) / "demo";

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string map_path(const char* name) { return (demo_folder / "data/arcade/maps" / (std::string(name) + ".map")).string(); }

class DemoArcadeMap : public testing::TestWithParam<const char*> {};

TEST_P(DemoArcadeMap, RegeneratesFromItsSourceAndLoads) {
  const std::string name = GetParam();
  s_map_build built;
  ASSERT_TRUE(build_map_source(read_all(demo_folder / "src/arcade" / (name + ".txt")), name + ".txt", built));
  EXPECT_EQ(built.map, read_all(map_path(GetParam()))) << "run scripts/make_demo.sh";
  EXPECT_EQ(built.walls, read_all(demo_folder / "data/arcade/maps" / (name + ".wrf"))) << "run scripts/make_demo.sh";
  cContext context;
  ASSERT_TRUE(context.load_world(map_path(GetParam()).c_str()));
  const cWorld& world = *context.world;
  ASSERT_GE(world.layers.count(), 3u);
  EXPECT_STREQ(world.layers[0]->name, "sky");
  EXPECT_EQ(world.layers[0]->parallax_x, 0.0f);
  EXPECT_EQ(world.layers[1]->parallax_x, 0.5f);
  EXPECT_STREQ(world.layers[2]->name, "player");
  EXPECT_GT(world.walls.walls.size(), 5u);
  for (const cInstance* instance : world.instances) EXPECT_NE(instance->layer, nullptr);
  EXPECT_EQ(world.options[0], name == "fire" ? 9 : 1);
}

INSTANTIATE_TEST_SUITE_P(Maps, DemoArcadeMap, testing::Values("fire", "hook", "stream"));

TEST(DemoArcadeMaps, TheStreamPathRunsFromTheBallPastTheButtonInBendsItsCurveFollows) {
  register_decor_types();
  cContext context;
  ASSERT_TRUE(context.load_world(map_path("stream").c_str()));
  cFolder* path = context.world->instances[0]->as_folder();
  ASSERT_NE(path, nullptr);
  EXPECT_EQ(path->order, 3);
  ASSERT_GE(path->children.count(), 3u);
  const cInstance* ball = nullptr;
  const cInstance* button = nullptr;
  for (cInstance* i : context.world->instances) {
    if (i && i->type() == type_id::k_stream_ball) ball = i;
    if (i && i->type() == type_id::k_stream_button) button = i;
  }
  ASSERT_NE(ball, nullptr);
  ASSERT_NE(button, nullptr);
  for (uint32_t i = 0; i < path->children.count(); ++i) {
    ASSERT_NE(path->children[i]->as_way_point(), nullptr);
    EXPECT_EQ(path->children[i]->order_key(), int32_t(i + 1));
  }
  // It starts at the ball, and it ends past the button's right edge: the
  // curve turns back on its last piece, and that must lie beyond the goal.
  const cInstance* first = path->children[0];
  const cInstance* last = path->children[path->children.count() - 1];
  EXPECT_LT(std::hypot(first->x - ball->x, first->y - ball->y), 30.0f);
  EXPECT_GT(last->x, button->x + button->box_x + button->box_w);
  // The turn at each point over the distance between points gives the bend's
  // radius: the falls turn the stream round in bends of 50 units or more,
  // wide enough for points 40 to 80 apart (a tighter one loops the curve).
  for (uint32_t i = 1; i + 1 < path->children.count(); ++i) {
    const cInstance* a = path->children[i - 1];
    const cInstance* b = path->children[i];
    const cInstance* c = path->children[i + 1];
    const float turn = std::fabs(std::remainder(std::atan2(c->y - b->y, c->x - b->x) - std::atan2(b->y - a->y, b->x - a->x),
                                                6.2831853f));
    if (turn < 1e-4f) continue;
    const float step = 0.5f * (std::hypot(b->x - a->x, b->y - a->y) + std::hypot(c->x - b->x, c->y - b->y));
    EXPECT_GE(step / turn, 50.0f) << "at way point " << i + 1;
  }
}

TEST(DemoArcadeMaps, TheHookMapIsTallWithItsCatchInView) {
  cContext context;
  ASSERT_TRUE(context.load_world(map_path("hook").c_str()));
  const cWorld& world = *context.world;
  EXPECT_EQ(world.width, 1600);
  EXPECT_EQ(world.height, 4000);
  // The view's top is clamped to -height / 2: from there the catch at y -1800 shows.
  bool catch_wall = false;
  for (const cWall& wall : world.walls.walls) catch_wall |= wall.y0 > -1830 && wall.y0 < -1790;
  EXPECT_TRUE(catch_wall);
}

// Each map drawn on the real device at three camera points after a second
// of steps: the frame is a picture, not black or one flat colour. With
// VELMORA_DEMO_SHOTS set the frames are also written there as PPM files.
TEST(DemoArcadeMaps, EachMapDrawsAPictureAtThreeCameraPoints) {
  register_decor_types();
  velmora_test::device_renderer device(800, 600, L"arcade maps");
  if (!device.ready()) GTEST_SKIP() << "no OpenGL device";
  e_engine::s_texture_cache textures;
  ASSERT_TRUE(textures.init());
  g_port_textures = &textures;
  const fs::path previous = fs::current_path();
  fs::current_path(demo_folder);  // the maps name their images by paths from the game folder
  struct shot {
    const char* map;
    float x, y;
  } const shots[] = {{"fire", -1000, -80}, {"fire", 0, -80},   {"fire", 1200, -300},  {"hook", 0, 0},
                     {"hook", 0, -900},    {"hook", 0, -1700}, {"stream", -800, -100}, {"stream", 0, 100},
                     {"stream", 800, -100}};
  for (const shot& s : shots) {
    SCOPED_TRACE(std::string(s.map) + " at " + std::to_string(int(s.x)) + ", " + std::to_string(int(s.y)));
    {
      cContext context;
      ASSERT_TRUE(context.load_world((std::string("data\\arcade\\maps\\") + s.map + ".map").c_str()));
      context.world->jump_view({s.x, s.y}, {800, 600});
      for (int i = 0; i < 100; ++i) {
        context.world->move_view({s.x, s.y});
        context.step_world();
      }
      e_engine::s_graph_dx7& graph = device.graph();
      graph.begin_frame();
      graph.set_default_states();
      g_port_renderer = &graph;
      context.world->world_draw(0, 0);
      graph.end_frame();
      std::vector<uint8_t> rgba;
      ASSERT_TRUE(graph.capture_frame(rgba));
      ASSERT_EQ(rgba.size(), size_t{800} * 600 * 4);
      // A picture: many distinct colours, hardly any black.
      std::set<uint32_t> colours;
      size_t black = 0;
      for (size_t i = 0; i < rgba.size(); i += 4) {
        colours.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
        black += rgba[i] < 8 && rgba[i + 1] < 8 && rgba[i + 2] < 8;
      }
      EXPECT_GT(colours.size(), 200u);
      EXPECT_LT(black, rgba.size() / 4 / 100);
      if (const char* folder = std::getenv("VELMORA_DEMO_SHOTS"); folder && *folder) {
        std::string bytes = "P6\n800 600\n255\n";
        for (size_t i = 0; i < rgba.size(); i += 4) bytes.append(reinterpret_cast<const char*>(&rgba[i]), 3);
        const fs::path file = fs::path(folder) / (std::string("arcade_") + s.map + "_" + std::to_string(int(s.x)) + "_" +
                                                  std::to_string(int(s.y)) + ".ppm");
        std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
      }
      g_port_renderer = nullptr;
    }
  }
  fs::current_path(previous);
  g_port_textures = nullptr;
}

}  // namespace
