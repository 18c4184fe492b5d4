// The renderer's device layer over OpenGL 3.3 core: one context on the game
// window, an off-screen render target of the logical size, lockable textures,
// the two-stage colour pipeline in one shader, batched draws, present, read-back.
// The only file pair with OpenGL calls. It knows nothing of the engine's types:
// vertices arrive as bytes in one of three fixed layouts (see gl_layout).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class os_window;  // platform/window.h

// [vertex layouts] All little-endian; colours are ARGB words.
enum class gl_layout {
  xyz,   // 24 bytes: x, y, z, ARGB, u, v. Centre-origin, y up, through the transforms
  port,  // 32 bytes: x, y, z, rhw, ARGB, specular, u, v. Render-target pixels, y down
  rhw2,  // 40 bytes: as port plus a second u, v for stage 1
};

enum class gl_primitive { strip, list, fan, line_strip };

// Blend factors of the destination equation src * source_factor + dst * dest_factor.
enum class gl_blend_factor { zero, one, src_alpha, inv_src_alpha, src_colour, dest_colour };

// Stage 1 colour operation; stage 1 also counts as off while its texture is null.
enum class gl_stage1_op {
  off,
  modulate,         // colour and alpha times the texture
  modulate_colour,  // colour times the texture, alpha kept
  add_colour,       // colour plus the texture (saturated), alpha kept
};

// Texture format codes (the renderer's codes, bit values of its format set).
inline constexpr int k_gl_format_a8r8g8b8 = 1;  // 32-bit words, pitch width * 4
inline constexpr int k_gl_format_a4r4g4b4 = 2;  // 16-bit words, pitch width * 2
inline constexpr int k_gl_format_r5g6b5 = 4;    // 16-bit words, pitch width * 2

// Texel rectangle; right and bottom exclusive.
struct gl_rect {
  int32_t left, top, right, bottom;
};

struct gl_texture;  // a device texture record (gl_device.cpp)

// Presented frames the CPU may run ahead of the rasteriser. A swap that does
// not wait (no vsync, an off-screen surface) lets a fast CPU queue frame after
// frame; Mesa's software rasteriser then makes a new scene for each one it has
// not drawn yet and keeps every scene it ever made, with the memory of the
// largest frame it held: about 30 MB more after a few levels of the demo, for
// good. Two frames keep the rasteriser busy while the next one is built.
inline constexpr int k_frames_in_flight = 2;

class gl_device {
 public:
  // A core 3.3 context on the window (which must have been made for OpenGL),
  // vsync off, and a render target of width x height. Null plus one log line
  // when the context, the shaders or the target cannot be made.
  static std::unique_ptr<gl_device> create(os_window& target_window, int width, int height);
  ~gl_device();
  gl_device(const gl_device&) = delete;
  gl_device& operator=(const gl_device&) = delete;

  // [render target] Recreated at the new size (contents lost); false on failure.
  bool resize_target(int width, int height);
  int target_width() const { return m_width; }
  int target_height() const { return m_height; }
  // GL_MAX_TEXTURE_SIZE of the context.
  int max_texture_size() const { return m_max_texture_size; }

  // [frame] Targets the render target and fills it with opaque black.
  bool begin_frame();
  // Draws everything still batched.
  void flush();
  // Copies the render target into the display: the window's drawable cleared to
  // black, the picture scaled into the viewport (display pixels, origin top-left,
  // display_width x display_height mapping onto the whole drawable), then swap.
  // At most k_frames_in_flight presented frames are left unfinished: a present
  // past that waits for the oldest (see the constant).
  bool present(int viewport_x, int viewport_y, int viewport_width, int viewport_height, int display_width,
               int display_height);
  // The drawable present draws into, in pixels, as the window system has it: the
  // EGL surface where the context has one, the X window's size on X11, else
  // SDL's drawable size. (After a full-screen request that nothing carried out,
  // SDL reports the size it asked for; the surface kept its own.)
  bool drawable_size(int* width, int* height);
  // Waits until the GPU has done all submitted work (benchmarks).
  void finish();
  // The render target as RGBA bytes, rows from the top; false on failure.
  bool read_target(std::vector<uint8_t>& rgba);

