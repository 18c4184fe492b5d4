// The leaf: its swing at the start, middle and end of its cycle, its fixed
// corners, and no swing without a positive period.
#include "engine_library/widgets/leaf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/engine_library/widgets/widget_fixture.h"

namespace {

using velmora_widget_test::DecorWidgets;

// A 100 x 100 leaf turning about (50, 100), the middle of its bottom edge
// (node pivot (50, 50) - swing point (0, -50)); a one-second cycle and a
// period so long that the swing stays at its full amplitude (phase 90
// degrees: sin(tiny + pi/2) is 1 to within 1e-5).
const std::string k_leaf_xml =
    "<leaf rect=\"0,100,0,0,100,100,100,0\" pivot=\"0,-50\" alt_min=\"0.1\" alt_max=\"0.5\" time=\"1\""
    " period=\"1000\" phase=\"90\" enabled=\"1,0,0,1\">l</leaf>";

// The angle that turns from base to moved about (50, 100), in the sense of
// s_matrix_3x3::rotate: (dx, dy) -> (c dx + s dy, -s dx + c dy).
float turn_angle(float base_x, float base_y, float moved_x, float moved_y) {
  const float bx = base_x - 50.0f, by = base_y - 100.0f;
  const float mx = moved_x - 50.0f, my = moved_y - 100.0f;
  return std::atan2(-(bx * my - by * mx), bx * mx + by * my);
}

TEST_F(DecorWidgets, LeafSwingSwellsToItsMaximumInTheMiddleOfTheCycle) {
  auto leaf = build<e_gui::t_s_leaf>(k_leaf_xml);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->smooth, 1);
  const s_corner_quad base = leaf->local_quad;

  // The first step starts the cycle and moves nothing.
  leaf->step(10);
  EXPECT_FLOAT_EQ(leaf->local_quad.x1, 0.0f);
  EXPECT_FLOAT_EQ(leaf->local_quad.y1, 0.0f);

  // Step k (k >= 2) is u = (k - 1) / 100 through the cycle; the amplitude is
  // 0.1 + 0.4 (1 - cos(2 pi u)) / 2.
  struct probe {
    int step;
    float amplitude;
  };
  const probe probes[] = {{2, 0.100395f}, {51, 0.5f}, {100, 0.100395f}};
  int done = 1;
  for (const probe& p : probes) {
    SCOPED_TRACE(p.step);
    while (done < p.step) {
      leaf->step(10);
      ++done;
    }
    const s_corner_quad& q = leaf->local_quad;
    EXPECT_NEAR(turn_angle(0, 0, q.x1, q.y1), p.amplitude, 2e-3f);    // top-left swings
    EXPECT_NEAR(turn_angle(100, 0, q.x3, q.y3), p.amplitude, 2e-3f);  // top-right swings
    // A turn keeps the distance to the turning point.
    EXPECT_NEAR(std::hypot(q.x1 - 50.0f, q.y1 - 100.0f), std::hypot(50.0f, 100.0f), 1e-3f);
    // The bottom corners stay where they were loaded.
    EXPECT_FLOAT_EQ(q.x0, base.x0);
    EXPECT_FLOAT_EQ(q.y0, base.y0);
    EXPECT_FLOAT_EQ(q.x2, base.x2);
    EXPECT_FLOAT_EQ(q.y2, base.y2);
    // The screen quad follows (no parent, no animation: the identity).
    EXPECT_NEAR(leaf->current_frame.quad.x1, q.x1, 1e-3f);
    EXPECT_NEAR(leaf->current_frame.quad.y3, q.y3, 1e-3f);
  }
}

TEST_F(DecorWidgets, LeafWithoutAPositivePeriodDoesNotSwing) {
  for (const char* period : {"0", "-2"}) {
    SCOPED_TRACE(period);
    std::string xml = k_leaf_xml;
    xml.replace(xml.find("period=\"1000\""), 13, std::string("period=\"") + period + "\"");
    auto leaf = build<e_gui::t_s_leaf>(xml);
    ASSERT_NE(leaf, nullptr);
    const s_corner_quad base = leaf->local_quad;
    for (int i = 0; i < 51; ++i) leaf->step(10);
    EXPECT_FLOAT_EQ(leaf->local_quad.x1, base.x1);
    EXPECT_FLOAT_EQ(leaf->local_quad.y1, base.y1);
    EXPECT_FLOAT_EQ(leaf->local_quad.x3, base.x3);
    EXPECT_FLOAT_EQ(leaf->local_quad.y3, base.y3);
  }
}

}  // namespace
