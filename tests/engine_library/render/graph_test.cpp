// The renderer's own drawing routines on the recording renderer: snapping, sheet
// cells, wrapped/progress/cropped quads, glyph and clip batches, the clipper and
// its colour interpolation, fill_rect, two-texture quads, blend memory, helpers.
// Textures are made by hand: one part covering a whole page, so page
// coordinates equal image coordinates and every vertex is checked as computed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"

namespace {

using e_engine::s_clip_rect;
using e_engine::s_glyph_quad;
using e_engine::s_graph;
using e_engine::s_rect_f;
using e_engine::s_texture;
using e_engine::s_texture_page;
using e_engine::s_vertex_rhw2;
using e_engine::s_vertex_xyz;
using velmora_test::recording_graph;
using primitive = recording_graph::primitive;

struct expected_vertex {
  float x, y, u, v;
};

void expect_vertices(const std::vector<s_vertex_xyz>& got, const std::vector<expected_vertex>& want,
                     uint32_t colour) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "vertex " << i);
    EXPECT_FLOAT_EQ(got[i].x, want[i].x);
    EXPECT_FLOAT_EQ(got[i].y, want[i].y);
    EXPECT_FLOAT_EQ(got[i].z, 1.0f);
    EXPECT_FLOAT_EQ(got[i].u, want[i].u);
    EXPECT_FLOAT_EQ(got[i].v, want[i].v);
    EXPECT_EQ(got[i].diffuse, colour);
  }
}

class GraphTest : public testing::Test {
 protected:
  // A texture of one part that covers a whole, already uploaded page: the emit
  // functions then pass u and v through unchanged.
  s_texture* make_texture(int width, int height) { return textures.make_texture(width, height); }

  // A quad in logical pixels from its left, top, right and bottom edges.
  static s_corner_quad box(float left, float top, float right, float bottom) {
    return {left, bottom, left, top, right, bottom, right, top};
  }

  recording_graph graph;  // 800 x 600
  velmora_test::fake_textures textures{graph};  // released before the graph goes
};

// [coordinate spaces]

TEST_F(GraphTest, FillRectSnapsCornersToPixelCentresWithIntegerHalving) {
  struct snap_case {
    uint32_t width, height;
    s_rect_f rect;
    std::vector<expected_vertex> want;
  };
  const snap_case cases[] = {
      // (0, 0) on 800 x 600 is (-400.5, 300.5).
      {800, 600, {0, 0, 100, 50}, {{-400.5f, 250.5f, 0, 1}, {-400.5f, 300.5f, 0, 0}, {-300.5f, 250.5f, 1, 1},
                                   {-300.5f, 300.5f, 1, 0}}},
      // Fractional corners: floor(10.7 - 400) = -390, 0.5 - floor(20.3 - 300) = 280.5.
      {800, 600, {10.7f, 5.2f, 10.7f, 20.3f}, {{-390.5f, 280.5f, 0, 1}, {-390.5f, 295.5f, 0, 0},
                                               {-390.5f, 280.5f, 1, 1}, {-390.5f, 295.5f, 1, 0}}},
      // 801 x 601 halves to 400 and 300 before turning into floats.
      {801, 601, {0, 0, 1, 1}, {{-400.5f, 299.5f, 0, 1}, {-400.5f, 300.5f, 0, 0}, {-399.5f, 299.5f, 1, 1},
                                {-399.5f, 300.5f, 1, 0}}},
  };
  for (const snap_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " rect " << c.rect.left << "," << c.rect.top);
    recording_graph g(c.width, c.height);
    g.colour = 0x80112233u;
    EXPECT_EQ(g.fill_rect(c.rect), 0);
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.draws[0].kind, primitive::strip);
    EXPECT_EQ(g.draws[0].texture, nullptr);
    expect_vertices(g.draws[0].xyz, c.want, 0x80112233u);
  }
}

