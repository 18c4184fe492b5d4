// The abstract renderer e_engine::s_graph: the drawing state every layer shares,
// the 37 device operations in their fixed slot order, and the engine's own 2-D
// drawing routines built on them (sheet cells, wrapped/cropped/progress quads,
// glyph batches, filled rectangles, two-texture quads, clipping). Also the
// vertex layouts, the global g_graph, and the projection/rectangle helpers.
#pragma once

#include <cstdint>

#include "engine_library/maths/corner_quad.h"
#include "engine_library/render/polygon_clipper.h"
#include "engine_library/render/screen_draws.h"

namespace e_engine {

// [vertex layouts] Little-endian 32-bit fields; colours are ARGB words (alpha
// in the top byte, blue in the low byte).

// Centre-origin logical pixels, y up (see s_graph::to_centre). 24 bytes.
struct s_vertex_xyz {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};

// Pre-transformed: render-target pixels (= logical pixels), origin top-left, y down. 32 bytes.
struct s_port_vertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
};

// Pre-transformed with a second pair of texture coordinates for stage 1. 40 bytes.
struct s_vertex_rhw2 {
  float x, y, z, rhw;
  uint32_t diffuse;
  uint32_t specular;
  float u, v;
  float u2, v2;
};

// One quad of a glyph batch: logical pixels, then texture coordinates, each
// for corners 0..3 (bottom-left, top-left, bottom-right, top-right).
struct s_glyph_quad {
  float x[4];
  float y[4];
  float u[4];
  float v[4];
};

static_assert(sizeof(s_vertex_xyz) == 24, "s_vertex_xyz layout");
static_assert(sizeof(s_port_vertex) == 32, "s_port_vertex layout");
static_assert(sizeof(s_vertex_rhw2) == 40, "s_vertex_rhw2 layout");
static_assert(sizeof(s_glyph_quad) == 16 * sizeof(float), "s_glyph_quad layout");

// Flexible vertex format codes of the three layouts (XYZ 0x2 | DIFFUSE 0x40 |
// TEX1 0x100; XYZRHW 0x4 | DIFFUSE 0x40 | SPECULAR 0x80 | TEX1 0x100 or TEX2 0x200).
inline constexpr uint32_t k_fvf_vertex_xyz = 0x142;
inline constexpr uint32_t k_fvf_port_vertex = 0x1C4;
inline constexpr uint32_t k_fvf_vertex_rhw2 = 0x2C4;

// [rectangles]
// Logical pixels (origin top-left, y down) unless said otherwise.
struct s_rect_f {
  float left, top, right, bottom;
};

// Texels of a device texture; right and bottom are exclusive.
struct s_rect_i {
  int32_t left, top, right, bottom;
};

class s_texture;  // engine_library/texture.h

// Opaque device texture. Never defined: each device casts its own texture
// record to and from this pointer type.
struct s_device_texture;
using texture_handle = s_device_texture*;

// [blend modes] Six distinct remembered values; 0 means "none selected yet",
// so the first selection always reaches the device.
inline constexpr uint32_t k_blend_none = 0;
inline constexpr uint32_t k_blend_add = 1;
inline constexpr uint32_t k_blend_alpha = 2;
inline constexpr uint32_t k_blend_multiply = 3;
inline constexpr uint32_t k_blend_multiply2x = 4;
inline constexpr uint32_t k_blend_add_color = 5;
inline constexpr uint32_t k_blend_alpha_color = 6;

// Texture format codes (bits of texture_formats).
inline constexpr uint32_t k_format_a8r8g8b8 = 1;
inline constexpr uint32_t k_format_a4r4g4b4 = 2;
inline constexpr uint32_t k_format_r5g6b5 = 4;
inline constexpr uint32_t k_format_palette8 = 8;

// Draw results follow the device convention: 0 is success, negative a failure.
using draw_result = int32_t;

class s_graph {
 public:
  s_graph();
  virtual ~s_graph();
  s_graph(const s_graph&) = delete;
  s_graph& operator=(const s_graph&) = delete;

