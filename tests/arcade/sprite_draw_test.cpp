// Instance drawing on the recording renderer in GUI space (world = screen):
// plain sprites turned and offset, the tiled sprite's cuts and corner colours
// (the small cases exactly as laid down, large rectangles cut at every wrap
// and clipped to the view), frames, and the animated sprite.
#include "arcade/sprite_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "engine_library/render/texture.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"
#include "arcade/context.h"
#include "arcade/world.h"
#include "tests/arcade/map_fixture.h"
#include "tests/arcade/preset_fixture.h"

namespace {

using e_engine::s_texture;

// One recorded quad: its corners on the screen, its source rectangle in image
// pixels and its corner colours (top-left, top-right, bottom-right, bottom-left).
struct piece {
  float x0, y0, x1, y1;
  float u0, v0, u1, v1;
  uint32_t diffuse[4];
};

class SpriteDraw : public testing::Test {
 protected:
  void SetUp() override {
    set_gui_view(&graph);
    unit.bind(nullptr, &proto);
  }
  void TearDown() override { g_port_renderer = nullptr; }

  s_texture* image(int w, int h) { return textures.make_texture(w, h); }

  // Places the rectangle (left, top, w, h) with the position at its top-left.
  void place(cInstance& instance, float left, float top, float w, float h) {
    instance.x = left;
    instance.y = top;
    instance.box_x = 0;
    instance.box_y = 0;
    instance.box_w = w;
    instance.box_h = h;
  }

  std::vector<piece> pieces(const s_texture* tex) const {
    std::vector<piece> out;
    for (const auto& call : graph.draws) {
      EXPECT_EQ(call.rhw.size(), 6u);
      if (call.rhw.size() != 6) continue;
      const auto& v = call.rhw;  // corners 0, 1, 2, then 2, 3, 0
      out.push_back({v[0].x, v[0].y, v[2].x, v[2].y, v[0].u * tex->width, v[0].v * tex->height,
                     v[2].u * tex->width, v[2].v * tex->height,
                     {v[0].diffuse, v[1].diffuse, v[2].diffuse, v[4].diffuse}});
    }
    return out;
  }

