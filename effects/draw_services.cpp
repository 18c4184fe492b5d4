// The drawing view globals and the quad, sprite and emit draws of the drawing
// services. Every vertex is built on the stack and handed to the texture's
// pre-transformed emit paths; the renderer is g_port_renderer, unchecked.
#include "effects/draw_services.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "effects/image_services.h"
#include "engine_library/render/texture.h"

e_engine::s_graph* g_port_renderer = nullptr;
float g_view_zoom = 1.0f;
float g_view_x = 0.0f;
float g_view_y = 0.0f;
float g_view_centre_x = 400.0f;
float g_view_centre_y = 300.0f;
float g_view_origin_x = 0.0f;
float g_view_origin_y = 0.0f;

namespace {

using e_engine::s_port_vertex;
using e_engine::s_texture;
using e_engine::s_vertex_rhw2;

// Per-corner texture coordinates of a quad: corner 0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left. A flip swaps the rectangle's edges, which
// gives exactly the flip table (flip_h swaps u of 0/1 and 3/2, flip_v v of 0/3 and 1/2).
struct s_corner_uv {
  float u[4];
  float v[4];
};

s_corner_uv corner_uv(float u_left, float v_top, float u_right, float v_bottom, bool flip_h, bool flip_v) {
  if (flip_h) std::swap(u_left, u_right);
  if (flip_v) std::swap(v_top, v_bottom);
  return {{u_left, u_right, u_right, u_left}, {v_top, v_top, v_bottom, v_bottom}};
}

// The frame's band of the sheet in image coordinates: frame n covers image rows
// n*fh .. (n+1)*fh with fh = height / rows in integers.
void frame_band(const s_texture& image, int frame, float& v_top, float& v_bottom) {
  if (image.height <= 0) {
    v_top = 0.0f;
    v_bottom = 1.0f;
    return;
  }
  const int band = image.height / image_sheet_rows(&image);
  const float height = static_cast<float>(image.height);
  v_top = static_cast<float>(static_cast<long long>(band) * frame) / height;
  v_bottom = v_top + static_cast<float>(band) / height;
}

// The two triangles (0, 1, 2) and (2, 3, 0) of the quad's corners.
constexpr int k_triangle_corners[6] = {0, 1, 2, 2, 3, 0};

void quad_corner(const s_port_quad& quad, int corner, float& x, float& y) {
  const float xs[4] = {quad.x0, quad.x1, quad.x2, quad.x3};
  const float ys[4] = {quad.y0, quad.y1, quad.y2, quad.y3};
  x = xs[corner];
  y = ys[corner];
}

void build_port_vertices(const s_port_quad& quad, const uint32_t diffuse[4], const uint32_t specular[4],
                         const s_corner_uv& uv, s_port_vertex (&out)[6]) {
  for (int i = 0; i < 6; ++i) {
    const int c = k_triangle_corners[i];
    s_port_vertex& v = out[i];
    quad_corner(quad, c, v.x, v.y);
    v.z = 1.0f;
    v.rhw = 1.0f;
    v.diffuse = diffuse[c];
    v.specular = specular[c];
    v.u = uv.u[c];
    v.v = uv.v[c];
  }
}

void draw_quad_uv(s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4], const uint32_t specular[4],
                  bool additive, const s_corner_uv& uv) {
  if (additive) {
    g_port_renderer->set_blend_add();
  } else {
    g_port_renderer->set_blend_alpha();
  }
  s_port_vertex vertices[6];
  build_port_vertices(quad, diffuse, specular, uv, vertices);
  emit_port_triangles(image, vertices, 6);
}

uint32_t colour_word(const uint8_t colour[4]) {
  uint32_t word = 0;
  // Bytes in memory order blue, green, red, alpha: the little-endian ARGB word.
  std::memcpy(&word, colour, sizeof(word));
  return word;
}

}  // namespace