TEST_F(GraphTest, SmoothQuadKeepsFractionsWhereSnappedQuadFloorsThem) {
  s_texture* texture = make_texture(64, 64);
  const s_corner_quad quad = box(10.7f, 5.2f, 20.7f, 20.3f);
  graph.draw_quad(texture, quad, 1, 1);
  graph.draw_quad_smooth(texture, quad, 1, 1);
  ASSERT_EQ(graph.draws.size(), 2u);
  // Snapped: floor(x - 400) - 0.5 and 0.5 - floor(y - 300).
  expect_vertices(graph.draws[0].xyz,
                  {{-390.5f, 280.5f, 0, 1}, {-390.5f, 295.5f, 0, 0}, {-380.5f, 280.5f, 1, 1}, {-380.5f, 295.5f, 1, 0}},
                  0xFFFFFFFFu);
  // Smooth: x - 400 - 0.5 and 0.5 - (y - 300).
  expect_vertices(graph.draws[1].xyz,
                  {{-389.8f, 280.2f, 0, 1}, {-389.8f, 295.3f, 0, 0}, {-379.8f, 280.2f, 1, 1}, {-379.8f, 295.3f, 1, 0}},
                  0xFFFFFFFFu);
  EXPECT_EQ(graph.binds, (std::vector<s_texture*>{texture, texture}));
}

// [quad routines]

TEST_F(GraphTest, SheetCellMapsColumnAndRowCountedFromOne) {
  s_texture* texture = make_texture(64, 32);
  texture->sheet_columns = 4;
  texture->sheet_rows = 2;
  graph.colour = 0xFF00FF00u;
  graph.draw_quad(texture, box(0, 0, 16, 16), 2, 1);
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_EQ(graph.draws[0].kind, primitive::strip);
  EXPECT_EQ(graph.draws[0].texture, texture->parts[0].page->device_texture);
  // u from 0.25 to 0.5, v from 0 (top) to 0.5 (bottom).
  expect_vertices(graph.draws[0].xyz,
                  {{-400.5f, 284.5f, 0.25f, 0.5f}, {-400.5f, 300.5f, 0.25f, 0},
                   {-384.5f, 284.5f, 0.5f, 0.5f}, {-384.5f, 300.5f, 0.5f, 0}},
                  0xFF00FF00u);
}

TEST_F(GraphTest, NullTextureDrawsNothing) {
  const s_corner_quad quad = box(0, 0, 10, 10);
  const s_glyph_quad glyph = {};
  graph.draw_quad(nullptr, quad, 1, 1);
  graph.draw_quad_wrapped(nullptr, quad, 0.5f, 0.5f);
  graph.draw_quad_progress(nullptr, quad, 0.5f);
  graph.draw_quads(nullptr, &glyph, 1);
  graph.draw_quad_two_textures(nullptr, nullptr, quad, 0, 0, 1, 1, 0);
  EXPECT_TRUE(graph.draws.empty());
  EXPECT_TRUE(graph.binds.empty());
}

TEST_F(GraphTest, WrappedQuadSplitsAtTheScrolledSeam) {
  s_texture* texture = make_texture(64, 64);
  // 100 x 100 at the top-left: snapped corners x -400.5 / -300.5, y 200.5 / 300.5.
  const s_corner_quad quad = box(0, 0, 100, 100);

  // Whole offsets wrap to 0: one sub-quad with the whole texture.
  graph.draw_quad_wrapped(texture, quad, 3.0f, -2.0f);
  ASSERT_EQ(graph.draws.size(), 1u);
  expect_vertices(graph.draws[0].xyz,
                  {{-400.5f, 200.5f, 0, 1}, {-400.5f, 300.5f, 0, 0}, {-300.5f, 200.5f, 1, 1}, {-300.5f, 300.5f, 1, 0}},
                  0xFFFFFFFFu);

  // u offset 0.25: the seam at three quarters of the width (x -325.5); the left
  // part shows u 0.25 to 1, the right part u 0 to 0.25.
  graph.clear_records();
  graph.draw_quad_wrapped(texture, quad, 0.25f, 0.0f);
  ASSERT_EQ(graph.draws.size(), 2u);
  expect_vertices(graph.draws[0].xyz,
                  {{-400.5f, 200.5f, 0.25f, 1}, {-400.5f, 300.5f, 0.25f, 0},
                   {-325.5f, 200.5f, 1, 1}, {-325.5f, 300.5f, 1, 0}},
                  0xFFFFFFFFu);
  expect_vertices(graph.draws[1].xyz,
                  {{-325.5f, 200.5f, 0, 1}, {-325.5f, 300.5f, 0, 0}, {-300.5f, 200.5f, 0.25f, 1},
                   {-300.5f, 300.5f, 0.25f, 0}},
                  0xFFFFFFFFu);
}