  velmora_test::recording_graph graph;
  velmora_test::fake_textures textures{graph};
  cProto proto;
  cDynamic unit;  // bound to its own copy of proto
};

// [colours]

TEST(SpriteColours, InterpolationRoundsTheFractionTo256thsAndShiftsArithmetically) {
  struct lerp_case {
    uint32_t c0, c1;
    float t;
    uint32_t want;
  };
  const lerp_case cases[] = {
      {0xFF000000u, 0xFFFFFFFFu, 0.5f, 0xFF7F7F7Fu},  // (128 * 255) >> 8 = 127
      {0xFFFFFFFFu, 0xFF000000u, 0.5f, 0xFF7F7F7Fu},  // 255 + (-32640 >> 8) = 255 - 128
      {0x10203040u, 0x90A0B0C0u, 0.0f, 0x10203040u},
      {0x10203040u, 0x90A0B0C0u, 1.0f, 0x90A0B0C0u},
      {0x00000000u, 0x000000FFu, 0.25f, 0x0000003Fu},  // k 64: 16320 >> 8 = 63
      {0x00000000u, 0x000000FFu, 7.0f, 0x000000FFu},   // clamped to 1
      {0x000000FFu, 0x00000000u, std::nanf(""), 0x000000FFu},
  };
  for (const lerp_case& c : cases) {
    EXPECT_EQ(lerp_colour(c.c0, c.c1, c.t), c.want) << std::hex << c.c0 << " " << c.c1 << " " << c.t;
  }
  // Top edge at a, bottom edge at a, then down at b.
  const uint32_t corners[4] = {0xFF000000u, 0xFF0000FFu, 0xFFFF00FFu, 0xFFFF0000u};
  EXPECT_EQ(corner_colour(corners, 0.5f, 0.0f), 0xFF00007Fu);
  EXPECT_EQ(corner_colour(corners, 0.0f, 1.0f), 0xFFFF0000u);
  EXPECT_EQ(corner_colour(corners, 0.5f, 0.5f), 0xFF7F007Fu);
}

// [plain sprite]

TEST_F(SpriteDraw, PlainSpriteCornersFollowPositionBoxOffsetsAndTurn) {
  s_texture* tex = image(16, 16);
  unit.proto->image = tex;
  unit.x = 100;
  unit.y = 50;
  unit.box_x = 0;
  unit.box_y = 0;
  unit.box_w = 10;
  unit.box_h = 20;
  unit.draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  const auto& v = graph.draws[0].rhw;
  EXPECT_FLOAT_EQ(v[1].x, 110);  // L1 = (10, 0)
  EXPECT_FLOAT_EQ(v[1].y, 50);
  EXPECT_FLOAT_EQ(v[2].y, 70);

  // Turned by 90 degrees: L1 lands at (x, y - 10); L3 = (0, 20) at (x + 20, y).
  graph.clear_records();
  unit.angle = 90;
  unit.draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_NEAR(graph.draws[0].rhw[1].x, 100, 1e-4);
  EXPECT_NEAR(graph.draws[0].rhw[1].y, 40, 1e-4);
  EXPECT_NEAR(graph.draws[0].rhw[4].x, 120, 1e-4);
  EXPECT_NEAR(graph.draws[0].rhw[4].y, 50, 1e-4);

  // Corner offsets are added before the turn; unturned here.
  const float offsets[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const s_port_quad q = sprite_screen_quad(unit, offsets, false);
  EXPECT_FLOAT_EQ(q.x0, 101);
  EXPECT_FLOAT_EQ(q.y0, 52);
  EXPECT_FLOAT_EQ(q.x2, 115);
  EXPECT_FLOAT_EQ(q.y2, 76);
  EXPECT_FLOAT_EQ(q.x3, 107);
  EXPECT_FLOAT_EQ(q.y3, 78);
}

TEST_F(SpriteDraw, NothingIsDrawnWithoutAnImageOrWithAFrameSizeOfZero) {
  place(unit, 0, 0, 10, 10);
  unit.draw();  // no image
  s_texture* tex = image(16, 4);
  unit.proto->image = tex;
  tex->sheet_rows = 8;  // 4 / 8 = 0 rows per frame
  unit.draw();
  unit.proto->flags |= proto_flag::k_tiled;
  unit.draw();
  EXPECT_TRUE(graph.draws.empty());
}

TEST_F(SpriteDraw, PlainSpritePassesMirrorAndAdditiveFlagsAndItsFrame) {
  s_texture* tex = image(8, 32);
  tex->sheet_rows = 4;
  unit.proto->image = tex;
  unit.proto->frame = 2;
  unit.proto->flags = proto_flag::k_mirror_x | proto_flag::k_additive;
  place(unit, 0, 0, 8, 8);
  unit.draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  const auto& v = graph.draws[0].rhw;
  EXPECT_FLOAT_EQ(v[0].u, 1.0f);  // mirrored left-right
  EXPECT_FLOAT_EQ(v[0].v, 0.5f);  // frame 2 of 4
  EXPECT_EQ(graph.blend_calls.back(), e_engine::k_blend_add);
}

// [tiled sprite]

TEST_F(SpriteDraw, TiledRectanglesWithOneWrapAreCutOnceEachWay) {
  s_texture* tex = image(64, 64);
  unit.proto->image = tex;
  unit.proto->flags = proto_flag::k_tiled;
  struct cut_case {
    const char* name;
    float left, top, w, h;
    std::vector<piece> want;  // screen corners and sources only
  };
  const cut_case cases[] = {
      // 70 mod 64 = 6: the texture wraps 58 units in, at 128.
      {"x cut", 70, 0, 60, 20, {{70, 0, 128, 20, 6, 0, 64, 20, {}}, {128, 0, 130, 20, 0, 0, 2, 20, {}}}},
      // 100 wide: more than a tile, yet one wrap: (6..64) and (0..42).
      {"100 wide", 70, 0, 100, 10, {{70, 0, 128, 10, 6, 0, 64, 10, {}}, {128, 0, 170, 10, 0, 0, 42, 10, {}}}},
      // -10 mod 64 = 54.
      {"negative origin", -10, 0, 8, 8, {{-10, 0, -2, 8, 54, 0, 62, 8, {}}}},
      {"y cut", 0, 60, 10, 10, {{0, 60, 10, 64, 0, 60, 10, 64, {}}, {0, 64, 10, 70, 0, 0, 10, 6, {}}}},
      {"both",
       60,
       60,
       10,
       10,
       {{60, 60, 64, 64, 60, 60, 64, 64, {}},
        {64, 60, 70, 64, 0, 60, 6, 64, {}},
        {60, 64, 64, 70, 60, 0, 64, 6, {}},
        {64, 64, 70, 70, 0, 0, 6, 6, {}}}},
  };
  for (const cut_case& c : cases) {
    SCOPED_TRACE(c.name);
    graph.clear_records();
    place(unit, c.left, c.top, c.w, c.h);
    unit.draw();
    const std::vector<piece> got = pieces(tex);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(got[i].x0, c.want[i].x0, 1e-3);
      EXPECT_NEAR(got[i].y0, c.want[i].y0, 1e-3);
      EXPECT_NEAR(got[i].x1, c.want[i].x1, 1e-3);
      EXPECT_NEAR(got[i].y1, c.want[i].y1, 1e-3);
      EXPECT_NEAR(got[i].u0, c.want[i].u0, 1e-3);
      EXPECT_NEAR(got[i].v0, c.want[i].v0, 1e-3);
      EXPECT_NEAR(got[i].u1, c.want[i].u1, 1e-3);
      EXPECT_NEAR(got[i].v1, c.want[i].v1, 1e-3);
    }
  }
}

TEST_F(SpriteDraw, ACutInterpolatesTheCornerColoursAtTheCut) {
  s_texture* tex = image(64, 64);
  unit.proto->image = tex;
  unit.proto->flags = proto_flag::k_tiled;
  // 64 wide from 32: cut half-way (a = 0.5); black on the left, white on the right.
  place(unit, 32, 0, 64, 16);
  unit.colour[0] = unit.colour[3] = 0xFF000000u;
  unit.colour[1] = unit.colour[2] = 0xFFFFFFFFu;
  unit.draw();
  const std::vector<piece> got = pieces(tex);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].diffuse[0], 0xFF000000u);
  EXPECT_EQ(got[0].diffuse[1], 0xFF7F7F7Fu);
  EXPECT_EQ(got[0].diffuse[2], 0xFF7F7F7Fu);
  EXPECT_EQ(got[1].diffuse[0], 0xFF7F7F7Fu);
  EXPECT_EQ(got[1].diffuse[1], 0xFFFFFFFFu);
  EXPECT_EQ(got[1].diffuse[3], 0xFF7F7F7Fu);
}

