// The drawing services on the recording renderer: the view transform, the
// corner/UV tables of the quad draws (flips, sheet frames, pixel rectangles,
// two textures), sprites turned and offset, clipping of images made of several
// parts, and the debug shapes. Textures are made by hand from fake pages.
#include "effects/draw_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "effects/image_services.h"
#include "engine_library/render/atlas_store.h"
#include "engine_library/render/texture.h"
#include "testkit/fake_textures.h"
#include "testkit/recording_graph.h"

namespace {

using e_engine::s_port_vertex;
using e_engine::s_texture;
using e_engine::s_texture_page;
using velmora_test::recording_graph;
using layout = recording_graph::layout;
using primitive = recording_graph::primitive;

// Four distinct diffuse colours, one per quad corner, so a test can tell which corner's colour
// landed on each recorded vertex.
constexpr uint32_t k_diffuse[4] = {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u};
// Distinct specular values per corner, checked next to the diffuse ones to show both colours stay
// tied to their corners.
constexpr uint32_t k_specular[4] = {0x00000010u, 0x00000020u, 0x00000030u, 0x00000040u};

// The quad from (100, 50) to (164, 82) in screen pixels.
constexpr s_port_quad k_quad{100, 50, 164, 50, 164, 82, 100, 82};

// One expected vertex, a screen position and its texture coordinates; expect_quad expands four of
// these into the six recorded vertices.
struct corner {
  float x, y, u, v;
};

// Each test draws through the services into a recording_graph and then inspects what it recorded:
// draws, blend calls, binds and stage calls.
class DrawServices : public testing::Test {
 protected:
  // Points the GUI view at the recording graph before each test, so the draw services record into
  // it.
  void SetUp() override { set_gui_view(&graph); }
  // Clears the global renderer pointer after each test, so it does not keep pointing at this
  // fixture's graph once the fixture is destroyed.
  void TearDown() override { g_port_renderer = nullptr; }

  s_texture_page& make_page(int width, int height) { return textures.make_page(width, height); }
  s_texture* make_texture(int width, int height) { return textures.make_texture(width, height); }
  // Source is the image's pixel rectangle that the part covers; left, top, right and bottom are
  // where it sits on the page, as page UVs. For example, the left half of a 64 x 32 image placed
  // at (32, 0) of a 64 x 64 page gives 0.5, 0, 1 and 0.5.
  static void add_part(s_texture& texture, s_texture_page& page, e_engine::s_atlas_rect source, float left, float top,
                       float right, float bottom) {
    velmora_test::fake_textures::add_part(texture, page, source, left, top, right, bottom);
  }
  // A texture with no parts, for tests that assemble an image's parts by hand.
  s_texture& empty_texture() { return textures.empty_texture(); }

  // The six vertices of the one recorded list: triangles (0, 1, 2), (2, 3, 0).
  void expect_quad(const std::vector<s_port_vertex>& got, const corner (&want)[4]) {
    // For each recorded vertex, the index of the wanted corner.
    static constexpr int order[6] = {0, 1, 2, 2, 3, 0};
    // Exactly one quad's worth of vertices; a split draw or an extra triangle fails here before
    // any indexing.
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << "vertex " << i);
      const corner& c = want[order[i]];
      // Positions get a 1e-4 tolerance, while texture coordinates must match to float precision.
      EXPECT_NEAR(got[i].x, c.x, 1e-4);
      EXPECT_NEAR(got[i].y, c.y, 1e-4);
      EXPECT_FLOAT_EQ(got[i].u, c.u);
      EXPECT_FLOAT_EQ(got[i].v, c.v);
      // Every vertex is already in screen space, with z and rhw both 1.
      EXPECT_EQ(got[i].z, 1.0f);
      EXPECT_EQ(got[i].rhw, 1.0f);
    }
  }

  recording_graph graph;  // 800 x 600
  // Built from graph, so it has to be declared after it.
  velmora_test::fake_textures textures{graph};  // released before the graph goes
};

// [view]

