// e_engine::s_graph_dx7: the one renderer device. It keeps the renderer's own
// logic (display modes and the letterbox rule, texture formats and limits, the
// blend table, stage set-up, device checks, present) and sends every device
// call to platform::gl_device. Owns the device; the window belongs to the owner.
// Also the pure letterbox arithmetic (compute_display_layout).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine_library/render/graph.h"

namespace platform {
class gl_device;
class os_window;
}  // namespace platform

namespace e_engine {

// [owner] What the renderer needs from the application that creates it.
class s_graph_owner {
 public:
  virtual ~s_graph_owner() = default;
  // The game window (made for OpenGL); null while there is none.
  virtual platform::os_window* get_window() = 0;
  // The logical screen in pixels (800 x 600 by default).
  virtual uint32_t get_width() const = 0;
  virtual uint32_t get_height() const = 0;
  virtual bool is_windowed() const = 0;
  // Bits per pixel asked for the full-screen display mode (16 or 32).
  virtual int get_depth() const = 0;
};

// [display layout] Where the logical screen lands on the display. Display
// pixels, origin top-left.
struct s_display_layout {
  bool letterbox = false;
  int32_t display_width = 0;
  int32_t display_height = 0;
  int32_t viewport_x = 0;
  int32_t viewport_y = 0;
  int32_t viewport_width = 0;
  int32_t viewport_height = 0;
};

// Windowed, or full screen with the logical shape no narrower than the
// screen's: display and viewport are the logical size (the display mode is
// switched to it). Full screen with a narrower logical shape (compared on both
// width:height ratios reduced by their greatest common divisor, in integer
// arithmetic): the display keeps the screen's size and the viewport is the
// screen's height wide by logical width / height, centred between side bars.
s_display_layout compute_display_layout(uint32_t logical_width, uint32_t logical_height, uint32_t screen_width,
                                        uint32_t screen_height, bool windowed);

// The largest area of the logical shape centred inside the drawable (bars on
// two sides as needed): the full-screen picture when the display mode cannot
// be switched and the desktop's own size stays.
s_display_layout fit_display_layout(uint32_t logical_width, uint32_t logical_height, uint32_t screen_width,
                                    uint32_t screen_height);

// The layout for the window's real client size after a mode switch (window
// managers may give another size than asked, or none carries a full-screen
// request out). Full screen: the letterbox rule on the client size, fitted
// instead where the rule would switch the display mode. Windowed: the logical
// size when the client has it, else fitted into the client area. The display
// is then the client area, in window pixels.
s_display_layout window_display_layout(uint32_t logical_width, uint32_t logical_height, int client_width,
                                       int client_height, bool windowed);

class s_graph_dx7 : public s_graph {
 public:
  explicit s_graph_dx7(s_graph_owner* owner);
  ~s_graph_dx7() override;

  // [device operations]
  bool init() override;
  bool set_mode() override;
  void release() override;
  bool begin_frame() override;
  void set_default_states() override;
  bool end_frame() override;
  draw_result present() override;
  uint64_t last_present() const override;
  bool present_on_screen(uint64_t present) override;
  bool present_shown_at(uint64_t present, uint32_t* ms) override;
  int get_scan_line(bool* unsupported) override;
  bool check_device() override;
  texture_handle create_texture(int width, int height, int format) override;
  int lock_texture_rect(void** pixels, texture_handle texture, const s_rect_i& rect) override;
  int lock_texture(void** pixels, texture_handle texture) override;
  void unlock_texture_rect(texture_handle texture, const s_rect_i& rect) override;
  void unlock_texture(texture_handle texture) override;
  void release_texture(texture_handle& texture) override;

  draw_result draw_line_strip(const s_vertex_xyz* vertices, int count) override;
  void bind_texture(s_texture* texture) override;
  draw_result draw_strip_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) override;
  draw_result draw_strip_rhw(texture_handle texture, const s_port_vertex* vertices, int count) override;
  draw_result draw_strip_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) override;
  draw_result draw_list_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) override;
  draw_result draw_list_rhw(texture_handle texture, const s_port_vertex* vertices, int count) override;
  draw_result draw_list_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) override;
  draw_result draw_fan_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) override;
  draw_result draw_fan_rhw(texture_handle texture, const s_port_vertex* vertices, int count) override;
  draw_result draw_fan_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) override;
  void set_second_texture(texture_handle texture, int mode) override;

  // [frame capture] The render target as RGBA bytes, rows from the top
  // (screen_width x screen_height); false without a device.
  bool capture_frame(std::vector<uint8_t>& rgba);
  // Waits until every draw so far is done (benchmarks).
  void finish();
  // [batching] The device joins consecutive draws of one state into one draw
  // call (on by default; see platform::gl_device::draw). Off, every draw is
  // sent alone: the frame-capture comparison draws both ways. Kept for every
  // device made later.
  void set_batching(bool on);
  // Draw calls the device has sent so far; 0 without a device.
  uint64_t device_draw_calls() const;

  // [window size] Lays the picture out again for the window's current client
  // size without placing the window (the window procedure calls it when the
  // size changes after a mode switch). Nothing before set_mode has run.
  void refresh_layout();

 protected:
  void device_blend_add() override;
  void device_blend_alpha() override;
  void device_blend_multiply() override;
  void device_blend_multiply2x() override;
  void device_blend_add_color() override;
  void device_blend_alpha_color() override;

 private:
  // Places the window (windowed, or desktop full screen) and fills the
  // letterbox, display and viewport fields from the size it really got.
  bool apply_window_mode(platform::os_window& window);
  void apply_client_layout(const platform::os_window& window);
  void apply_layout(const s_display_layout& layout);
  void log_mode() const;
  // layout and primitive are platform::gl_layout and gl_primitive values.
  draw_result draw_with(int layout, int primitive, texture_handle texture, const void* vertices, int count,
                        bool empty_stage1);

  s_graph_owner* m_owner;
  std::unique_ptr<platform::gl_device> m_device;
  bool m_mode_built = false;  // set_mode ran to the end since the last failure or release
  bool m_batching = true;     // given to every device made
};

}  // namespace e_engine