TEST_F(GraphTest, WrappedQuadWithBothOffsetsDrawsFourParts) {
  s_texture* texture = make_texture(64, 64);
  // Offsets -0.75 and 1.5 wrap to fu = 0.25, fv = 0.5: seams at x -325.5 and
  // half the height, y 250.5.
  graph.draw_quad_wrapped(texture, box(0, 0, 100, 100), -0.75f, 1.5f);
  ASSERT_EQ(graph.draws.size(), 4u);
  // top-left, top-right, bottom-left, bottom-right
  expect_vertices(graph.draws[0].xyz,
                  {{-400.5f, 250.5f, 0.25f, 1}, {-400.5f, 300.5f, 0.25f, 0.5f}, {-325.5f, 250.5f, 1, 1},
                   {-325.5f, 300.5f, 1, 0.5f}},
                  0xFFFFFFFFu);
  expect_vertices(graph.draws[1].xyz,
                  {{-325.5f, 250.5f, 0, 1}, {-325.5f, 300.5f, 0, 0.5f}, {-300.5f, 250.5f, 0.25f, 1},
                   {-300.5f, 300.5f, 0.25f, 0.5f}},
                  0xFFFFFFFFu);
  expect_vertices(graph.draws[2].xyz,
                  {{-400.5f, 200.5f, 0.25f, 0.5f}, {-400.5f, 250.5f, 0.25f, 0}, {-325.5f, 200.5f, 1, 0.5f},
                   {-325.5f, 250.5f, 1, 0}},
                  0xFFFFFFFFu);
  expect_vertices(graph.draws[3].xyz,
                  {{-325.5f, 200.5f, 0, 0.5f}, {-325.5f, 250.5f, 0, 0}, {-300.5f, 200.5f, 0.25f, 0.5f},
                   {-300.5f, 250.5f, 0.25f, 0}},
                  0xFFFFFFFFu);
}

TEST_F(GraphTest, ProgressQuadShowsTheLeftFraction) {
  s_texture* texture = make_texture(64, 64);
  struct progress_case {
    float fraction;
    float right_x;  // corners 2 and 3, unsnapped
  };
  // Left edge at x 0 -> -400.5; the full width 100 ends at -300.5.
  const progress_case cases[] = {{0.0f, -400.5f}, {0.5f, -350.5f}, {1.0f, -300.5f}};
  for (const progress_case& c : cases) {
    SCOPED_TRACE(c.fraction);
    graph.clear_records();
    graph.draw_quad_progress(texture, box(0, 0, 100, 100), c.fraction);
    ASSERT_EQ(graph.draws.size(), 1u);
    expect_vertices(graph.draws[0].xyz,
                    {{-400.5f, 200.5f, 0, 1}, {-400.5f, 300.5f, 0, 0}, {c.right_x, 200.5f, c.fraction, 1},
                     {c.right_x, 300.5f, c.fraction, 0}},
                    0xFFFFFFFFu);
  }
}

TEST_F(GraphTest, CroppedQuadShowsTheLowerPartUnscaled) {
  s_texture* texture = make_texture(16, 128);
  // Edge 0-1 is 64 pixels long on a 128-pixel texture: the lower half, top v
  // 0.5 (within the approximate inverse square root's error).
  graph.draw_quad_cropped(texture, box(0, 36, 16, 100), 1, 1);
  ASSERT_EQ(graph.draws.size(), 1u);
  const std::vector<s_vertex_xyz>& v = graph.draws[0].xyz;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].v, 1.0f);
  EXPECT_FLOAT_EQ(v[2].v, 1.0f);
  EXPECT_NEAR(v[1].v, 0.5f, 0.005f);
  EXPECT_FLOAT_EQ(v[3].v, v[1].v);
  // Unsnapped like draw_quad_smooth.
  EXPECT_FLOAT_EQ(v[1].x, -400.5f);
  EXPECT_FLOAT_EQ(v[1].y, 264.5f);
}

