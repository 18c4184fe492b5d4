// Water: its two-texture draw with the scrolling second texture, and nothing
// drawn without that texture.
#include "engine_library/widgets/water.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_library/render/graph.h"
#include "engine_library/render/texture_cache.h"
#include "tests/engine_library/widgets/widget_fixture.h"

namespace {

using velmora_test::recording_graph;
using velmora_widget_test::DecorWidgets;
using velmora_widget_test::k_rect;

TEST_F(DecorWidgets, WaterLaysTheScrollingSecondTextureOverItsImage) {
  auto water = build<e_gui::t_s_water>("<water img=\"" + base_image + "\" tex=\"" + overlay_image +
                                       "\" scale=\"2,3\" vel=\"0.25,0.5\" mode=\"3\"" + k_rect + ">w</water>");
  ASSERT_NE(water, nullptr);
  ASSERT_NE(water->second_texture, nullptr);
  // Two steps: (0.5, 1.0), and 1.0 is kept as 0.
  water->step(10);
  water->step(10);
  EXPECT_FLOAT_EQ(water->offset.x, 0.5f);
  EXPECT_FLOAT_EQ(water->offset.y, 0.0f);

  graph.set_blend_alpha();
  graph.clear_records();
  water->draw();
  // Mode 3 multiplies for water.
  EXPECT_EQ(graph.blend_calls, (std::vector<uint32_t>{e_engine::k_blend_multiply}));
  ASSERT_FALSE(graph.stage_calls.empty());
  EXPECT_EQ(graph.stage_calls.back().mode, 0);
  std::vector<e_engine::s_vertex_rhw2> vertices;
  for (const recording_graph::draw_call& draw : graph.draws) {
    EXPECT_EQ(draw.format, recording_graph::layout::rhw2);
    vertices.insert(vertices.end(), draw.rhw2.begin(), draw.rhw2.end());
  }
  // Triangles (bottom-left, top-left, bottom-right), (top-left, top-right,
  // bottom-right): corners in logical pixels as they are; the second texture
  // from the offset (0.5, 0) to the offset plus the scale (2.5, 3).
  struct corner {
    float x, y, u2, v2;
  };
  const corner bl{10, 70, 0.5f, 3}, tl{10, 20, 0.5f, 0}, br{110, 70, 2.5f, 3}, tr{110, 20, 2.5f, 0};
  const corner expected[6] = {bl, tl, br, tl, tr, br};
  ASSERT_EQ(vertices.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(vertices[i].x, expected[i].x);
    EXPECT_FLOAT_EQ(vertices[i].y, expected[i].y);
    EXPECT_FLOAT_EQ(vertices[i].u2, expected[i].u2);
    EXPECT_FLOAT_EQ(vertices[i].v2, expected[i].v2);
  }

  // Release gives the second texture's count back.
  water->release();
  EXPECT_EQ(app.texture_cache->find_texture(overlay_image.c_str()), nullptr);
  EXPECT_EQ(water->second_texture, nullptr);
}

TEST_F(DecorWidgets, WaterWithoutItsSecondTextureDrawsNothing) {
  auto water = build<e_gui::t_s_water>("<water img=\"" + base_image + "\"" + k_rect + ">w</water>");
  ASSERT_NE(water, nullptr);
  graph.clear_records();
  water->draw();
  EXPECT_TRUE(graph.draws.empty());
}

}  // namespace
