// The quad: its rectangle filled in its colour with its blend mode.
#include "engine_library/widgets/quad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_library/render/graph.h"
#include "tests/engine_library/widgets/widget_fixture.h"

namespace {

using velmora_test::recording_graph;
using velmora_widget_test::DecorWidgets;
using velmora_widget_test::k_rect;

TEST_F(DecorWidgets, QuadFillsItsRectangleInItsColourWithItsBlendMode) {
  struct blend_case {
    int mode;
    std::vector<uint32_t> device_calls;
  };
  // Mode 0 maps to alpha, 1 to add and 2 to multiply. Modes 3 and -1 make no blend call on the
  // device at all.
  const blend_case cases[] = {
      {0, {e_engine::k_blend_alpha}},
      {1, {e_engine::k_blend_add}},
      {2, {e_engine::k_blend_multiply}},
      {3, {}},  // not a quad mode: the previous blend stays
      {-1, {}},
  };
  for (const blend_case& c : cases) {
    SCOPED_TRACE(c.mode);
    auto quad = build<e_gui::t_s_quad>("<quad mode=\"" + std::to_string(c.mode) + "\" color=\"128,255,0,64\"" +
                                       k_rect + ">q</quad>");
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->type_code, e_gui::type_quad);
    // Setting add-colour first gives a known previous blend for the modes that make no call.
    // Clearing the records then limits the comparison to the calls draw makes.
    graph.set_blend_add_color();
    graph.clear_records();
    quad->draw();
    EXPECT_EQ(graph.blend_calls, c.device_calls);
    ASSERT_EQ(graph.draws.size(), 1u);
    const recording_graph::draw_call& draw = graph.draws[0];
    EXPECT_EQ(draw.kind, recording_graph::primitive::strip);
    // A quad is drawn as one untextured four-vertex strip.
    EXPECT_EQ(draw.texture, nullptr);
    ASSERT_EQ(draw.xyz.size(), 4u);
    // Snapped on an 800 x 600 screen: floor(x - 400) - 0.5 and 0.5 - floor(y - 300).
    const float expected[4][2] = {{-390.5f, 230.5f}, {-390.5f, 280.5f}, {-290.5f, 230.5f}, {-290.5f, 280.5f}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(draw.xyz[i].x, expected[i][0]) << i;
      EXPECT_FLOAT_EQ(draw.xyz[i].y, expected[i][1]) << i;
      // The colour attribute 128,255,0,64 is packed in the order given, first value in the top
      // byte: 0x80FF0040.
      EXPECT_EQ(draw.xyz[i].diffuse, 0x80FF0040u) << i;
    }
  }
}

}  // namespace
