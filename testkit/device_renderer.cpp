// The window owner and the set-up of device_renderer.
#include "testkit/device_renderer.h"

#include <cstdlib>

#include "platform/window.h"
#include "testkit/screen_transforms.h"

namespace velmora_test {

class device_renderer::owner final : public e_engine::s_graph_owner {
 public:
  owner(int width, int height) : m_width(width), m_height(height) {}
  platform::os_window window;
  platform::os_window* get_window() override { return &window; }
  uint32_t get_width() const override { return static_cast<uint32_t>(m_width); }
  uint32_t get_height() const override { return static_cast<uint32_t>(m_height); }
  bool is_windowed() const override { return true; }
  int get_depth() const override { return 32; }

 private:
  int m_width;
  int m_height;
};

device_renderer::device_renderer(int width, int height, const wchar_t* title)
    : m_owner(std::make_unique<owner>(width, height)), m_previous(g_graph) {
  // Headless unless the caller chose a driver: the video layer takes the
  // offscreen driver only when it is asked for by name.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (!m_owner->window.create("velmora_bench", title, width, height)) return;
  m_graph = std::make_unique<e_engine::s_graph_dx7>(m_owner.get());
  g_graph = m_graph.get();
  if (!m_graph->init() || !m_graph->set_mode()) {
    g_graph = m_previous;
    return;
  }
  set_screen_transforms(*m_graph, static_cast<float>(width), static_cast<float>(height));
  m_ready = true;
}

device_renderer::~device_renderer() {
  if (!m_ready) return;
  m_graph->release();
  if (g_graph == m_graph.get()) g_graph = m_previous;
}

}  // namespace velmora_test