  // [device operations, in slot order]
  virtual bool init() = 0;
  virtual bool set_mode() = 0;
  virtual void release() = 0;
  virtual bool begin_frame() = 0;
  // Also resets blend_mode to k_blend_alpha (the device's state after it).
  virtual void set_default_states() = 0;
  virtual bool end_frame() = 0;
  virtual draw_result present() = 0;
  virtual int get_scan_line(bool* unsupported) = 0;
  virtual bool check_device() = 0;
  // format: one of the k_format_ codes. Null on failure.
  virtual texture_handle create_texture(int width, int height, int format) = 0;
  // Return the pitch in bytes and store the pixel pointer; 0 and null on failure.
  virtual int lock_texture_rect(void** pixels, texture_handle texture, const s_rect_i& rect) = 0;
  virtual int lock_texture(void** pixels, texture_handle texture) = 0;
  virtual void unlock_texture_rect(texture_handle texture, const s_rect_i& rect) = 0;
  virtual void unlock_texture(texture_handle texture) = 0;
  // Nulls the handle; a null handle does nothing.
  virtual void release_texture(texture_handle& texture) = 0;
  virtual bool always_true() { return true; }
  virtual void do_nothing() {}
  virtual bool always_false() { return false; }
  // Called first by set_mode and release.
  virtual void before_release() {}
  // [frames on screen] The number of the last present (0: none, or a device
  // that does not count them) and whether that present's picture has reached
  // the window; never waits. A device without a queue of frames shows each at once.
  virtual uint64_t last_present() const { return 0; }
  virtual bool present_on_screen(uint64_t) { return true; }
  // When a present found on screen got there, on the tick clock (the clock
  // input time stamps are on); false when the device cannot tell. Never waits.
  virtual bool present_shown_at(uint64_t, uint32_t*) { return false; }

 protected:
  // The six blend slots are the device halves of the public set_blend_*
  // below: they run only when the mode actually changes, so every device
  // gets the redundant-call skip from one place.
  virtual void device_blend_add() = 0;
  virtual void device_blend_alpha() = 0;
  virtual void device_blend_multiply() = 0;
  virtual void device_blend_multiply2x() = 0;
  virtual void device_blend_add_color() = 0;
  virtual void device_blend_alpha_color() = 0;