TEST_F(SpriteDraw, ARectangleOfManyTilesIsCutAtEveryWrapWithEverySourceInsideTheImage) {
  s_texture* tex = image(64, 32);
  unit.proto->image = tex;
  unit.proto->flags = proto_flag::k_tiled;
  place(unit, 10, 20, 200, 70);  // tu 10, tv 20: x cuts at 64, 128, 192; y at 32, 64
  unit.colour[1] = unit.colour[2] = 0xFF000000u;
  unit.draw();
  const std::vector<piece> got = pieces(tex);
  ASSERT_EQ(got.size(), 4u * 3u);
  const float xs[5] = {10, 64, 128, 192, 210};
  const float ys[4] = {20, 32, 64, 90};
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    const size_t col = i % 4;
    const size_t row = i / 4;
    EXPECT_NEAR(got[i].x0, xs[col], 1e-3);
    EXPECT_NEAR(got[i].x1, xs[col + 1], 1e-3);
    EXPECT_NEAR(got[i].y0, ys[row], 1e-3);
    EXPECT_NEAR(got[i].y1, ys[row + 1], 1e-3);
    // Inside the image, and one pixel per unit.
    EXPECT_GE(got[i].u0, 0);
    EXPECT_LE(got[i].u1, 64.001f);
    EXPECT_GE(got[i].v0, 0);
    EXPECT_LE(got[i].v1, 32.001f);
    EXPECT_NEAR(got[i].u1 - got[i].u0, xs[col + 1] - xs[col], 1e-3);
    // The texture repeats at fixed world positions: source = world mod tile.
    EXPECT_NEAR(got[i].u0, std::fmod(xs[col], 64.0f), 1e-3);
    EXPECT_NEAR(got[i].v0, std::fmod(ys[row], 32.0f), 1e-3);
  }
  // White on the left, black on the right: the cut at 64 lies 54 / 200 across.
  EXPECT_EQ(got[0].diffuse[1], lerp_colour(0xFFFFFFFFu, 0xFF000000u, 54.0f / 200.0f));
}