TEST_F(GraphTest, GlyphQuadsAreSnappedWithTheirOwnCoordinates) {
  s_texture* texture = make_texture(64, 64);
  const s_glyph_quad glyph = {{10.5f, 10.5f, 18.5f, 18.5f}, {20.0f, 8.0f, 20.0f, 8.0f},
                              {0.1f, 0.1f, 0.2f, 0.2f}, {0.9f, 0.7f, 0.9f, 0.7f}};
  graph.colour = 0x7F000000u;
  graph.draw_quads(texture, &glyph, 1);
  ASSERT_EQ(graph.draws.size(), 1u);
  expect_vertices(graph.draws[0].xyz,
                  {{-390.5f, 280.5f, 0.1f, 0.9f}, {-390.5f, 292.5f, 0.1f, 0.7f}, {-382.5f, 280.5f, 0.2f, 0.9f},
                   {-382.5f, 292.5f, 0.2f, 0.7f}},
                  0x7F000000u);
}

TEST_F(GraphTest, GlyphBatchesHoldAtMostNinetySixVertices) {
  s_texture* texture = make_texture(64, 64);
  std::vector<s_glyph_quad> glyphs(25);
  for (int i = 0; i < 25; ++i) {
    const float x = 10.0f + 10.0f * static_cast<float>(i);  // wholly inside the clip rectangle
    glyphs[i] = {{x, x, x + 8, x + 8}, {20, 10, 20, 10}, {0, 0, 1, 1}, {1, 0, 1, 0}};
  }
  // The clipping path draws each batch it is handed as one triangle list, so the
  // batches show: 24 quads -> 48 triangles (144 vertices), then 1 -> 2 (6).
  graph.set_clip_rect({0, 0, 800, 600});
  graph.draw_quads(texture, glyphs.data(), 25);
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_EQ(graph.draws[0].kind, primitive::list);
  EXPECT_EQ(graph.draws[0].count(), 144);
  EXPECT_EQ(graph.draws[1].count(), 6);
}

// [clipping]

TEST_F(GraphTest, ClipperInterpolatesCrossingsPerChannel) {
  // Triangle crossing x <= 10 twice at t = 0.5; every other edge holds it.
  e_engine::t_s_clip_context<s_vertex_xyz, s_graph::s_xyz_position_access> context;
  context.rect = s_clip_rect{0, 0, 10, 10};
  const s_vertex_xyz triangle[3] = {{2, 2, 1, 0xFF000000u, 0, 0},
                                    {18, 2, 1, 0x00FF00FFu, 1, 0},
                                    {2, 6, 1, 0xFF000000u, 0, 1}};
  const s_vertex_xyz* result = nullptr;
  const int n = context.clip(triangle, 3, &result);
  ASSERT_EQ(n, 4);
  const s_vertex_xyz want[4] = {{2, 2, 1, 0xFF000000u, 0, 0},
                                // a -> b at t 0.5: alpha 255 + trunc(-127.5) = 0x80, red trunc(127.5) = 0x7F
                                {10, 2, 1, 0x807F007Fu, 0.5f, 0},
                                // b -> c at t 0.5: alpha 0x7F, red 255 + trunc(-127.5) = 0x80
                                {10, 4, 1, 0x7F800080u, 0.5f, 0.5f},
                                {2, 6, 1, 0xFF000000u, 0, 1}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(result[i].x, want[i].x);
    EXPECT_FLOAT_EQ(result[i].y, want[i].y);
    EXPECT_FLOAT_EQ(result[i].u, want[i].u);
    EXPECT_FLOAT_EQ(result[i].v, want[i].v);
    EXPECT_EQ(result[i].diffuse, want[i].diffuse);
  }
  // Wholly outside and NaN coordinates leave nothing.
  context.rect = s_clip_rect{20, 20, 30, 30};
  EXPECT_EQ(context.clip(triangle, 3, &result), 0);
  const float nan = std::nanf("");
  const s_vertex_xyz broken[3] = {{nan, 2, 1, 0, 0, 0}, {4, nan, 1, 0, 0, 0}, {2, 6, 1, 0, 0, 0}};
  context.rect = s_clip_rect{0, 0, 10, 10};
  EXPECT_LE(context.clip(broken, 3, &result), e_engine::k_clip_polygon_capacity);
}

