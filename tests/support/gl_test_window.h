// A headless window with a ready s_graph_dx7 on it (SDL's offscreen driver, Mesa
// through EGL), for read-back tests of the device layer. While it lives its
// renderer is g_graph (the previous value comes back when it dies). Also a
// single-part s_texture over one device texture, made by hand.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine_library/render/atlas_store.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/render/texture.h"
#include "platform/window.h"

namespace velmora_test {

// One read-back pixel.
struct rgba_pixel {
  int r, g, b, a;
};

class gl_test_window : public e_engine::s_graph_owner {
 public:
  // A windowed logical screen of width x height; ready() tells whether the
  // window, init and set_mode all succeeded.
  explicit gl_test_window(uint32_t width = 64, uint32_t height = 48);
  ~gl_test_window() override;
  gl_test_window(const gl_test_window&) = delete;
  gl_test_window& operator=(const gl_test_window&) = delete;

  bool ready() const { return m_ready; }
  e_engine::s_graph_dx7& graph() { return *m_graph; }
  platform::os_window& window() { return m_window; }

  // begin_frame and set_default_states, with the transforms the window-mode
  // switch stores (world and view identity, the orthographic projection).
  bool begin();
  // end_frame, then the render target, rows from the top.
  std::vector<uint8_t> end_and_capture();
  rgba_pixel pixel(const std::vector<uint8_t>& frame, int x, int y) const;

  // An A8R8G8B8 device texture filled with the words (rows from the top).
  e_engine::texture_handle make_texture(int width, int height, const std::vector<uint32_t>& argb);

  // [owner]
  platform::os_window* get_window() override { return report_unshown_window ? &m_unshown : &m_window; }
  uint32_t get_width() const override { return m_width; }
  uint32_t get_height() const override { return m_height; }
  bool is_windowed() const override { return windowed; }
  int get_depth() const override { return 32; }
  bool windowed = true;
  // The owner reports a window that was never shown (the offscreen driver
  // cannot minimise or hide one).
  bool report_unshown_window = false;

 private:
  uint32_t m_width;
  uint32_t m_height;
  platform::os_window m_window;
  platform::os_window m_unshown;  // never created: neither visible nor drawable
  std::unique_ptr<e_engine::s_graph_dx7> m_graph;
  e_engine::s_graph* m_previous_graph = nullptr;
  bool m_ready = false;
};

// A single-part texture over a whole device texture of width x height, as the
// texture cache would build for an image of its own page (already uploaded).
class hand_texture {
 public:
  hand_texture(e_engine::texture_handle handle, int width, int height);
  e_engine::s_texture* get() { return &m_texture; }

 private:
  e_engine::s_texture_page m_page;
  e_engine::s_texture m_texture;
};

}  // namespace velmora_test
