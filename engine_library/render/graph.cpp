// The device-independent half of the renderer: blend-mode memory, the quad
// routines (sheet cells, cropped, wrapped, progress, glyph batches), filled
// rectangles, two-texture quads and the clipping path, plus g_graph.
// Vertices are built on the stack; drawing goes to the texture's emit functions.
#include "engine_library/render/graph.h"

#include <cmath>

#include "engine_library/maths/matrix.h"
#include "engine_library/render/texture.h"

e_engine::s_graph* g_graph = nullptr;

namespace e_engine {

namespace {

// Glyph batches are flushed at 96 vertices (24 quads); the array has room for 100.
constexpr int k_glyph_batch_flush = 96;
constexpr int k_glyph_batch_room = 100;
// Clipped triangles: a batch holding this many vertices is drawn before the
// next triangle is added, so it never reaches k_clip_batch_room.
constexpr int k_clip_batch_flush = 297;
constexpr int k_clip_batch_room = 300;

// Sheet counts come from data (the sprite loader); a count below 1 would divide
// by zero, so it is taken as 1.
int sheet_count(int n) { return n < 1 ? 1 : n; }

struct s_point {
  float x, y;
};

s_point lerp(const s_point& a, const s_point& b, float t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

s_vertex_xyz make_vertex(float x, float y, uint32_t colour, float u, float v) { return {x, y, 1.0f, colour, u, v}; }

}  // namespace

// [SECTION] construction

s_graph::s_graph() = default;

s_graph::~s_graph() = default;

void s_graph::s_xyz_position_access::interpolate(s_vertex_xyz& out, const s_vertex_xyz& a, const s_vertex_xyz& b,
                                                 double t) {
  out.z = static_cast<float>(a.z + (static_cast<double>(b.z) - a.z) * t);
  out.u = static_cast<float>(a.u + (static_cast<double>(b.u) - a.u) * t);
  out.v = static_cast<float>(a.v + (static_cast<double>(b.v) - a.v) * t);
  out.diffuse = lerp_colour(a.diffuse, b.diffuse, t);
}

// [SECTION] blend selection

bool s_graph::select_blend(uint32_t mode) {
  if (blend_mode == mode) return false;
  blend_mode = mode;
  return true;
}

void s_graph::set_blend_add() {
  if (select_blend(k_blend_add)) device_blend_add();
}

void s_graph::set_blend_alpha() {
  if (select_blend(k_blend_alpha)) device_blend_alpha();
}

void s_graph::set_blend_multiply() {
  if (select_blend(k_blend_multiply)) device_blend_multiply();
}

void s_graph::set_blend_multiply2x() {
  if (select_blend(k_blend_multiply2x)) device_blend_multiply2x();
}

void s_graph::set_blend_add_color() {
  if (select_blend(k_blend_add_color)) device_blend_add_color();
}

void s_graph::set_blend_alpha_color() {
  if (select_blend(k_blend_alpha_color)) device_blend_alpha_color();
}

// [SECTION] coordinate spaces

void s_graph::snap(float x, float y, float& out_x, float& out_y) const {
  out_x = std::floor(x - half_width()) - 0.5f;
  out_y = 0.5f - std::floor(y - half_height());
}

void s_graph::to_centre(float x, float y, float& out_x, float& out_y) const {
  out_x = x - half_width() - 0.5f;
  out_y = 0.5f - (y - half_height());
}

void s_graph::set_clip_rect(const s_rect_f& rect) {
  clip_rect.x_min = rect.left - half_width();
  clip_rect.y_min = half_height() - rect.bottom;
  clip_rect.x_max = rect.right - half_width();
  clip_rect.y_max = half_height() - rect.top;
  clip_enabled = 1;
}

// [SECTION] quad routines

void s_graph::submit_quads(s_texture* texture, s_vertex_xyz* quads, int count) {
  if (clip_enabled) {
    draw_clipped(quads, count, texture);
  } else {
    texture->emit_quads(this, quads, count);
  }
}

void s_graph::draw_sheet_cell(s_texture* texture, const s_corner_quad& corners, float col, float row, bool snapped,
                              bool cropped) {
  if (!texture) return;
  bind_texture(texture);
  const float inv_columns = 1.0f / static_cast<float>(sheet_count(texture->sheet_columns));
  const float inv_rows = 1.0f / static_cast<float>(sheet_count(texture->sheet_rows));
  const float u_left = (col - 1.0f) * inv_columns;
  const float u_right = col * inv_columns;
  float v_top = (row - 1.0f) * inv_rows;
  const float v_bottom = row * inv_rows;
  if (cropped) {
    // The lower part of the texture, as tall as edge 0-1 is long, unscaled.
    const float dx = corners.x1 - corners.x0;
    const float dy = corners.y1 - corners.y0;
    const float length = 1.0f / fast_inv_sqrt(dx * dx + dy * dy);
    // A texture without height has no lower part to choose; show it whole.
    v_top = texture->height > 0 ? 1.0f - length / static_cast<float>(texture->height) : 0.0f;
  }
  const float xs[4] = {corners.x0, corners.x1, corners.x2, corners.x3};
  const float ys[4] = {corners.y0, corners.y1, corners.y2, corners.y3};
  const float us[4] = {u_left, u_left, u_right, u_right};
  const float vs[4] = {v_bottom, v_top, v_bottom, v_top};
  s_vertex_xyz quad[4];
  for (int i = 0; i < 4; ++i) {
    float x, y;
    if (snapped) {
      snap(xs[i], ys[i], x, y);
    } else {
      to_centre(xs[i], ys[i], x, y);
    }
    quad[i] = make_vertex(x, y, colour, us[i], vs[i]);
  }
  submit_quads(texture, quad, 4);
}

void s_graph::draw_quad(s_texture* texture, const s_corner_quad& corners, float col, float row) {
  draw_sheet_cell(texture, corners, col, row, true, false);
}

void s_graph::draw_quad_smooth(s_texture* texture, const s_corner_quad& corners, float col, float row) {
  draw_sheet_cell(texture, corners, col, row, false, false);
}

void s_graph::draw_quad_cropped(s_texture* texture, const s_corner_quad& corners, float col, float row) {
  draw_sheet_cell(texture, corners, col, row, false, true);
}

void s_graph::draw_quad_wrapped(s_texture* texture, const s_corner_quad& corners, float u_offset, float v_offset) {
  if (!texture) return;
  bind_texture(texture);
  const float fu = u_offset - std::floor(u_offset);
  const float fv = v_offset - std::floor(v_offset);
  const float s = 1.0f - fu;  // share of the width showing u from fu to 1
  const float t = 1.0f - fv;  // share of the height showing v from fv to 1
  s_point bl, tl, br, tr;
  snap(corners.x0, corners.y0, bl.x, bl.y);
  snap(corners.x1, corners.y1, tl.x, tl.y);
  snap(corners.x2, corners.y2, br.x, br.y);
  snap(corners.x3, corners.y3, tr.x, tr.y);
  // Split points stay unsnapped: they fall where the texture's seam lands.
  const s_point top = lerp(tl, tr, s);
  const s_point bottom = lerp(bl, br, s);
  const s_point left = lerp(tl, bl, t);
  const s_point right = lerp(tr, br, t);
  const s_point middle = {left.x + s * (right.x - left.x), top.y + t * (bottom.y - top.y)};

  auto draw_part = [&](const s_point& p0, const s_point& p1, const s_point& p2, const s_point& p3, float u0, float u1,
                       float v_top, float v_bottom) {
    s_vertex_xyz quad[4] = {
        make_vertex(p0.x, p0.y, colour, u0, v_bottom),
        make_vertex(p1.x, p1.y, colour, u0, v_top),
        make_vertex(p2.x, p2.y, colour, u1, v_bottom),
        make_vertex(p3.x, p3.y, colour, u1, v_top),
    };
    submit_quads(texture, quad, 4);
  };
  draw_part(left, tl, middle, top, fu, 1.0f, fv, 1.0f);
  if (fu != 0.0f) draw_part(middle, top, right, tr, 0.0f, fu, fv, 1.0f);
  if (fv != 0.0f) draw_part(bl, left, bottom, middle, fu, 1.0f, 0.0f, fv);
  if (fu != 0.0f && fv != 0.0f) draw_part(bottom, middle, br, right, 0.0f, fu, 0.0f, fv);
}

void s_graph::draw_quad_progress(s_texture* texture, const s_corner_quad& corners, float fraction) {
  if (!texture) return;
  bind_texture(texture);
  const s_point c0 = {corners.x0, corners.y0};
  const s_point c1 = {corners.x1, corners.y1};
  const s_point c2 = lerp(c0, {corners.x2, corners.y2}, fraction);
  const s_point c3 = lerp(c1, {corners.x3, corners.y3}, fraction);
  const s_point points[4] = {c0, c1, c2, c3};
  const float us[4] = {0.0f, 0.0f, fraction, fraction};
  const float vs[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  s_vertex_xyz quad[4];
  for (int i = 0; i < 4; ++i) {
    float x, y;
    to_centre(points[i].x, points[i].y, x, y);
    quad[i] = make_vertex(x, y, colour, us[i], vs[i]);
  }
  submit_quads(texture, quad, 4);
}

void s_graph::draw_quads(s_texture* texture, const s_glyph_quad* quads, int count) {
  if (!texture || !quads || count <= 0) return;
  bind_texture(texture);
  s_vertex_xyz batch[k_glyph_batch_room];
  int used = 0;
  for (int q = 0; q < count; ++q) {
    const s_glyph_quad& glyph = quads[q];
    for (int i = 0; i < 4; ++i) {
      float x, y;
      snap(glyph.x[i], glyph.y[i], x, y);
      batch[used++] = make_vertex(x, y, colour, glyph.u[i], glyph.v[i]);
    }
    if (used >= k_glyph_batch_flush) {
      submit_quads(texture, batch, used);
      used = 0;
    }
  }
  if (used >= 4) submit_quads(texture, batch, used);
}

// [SECTION] untextured and two-texture quads

draw_result s_graph::fill_rect(const s_rect_f& rect) {
  s_rect_f area = rect;
  if (clip_enabled) {
    // The clip rectangle back in logical pixels (origin top-left, y down).
    const s_rect_f clip = {clip_rect.x_min + half_width(), half_height() - clip_rect.y_max,
                           clip_rect.x_max + half_width(), half_height() - clip_rect.y_min};
    rect_intersect(area, clip, area);
    // Nothing of the rectangle is visible: an inverted intersection would
    // otherwise be drawn as a rectangle outside the clip area.
    if (!(area.left < area.right) || !(area.top < area.bottom)) return 0;
  }
  const float xs[4] = {area.left, area.left, area.right, area.right};
  const float ys[4] = {area.bottom, area.top, area.bottom, area.top};
  const float us[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  const float vs[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  s_vertex_xyz quad[4];
  for (int i = 0; i < 4; ++i) {
    float x, y;
    snap(xs[i], ys[i], x, y);
    quad[i] = make_vertex(x, y, colour, us[i], vs[i]);
  }
  return draw_strip_xyz(nullptr, quad, 4);
}

void s_graph::draw_quad_two_textures(s_texture* first, s_texture* second, const s_corner_quad& corners, float u_left,
                                     float v_top, float u_right, float v_bottom, int mode) {
  // Stage 1 needs the second texture's page; without it there is nothing to lay over.
  if (!first || !second) return;
  bind_texture(first);
  bind_texture(second);
  const float xs[4] = {corners.x0, corners.x1, corners.x2, corners.x3};
  const float ys[4] = {corners.y0, corners.y1, corners.y2, corners.y3};
  const float us[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  const float vs[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  const float u2s[4] = {u_left, u_left, u_right, u_right};
  const float v2s[4] = {v_bottom, v_top, v_bottom, v_top};
  s_vertex_rhw2 corner[4];
  for (int i = 0; i < 4; ++i) {
    corner[i] = {xs[i], ys[i], 1.0f, 1.0f, colour, 0u, us[i], vs[i], u2s[i], v2s[i]};
  }
  const s_vertex_rhw2 first_triangle[3] = {corner[0], corner[1], corner[2]};
  const s_vertex_rhw2 second_triangle[3] = {corner[1], corner[3], corner[2]};
  first->emit_triangles_two_textures(this, first_triangle, 3, second, mode);
  first->emit_triangles_two_textures(this, second_triangle, 3, second, mode);
}

// [SECTION] clipping path

void s_graph::draw_clipped(const s_vertex_xyz* quads, int count, s_texture* texture) {
  if (!quads || !texture) return;
  clip_context.rect = clip_rect;
  s_vertex_xyz batch[k_clip_batch_room];
  int used = 0;
  for (int q = 0; q + 4 <= count; q += 4) {
    const s_vertex_xyz* v = quads + q;
    const s_vertex_xyz triangles[2][3] = {{v[0], v[1], v[2]}, {v[1], v[3], v[2]}};
    for (const auto& triangle : triangles) {
      const s_vertex_xyz* polygon = nullptr;
      const int n = clip_context.clip(triangle, 3, &polygon);
      // Fan triangles (p0, p(k-1), p(k)), taken from the far end back.
      for (int k = n - 1; k >= 2; --k) {
        if (used >= k_clip_batch_flush) {
          texture->emit_triangles(this, batch, used);
          used = 0;
        }
        batch[used++] = polygon[0];
        batch[used++] = polygon[k - 1];
        batch[used++] = polygon[k];
      }
    }
  }
  if (used > 0) texture->emit_triangles(this, batch, used);
}

// [SECTION] helpers

void make_ortho_projection(float matrix[16], float width, float height, float z_near, float z_far) {
  matrix[0] = 2.0f / width;
  matrix[5] = 2.0f / height;
  matrix[10] = 1.0f / (z_far - z_near);
  matrix[11] = -z_near / (z_far - z_near);
  matrix[15] = 1.0f;
}

void rect_intersect(const s_rect_f& a, const s_rect_f& b, s_rect_f& out) {
  const s_rect_f result = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                           a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  out = result;
}

}  // namespace e_engine