TEST_F(SpriteDraw, AHugeTiledRectangleIsClippedToTheViewFirst) {
  s_texture* tex = image(64, 64);
  unit.proto->image = tex;
  unit.proto->flags = proto_flag::k_tiled;
  place(unit, -100000, -100000, 200000, 200000);
  unit.draw();
  const std::vector<piece> got = pieces(tex);
  // The screen (800 x 600) with at most one extra unit each side: 14 x 11 pieces.
  ASSERT_FALSE(got.empty());
  EXPECT_LE(got.size(), 14u * 11u);
  for (const piece& p : got) {
    EXPECT_GE(p.x1, 0);
    EXPECT_LE(p.x0, 800);
    EXPECT_GE(p.y1, 0);
    EXPECT_LE(p.y0, 600);
    EXPECT_GE(p.u0, 0);
    EXPECT_LE(p.u1, 64.001f);
  }
  // A zoom that shows far too much gives up instead of stalling.
  graph.clear_records();
  tex->width = 1;
  g_view_zoom = 0.001f;
  unit.draw();
  EXPECT_TRUE(graph.draws.empty());
}

TEST_F(SpriteDraw, TiledSpritesUseTheFrameBand) {
  s_texture* tex = image(32, 64);
  tex->sheet_rows = 4;  // frames 16 high
  unit.proto->image = tex;
  unit.proto->flags = proto_flag::k_tiled;
  unit.proto->frame = 2;
  place(unit, 0, 10, 8, 10);  // tv 10: cut at 16
  unit.draw();
  const std::vector<piece> got = pieces(tex);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NEAR(got[0].v0, 32 + 10, 1e-3);
  EXPECT_NEAR(got[0].v1, 32 + 16, 1e-3);
  EXPECT_NEAR(got[1].v0, 32 + 0, 1e-3);
  EXPECT_NEAR(got[1].v1, 32 + 4, 1e-3);
}

// [animated sprite]

TEST_F(SpriteDraw, AnimatedSpriteDrawsThePlayersFrameUnturnedAndNothingWithoutAnImage) {
  cActionUnit actor;
  actor.bind(nullptr, &proto);
  actor.draw();  // no description
  cAnimation anim;
  anim.frames = 4;
  anim.time_ticks = 4;
  actor.player.anim = &anim;
  actor.draw();  // no image
  EXPECT_TRUE(graph.draws.empty());

  s_texture* tex = image(16, 64);
  tex->sheet_rows = 4;
  anim.image = tex;
  place(actor, 10, 10, 16, 16);
  actor.angle = 45;
  actor.player.cursor = 3 * 1024 + 5;
  actor.draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  const auto& v = graph.draws[0].rhw;
  EXPECT_FLOAT_EQ(v[0].x, 10);
  EXPECT_FLOAT_EQ(v[1].y, 10);  // not turned
  EXPECT_FLOAT_EQ(v[0].v, 0.75f);  // frame 3
}

}  // namespace

// [draw lists] A whole world drawn: instances that share an image are drawn
// one after another, so the renderer changes texture once per image run.

namespace {

class WorldDraw : public velmora_test::preset_fixture {};

TEST_F(WorldDraw, FiveHundredSpritesOfFiveImagesChangeTextureOncePerImageRun) {
  arcade_test::map_spec spec;
  for (int k = 0; k < 5; ++k) spec.protos.push_back({200, 0, image("tile" + std::to_string(k), 8 + k, 8)});
  arcade_test::layer_spec layer{"player", 1, 1, {}};
  for (int i = 0; i < 500; ++i) {
    // Images interleaved in file order (0, 2, 4, 1, 3, ...), all in view.
    spec.instances.push_back({uint16_t(i * 7 % 5), float(i % 25) * 20 - 250, float(i / 25) * 15 - 150, 0, 0, 12, 12});
    layer.members.push_back(uint16_t(i + 1));
  }
  spec.layers = {layer};
  const std::string path = dir.write("batch.map", arcade_test::map_bytes(spec));
  cContext context;
  ASSERT_TRUE(context.load_world(path.c_str()));
  cWorld& world = *context.world;
  world.jump_view({0, 0});
  ASSERT_EQ(world.layers.count(), 1u);
  const cPtrList<cInstance>& list = world.layers[0]->draw_list;
  ASSERT_EQ(list.count(), 500u);
  int runs = 0;
  for (uint32_t i = 0; i < list.count(); ++i) {
    ASSERT_NE(list[i]->proto->image, nullptr);
    if (i == 0 || list[i]->proto->image != list[i - 1]->proto->image) ++runs;
  }

  graph.clear_records();
  g_port_renderer = &graph;  // a game sets it before it draws its world
  world.world_draw(0, 0);
  ASSERT_EQ(graph.draws.size(), 500u);
  int changes = 0;
  for (size_t i = 0; i < graph.draws.size(); ++i) {
    if (i == 0 || graph.draws[i].texture != graph.draws[i - 1].texture) ++changes;
  }
  EXPECT_EQ(changes, runs);
  EXPECT_EQ(runs, 5);
}

}  // namespace