TEST(ClipColour, InterpolatesEachChannelWithTruncation) {
  struct colour_case {
    uint32_t a, b;
    double t;
    uint32_t want;
  };
  const colour_case cases[] = {
      {0xFF000000u, 0x00FF00FFu, 0.5, 0x807F007Fu},
      {0x12345678u, 0x12345678u, 0.3, 0x12345678u},  // equal: copied
      {0x00000010u, 0x00000020u, 0.55, 0x00000018u},  // 16 + trunc(8.8)
      {0x00000020u, 0x00000010u, 0.55, 0x00000018u},  // 32 + trunc(-8.8): toward zero, not floor
      {0x01020304u, 0xFFFEFDFCu, 0.0, 0x01020304u},
      {0x01020304u, 0xFFFEFDFCu, 1.0, 0xFFFEFDFCu},
      {0x000000FFu, 0x0000FF00u, 0.5, 0x00007F80u},  // a channel never borrows from its neighbour
  };
  for (const colour_case& c : cases) {
    EXPECT_EQ(e_engine::lerp_colour(c.a, c.b, c.t), c.want) << std::hex << c.a << " " << c.b << " " << c.t;
  }
}

TEST_F(GraphTest, QuadOutsideTheClipRectangleDrawsNothing) {
  s_texture* texture = make_texture(64, 64);
  graph.set_clip_rect({0, 0, 100, 100});
  graph.draw_quad(texture, box(300, 300, 400, 400), 1, 1);
  EXPECT_TRUE(graph.draws.empty());
  EXPECT_EQ(graph.binds.size(), 1u);
}

TEST_F(GraphTest, QuadCrossingOneClipEdgeDrawsOnlyItsVisiblePolygon) {
  s_texture* texture = make_texture(64, 64);
  graph.colour = 0x80FFFFFFu;
  // Clip x_max = 399.5 - 400 = -0.5: halfway across the snapped quad
  // x -50.5 .. 49.5 (logical 350 .. 450), y 100.5 .. 200.5.
  graph.set_clip_rect({0, 0, 399.5f, 600});
  EXPECT_EQ(graph.clip_enabled, 1);
  EXPECT_FLOAT_EQ(graph.clip_rect.x_min, -400.0f);
  EXPECT_FLOAT_EQ(graph.clip_rect.y_min, -300.0f);
  EXPECT_FLOAT_EQ(graph.clip_rect.x_max, -0.5f);
  EXPECT_FLOAT_EQ(graph.clip_rect.y_max, 300.0f);
  graph.draw_quad(texture, box(350, 100, 450, 200), 1, 1);
  ASSERT_EQ(graph.draws.size(), 1u);
  EXPECT_EQ(graph.draws[0].kind, primitive::list);
  // Triangle (q0, q1, q2) clips to X1 q0 q1 X2 -> fans (X1, q1, X2), (X1, q0, q1);
  // triangle (q1, q3, q2) clips to X3 q1 X4 -> (X3, q1, X4). Crossings at t 0.5.
  const expected_vertex q0 = {-50.5f, 100.5f, 0, 1}, q1 = {-50.5f, 200.5f, 0, 0};
  const expected_vertex x1 = {-0.5f, 100.5f, 0.5f, 1}, x2 = {-0.5f, 150.5f, 0.5f, 0.5f};
  const expected_vertex x3 = {-0.5f, 150.5f, 0.5f, 0.5f}, x4 = {-0.5f, 200.5f, 0.5f, 0};
  expect_vertices(graph.draws[0].xyz, {x1, q1, x2, x1, q0, q1, x3, q1, x4}, 0x80FFFFFFu);
}