void s_matrix_2x3::transform_point(const s_point_f& source, s_point_f& destination) const {
  // Read both coordinates first, so that a point may also be its own destination.
  const float x = source.x;
  const float y = source.y;
  destination.x = a * x + b * y + tx;
  destination.y = c * x + d * y + ty;
}

void set_gui_view(e_engine::s_graph* renderer) {
  g_port_renderer = renderer;
  g_view_zoom = 1.0f;
  g_view_x = 0.0f;
  g_view_y = 0.0f;
  g_view_centre_x = 400.0f;
  g_view_centre_y = 300.0f;
  g_view_origin_x = -400.0f;
  g_view_origin_y = -300.0f;
}

void view_transform_point(float x, float y, float parallax_x, float parallax_y, float& screen_x, float& screen_y) {
  screen_x = (x - parallax_x * g_view_x) * g_view_zoom + g_view_origin_x + g_view_centre_x;
  screen_y = (y - parallax_y * g_view_y) * g_view_zoom + g_view_origin_y + g_view_centre_y;
}

void draw_image_frame(s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
                      const uint32_t specular[4], bool flip_h, bool flip_v, bool additive, int frame) {
  float v_top = 0.0f;
  float v_bottom = 1.0f;
  frame_band(*image, frame, v_top, v_bottom);
  draw_quad_uv(image, quad, diffuse, specular, additive, corner_uv(0.0f, v_top, 1.0f, v_bottom, flip_h, flip_v));
}

void draw_image_rect(s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
                     const uint32_t specular[4], bool flip_h, bool flip_v, bool additive, float left, int top,
                     float right, float bottom) {
  // An image without a size has no pixels to address: its whole area is used.
  const float width = image->width > 0 ? static_cast<float>(image->width) : 1.0f;
  const float height = image->height > 0 ? static_cast<float>(image->height) : 1.0f;
  draw_quad_uv(image, quad, diffuse, specular, additive,
               corner_uv(left / width, static_cast<float>(top) / height, right / width, bottom / height, flip_h,
                         flip_v));
}

void draw_image_frame_dual(s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
                           const uint32_t specular[4], bool flip_h, bool flip_v, int blend, int frame,
                           s_texture* second, const e_engine::s_rect_f& second_rect, int stage_mode) {
  switch (blend) {
    case 3:
      g_port_renderer->set_blend_multiply2x();
      break;
    case 2:
      g_port_renderer->set_blend_multiply();
      break;
    case 1:
      g_port_renderer->set_blend_add();
      break;
    default:
      g_port_renderer->set_blend_alpha();
      break;
  }
  float v_top = 0.0f;
  float v_bottom = 1.0f;
  frame_band(*image, frame, v_top, v_bottom);
  const s_corner_uv first_uv = corner_uv(0.0f, v_top, 1.0f, v_bottom, flip_h, flip_v);
  const s_corner_uv second_uv =
      corner_uv(second_rect.left, second_rect.top, second_rect.right, second_rect.bottom, flip_h, flip_v);
  s_vertex_rhw2 vertices[6];
  for (int i = 0; i < 6; ++i) {
    const int c = k_triangle_corners[i];
    s_vertex_rhw2& v = vertices[i];
    quad_corner(quad, c, v.x, v.y);
    v.z = 1.0f;
    v.rhw = 1.0f;
    v.diffuse = diffuse[c];
    v.specular = specular[c];
    v.u = first_uv.u[c];
    v.v = first_uv.v[c];
    v.u2 = second_uv.u[c];
    v.v2 = second_uv.v[c];
  }
  emit_port_triangles_dual(image, vertices, 6, second, stage_mode);
}

void draw_sprite(const float position[2], const float offset[2], const float size[2], float angle, s_texture* image,
                 int frame, const float parallax[2], bool additive, const float* corner_offsets, uint32_t diffuse,
                 uint32_t specular) {
  if (image == nullptr) return;
  float v_top = 0.0f;
  float v_bottom = 1.0f;
  frame_band(*image, frame, v_top, v_bottom);
  draw_sprite_band(position, offset, size, angle, image, v_top, v_bottom, parallax, additive, corner_offsets, diffuse,
                   specular);
}