TEST_F(DrawServices, ViewTransformIsIdentityInGuiSpaceAndFollowsZoomCameraAndParallax) {
  // One case: the seven view globals, an input point with its parallax, and the screen point
  // expected.
  struct view_case {
    const char* name;
    float zoom, camera_x, camera_y, centre_x, centre_y, origin_x, origin_y;
    float x, y, parallax_x, parallax_y;
    float want_x, want_y;
  };
  // The expected values follow screen = (point - parallax * camera) * zoom + origin + centre. In
  // gui space the camera is zero and the origin cancels the centre, so the point passes through
  // unchanged and parallax, which only scales the camera, has no effect.
  const view_case cases[] = {
      {"gui space", 1, 0, 0, 400, 300, -400, -300, 123.5f, -7, 1, 1, 123.5f, -7},
      {"gui space ignores parallax", 1, 0, 0, 400, 300, -400, -300, 10, 20, 0.25f, 3, 10, 20},
      // ((150 - 0.5*100)*2 + 0 + 400, (0 - 1*0)*2 + 0 + 300)
      {"zoom, camera, parallax", 2, 100, 0, 400, 300, 0, 0, 150, 0, 0.5f, 1, 600, 300},
      // ((10 - 20)*0.5 + 5 + 400, (40 - 2*30)*0.5 - 6 + 300)
      {"every term", 0.5f, 20, 30, 400, 300, 5, -6, 10, 40, 1, 2, 400, 284},
  };
  for (const view_case& c : cases) {
    SCOPED_TRACE(c.name);
    // view_transform_point reads the view from globals, so each case sets all seven before the
    // call.
    g_view_zoom = c.zoom;
    g_view_x = c.camera_x;
    g_view_y = c.camera_y;
    g_view_centre_x = c.centre_x;
    g_view_centre_y = c.centre_y;
    g_view_origin_x = c.origin_x;
    g_view_origin_y = c.origin_y;
    float x = 0;
    float y = 0;
    // The result comes back through the out references x and y.
    view_transform_point(c.x, c.y, c.parallax_x, c.parallax_y, x, y);
    EXPECT_FLOAT_EQ(x, c.want_x);
    EXPECT_FLOAT_EQ(y, c.want_y);
  }
}

TEST_F(DrawServices, MatrixTransformsPointsAlsoInPlace) {
  // The expected values show the layout: x' = a*x + b*y + c and y' = d*x + e*y + f.
  const s_matrix_2x3 m{2, 3, 5, 7, 11, 13};
  s_point_f out{};
  m.transform_point({1, 2}, out);
  EXPECT_FLOAT_EQ(out.x, 13);  // 2*1 + 3*2 + 5
  EXPECT_FLOAT_EQ(out.y, 42);  // 7*1 + 11*2 + 13
  // With the same object as input and output, y has to be computed from the original x before x is
  // overwritten; 42 confirms it was.
  s_point_f same{1, 2};
  m.transform_point(same, same);
  EXPECT_FLOAT_EQ(same.x, 13);
  EXPECT_FLOAT_EQ(same.y, 42);
}

// [quad draws]

