// The sprite on TGA sheets written in code: its sheet cells and blend modes,
// snapping, pixel hit tests on transparent texels and giving its texture back.
#include "engine_library/widgets/sprite.h"

#include <gtest/gtest.h>

#include <string>

#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "tests/engine_library/widgets/widget_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using e_gui::t_s_sprite;
using velmora_widget_test::span_of;
using velmora_widget_test::SpriteWidgets;
using velmora_widget_test::u_span;
using velmora_widget_test::v_span;

TEST_F(SpriteWidgets, SpriteDrawsItsOwnCellEvenAfterAnotherNodeChangedTheSharedTexture) {
  const std::string sheet = image("sheet.tga", 8, 4);
  t_s_sprite* four = make<t_s_sprite>("img=\"" + sheet + "\" cols=\"4\" rows=\"2\" rect=\"0,20,0,0,20,20,20,0\"");
  // The same texture loaded by a node that says it has one cell.
  make<t_s_sprite>("img=\"" + sheet + "\" cols=\"1\" rows=\"1\"");
  ASSERT_NE(four->texture, nullptr);
  ASSERT_EQ(four->texture->sheet_columns, 1);

  four->current_frame.column = 3.7f;  // floor: column 3
  four->current_frame.row = 2.0f;
  graph.clear_records();
  four->draw();
  ASSERT_EQ(graph.draws.size(), 1u);
  // Column 3 of 4 spans u 0.5..0.75; row 2 of 2 spans v 0.5..1.
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).low, 0.5f);
  EXPECT_FLOAT_EQ(u_span(graph.draws[0]).high, 0.75f);
  EXPECT_FLOAT_EQ(v_span(graph.draws[0]).low, 0.5f);
  EXPECT_FLOAT_EQ(v_span(graph.draws[0]).high, 1.0f);
  // The shared texture keeps what the last load stored.
  EXPECT_EQ(four->texture->sheet_columns, 1);
  EXPECT_EQ(four->texture->sheet_rows, 1);
}

TEST_F(SpriteWidgets, SpriteSnapsOnlyWhileStillAndNotSmooth) {
  const std::string sheet = image("one.tga", 4, 4);
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" rect=\"10.3,20,10.3,0,30.3,20,30.3,0\"");
  auto left_x = [&] {
    graph.clear_records();
    s->draw();
    return span_of(graph.draws.at(0), [](const e_engine::s_vertex_xyz& v) { return v.x; }).low;
  };
  // Snapped: floor(10.3 - 400) - 0.5; smooth: 10.3 - 400 - 0.5.
  EXPECT_FLOAT_EQ(left_x(), -390.5f);
  s->smooth = 1;
  EXPECT_NEAR(left_x(), -390.2f, 1e-3f);
  s->smooth = 0;
  s->state = e_engine::anim_state_playing;
  EXPECT_NEAR(left_x(), -390.2f, 1e-3f);
  s->state = e_engine::anim_state_stopped;
}

TEST_F(SpriteWidgets, SpriteBlendModesAndColourWord) {
  const std::string sheet = image("one.tga", 4, 4);
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" color=\"128,10,20,30\" rect=\"0,4,0,0,4,4,4,0\"");
  struct mode_case {
    int mode;
    uint32_t blend;
  };
  const mode_case cases[] = {{0, e_engine::k_blend_alpha},      {1, e_engine::k_blend_add},
                             {2, e_engine::k_blend_multiply},   {3, e_engine::k_blend_multiply2x},
                             {4, e_engine::k_blend_add_color},  {7, e_engine::k_blend_none},
                             {-1, e_engine::k_blend_none}};
  for (const mode_case& c : cases) {
    graph.blend_mode = e_engine::k_blend_none;
    s->blend_mode = c.mode;
    graph.clear_records();
    s->draw();
    EXPECT_EQ(graph.blend_mode, c.blend) << "mode " << c.mode;
    ASSERT_EQ(graph.draws.size(), 1u);
    EXPECT_EQ(graph.draws[0].xyz.at(0).diffuse, 0x800A141Eu) << "mode " << c.mode;
  }
}

