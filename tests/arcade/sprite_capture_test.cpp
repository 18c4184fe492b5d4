// Arcade drawing on the real device, read back: a world with tiled ground and
// every decor class and a jump pad (its preset from the data folder), drawn
// after some steps. The ground, many tiles wide, shows each texel at its
// world position with no seam at any wrap. With VELMORA_E2E_SHOTS set, the
// frame is also written there as a picture to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "arcade/context.h"
#include "arcade/decor.h"
#include "arcade/jumpad.h"
#include "arcade/layer.h"
#include "arcade/map_writer.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "engine_library/formats/mem_stream.h"
#include "engine_library/render/graph_dx7.h"
#include "tests/support/test_env.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

// The ground's texel (u, v): blocks of 8 x 8 texels, red by the block's column,
// green by its row. Blocks, so that the check below can keep away from edges,
// where the device's filtering mixes neighbours.
tools::s_rgba ground_texel(int u, int v) {
  return {static_cast<uint8_t>(u / 8 * 32), static_cast<uint8_t>(v / 8 * 32), 96, 255};
}

std::string tga_of(int w, int h, tools::s_rgba (*paint)(int, int)) {
  tools::s_canvas canvas(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) canvas.set(x, y, paint(x, y));
  }
  return tools::encode_tga(canvas, {32, false, false});
}

// Writes one instance of the type with the properties given as (id, bytes)
// set through its own transfer first.
struct placed {
  int16_t type;
  uint16_t proto;
  float x, y, bx, by, w, h;
  std::vector<std::pair<uint16_t, float>> reals;  // float-form properties
  std::vector<std::pair<uint16_t, int32_t>> ints;  // integer-form properties
};

bool write_placed(s_mem_stream& out, const placed& p) {
  std::unique_ptr<cInstance> object(create_instance_by_type(p.type));
  cProto blank(p.type);
  object->bind(nullptr, &blank);
  object->x = p.x, object->y = p.y, object->box_x = p.bx, object->box_y = p.by, object->box_w = p.w,
  object->box_h = p.h;
  std::vector<uint16_t> ids = {39, 40, 41, 42, 43, 44};
  for (const auto& [id, value] : p.reals) {
    s_mem_stream in;
    in.attach(&value, 4, false);
    if (!object->transfer(id, true, false, in, 7)) return false;
    ids.push_back(id);
  }
  for (const auto& [id, value] : p.ints) {
    const s_property_id* row = find_property(id);
    s_mem_stream in;
    in.attach(&value, 4, false);  // little-endian: the low bytes first, whatever the width
    if (!row || !object->transfer(id, true, false, in, row->kind)) return false;
    ids.push_back(id);
  }
  return map_write_instance(out, p.proto, *object, ids);
}