TEST_F(DrawServices, FrameFlipsFollowTheCornerTableWithFrameBandsOfTheSheet) {
  s_texture* image = make_texture(32, 64);
  image->sheet_rows = 4;  // bands of 16 pixels; frame 2 covers v 0.5 .. 0.75
  // Frame 2 of four bands covers v from 32/64 to 48/64, and u spans the full width.
  const float l = 0, r = 1, t = 0.5f, b = 0.75f;
  struct flip_case {
    bool flip_h, flip_v;
    corner want[4];
  };
  // flip_h swaps u between the left and right corners and flip_v swaps the top and bottom v; the
  // screen positions never move.
  const flip_case cases[] = {
      {false, false, {{100, 50, l, t}, {164, 50, r, t}, {164, 82, r, b}, {100, 82, l, b}}},
      {true, false, {{100, 50, r, t}, {164, 50, l, t}, {164, 82, l, b}, {100, 82, r, b}}},
      {false, true, {{100, 50, l, b}, {164, 50, r, b}, {164, 82, r, t}, {100, 82, l, t}}},
      {true, true, {{100, 50, r, b}, {164, 50, l, b}, {164, 82, l, t}, {100, 82, r, t}}},
  };
  for (const flip_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flip_h " << c.flip_h << " flip_v " << c.flip_v);
    graph.clear_records();
    // After the colours come flip_h, flip_v, additive (false here) and the frame index 2.
    draw_image_frame(image, k_quad, k_diffuse, k_specular, c.flip_h, c.flip_v, false, 2);
    ASSERT_EQ(graph.draws.size(), 1u);
    EXPECT_EQ(graph.draws[0].kind, primitive::list);
    EXPECT_EQ(graph.draws[0].format, layout::rhw);
    // The draw uses the device texture of the page behind the image's only part.
    EXPECT_EQ(graph.draws[0].texture, image->parts[0].page->device_texture);
    // The image itself is bound exactly once per draw.
    EXPECT_EQ(graph.binds, std::vector<s_texture*>{image});
    expect_quad(graph.draws[0].rhw, c.want);
    // Colours stay with their corners whatever the flips.
    static constexpr int order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(graph.draws[0].rhw[i].diffuse, k_diffuse[order[i]]);
      EXPECT_EQ(graph.draws[0].rhw[i].specular, k_specular[order[i]]);
    }
  }
}

TEST_F(DrawServices, SheetRowsBelowOneCountAsOne) {
  s_texture* image = make_texture(16, 16);
  for (int rows : {0, -3}) {
    SCOPED_TRACE(rows);
    // set_image_rows stores the row count unchanged, even when it is below one; only the readers
    // clamp it.
    set_image_rows(image, 5, rows);
    EXPECT_EQ(image->sheet_rows, rows);
    EXPECT_EQ(image->sheet_columns, 1);  // columns are not stored
    // Read back through image_sheet_rows, rows below one count as one, so frame 0 then covers the
    // whole v range 0..1.
    EXPECT_EQ(image_sheet_rows(image), 1);
    graph.clear_records();
    draw_image_frame(image, k_quad, k_diffuse, k_specular, false, false, false, 0);
    ASSERT_EQ(graph.draws.size(), 1u);
    expect_quad(graph.draws[0].rhw, {{100, 50, 0, 0}, {164, 50, 1, 0}, {164, 82, 1, 1}, {100, 82, 0, 1}});
  }
  // Zero columns also read as one, and so does a null texture.
  image->sheet_columns = 0;
  EXPECT_EQ(image_sheet_columns(image), 1);
  EXPECT_EQ(image_sheet_columns(nullptr), 1);
  set_image_rows(nullptr, 1, 4);  // nothing to store
}

TEST_F(DrawServices, BlendFollowsTheAdditiveFlag) {
  s_texture* image = make_texture(8, 8);
  // Additive true records k_blend_add and false records k_blend_alpha; one blend call is recorded
  // per draw, in call order.
  draw_image_frame(image, k_quad, k_diffuse, k_specular, false, false, true, 0);
  draw_image_frame(image, k_quad, k_diffuse, k_specular, false, false, false, 0);
  draw_image_rect(image, k_quad, k_diffuse, k_specular, false, false, true, 0, 0, 8, 8);
  EXPECT_EQ(graph.blend_calls,
            (std::vector<uint32_t>{e_engine::k_blend_add, e_engine::k_blend_alpha, e_engine::k_blend_add}));
}

TEST_F(DrawServices, RectTakesItsTextureRectangleInImagePixels) {
  s_texture* image = make_texture(64, 32);
  // Here flip_v is true and additive is false.
  draw_image_rect(image, k_quad, k_diffuse, k_specular, false, true, false, 16, 8, 48, 24);
  ASSERT_EQ(graph.draws.size(), 1u);
  // u 16/64 .. 48/64, v 8/32 .. 24/32, flipped vertically.
  expect_quad(graph.draws[0].rhw,
              {{100, 50, 0.25f, 0.75f}, {164, 50, 0.75f, 0.75f}, {164, 82, 0.75f, 0.25f}, {100, 82, 0.25f, 0.25f}});
}

