// The headless window and renderer fixture of the device read-back tests.
#include "tests/support/gl_test_window.h"

#include <cstdlib>
#include <cstring>

#include "engine_library/render/graph.h"

namespace velmora_test {

// Installs its own renderer as g_graph, after remembering the previous one. If the window cannot
// be created, it returns before m_ready is set here.
gl_test_window::gl_test_window(uint32_t width, uint32_t height) : m_width(width), m_height(height) {
  // Before the first SDL call: CI has neither a display nor a sound device.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The destructor puts this back, so other tests keep their own renderer.
  m_previous_graph = g_graph;
  m_graph = std::make_unique<e_engine::s_graph_dx7>(this);
  g_graph = m_graph.get();
  if (!m_window.create("velmora_test", L"velmora test", static_cast<int>(width), static_cast<int>(height))) return;
  // set_mode is reached only when init succeeds.
  m_ready = m_graph->init() && m_graph->set_mode();
}

// The renderer is released first, while the window it drew into still exists; only then is the old
// g_graph restored and the window destroyed.
gl_test_window::~gl_test_window() {
  m_graph.reset();
  g_graph = m_previous_graph;
  m_window.destroy();
}

// World, view and projection are reset to identity each frame, and then the projection is made
// orthographic over the window's size with depth 0 to 1. It returns false if the frame cannot
// begin.
bool gl_test_window::begin() {
  e_engine::s_graph& g = *m_graph;
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(g.world, identity, sizeof identity);
  std::memcpy(g.view, identity, sizeof identity);
  std::memcpy(g.projection, identity, sizeof identity);
  e_engine::make_ortho_projection(g.projection, static_cast<float>(m_width), static_cast<float>(m_height), 0.0f,
                                  1.0f);
  if (!g.begin_frame()) return false;
  g.set_default_states();
  return true;
}

std::vector<uint8_t> gl_test_window::end_and_capture() {
  std::vector<uint8_t> frame;
  m_graph->end_frame();
  // The frame is read back only after it has been ended.
  m_graph->capture_frame(frame);
  return frame;
}

// Four bytes per pixel, row after row, with rows m_width pixels wide: in a 4-wide frame, (2, 1)
// starts at byte (1 × 4 + 2) × 4 = 24. A position past the data gives -1 in every channel.
rgba_pixel gl_test_window::pixel(const std::vector<uint8_t>& frame, int x, int y) const {
  const size_t at = (static_cast<size_t>(y) * m_width + static_cast<size_t>(x)) * 4;
  if (at + 4 > frame.size()) return {-1, -1, -1, -1};
  return {frame[at], frame[at + 1], frame[at + 2], frame[at + 3]};
}

// argb must hold width × height pixels. Each row of width × 4 bytes is copied to its own pitch
// offset, since the device row may be longer. If the lock fails, the handle is returned with
// nothing written.
e_engine::texture_handle gl_test_window::make_texture(int width, int height, const std::vector<uint32_t>& argb) {
  e_engine::texture_handle handle = m_graph->create_texture(width, height, e_engine::k_format_a8r8g8b8);
  if (handle == nullptr) return nullptr;
  void* bits = nullptr;
  const int pitch = m_graph->lock_texture(&bits, handle);
  if (pitch <= 0 || bits == nullptr) return handle;
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(y) * static_cast<size_t>(pitch),
                argb.data() + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width) * 4);
  }
  m_graph->unlock_texture(handle);
  return handle;
}

// Builds a page with one piece covering the whole texture (0 to 1 both ways) around a device
// texture that already exists, so the texture's single part points into this object's own page.
hand_texture::hand_texture(e_engine::texture_handle handle, int width, int height) {
  m_page.width = width;
  m_page.height = height;
  m_page.format = 1;
  m_page.device_texture = handle;
  m_page.uploaded = 1;
  e_engine::s_page_piece piece;
  piece.name = "hand";
  piece.left = 0.0f;
  piece.top = 0.0f;
  piece.right = 1.0f;
  piece.bottom = 1.0f;
  m_page.pieces.push_back(piece);
  // The piece's address is taken from the page's list after the push, not from the local copy.
  m_texture.parts.push_back({&m_page, &m_page.pieces[0]});
  m_texture.width = width;
  m_texture.height = height;
  m_texture.name = "hand";
}

}  // namespace velmora_test
