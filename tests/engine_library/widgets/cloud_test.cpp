// The cloud: its wrapped scroll of one image width in 10 steps, and scroll
// offsets (shared with water) that stay inside one image.
#include "engine_library/widgets/cloud.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine_library/widgets/water.h"
#include "tests/engine_library/widgets/widget_fixture.h"

namespace {

using velmora_test::recording_graph;
using velmora_widget_test::DecorWidgets;
using velmora_widget_test::k_rect;

TEST_F(DecorWidgets, CloudScrollsOneImageWidthInTenSteps) {
  auto cloud = build<e_gui::t_s_cloud>("<cloud img=\"" + base_image + "\" vel=\"0.1,0\"" + k_rect + ">c</cloud>");
  ASSERT_NE(cloud, nullptr);
  for (int i = 0; i < 5; ++i) cloud->step(10);
  EXPECT_NEAR(cloud->offset.x, 0.5f, 1e-5f);

  // Half an image on: the seam of the wrapped image runs down the middle of
  // the snapped quad (-390.5 .. -290.5), at -340.5.
  graph.clear_records();
  cloud->draw();
  ASSERT_EQ(graph.draws.size(), 2u);
  int on_seam = 0;
  for (const recording_graph::draw_call& draw : graph.draws) {
    for (const e_engine::s_vertex_xyz& v : draw.xyz) on_seam += std::fabs(v.x - -340.5f) < 1e-3f ? 1 : 0;
  }
  EXPECT_GE(on_seam, 4);

  for (int i = 0; i < 5; ++i) cloud->step(10);
  // One whole width: back where it started (modulo 1).
  const float off = cloud->offset.x;
  EXPECT_LT(std::fmin(off, 1.0f - off), 1e-5f) << off;
  EXPECT_FLOAT_EQ(cloud->offset.y, 0.0f);
}

TEST_F(DecorWidgets, ScrollOffsetsStayInsideOneImage) {
  auto cloud = build<e_gui::t_s_cloud>("<cloud img=\"" + base_image + "\" vel=\"-0.25,0.37\">c</cloud>");
  ASSERT_NE(cloud, nullptr);
  cloud->step(10);
  EXPECT_FLOAT_EQ(cloud->offset.x, 0.75f);
  for (int i = 0; i < 100000; ++i) {
    cloud->step(10);
    ASSERT_TRUE(cloud->offset.x >= 0.0f && cloud->offset.x < 1.0f) << i;
    ASSERT_TRUE(cloud->offset.y >= 0.0f && cloud->offset.y < 1.0f) << i;
  }
  EXPECT_FLOAT_EQ(e_gui::wrap_scroll_offset(NAN), 0.0f);
  EXPECT_FLOAT_EQ(e_gui::wrap_scroll_offset(-1e-9f), 0.0f);
}

}  // namespace