TEST_F(DrawServices, DualLaysTheSecondRectangleWithTheSameFlipsAndPicksBlendByCode) {
  s_texture* image = make_texture(32, 64);
  image->sheet_rows = 4;
  s_texture* second = make_texture(16, 16);
  const e_engine::s_rect_f second_rect{0.25f, 0.5f, 0.75f, 1.0f};
  // Here flip_h is true and the blend code is 0; the second texture takes its rectangle in UVs,
  // and the last argument is the stage mode, 2.
  draw_image_frame_dual(image, k_quad, k_diffuse, k_specular, true, false, 0, 1, second, second_rect, 2);
  ASSERT_EQ(graph.draws.size(), 1u);
  // Dual draws record into rhw2, whose vertices carry a second coordinate pair, u2 and v2.
  const auto& v = graph.draws[0].rhw2;
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(graph.draws[0].kind, primitive::list);
  // Corners 0, 1, 2 with flip_h: first pair (1, .25) (0, .25) (0, .5); second (.75, .5) (.25, .5) (.25, 1).
  const float want[3][6] = {{100, 50, 1, 0.25f, 0.75f, 0.5f},
                            {164, 50, 0, 0.25f, 0.25f, 0.5f},
                            {164, 82, 0, 0.5f, 0.25f, 1.0f}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].x, want[i][0]);
    EXPECT_FLOAT_EQ(v[i].y, want[i][1]);
    EXPECT_FLOAT_EQ(v[i].u, want[i][2]);
    EXPECT_FLOAT_EQ(v[i].v, want[i][3]);
    EXPECT_FLOAT_EQ(v[i].u2, want[i][4]);
    EXPECT_FLOAT_EQ(v[i].v2, want[i][5]);
    EXPECT_EQ(v[i].diffuse, k_diffuse[i]);
  }
  // The second texture goes to a stage exactly once, with the mode taken from the last argument.
  ASSERT_EQ(graph.stage_calls.size(), 1u);
  EXPECT_EQ(graph.stage_calls[0].texture, second->parts[0].page->device_texture);
  EXPECT_EQ(graph.stage_calls[0].mode, 2);

  graph.clear_records();
  // Five draws yield four blend calls: codes 3, 2 and 1 give multiply2x, multiply and add, and
  // codes 7 and 0 together leave a single alpha call.
  for (int blend : {3, 2, 1, 7, 0}) {
    draw_image_frame_dual(image, k_quad, k_diffuse, k_specular, false, false, blend, 0, second, second_rect, 0);
  }
  EXPECT_EQ(graph.blend_calls, (std::vector<uint32_t>{e_engine::k_blend_multiply2x, e_engine::k_blend_multiply,
                                                      e_engine::k_blend_add, e_engine::k_blend_alpha}));
}

// [sprites]

