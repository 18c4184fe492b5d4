// device_renderer: the real renderer (s_graph_dx7 over the OpenGL device) on a
// window of its own, set up as the game's mode switch leaves it (identity world
// and view, an orthographic projection of the logical size) and installed as
// g_graph while it lives. For benchmarks that draw through the real device.
#pragma once

#include <memory>

#include "engine_library/render/graph_dx7.h"

namespace velmora_test {

class device_renderer {
 public:
  device_renderer(int width, int height, const wchar_t* title);
  // Releases the device and puts the previous g_graph back. Textures made on
  // it must be released first.
  ~device_renderer();
  device_renderer(const device_renderer&) = delete;
  device_renderer& operator=(const device_renderer&) = delete;

  // False when the window or the device could not be made (nothing is installed then).
  bool ready() const { return m_ready; }
  e_engine::s_graph_dx7& graph() { return *m_graph; }

 private:
  class owner;
  std::unique_ptr<owner> m_owner;
  std::unique_ptr<e_engine::s_graph_dx7> m_graph;
  e_engine::s_graph* m_previous = nullptr;
  bool m_ready = false;
};

}  // namespace velmora_test
