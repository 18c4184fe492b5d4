// The drawing view (one renderer pointer and one 2-D view transform, in
// globals) and the draws of transformed, tinted images and sheet frames as
// pre-transformed triangles, plus the small affine record s_matrix_2x3.
// Draws go through g_port_renderer and the textures' own emit paths; nothing
// here allocates, and nothing here owns a texture or the renderer.
#pragma once

#include <cstdint>

#include "engine_library/maths/matrix.h"
#include "engine_library/render/graph.h"

// [records]
// Four corners in screen pixels (y down): top-left, top-right, bottom-right,
// bottom-left of the unflipped image.
struct s_port_quad {
  float x0, y0, x1, y1, x2, y2, x3, y3;
};

// (x, y) maps to (a*x + b*y + tx, c*x + d*y + ty). A plain aggregate: the
// arcade engine keeps these in flat records and fills them itself.
struct s_matrix_2x3 {
  float a, b, tx;
  float c, d, ty;

  void transform_point(const s_point_f& source, s_point_f& destination) const;
};

// [drawing view] Read by every draw below; the caller sets them right before
// its own draws. A drawing-space point (x, y) with parallax (px, py) lands on
// the screen at ((x - px*g_view_x)*g_view_zoom + g_view_origin_x + g_view_centre_x,
//                (y - py*g_view_y)*g_view_zoom + g_view_origin_y + g_view_centre_y).
extern e_engine::s_graph* g_port_renderer;  // null at start; no draw checks it
extern float g_view_zoom;                    // 1
extern float g_view_x, g_view_y;             // camera, 0, 0
extern float g_view_centre_x, g_view_centre_y;  // screen centre, 400, 300
extern float g_view_origin_x, g_view_origin_y;  // 0, 0

// GUI space: zoom 1, camera 0, 0, centre 400, 300, origin -400, -300 (every
// point lands on itself), and g_port_renderer := renderer.
void set_gui_view(e_engine::s_graph* renderer);
// The view transform of one point (see above).
void view_transform_point(float x, float y, float parallax_x, float parallax_y, float& screen_x, float& screen_y);

// [quad draws] image must be loaded (not null). diffuse and specular are four
// ARGB words, one per corner of quad; each corner keeps its colours whatever
// the flips. Blend: add or alpha.
// Frame n is the n-th of the sheet's rows equal horizontal bands (integer band
// height), u over the whole width.
void draw_image_frame(e_engine::s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
                      const uint32_t specular[4], bool flip_h, bool flip_v, bool additive, int frame);
// The texture rectangle in image pixels. The top is an integer and the other
// three floats, as every caller passes them.
void draw_image_rect(e_engine::s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
                     const uint32_t specular[4], bool flip_h, bool flip_v, bool additive, float left, int top,
                     float right, float bottom);
// Two textures: second_rect (the second image's 0..1 coordinates) laid over the
// quad with the same corner order and flips; stage_mode as set_second_texture.
// blend: 3 multiply 2x, 2 multiply, 1 add, any other alpha.
void draw_image_frame_dual(e_engine::s_texture* image, const s_port_quad& quad, const uint32_t diffuse[4],
                           const uint32_t specular[4], bool flip_h, bool flip_v, int blend, int frame,
                           e_engine::s_texture* second, const e_engine::s_rect_f& second_rect, int stage_mode);

// [sprites] position, offset, size and parallax are (x, y) pairs in the drawing
// space; angle in degrees, positive turns counter-clockwise on the screen about
// position. corner_offsets: 8 floats added to the local corners 0..3 as
// (x, y) pairs, or null. Nothing for a null image.
void draw_sprite(const float position[2], const float offset[2], const float size[2], float angle,
                 e_engine::s_texture* image, int frame, const float parallax[2], bool additive,
                 const float* corner_offsets, uint32_t diffuse, uint32_t specular);

// draw_sprite with the frame given as its band of the sheet, as sprite_frame_band
// gives it: for a caller drawing many sprites of one frame, which works the
// band out once (the same vertices as draw_sprite with that frame).
void sprite_frame_band(const e_engine::s_texture& image, int frame, float& v_top, float& v_bottom);
void draw_sprite_band(const float position[2], const float offset[2], const float size[2], float angle,
                      e_engine::s_texture* image, float v_top, float v_bottom, const float parallax[2], bool additive,
                      const float* corner_offsets, uint32_t diffuse, uint32_t specular);

// [pre-transformed emit] Binds image on g_port_renderer and sends count
// vertices (whole triangles; u, v over the whole image) through its parts:
// one-part images in lists of up to 300 vertices, several-part images clipped
// to each part and drawn as fans. Blend is the caller's.
void emit_port_triangles(e_engine::s_texture* image, const e_engine::s_port_vertex* vertices, int count);
void emit_port_triangles_dual(e_engine::s_texture* image, const e_engine::s_vertex_rhw2* vertices, int count,
                              e_engine::s_texture* second, int stage_mode);

// [debug shapes] colour: four bytes (blue, green, red, alpha) taken as one ARGB
// word. They set the renderer's colour and alpha blend and draw nothing.
void draw_line(float x0, float y0, float x1, float y1, const uint8_t colour[4]);
void draw_rect_lines(float x0, float y0, float x1, float y1, const uint8_t colour[4], float width);
// Selects alpha blend only.
void draw_label(const float position[2], int value, e_engine::s_texture* image, int flags, const uint8_t colour[4],
                float width);