TEST_F(DrawServices, SpriteCornersUnturnedTurnedAndWithCornerOffsets) {
  s_texture* image = make_texture(16, 16);
  const float position[2] = {100, 200};
  const float size[2] = {20, 10};
  const float parallax[2] = {1, 1};
  // An offset of minus half the size makes position the sprite's centre, so corner 0 is at (100 -
  // 10, 200 - 5) = (90, 195).
  const float centred[2] = {-10, -5};
  const float no_offset[2] = {0, 0};
  // These are added per corner as (dx, dy) pairs in corner order. The unturned corner (120, 200)
  // gets (3, 4) and becomes (123, 204); (100, 210) gets (7, 8) and becomes (107, 218).
  const float corner_offsets[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct sprite_case {
    const char* name;
    const float* offset;
    float angle;
    const float* corner_offsets;
    corner want[4];
  };
  // The angle is in degrees. In the centred 90-degree case, local corner 0 (-10, -5) maps to (100
  // - 5, 200 + 10) = (95, 210).
  const sprite_case cases[] = {
      {"unturned", centred, 0, nullptr, {{90, 195, 0, 0}, {110, 195, 1, 0}, {110, 205, 1, 1}, {90, 205, 0, 1}}},
      {"corner offsets", no_offset, 0, corner_offsets,
       {{101, 202, 0, 0}, {123, 204, 1, 0}, {125, 216, 1, 1}, {107, 218, 0, 1}}},
      // 90 degrees: (px + Ly, py - Lx); local (w, 0) lands at (px, py - w).
      {"90 degrees at the corner", no_offset, 90, nullptr,
       {{100, 200, 0, 0}, {100, 180, 1, 0}, {110, 180, 1, 1}, {110, 200, 0, 1}}},
      {"90 degrees about the centre", centred, 90, nullptr,
       {{95, 210, 0, 0}, {95, 190, 1, 0}, {105, 190, 1, 1}, {105, 210, 0, 1}}},
  };
  for (const sprite_case& c : cases) {
    SCOPED_TRACE(c.name);
    graph.clear_records();
    // The arguments are position, offset, size, angle, frame 0, parallax, non-additive, the
    // optional corner offsets, then one diffuse and one specular colour shared by all four
    // corners.
    draw_sprite(position, c.offset, size, c.angle, image, 0, parallax, false, c.corner_offsets, 0x80FFFFFFu,
                0xFF000000u);
    ASSERT_EQ(graph.draws.size(), 1u);
    expect_quad(graph.draws[0].rhw, c.want);
    for (const s_port_vertex& v : graph.draws[0].rhw) {
      EXPECT_EQ(v.diffuse, 0x80FFFFFFu);
      EXPECT_EQ(v.specular, 0xFF000000u);
    }
  }
}

// A sprite writes its two triangles itself; they must be exactly those of the
// unflipped frame quad over its corners: texture band, colours, z and rhw,
// corner order, blend and bind, whatever the turn, scale and frame.
TEST_F(DrawServices, SpriteIsTheUnflippedFrameQuadOfItsCorners) {
  s_texture* image = make_texture(32, 64);
  image->sheet_rows = 4;
  const float parallax[2] = {1, 1};
  struct sprite_case {
    float position[2], offset[2], size[2];
    float angle;
    int frame;
    bool additive;
    uint32_t diffuse, specular;
  };
  const sprite_case cases[] = {
      {{100, 200}, {-10, -5}, {20, 10}, 0, 0, false, 0x80FFFFFFu, 0xFF000000u},
      {{333.3f, 71.7f}, {-8.25f, -12.5f}, {16.5f, 25}, 30, 2, true, 0x40C08020u, 0xFF000000u},
      {{12, 590}, {-3, -1}, {4.5f, 9.75f}, -217.5f, 3, false, 0xFF102030u, 0x01020304u},
      {{400, 300}, {0, 0}, {64, 0.5f}, 1e-3f, 1, true, 0u, 0u},
  };
  for (const sprite_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle << " frame " << c.frame);
    graph.clear_records();
    // Both draws start from the same blend state, so their recorded blend calls can be compared as
    // they stand.
    graph.blend_mode = e_engine::k_blend_none;
    draw_sprite(c.position, c.offset, c.size, c.angle, image, c.frame, parallax, c.additive, nullptr, c.diffuse,
                c.specular);
    ASSERT_EQ(graph.draws.size(), 1u);
    const auto sprite = graph.draws[0];
    const auto sprite_blends = graph.blend_calls;
    const auto sprite_binds = graph.binds;
    ASSERT_EQ(sprite.rhw.size(), 6u);
    const std::vector<s_port_vertex>& v = sprite.rhw;
    // Rebuilds the sprite's corners from its vertices: vertices 0, 1 and 2 are corners 0 to 2, and
    // vertex 4 is corner 3, following the 0, 1, 2, 2, 3, 0 order.
    const s_port_quad quad{v[0].x, v[0].y, v[1].x, v[1].y, v[2].x, v[2].y, v[4].x, v[4].y};
    const uint32_t diffuse[4] = {c.diffuse, c.diffuse, c.diffuse, c.diffuse};
    const uint32_t specular[4] = {c.specular, c.specular, c.specular, c.specular};
    graph.clear_records();
    graph.blend_mode = e_engine::k_blend_none;
    draw_image_frame(image, quad, diffuse, specular, false, false, c.additive, c.frame);
    ASSERT_EQ(graph.draws.size(), 1u);
    EXPECT_EQ(graph.draws[0].kind, sprite.kind);
    EXPECT_EQ(graph.draws[0].texture, sprite.texture);
    EXPECT_EQ(graph.blend_calls, sprite_blends);
    EXPECT_EQ(graph.binds, sprite_binds);
    ASSERT_EQ(graph.draws[0].rhw.size(), 6u);
    // A bytewise compare, so every field, including colours, z and rhw, must be identical rather
    // than merely close.
    EXPECT_EQ(std::memcmp(graph.draws[0].rhw.data(), v.data(), 6 * sizeof(s_port_vertex)), 0);
  }
}

