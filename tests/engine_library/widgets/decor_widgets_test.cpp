// The decorative widgets on the recording renderer: the quad's rectangle,
// colour and blend modes; water's two-texture draw and its scroll; the cloud's
// wrapped scroll of one image width in 10 steps; the leaf's swing at the start,
// middle and end of its cycle, its fixed corners and a period without swing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/widgets/cloud.h"
#include "engine_library/render/graph.h"
#include "engine_library/gui_resource.h"
#include "engine_library/widgets/leaf.h"
#include "engine_library/widgets/quad.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/water.h"
#include "engine_library/formats/xml_reader.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"

namespace {

using velmora_test::recording_graph;

// An opaque 32-bit TGA of one colour, rows from the top.
std::string solid_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {0xC0, 0x40, 0x20, 0xFF}), {32, false, true});
}

struct node_deleter {
  void operator()(e_gui::t_s_obj* node) const {
    node->release();
    delete node;
  }
};
template <class T>
using node_ptr = std::unique_ptr<T, node_deleter>;

// An application holding only a texture cache, and the recorder as g_graph
// (declared first: the cache gives its pages back to it at shutdown).
class DecorWidgets : public ::testing::Test {
 protected:
  void SetUp() override {
    e_engine::g_app = &app;
    app.texture_cache = new e_engine::s_texture_cache();
    ASSERT_TRUE(app.texture_cache->init());
    base_image = dir.write("base.tga", solid_tga(8, 8));
    overlay_image = dir.write("overlay.tga", solid_tga(4, 4));
  }
  void TearDown() override {
    app.shutdown();
    e_engine::g_app = nullptr;
  }

  // The widget the tag table makes for the element, loaded and built as the
  // builder does it.
  template <class T>
  node_ptr<T> build(const std::string& xml) {
    s_xml_document document;
    EXPECT_TRUE(document.load_from_memory(xml.data(), xml.size()));
    const s_xml_node* root = document.root();
    EXPECT_NE(root, nullptr);
    const std::string tag(root->name());
    node_ptr<T> node(dynamic_cast<T*>(resource.create_node(tag.c_str())));
    EXPECT_NE(node, nullptr) << tag;
    if (node) {
      node->load(*root);
      node->on_built();
    }
    return node;
  }

  recording_graph graph{800, 600};
  e_engine::t_s_app<e_engine::s_graph> app;
  e_gui::t_s_gui_resource resource;
  velmora_test::temp_dir dir;
  std::string base_image;
  std::string overlay_image;
};

// rect 10..110 by 20..70 in the corner order bottom-left, top-left, bottom-right, top-right.
constexpr const char* k_rect = " rect=\"10,70,10,20,110,70,110,20\"";

TEST_F(DecorWidgets, QuadFillsItsRectangleInItsColourWithItsBlendMode) {
  struct blend_case {
    int mode;
    std::vector<uint32_t> device_calls;
  };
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
    graph.set_blend_add_color();
    graph.clear_records();
    quad->draw();
    EXPECT_EQ(graph.blend_calls, c.device_calls);
    ASSERT_EQ(graph.draws.size(), 1u);
    const recording_graph::draw_call& draw = graph.draws[0];
    EXPECT_EQ(draw.kind, recording_graph::primitive::strip);
    EXPECT_EQ(draw.texture, nullptr);
    ASSERT_EQ(draw.xyz.size(), 4u);
    // Snapped on an 800 x 600 screen: floor(x - 400) - 0.5 and 0.5 - floor(y - 300).
    const float expected[4][2] = {{-390.5f, 230.5f}, {-390.5f, 280.5f}, {-290.5f, 230.5f}, {-290.5f, 280.5f}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(draw.xyz[i].x, expected[i][0]) << i;
      EXPECT_FLOAT_EQ(draw.xyz[i].y, expected[i][1]) << i;
      EXPECT_EQ(draw.xyz[i].diffuse, 0x80FF0040u) << i;
    }
  }
}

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
