// counting_graph: a renderer that draws nothing and keeps no textures, for
// benchmarks and fuzz targets that measure or exercise only the CPU side of
// drawing. It counts the vertices it is sent and the calls whose vertex count
// could not be a whole strip, fan or triangle list.
#pragma once

#include "engine_library/render/graph.h"

namespace velmora_test {

// A renderer that accepts every call without a device: set-up, frame and device checks report
// success, textures are never made (create_texture gives nullptr, locks give a null pixel
// pointer), and each draw only tallies its vertex count. Strip, fan and line-strip draws go
// straight to add, while list draws first pass through list, which checks for whole triangles and
// then hands on to add. All state is the two public counters, which callers read or reset between
// runs.
class counting_graph final : public e_engine::s_graph {
 public:
  // No mode is ever set here, so the screen size is fixed at 800 x 600 for code that lays out
  // against it.
  counting_graph() {
    screen_width = 800;
    screen_height = 600;
  }

  // The sum of every non-negative count sent to any draw call; negative counts add nothing here.
  long long vertices = 0;
  long long malformed_calls = 0;  // a negative count, or a list that is not whole triangles

  bool init() override { return true; }
  bool set_mode() override { return true; }
  void release() override {}
  bool begin_frame() override { return true; }
  // Only the base blend_mode field changes, because each device_blend hook below does nothing.
  void set_default_states() override { blend_mode = e_engine::k_blend_alpha; }
  bool end_frame() override { return true; }
  e_engine::draw_result present() override { return 0; }
  // Reports the scan line as unsupported whenever the caller passes a flag to fill.
  int get_scan_line(bool* unsupported) override {
    if (unsupported) *unsupported = true;
    return 0;
  }
  bool check_device() override { return true; }
  e_engine::texture_handle create_texture(int, int, int) override { return nullptr; }
  int lock_texture_rect(void** pixels, e_engine::texture_handle, const e_engine::s_rect_i&) override {
    *pixels = nullptr;
    return 0;
  }
  int lock_texture(void** pixels, e_engine::texture_handle) override {
    *pixels = nullptr;
    return 0;
  }
  void unlock_texture_rect(e_engine::texture_handle, const e_engine::s_rect_i&) override {}
  void unlock_texture(e_engine::texture_handle) override {}
  // Nulls the caller's handle so it cannot be released a second time.
  void release_texture(e_engine::texture_handle& texture) override { texture = nullptr; }
  e_engine::draw_result draw_line_strip(const e_engine::s_vertex_xyz*, int n) override { return add(n); }
  void bind_texture(e_engine::s_texture*) override {}
  e_engine::draw_result draw_strip_rhw2(e_engine::texture_handle, const e_engine::s_vertex_rhw2*, int n) override {
    return add(n);
  }
  e_engine::draw_result draw_strip_rhw(e_engine::texture_handle, const e_engine::s_port_vertex*, int n) override {
    return add(n);
  }
  e_engine::draw_result draw_strip_xyz(e_engine::texture_handle, const e_engine::s_vertex_xyz*, int n) override {
    return add(n);
  }
  e_engine::draw_result draw_list_rhw2(e_engine::texture_handle, const e_engine::s_vertex_rhw2*, int n) override {
    return list(n);
  }
  e_engine::draw_result draw_list_rhw(e_engine::texture_handle, const e_engine::s_port_vertex*, int n) override {
    return list(n);
  }
  e_engine::draw_result draw_list_xyz(e_engine::texture_handle, const e_engine::s_vertex_xyz*, int n) override {
    return list(n);
  }
  e_engine::draw_result draw_fan_rhw2(e_engine::texture_handle, const e_engine::s_vertex_rhw2*, int n) override {
    return add(n);
  }
  e_engine::draw_result draw_fan_rhw(e_engine::texture_handle, const e_engine::s_port_vertex*, int n) override {
    return add(n);
  }
  e_engine::draw_result draw_fan_xyz(e_engine::texture_handle, const e_engine::s_vertex_xyz*, int n) override {
    return add(n);
  }
  void set_second_texture(e_engine::texture_handle, int) override {}

 protected:
  void device_blend_add() override {}
  void device_blend_alpha() override {}
  void device_blend_multiply() override {}
  void device_blend_multiply2x() override {}
  void device_blend_add_color() override {}
  void device_blend_alpha_color() override {}

 private:
  // A negative count is tallied as malformed and adds no vertices; any other count, zero included,
  // is added to vertices.
  e_engine::draw_result add(int n) {
    if (n < 0) {
      ++malformed_calls;
    } else {
      vertices += n;
    }
    return 0;
  }
  // For example, n = 7 gives 7 % 3 = 1, so one malformed call, and add still adds all 7 vertices.
  // n = -1 is counted twice: once here and once more in add.
  e_engine::draw_result list(int n) {
    if (n % 3 != 0) ++malformed_calls;
    return add(n);
  }
};

}  // namespace velmora_test