  // [state] Each setter is a no-op when the value is unchanged; a change draws
  // the pending batch first.
  void set_blend(gl_blend_factor source, gl_blend_factor dest);
  // Stage 0 colour: texture x diffuse when true, diffuse only when false.
  // Stage 0 alpha is always texture alpha x diffuse alpha.
  void set_stage0_texture_colour(bool from_texture);
  void set_stage1(gl_texture* texture, gl_stage1_op op);
  void set_stage1_texture(gl_texture* texture);
  // Three row-vector matrices stored column by column (entry k is row k mod 4,
  // column k div 4); positions are transformed as v * world * view * projection.
  void set_transforms(const float world[16], const float view[16], const float projection[16]);

  // [draws] count vertices of the layout; the texture (null samples as opaque
  // white) goes on stage 0. Returns 0, or -1 for a null array or negative count.
  // Triangles are batched: consecutive draws of one layout and texture under
  // one state are copied into one vertex array and drawn by one call when the
  // state, layout or texture changes, and before a texture is created, locked,
  // uploaded or released, the target is cleared, resized, read or presented,
  // and at flush() and finish(). Line strips are drawn at once. The pixels are
  // those of the draws made one by one.
  // A batch is also handed over once it covers k_batch_pixel_screens targets,
  // and a frame whose draws have covered more than k_queued_pixel_screens
  // targets since the last such wait waits for the driver (see gl_device.cpp).
  // covered: the draw's covered_pixels when the caller has them already.
  int draw(gl_layout layout, gl_primitive primitive, gl_texture* texture, const void* vertices, int count,
           uint64_t covered = k_coverage_unknown);
  static constexpr uint64_t k_coverage_unknown = ~uint64_t{0};
  // The render-target pixels the draw would cover (gl_covered_pixels under the
  // transforms as set and the target's size).
  uint64_t covered_pixels(gl_layout layout, gl_primitive primitive, const void* vertices, int count) const;
  // On by default; off, every draw is sent by itself (turning it off flushes).
  void set_batching(bool on);
  bool batching() const;
  // Draw calls sent to OpenGL since the device was made.
  uint64_t draw_calls() const;
  // Presented frames the driver may not have finished yet (0..k_frames_in_flight).
  int frames_in_flight() const;
  // Presents made since the device was made: the number of the last one (0: none).
  uint64_t presents() const;
  // Whether the picture of that present (a number from presents()) is in the
  // window: its fence has signalled, or was waited for up to the limit. Never waits.
  bool present_finished(uint64_t present);
  // When the picture of that present was finished in the window, on the tick
  // clock (time_get_time, the clock input time stamps are put on): from a GL
  // timestamp taken after its swap, never before the swap itself. False while
  // it is not finished, for a present more than 16 behind the last, or where
  // the driver cannot tell. Never waits.
  bool present_shown_at(uint64_t present, uint32_t* ms);

  // [textures] Zero-filled; null plus a log line for a bad size or format.
  gl_texture* create_texture(int width, int height, int format);
  // Locks the rectangle for writing through a staging buffer: returns the pitch
  // in bytes and a pointer to the rectangle's first texel; 0 and null for a null
  // texture, a rectangle outside the texture or empty, or a texture already locked.
  int lock_texture(gl_texture* texture, const gl_rect& rect, void** pixels);
  // Uploads the locked rectangle and frees the staging buffer.
  void unlock_texture(gl_texture* texture);
  // Frees the record; its GL texture too while its device lives (a device that
  // died first has already deleted it). Null does nothing.
  static void release_texture(gl_texture* texture);
  static int texture_width(const gl_texture* texture);
  static int texture_height(const gl_texture* texture);

  struct impl;  // GL objects and batch (gl_device.cpp)

 private:
  gl_device();
  bool ensure_current();

  std::unique_ptr<impl> m;
  int m_width = 0;
  int m_height = 0;
  int m_max_texture_size = 0;
};

}  // namespace platform