TEST_F(GraphTest, ClippedTrianglesAreBatchedBelowThreeHundredVertices) {
  s_texture* texture = make_texture(64, 64);
  graph.set_clip_rect({0, 0, 800, 600});
  // 50 quads wholly inside: 100 triangles. The batch is drawn when it holds 297
  // vertices (99 triangles) before the 100th is added.
  std::vector<s_vertex_xyz> quads;
  for (int i = 0; i < 50; ++i) {
    const float x = static_cast<float>(i) - 100.0f;
    for (const auto& [dx, dy] : {std::pair{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}) {
      quads.push_back({x + dx, dy, 1, 0xFFFFFFFFu, dx, 1 - dy});
    }
  }
  graph.draw_clipped(quads.data(), static_cast<int>(quads.size()), texture);
  ASSERT_EQ(graph.draws.size(), 2u);
  EXPECT_EQ(graph.draws[0].count(), 297);
  EXPECT_EQ(graph.draws[1].count(), 3);
  // A quad wholly inside keeps its triangles (q0, q1, q2) and (q1, q3, q2).
  const std::vector<s_vertex_xyz>& v = graph.draws[0].xyz;
  const float want_x[6] = {-100, -100, -99, -100, -99, -99};
  const float want_y[6] = {0, 1, 0, 1, 1, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[i].x, want_x[i]) << i;
    EXPECT_FLOAT_EQ(v[i].y, want_y[i]) << i;
  }
}

TEST_F(GraphTest, FillRectIsIntersectedWithTheClipRectangle) {
  graph.set_clip_rect({100, 100, 200, 200});
  // Intersection (150, 100, 200, 150): x -250.5 / -200.5, y bottom 150.5, top 200.5.
  EXPECT_EQ(graph.fill_rect({150, 50, 300, 150}), 0);
  ASSERT_EQ(graph.draws.size(), 1u);
  expect_vertices(graph.draws[0].xyz,
                  {{-250.5f, 150.5f, 0, 1}, {-250.5f, 200.5f, 0, 0}, {-200.5f, 150.5f, 1, 1}, {-200.5f, 200.5f, 1, 0}},
                  0xFFFFFFFFu);
  // Empty intersections draw nothing and report success.
  graph.clear_records();
  EXPECT_EQ(graph.fill_rect({300, 300, 400, 400}), 0);  // disjoint
  EXPECT_EQ(graph.fill_rect({200, 120, 260, 180}), 0);  // touching the right edge only
  EXPECT_TRUE(graph.draws.empty());
}

// [two textures]

TEST_F(GraphTest, TwoTextureQuadUsesScreenPixelsAndTheSecondRectangle) {
  s_texture* first = make_texture(64, 64);
  s_texture* second = make_texture(32, 32);
  graph.colour = 0xC0102030u;
  graph.draw_quad_two_textures(first, second, box(10, 20, 110, 70), 0.25f, 0.1f, 0.75f, 0.9f, 2);
  EXPECT_EQ(graph.binds, (std::vector<s_texture*>{first, second}));
  ASSERT_EQ(graph.draws.size(), 2u);
  ASSERT_FALSE(graph.stage_calls.empty());
  EXPECT_EQ(graph.stage_calls.back().texture, second->parts[0].page->device_texture);
  EXPECT_EQ(graph.stage_calls.back().mode, 2);
  struct corner {
    float x, y, u, v, u2, v2;
  };
  const corner c[4] = {{10, 70, 0, 1, 0.25f, 0.9f}, {10, 20, 0, 0, 0.25f, 0.1f},
                       {110, 70, 1, 1, 0.75f, 0.9f}, {110, 20, 1, 0, 0.75f, 0.1f}};
  const int order[2][3] = {{0, 1, 2}, {1, 3, 2}};
  for (int t = 0; t < 2; ++t) {
    const std::vector<s_vertex_rhw2>& v = graph.draws[t].rhw2;
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(graph.draws[t].texture, first->parts[0].page->device_texture);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(testing::Message() << "triangle " << t << " vertex " << i);
      const corner& want = c[order[t][i]];
      EXPECT_FLOAT_EQ(v[i].x, want.x);
      EXPECT_FLOAT_EQ(v[i].y, want.y);
      EXPECT_FLOAT_EQ(v[i].z, 1.0f);
      EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
      EXPECT_EQ(v[i].diffuse, 0xC0102030u);
      EXPECT_EQ(v[i].specular, 0u);
      EXPECT_FLOAT_EQ(v[i].u, want.u);
      EXPECT_FLOAT_EQ(v[i].v, want.v);
      EXPECT_FLOAT_EQ(v[i].u2, want.u2);
      EXPECT_FLOAT_EQ(v[i].v2, want.v2);
    }
  }
}