TEST(ArcadeCapture, AWorldOfTilesDecorAndAPadDrawsEveryTexelWhereItBelongs) {
  register_decor_types();  // other tests may have replaced or dropped makers
  velmora_test::test_env env;
  env.write("data/arcade/img/ground.tga", tga_of(64, 64, ground_texel));
  env.write("data/arcade/img/rock.tga",
            tga_of(32, 32, [](int x, int y) { return tools::s_rgba{150, 140, uint8_t(120 + x), uint8_t(y < 30 ? 255 : 0)}; }));
  env.write("data/arcade/img/glow.tga", tga_of(32, 32, [](int x, int y) {
              const int d = (x - 16) * (x - 16) + (y - 16) * (y - 16);
              return tools::s_rgba{255, 255, 255, uint8_t(d < 256 ? 255 - d : 0)};
            }));
  env.write("data/arcade/img/cloud.tga", tga_of(64, 32, [](int x, int y) {
              const int d = (x - 32) * (x - 32) / 4 + (y - 16) * (y - 16);
              return tools::s_rgba{240, 240, 250, uint8_t(d < 256 ? 230 : 0)};
            }));
  env.write("data/arcade/img/fall.tga", tga_of(32, 64, [](int, int y) { return tools::s_rgba{40, 90, uint8_t(160 + y), 255}; }));
  env.write("data/arcade/img/foam.tga", tga_of(16, 16, [](int x, int y) {
              return tools::s_rgba{150, 190, 230, uint8_t((x + y) % 8 < 3 ? 255 : 0)};
            }));
  env.write("data/arcade/img/grass.tga", tga_of(32, 32, [](int x, int) { return tools::s_rgba{40, uint8_t(150 + x * 3), 40, 255}; }));
  env.write("data/arcade/objects/jumpad/mushroom.tga", tga_of(48, 96, [](int x, int y) {
              const int yy = y % 48;
              return tools::s_rgba{uint8_t(200 + (y / 48) * 50), 60, 60, uint8_t(yy > 8 && x > 4 && x < 44 ? 255 : 0)};
            }));
  env.write("data/arcade/objects/jumpad/mushroom.ini",
            "[default]\r\nframes=2\r\ntime=400\r\nbbx=-24\r\nbby=-48\r\nbbxs=48\r\nbbys=48\r\n"
            "[idle]\r\nname=data\\arcade\\objects\\jumpad\\mushroom\r\n"
            "[active]\r\nname=data\\arcade\\objects\\jumpad\\mushroom\r\ntime=200\r\n"
            "[options]\r\ntime=300\r\nanimate=1\r\n[breath]\r\nperiod=1000\r\ndelta=0.05\r\n");
  ASSERT_TRUE(env.start());

  // Prototypes: 0 tiled ground, 1 rock, 2 blink light, 3 cloud, 4 waterfall,
  // 5 skew grass, 6 pad. The decor ticks (active) and is registered at once (dynamic).
  struct proto_row {
    int16_t type;
    uint16_t flags;
    const char* image;
    const char* image2;
  };
  const uint16_t live = proto_flag::k_active | proto_flag::k_dynamic;
  const proto_row protos[] = {
      {200, proto_flag::k_tiled, "data\\arcade\\img\\ground", nullptr},
      {200, 0, "data\\arcade\\img\\rock", nullptr},
      {type_id::k_blink_light, uint16_t(live | proto_flag::k_additive), "data\\arcade\\img\\glow", nullptr},
      {type_id::k_cloud, live, "data\\arcade\\img\\cloud", nullptr},
      {type_id::k_waterfall, live, "data\\arcade\\img\\fall", "data\\arcade\\img\\foam"},
      {type_id::k_skew_tile, live, "data\\arcade\\img\\grass", nullptr},
      {type_id::k_jumpad, live, nullptr, nullptr},
  };
  s_mem_stream out(0, true);
  map_write_head(out, 3, nullptr, nullptr, 2000, 1000);
  out.write_u16(static_cast<uint16_t>(std::size(protos)));
  for (const proto_row& p : protos) {
    cProto proto(p.type);
    std::vector<uint16_t> ids;
    for (size_t i = 0; i < 16; ++i) {
      if (!(p.flags & (1u << i))) continue;
      size_t n = 0;
      const s_property_id* table = property_table(n);
      for (size_t r = 0; r < n; ++r) {
        if (table[r].form == e_form::flag && table[r].bit == (1u << i)) ids.push_back(table[r].id);
      }
    }
    proto.flags = p.flags;
    if (p.image) {
      std::strcpy(proto.image_name, p.image);
      ids.push_back(prop::k_image_name);
    }
    if (p.image2) {
      std::strcpy(proto.image2_name, p.image2);
      ids.push_back(prop::k_image2_name);
    }
    ASSERT_TRUE(map_write_proto(out, proto, ids));
  }
  // The ground first (plain instances are counted apart: A, then B).
  const std::vector<placed> objects = {
      {200, 0, -390, 100, 0, 0, 780, 190, {}, {}},
      {200, 1, -300, 68, 0, 0, 32, 32, {}, {}},
      {200, 1, -260, 68, 0, 0, 32, 32, {}, {}},
      {type_id::k_blink_light, 2, -150, -150, -32, -32, 64, 64, {}, {{89, 800}, {82, -200}, {83, -60}, {84, 0}, {85, 0}}},
      {type_id::k_cloud, 3, 100, -220, 0, 0, 128, 64, {{91, 40}, {95, 12}}, {{93, 900}}},
      {type_id::k_waterfall, 4, 200, -120, 0, 0, 96, 220, {{75, 2}, {76, 3}, {74, 90}}, {{77, 1000}, {78, 160}}},
      {type_id::k_skew_tile, 5, -40, 60, 0, 0, 96, 40,
       {{65, 6}, {67, 10}, {68, 10}}, {{62, 0}, {63, 700}}},
      {type_id::k_jumpad, 6, 60, 100, -24, -48, 48, 48, {}, {{98, -1500}}},
  };
  out.write_u16(static_cast<uint16_t>(objects.size() - 3));  // A
  out.write_u16(3);                                           // B
  for (const placed& p : objects) ASSERT_TRUE(write_placed(out, p));
  out.write_u16(1);
  cLayer layer;
  cProto layer_proto;
  layer.bind(nullptr, &layer_proto);
  std::strcpy(layer.name, "player");
  ASSERT_TRUE(map_write_layer(out, layer, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {prop::k_parallax_x, prop::k_parallax_y}));
  env.write("data/arcade/maps/capture.map", std::string(reinterpret_cast<const char*>(out.buffer()), out.position()));

  cContext context;
  ASSERT_TRUE(context.load_world("data\\arcade\\maps\\capture.map"));
  cWorld& world = *context.world;
  world.jump_view({0, 0}, {800, 600});
  for (int i = 0; i < 30; ++i) context.step_world();
  // The pad found its preset in the data folder and plays its idle animation.
  cJumpad* pad = nullptr;
  for (cInstance* i : world.instances) {
    if (auto* p = dynamic_cast<cJumpad*>(i)) pad = p;
  }
  ASSERT_NE(pad, nullptr);
  for (cInstance* i : world.instances) {
    if (auto* w = dynamic_cast<cWaterfall*>(i)) {
      EXPECT_NE(w->proto->image2, nullptr);
      EXPECT_NE(w->proto->image, nullptr);
      EXPECT_TRUE(w->has_flag(inst_flag::k_awake));
      EXPECT_EQ(w->clock, 300u);
    }
  }
  ASSERT_NE(pad->preset, nullptr);
  EXPECT_NE(pad->preset->idle.image, nullptr);

  e_engine::s_graph_dx7* renderer = env.app().renderer();
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->begin_frame());
  g_port_renderer = renderer;
  world.world_draw(0, 0);
  renderer->end_frame();
  g_port_renderer = nullptr;
  const std::vector<uint8_t> frame = env.capture_frame();
  ASSERT_EQ(frame.size(), size_t{800} * 600 * 4);

  if (const char* folder = std::getenv("VELMORA_E2E_SHOTS"); folder && *folder) {
    std::string bytes = "P6\n800 600\n255\n";
    for (size_t i = 0; i < frame.size(); i += 4) bytes.append(reinterpret_cast<const char*>(&frame[i]), 3);
    std::ofstream(std::filesystem::path(folder) / "arcade_decor.ppm", std::ios::binary) << bytes;
  }

  // The ground (world -390..390 x 100..290; screen = world + (400, 300)), away
  // from the rocks, grass and pad: each pixel shows the texel at world mod 64.
  // Alpha 254 (the corner alpha rule) may take one step off a channel. Only
  // pixels 2 or more from a block's edge are checked.
  int checked = 0;
  for (int sy = 402; sy < 588; ++sy) {
    for (int sx = 12; sx < 788; ++sx) {
      const int wx = sx - 400, wy = sy - 300;
      if (((wx % 8) + 8) % 8 < 2 || ((wx % 8) + 8) % 8 > 5 || ((wy % 8) + 8) % 8 < 2 || ((wy % 8) + 8) % 8 > 5) continue;
      const tools::s_rgba want = ground_texel(((wx % 64) + 64) % 64, ((wy % 64) + 64) % 64);
      const uint8_t* got = &frame[(size_t(sy) * 800 + size_t(sx)) * 4];
      SCOPED_TRACE(testing::Message() << "screen " << sx << ", " << sy);
      ASSERT_NEAR(got[0], want.r, 2);
      ASSERT_NEAR(got[1], want.g, 2);
      ASSERT_NEAR(got[2], want.b, 2);
      ++checked;
    }
  }
  EXPECT_GT(checked, 30000);

  // The waterfall's flowing overlay shows: along one row the plain sprite is
  // one colour, the overlay's stripes make it several.
  std::set<uint32_t> colours;
  for (int sx = 602; sx < 694; ++sx) {
    const uint8_t* got = &frame[(size_t(300) * 800 + size_t(sx)) * 4];
    colours.insert(uint32_t(got[0]) << 16 | uint32_t(got[1]) << 8 | got[2]);
  }
  EXPECT_GT(colours.size(), 2u);
}

}  // namespace