TEST_F(DrawServices, SpriteGoesThroughTheViewAndSkipsANullImage) {
  s_texture* image = make_texture(8, 8);
  g_view_zoom = 2;
  g_view_x = 100;
  g_view_origin_x = 0;
  g_view_origin_y = 0;
  const float position[2] = {150, 0};
  const float offset[2] = {0, 0};
  const float size[2] = {10, 5};
  const float parallax[2] = {0.5f, 1};
  // Additive is true here, hence the single k_blend_add below.
  draw_sprite(position, offset, size, 0, image, 0, parallax, true, nullptr, 0xFFFFFFFFu, 0);
  ASSERT_EQ(graph.draws.size(), 1u);
  // (150 - 50)*2 + 400 = 600, 0*2 + 300; the size doubles with the zoom.
  expect_quad(graph.draws[0].rhw, {{600, 300, 0, 0}, {620, 300, 1, 0}, {620, 310, 1, 1}, {600, 310, 0, 1}});
  EXPECT_EQ(graph.blend_calls, std::vector<uint32_t>{e_engine::k_blend_add});

  graph.clear_records();
  // With a null image, draw_sprite records no blend, bind or draw.
  draw_sprite(position, offset, size, 0, nullptr, 0, parallax, false, nullptr, 0xFFFFFFFFu, 0);
  EXPECT_TRUE(graph.draws.empty());
  EXPECT_TRUE(graph.blend_calls.empty());
  EXPECT_TRUE(graph.binds.empty());
}

// [several parts]

// Twice the signed area of a fan's polygon, in screen pixels.
float fan_area(const std::vector<s_port_vertex>& v) {
  // Shoelace sum over consecutive vertices, wrapping from the last vertex back to the first.
  float twice = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const s_port_vertex& p = v[i];
    const s_port_vertex& q = v[(i + 1) % v.size()];
    twice += p.x * q.y - q.x * p.y;
  }
  // Halved and with its sign dropped, so the result is the unsigned area whatever the winding.
  return std::fabs(twice) / 2;
}