// [blend memory]

TEST_F(GraphTest, BlendSelectionSkipsTheDeviceWhenTheModeIsSet) {
  graph.set_blend_multiply();
  graph.set_blend_alpha_color();
  graph.set_blend_alpha_color();
  EXPECT_EQ(graph.blend_mode, e_engine::k_blend_alpha_color);
  EXPECT_EQ(graph.blend_calls, (std::vector<uint32_t>{e_engine::k_blend_multiply, e_engine::k_blend_alpha_color}));

  // Each of the six modes follows any other with a device call of its own.
  graph.clear_records();
  using setter = void (s_graph::*)();
  const setter all[6] = {&s_graph::set_blend_add,       &s_graph::set_blend_alpha,
                         &s_graph::set_blend_multiply,  &s_graph::set_blend_multiply2x,
                         &s_graph::set_blend_add_color, &s_graph::set_blend_alpha_color};
  for (setter s : all) {
    (graph.*s)();
    (graph.*s)();
  }
  EXPECT_EQ(graph.blend_calls,
            (std::vector<uint32_t>{e_engine::k_blend_add, e_engine::k_blend_alpha, e_engine::k_blend_multiply,
                                   e_engine::k_blend_multiply2x, e_engine::k_blend_add_color,
                                   e_engine::k_blend_alpha_color}));

  // The frame's default states select alpha blending on the device.
  graph.clear_records();
  graph.set_default_states();
  graph.set_blend_alpha();
  EXPECT_TRUE(graph.blend_calls.empty());
}

// [helpers]

TEST(GraphHelpers, OrthoProjectionWritesOnlyItsEntries) {
  struct ortho_case {
    float width, height, z_near, z_far;
    float e0, e5, e10, e11;
  };
  const ortho_case cases[] = {
      {800, 600, 0, 1, 0.0025f, 1.0f / 300.0f, 1.0f, 0.0f},
      {1024, 768, 2, 10, 1.0f / 512.0f, 1.0f / 384.0f, 0.125f, -0.25f},
  };
  for (const ortho_case& c : cases) {
    float m[16];
    for (float& e : m) e = 7.0f;
    e_engine::make_ortho_projection(m, c.width, c.height, c.z_near, c.z_far);
    for (int k = 0; k < 16; ++k) {
      float want = 7.0f;
      if (k == 0) want = c.e0;
      if (k == 5) want = c.e5;
      if (k == 10) want = c.e10;
      if (k == 11) want = c.e11;
      if (k == 15) want = 1.0f;
      EXPECT_FLOAT_EQ(m[k], want) << "entry " << k << " for " << c.width << "x" << c.height;
    }
  }
}

TEST(GraphHelpers, RectIntersectTakesInnerEdges) {
  struct rect_case {
    s_rect_f a, b, want;
  };
  const rect_case cases[] = {
      {{0, 0, 10, 10}, {5, -5, 20, 8}, {5, 0, 10, 8}},
      {{0, 0, 1, 1}, {2, 2, 3, 3}, {2, 2, 1, 1}},  // disjoint: inverted, callers test it
  };
  for (const rect_case& c : cases) {
    s_rect_f out = c.a;
    e_engine::rect_intersect(out, c.b, out);  // out may alias an input
    EXPECT_FLOAT_EQ(out.left, c.want.left);
    EXPECT_FLOAT_EQ(out.top, c.want.top);
    EXPECT_FLOAT_EQ(out.right, c.want.right);
    EXPECT_FLOAT_EQ(out.bottom, c.want.bottom);
  }
}

TEST(GraphState, ConstructorValuesAndTheGlobalRenderer) {
  e_engine::s_graph* before = g_graph;
  {
    recording_graph g;
    EXPECT_EQ(g_graph, &g);
    EXPECT_EQ(g.page_flip, 1);
    EXPECT_EQ(g.colour, 0xFFFFFFFFu);
    EXPECT_EQ(g.clip_enabled, 0);
    EXPECT_EQ(g.screen_width, 800u);
    EXPECT_EQ(g.screen_height, 600u);
    EXPECT_TRUE(g.always_true());
    EXPECT_FALSE(g.always_false());
  }
  EXPECT_EQ(g_graph, before);
}

}  // namespace