void sprite_frame_band(const s_texture& image, int frame, float& v_top, float& v_bottom) {
  frame_band(image, frame, v_top, v_bottom);
}

void draw_sprite_band(const float position[2], const float offset[2], const float size[2], float angle,
                      s_texture* image, float v_top, float v_bottom, const float parallax[2], bool additive,
                      const float* corner_offsets, uint32_t diffuse, uint32_t specular) {
  if (image == nullptr) return;
  // Local corners relative to position, drawing space (y down), before turning.
  float lx[4] = {offset[0], offset[0] + size[0], offset[0] + size[0], offset[0]};
  float ly[4] = {offset[1], offset[1], offset[1] + size[1], offset[1] + size[1]};
  if (corner_offsets != nullptr) {
    for (int k = 0; k < 4; ++k) {
      lx[k] += corner_offsets[2 * k];
      ly[k] += corner_offsets[2 * k + 1];
    }
  }
  float sx[4];
  float sy[4];
  // With y down, (cos a*x + sin a*y, -sin a*x + cos a*y) turns counter-clockwise
  // on the screen for a positive angle. Exactly 0 skips the trigonometry so
  // unturned sprites keep exact corners.
  const bool turned = angle != 0.0f;
  const float radians = angle * 0.017453292f;
  const float cos_a = turned ? std::cos(radians) : 1.0f;
  const float sin_a = turned ? std::sin(radians) : 0.0f;
  for (int k = 0; k < 4; ++k) {
    float x = position[0] + lx[k];
    float y = position[1] + ly[k];
    if (turned) {
      x = position[0] + cos_a * lx[k] + sin_a * ly[k];
      y = position[1] - sin_a * lx[k] + cos_a * ly[k];
    }
    view_transform_point(x, y, parallax[0], parallax[1], sx[k], sy[k]);
  }
  // The quad of draw_image_frame (unflipped, one colour per word) written
  // straight into its two triangles: a particle pool draws thousands of these
  // a frame, and the same vertices built through the corner arrays cost as
  // much again.
  const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  const float vs[4] = {v_top, v_top, v_bottom, v_bottom};
  if (additive) {
    g_port_renderer->set_blend_add();
  } else {
    g_port_renderer->set_blend_alpha();
  }
  s_port_vertex vertices[6];
  for (int i = 0; i < 6; ++i) {
    const int c = k_triangle_corners[i];
    vertices[i] = {sx[c], sy[c], 1.0f, 1.0f, diffuse, specular, us[c], vs[c]};
  }
  emit_port_triangles(image, vertices, 6);
}

void emit_port_triangles(s_texture* image, const s_port_vertex* vertices, int count) {
  g_port_renderer->bind_texture(image);
  image->emit_triangles_rhw(g_port_renderer, vertices, count);
}

void emit_port_triangles_dual(s_texture* image, const s_vertex_rhw2* vertices, int count, s_texture* second,
                              int stage_mode) {
  g_port_renderer->bind_texture(image);
  image->emit_triangles_two_textures(g_port_renderer, vertices, count, second, stage_mode);
}

void draw_line(float, float, float, float, const uint8_t colour[4]) {
  g_port_renderer->colour = colour_word(colour);
  g_port_renderer->set_blend_alpha();
}

void draw_rect_lines(float, float, float, float, const uint8_t colour[4], float) {
  // One colour and blend selection per side, as the outline would take.
  for (int side = 0; side < 4; ++side) {
    g_port_renderer->colour = colour_word(colour);
    g_port_renderer->set_blend_alpha();
  }
}

void draw_label(const float*, int, s_texture*, int, const uint8_t*, float) { g_port_renderer->set_blend_alpha(); }