TEST_F(DrawServices, ImageOfTwoPartsIsSplitExactlyAtTheSharedEdge) {
  // A 64 x 32 image: its left half sits at (32, 0) on page A, its right half at
  // (0, 32) on page B, both pages 64 x 64.
  s_texture& image = empty_texture();
  image.name = "two";
  s_texture_page& page_a = make_page(64, 64);
  s_texture_page& page_b = make_page(64, 64);
  page_a.pieces.reserve(1);
  page_b.pieces.reserve(1);
  add_part(image, page_a, {0, 0, 32, 32}, 0.5f, 0.0f, 1.0f, 0.5f);
  add_part(image, page_b, {32, 0, 64, 32}, 0.0f, 0.5f, 0.5f, 1.0f);

  // k_diffuse is passed for both colour arrays.
  draw_image_frame(&image, k_quad, k_diffuse, k_diffuse, false, false, false, 0);
  // Each of the two triangles is drawn once per part.
  ASSERT_EQ(graph.draws.size(), 4u);
  float area_a = 0;
  float area_b = 0;
  std::vector<std::pair<float, float>> edge_a;
  std::vector<std::pair<float, float>> edge_b;
  // Each draw is clipped to one part and recorded as a fan on that part's page.
  for (const auto& draw : graph.draws) {
    EXPECT_EQ(draw.kind, primitive::fan);
    const bool on_a = draw.texture == page_a.device_texture;
    ASSERT_TRUE(on_a || draw.texture == page_b.device_texture);
    (on_a ? area_a : area_b) += fan_area(draw.rhw);
    for (const s_port_vertex& v : draw.rhw) {
      // Screen x = 100 + 64u, y = 50 + 32v; page u = left + (u - share left) * 64/64,
      // page v = top + v * 32/64.
      const float u = (v.x - 100) / 64;
      const float image_v = (v.y - 50) / 32;
      if (on_a) {
        EXPECT_LE(v.x, 132.0f);
        EXPECT_NEAR(v.u, 0.5f + u, 1e-5);
        EXPECT_NEAR(v.v, image_v * 0.5f, 1e-5);
      } else {
        EXPECT_GE(v.x, 132.0f);
        EXPECT_NEAR(v.u, u - 0.5f, 1e-5);
        EXPECT_NEAR(v.v, 0.5f + image_v * 0.5f, 1e-5);
      }
      // Collects the vertices that lie on the split line x = 100 + 32 = 132.
      if (v.x == 132.0f) (on_a ? edge_a : edge_b).emplace_back(v.x, v.y);
    }
  }
  EXPECT_FLOAT_EQ(area_a, 32 * 32);
  EXPECT_FLOAT_EQ(area_b, 32 * 32);
  // The diagonal crosses the shared edge at y = 66; both sides meet there and
  // at the quad's top and bottom edges.
  for (auto* edge : {&edge_a, &edge_b}) {
    std::sort(edge->begin(), edge->end());
    // Sorted and deduplicated, since both triangles of a part can put a vertex at the same point.
    edge->erase(std::unique(edge->begin(), edge->end()), edge->end());
    EXPECT_EQ(*edge, (std::vector<std::pair<float, float>>{{132, 50}, {132, 66}, {132, 82}}));
  }

  // A rectangle wholly inside the left half draws nothing on page B.
  graph.clear_records();
  // The rectangle 0..16 x 0..32 in image pixels lies wholly inside the left part.
  draw_image_rect(&image, k_quad, k_diffuse, k_diffuse, false, false, false, 0, 0, 16, 32);
  ASSERT_EQ(graph.draws.size(), 2u);
  for (const auto& draw : graph.draws) EXPECT_EQ(draw.texture, page_a.device_texture);
}

// [debug shapes]

TEST_F(DrawServices, DebugShapesSetColourAndAlphaBlendButDrawNothing) {
  const uint8_t colour[4] = {0x10, 0x20, 0x30, 0x40};  // blue, green, red, alpha
  // Starting from additive blending lets the switch to alpha blending show up in the records.
  graph.set_blend_add();
  graph.clear_records();
  draw_line(0, 0, 10, 10, colour);
  // The colour is packed from its bytes in memory order: byte 0 is the lowest and alpha the
  // highest.
  EXPECT_EQ(graph.colour, 0x40302010u);
  EXPECT_EQ(graph.blend_calls, std::vector<uint32_t>{e_engine::k_blend_alpha});
  const uint8_t other[4] = {1, 2, 3, 4};
  draw_rect_lines(0, 0, 10, 10, other, 2);
  EXPECT_EQ(graph.colour, 0x04030201u);
  graph.set_blend_add();
  const float position[2] = {5, 5};
  // Even with a null text, draw_label switches the blend back to alpha.
  draw_label(position, 12, nullptr, 0, colour, 30);
  EXPECT_EQ(graph.blend_mode, e_engine::k_blend_alpha);
  // None of the three debug calls records a draw.
  EXPECT_TRUE(graph.draws.empty());
}

}  // namespace