TEST_F(SpriteWidgets, MissingImageDrawsNothingAndHitsNothing) {
  velmora_test::log_capture log;
  t_s_sprite* s = make<t_s_sprite>("img=\"missing.tga\" rect=\"0,4,0,0,4,4,4,0\"");
  EXPECT_EQ(s->texture, nullptr);
  graph.clear_records();
  s->draw();
  EXPECT_TRUE(graph.draws.empty());
  EXPECT_FALSE(s->is_opaque_at(1.0f, 1.0f));
  EXPECT_TRUE(log.contains("missing.tga"));
}

TEST_F(SpriteWidgets, FitRectToCellCentresOneCell) {
  // 11 x 6 in 2 columns: half width (11 / 2) / 2 = 2, half height 6 / 2 = 3.
  const std::string sheet = image("odd.tga", 11, 6);
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" cols=\"2\"");
  float centre[2] = {5.0f, 7.0f};
  s->fit_rect_to_cell(centre);
  const s_corner_quad want{3, 10, 3, 4, 7, 10, 7, 4};
  for (const s_corner_quad* q : {&s->local_quad, &s->current_frame.quad}) {
    EXPECT_EQ(q->x0, want.x0);
    EXPECT_EQ(q->y0, want.y0);
    EXPECT_EQ(q->x1, want.x1);
    EXPECT_EQ(q->y1, want.y1);
    EXPECT_EQ(q->x2, want.x2);
    EXPECT_EQ(q->y2, want.y2);
    EXPECT_EQ(q->x3, want.x3);
    EXPECT_EQ(q->y3, want.y3);
  }
}

TEST_F(SpriteWidgets, PixelHitTestsSeeTransparentTexels) {
  // A 4 x 2 sheet of two 2 x 2 cells; the first cell is a checker (opaque at
  // (0,0) and (1,1)), the second is opaque throughout.
  const std::string sheet = image("hit.tga", 4, 2, [](int x, int y) -> uint8_t {
    if (x >= 2) return 0xFF;
    return (x + y) % 2 == 0 ? 0x40 : 0x00;
  });
  // 20 x 20 pixels over a 2 x 2 cell: 10 pixels per texel.
  t_s_sprite* s = make<t_s_sprite>("img=\"" + sheet + "\" cols=\"2\" rect=\"100,120,100,100,120,120,120,100\"");
  struct point_case {
    float x, y;
    bool opaque;
  };
  const point_case cases[] = {
      {105, 105, true},  {115, 105, false}, {105, 115, false}, {119.9f, 119.9f, true},
      {100, 100, true},  {95, 105, false},  {105, 95, false},  {125, 105, false},
  };
  for (const point_case& c : cases) EXPECT_EQ(s->is_opaque_at(c.x, c.y), c.opaque) << c.x << "," << c.y;

  // The texel test itself: the last column and row are inside, width and
  // height are outside.
  const e_engine::s_texture* t = s->texture;
  EXPECT_TRUE(t->is_opaque_texel(3, 1));
  EXPECT_TRUE(t->is_opaque_texel(0, 0));
  EXPECT_FALSE(t->is_opaque_texel(1, 0));
  EXPECT_FALSE(t->is_opaque_texel(4, 0));
  EXPECT_FALSE(t->is_opaque_texel(0, 2));
  EXPECT_FALSE(t->is_opaque_texel(-1, 0));

  // A quad of no width or height covers nothing.
  s->current_frame.quad = s_corner_quad{100, 120, 100, 100, 100, 120, 100, 100};
  EXPECT_FALSE(s->is_opaque_at(100.0f, 105.0f));
  s->current_frame.quad = s_corner_quad{100, 100, 100, 100, 120, 100, 120, 100};
  EXPECT_FALSE(s->is_opaque_at(105.0f, 100.0f));
}

TEST_F(SpriteWidgets, ReleaseGivesTheTextureBack) {
  const std::string sheet = image("one.tga", 4, 4);
  t_s_sprite* a = make<t_s_sprite>("img=\"" + sheet + "\"");
  t_s_sprite* b = make<t_s_sprite>("img=\"" + sheet + "\"");
  b->owns_texture = 0;
  ASSERT_EQ(a->texture->ref_count, 2);
  drop(b);
  EXPECT_EQ(app.texture_cache->texture_count(), 1u);
  drop(a);
  EXPECT_EQ(app.texture_cache->texture_count(), 1u);  // b's count is never given back
  EXPECT_EQ(app.texture_cache->find_texture(sheet.c_str())->ref_count, 1);
}

}  // namespace