 public:
  // Untextured, both stages empty. Counts are vertex counts.
  virtual draw_result draw_line_strip(const s_vertex_xyz* vertices, int count) = 0;
  // Makes sure the texture's pages are on the device.
  virtual void bind_texture(s_texture* texture) = 0;
  // Triangle strips, lists and fans. The handle (may be null) goes on stage 0;
  // the rhw2 variants keep stage 1's texture, the others empty stage 1.
  virtual draw_result draw_strip_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) = 0;
  virtual draw_result draw_strip_rhw(texture_handle texture, const s_port_vertex* vertices, int count) = 0;
  virtual draw_result draw_strip_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) = 0;
  virtual draw_result draw_list_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) = 0;
  virtual draw_result draw_list_rhw(texture_handle texture, const s_port_vertex* vertices, int count) = 0;
  virtual draw_result draw_list_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) = 0;
  virtual draw_result draw_fan_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) = 0;
  virtual draw_result draw_fan_rhw(texture_handle texture, const s_port_vertex* vertices, int count) = 0;
  virtual draw_result draw_fan_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) = 0;
  // Stage 1 takes the handle with the second coordinate set: mode 0
  // modulates colour and alpha, 2 modulates colour, any other adds colour.
  virtual void set_second_texture(texture_handle texture, int mode) = 0;

  // [blend selection] Each remembers its mode in blend_mode and calls the
  // device only when another mode was selected.
  void set_blend_add();
  void set_blend_alpha();
  void set_blend_multiply();
  void set_blend_multiply2x();
  void set_blend_add_color();
  void set_blend_alpha_color();

  // [drawing routines] Corners in logical pixels. Textured routines bind the
  // texture first, colour every vertex with `colour`, and draw nothing for a
  // null texture.
  // Clip rectangle in logical pixels; turns clipping on. Callers turn it off
  // by setting clip_enabled to 0 after their drawing.
  void set_clip_rect(const s_rect_f& rect);
  // Sheet cell (col, row), both counted from 1; snapped.
  void draw_quad(s_texture* texture, const s_corner_quad& corners, float col, float row);
  void draw_quad_smooth(s_texture* texture, const s_corner_quad& corners, float col, float row);
  // As draw_quad_smooth, with the top v chosen so that the texture's lower part
  // of the length of edge 0-1 is shown unscaled (ropes).
  void draw_quad_cropped(s_texture* texture, const s_corner_quad& corners, float col, float row);
  // The whole texture scrolled by the offsets with wrap-around; snapped.
  void draw_quad_wrapped(s_texture* texture, const s_corner_quad& corners, float u_offset, float v_offset);
  // The left fraction (0 to 1) of the texture over the left fraction of the quad.
  void draw_quad_progress(s_texture* texture, const s_corner_quad& corners, float fraction);
  // Glyph batch; snapped.
  void draw_quads(s_texture* texture, const s_glyph_quad* quads, int count);
  // Untextured rectangle in `colour`; snapped. Returns the strip's result (0
  // when clipping leaves nothing to draw).
  draw_result fill_rect(const s_rect_f& rect);
  // Corners in render-target pixels, used as they are. The second texture's
  // rectangle is in its own 0..1 coordinates.
  void draw_quad_two_textures(s_texture* first, s_texture* second, const s_corner_quad& corners, float u_left,
                              float v_top, float u_right, float v_bottom, int mode);
  // Clips quads (count vertices, groups of 4 in corner order, centre-origin)
  // to clip_rect and draws the visible triangles in batches.
  void draw_clipped(const s_vertex_xyz* quads, int count, s_texture* texture);

  // [coordinate spaces] Logical point -> centre-origin, y up. W/2 and H/2 are
  // halved in integer arithmetic first.
  float half_width() const { return static_cast<float>(screen_width / 2); }
  float half_height() const { return static_cast<float>(screen_height / 2); }
  // Snapped: floor(x - W/2) - 0.5 and 0.5 - floor(y - H/2), so that pixel
  // centres land exactly on texel centres.
  void snap(float x, float y, float& out_x, float& out_y) const;
  // Unsnapped: x - W/2 - 0.5 and 0.5 - (y - H/2).
  void to_centre(float x, float y, float& out_x, float& out_y) const;

  // [state] Fields in their fixed order.
  // Transforms stored column by column: entry k is row (k mod 4) + 1,
  // column (k div 4) + 1 of the device's row-major matrix.
  float world[16] = {};
  float view[16] = {};
  float projection[16] = {};
  uint8_t page_flip = 1;     // full-screen presentation by back buffer and flip
  uint8_t device_ready = 0;  // 1 while the device can draw
  // Device limits (set by set_mode); the maxima choose the atlas page size.
  uint32_t min_texture_width = 0;
  uint32_t min_texture_height = 0;
  uint32_t max_texture_width = 0;
  uint32_t max_texture_height = 0;
  uint32_t max_texture_aspect = 0;
  uint32_t texture_formats = 0;  // k_format_ bits the device offers
  uint32_t screen_width = 0;     // logical screen size
  uint32_t screen_height = 0;
  uint32_t colour = 0xFFFFFFFFu;  // vertex colour of every routine; opaque white
  // Where the logical screen lands on the display (side bars in full screen).
  int32_t viewport_x = 0;
  int32_t viewport_y = 0;
  int32_t viewport_width = 0;
  int32_t viewport_height = 0;
  int32_t display_width = 0;
  int32_t display_height = 0;
  uint8_t letterbox = 0;  // 1 when the full-screen picture is narrower than the display
  uint32_t blend_mode = k_blend_none;
  int32_t clip_enabled = 0;
  s_clip_rect clip_rect{};  // centre-origin, y up
  // What the screen being drawn may still ask of the rasteriser this frame
  // (the GUI manager opens it per screen; the device renderer counts the draws).
  s_screen_draws screen_draws;

  // Clipper accessors of s_vertex_xyz: x and y clipped; z, u, v and the
  // diffuse colour interpolated.
  struct s_xyz_position_access {
    static float get_x(const s_vertex_xyz& v) { return v.x; }
    static float get_y(const s_vertex_xyz& v) { return v.y; }
    static void set_x(s_vertex_xyz& v, float value) { v.x = value; }
    static void set_y(s_vertex_xyz& v, float value) { v.y = value; }
    static void interpolate(s_vertex_xyz& out, const s_vertex_xyz& a, const s_vertex_xyz& b, double t);
  };
  t_s_clip_context<s_vertex_xyz, s_xyz_position_access> clip_context;

 private:
  bool select_blend(uint32_t mode);
  // The quad path: draw_clipped while clipping, else the texture's emit_quads.
  void submit_quads(s_texture* texture, s_vertex_xyz* quads, int count);
  void draw_sheet_cell(s_texture* texture, const s_corner_quad& corners, float col, float row, bool snapped,
                       bool cropped);
};

// Writes the orthographic entries into a column-by-column matrix: 0 = 2/width,
// 5 = 2/height, 10 = 1/(z_far - z_near), 11 = -z_near/(z_far - z_near), 15 = 1.
// The other entries are left alone (callers pass an identity).
void make_ortho_projection(float matrix[16], float width, float height, float z_near, float z_far);

// out = (max left, max top, min right, min bottom); out may alias a or b.
void rect_intersect(const s_rect_f& a, const s_rect_f& b, s_rect_f& out);

}  // namespace e_engine

// The one renderer: null until the application creates it.
extern e_engine::s_graph* g_graph;
