// recording_graph: a complete e_engine::s_graph for tests and benchmarks. It draws nothing; it
// records every draw, blend and stage call, keeps device textures as CPU pixel
// arrays, and has configurable limits and injectable failures. While it lives it
// is g_graph (the previous value comes back when it dies).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine_library/render/graph.h"

namespace velmora_test {

// A device texture of the recorder: 32-bit words, rows from the top, pitch
// width * 4 bytes whatever the format.
struct cpu_texture {
  int width = 0;
  int height = 0;
  int format = 0;
  std::vector<uint32_t> pixels;
  int locks = 0;    // locks taken so far
  int unlocks = 0;  // unlocks so far
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// What recording_graph's init and set_mode take as the device's answers.
struct recording_device_settings {
  uint32_t max_texture_width = 2048;
  uint32_t max_texture_height = 2048;
  uint32_t min_texture_width = 1;
  uint32_t min_texture_height = 1;
  uint32_t max_texture_aspect = 0x10000;
  uint32_t texture_formats = e_engine::k_format_a8r8g8b8 | e_engine::k_format_a4r4g4b4 | e_engine::k_format_r5g6b5;
};

class recording_graph final : public e_engine::s_graph {
 public:
  enum class primitive { strip, list, fan, line_strip };
  enum class layout { xyz, rhw, rhw2 };

  struct draw_call {
    primitive kind;
    layout format;
    e_engine::texture_handle texture;
    std::vector<e_engine::s_vertex_xyz> xyz;    // filled for layout::xyz
    std::vector<e_engine::s_port_vertex> rhw;   // filled for layout::rhw
    std::vector<e_engine::s_vertex_rhw2> rhw2;  // filled for layout::rhw2
    int count() const {
      return static_cast<int>(format == layout::xyz ? xyz.size() : format == layout::rhw ? rhw.size() : rhw2.size());
    }
  };

  struct stage_call {
    e_engine::texture_handle texture;
    int mode;
  };

  using device_settings = recording_device_settings;

  // Runs init and set_mode, so a new recorder is ready to draw.
  explicit recording_graph(uint32_t width = 800, uint32_t height = 600, const device_settings& device = {});
  ~recording_graph() override;

  // [test controls]
  device_settings settings;  // read by set_mode
  int fail_next_creates = 0;  // the next N create_texture calls fail
  int fail_next_locks = 0;    // the next N lock calls (rect or whole) fail
  // False: draw, blend, stage and bind calls are only counted (draw_calls), so
  // drawing allocates nothing in the recorder (for allocation counts).
  bool keep_records = true;
  long long draw_calls = 0;  // every draw call, kept or not
  // Frames on screen: off, every present shows at once and no time is known
  // (as a device without a queue). On, presents count from 1 and one is on
  // screen once on_screen_up_to reaches it, shown at shown_at[its number - 1]
  // on the tick clock when that entry exists.
  bool queue_frames = false;
  uint64_t on_screen_up_to = 0;
  std::vector<uint32_t> shown_at;
  // Forgets the recorded calls (textures stay).
  void clear_records();

  // [records]
  std::vector<draw_call> draws;
  std::vector<uint32_t> blend_calls;  // k_blend_ codes, one per device blend call
  std::vector<stage_call> stage_calls;
  std::vector<e_engine::s_texture*> binds;
  int creates = 0;  // create_texture calls that succeeded
  int releases = 0;  // textures released
  int default_state_calls = 0;
  int frames_begun = 0;
  int frames_presented = 0;

  // [textures] null for a handle the recorder does not hold (or released).
  const cpu_texture* texture(e_engine::texture_handle handle) const;
  size_t live_textures() const { return m_textures.size(); }

  // [device operations]
  bool init() override;
  bool set_mode() override;
  void release() override;
  bool begin_frame() override;
  void set_default_states() override;
  bool end_frame() override;
  e_engine::draw_result present() override;
  int get_scan_line(bool* unsupported) override;
  uint64_t last_present() const override;
  bool present_on_screen(uint64_t present) override;
  bool present_shown_at(uint64_t present, uint32_t* ms) override;
  bool check_device() override;
  e_engine::texture_handle create_texture(int width, int height, int format) override;
  int lock_texture_rect(void** pixels, e_engine::texture_handle texture, const e_engine::s_rect_i& rect) override;
  int lock_texture(void** pixels, e_engine::texture_handle texture) override;
  void unlock_texture_rect(e_engine::texture_handle texture, const e_engine::s_rect_i& rect) override;
  void unlock_texture(e_engine::texture_handle texture) override;
  void release_texture(e_engine::texture_handle& texture) override;
  e_engine::draw_result draw_line_strip(const e_engine::s_vertex_xyz* vertices, int count) override;
  // Records the texture, then uploads it like the real device: upload_texture(texture, false).
  void bind_texture(e_engine::s_texture* texture) override;
  e_engine::draw_result draw_strip_rhw2(e_engine::texture_handle texture, const e_engine::s_vertex_rhw2* vertices,
                                        int count) override;
  e_engine::draw_result draw_strip_rhw(e_engine::texture_handle texture, const e_engine::s_port_vertex* vertices,
                                       int count) override;
  e_engine::draw_result draw_strip_xyz(e_engine::texture_handle texture, const e_engine::s_vertex_xyz* vertices,
                                       int count) override;
  e_engine::draw_result draw_list_rhw2(e_engine::texture_handle texture, const e_engine::s_vertex_rhw2* vertices,
                                       int count) override;
  e_engine::draw_result draw_list_rhw(e_engine::texture_handle texture, const e_engine::s_port_vertex* vertices,
                                      int count) override;
  e_engine::draw_result draw_list_xyz(e_engine::texture_handle texture, const e_engine::s_vertex_xyz* vertices,
                                      int count) override;
  e_engine::draw_result draw_fan_rhw2(e_engine::texture_handle texture, const e_engine::s_vertex_rhw2* vertices,
                                      int count) override;
  e_engine::draw_result draw_fan_rhw(e_engine::texture_handle texture, const e_engine::s_port_vertex* vertices,
                                     int count) override;
  e_engine::draw_result draw_fan_xyz(e_engine::texture_handle texture, const e_engine::s_vertex_xyz* vertices,
                                     int count) override;
  void set_second_texture(e_engine::texture_handle texture, int mode) override;

 protected:
  void device_blend_add() override { record_blend(e_engine::k_blend_add); }
  void device_blend_alpha() override { record_blend(e_engine::k_blend_alpha); }
  void device_blend_multiply() override { record_blend(e_engine::k_blend_multiply); }
  void device_blend_multiply2x() override { record_blend(e_engine::k_blend_multiply2x); }
  void device_blend_add_color() override { record_blend(e_engine::k_blend_add_color); }
  void device_blend_alpha_color() override { record_blend(e_engine::k_blend_alpha_color); }

 private:
  cpu_texture* find(e_engine::texture_handle handle);
  bool take_lock_failure();
  void record_blend(uint32_t code) {
    if (keep_records) blend_calls.push_back(code);
  }
  // Counts a draw call; true when it is to be kept.
  bool keep_draw() {
    ++draw_calls;
    return keep_records;
  }

  uint32_t m_logical_width;
  uint32_t m_logical_height;
  std::vector<std::unique_ptr<cpu_texture>> m_textures;
  e_engine::s_graph* m_previous;
};

}  // namespace velmora_test
