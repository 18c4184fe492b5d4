// A screen's covered pixels in one frame against its budget; one line a file.
#include "engine_library/render/screen_draws.h"

#include "engine_library/formats/content_budgets.h"

namespace e_engine {

void s_screen_draws::begin(const char* file, uint64_t frame_pixels) {
  m_open = true;
  m_cut = false;
  m_file = file != nullptr ? file : "";
  m_frame_pixels = frame_pixels > 0 ? frame_pixels : 1;
  m_limit = content_budgets::k_screen_draw_screens.limit * m_frame_pixels;
  m_pixels = 0;
}

void s_screen_draws::end() { m_open = false; }

bool s_screen_draws::allows(uint64_t pixels) {
  if (!m_open) return true;
  if (m_cut) return false;
  if (pixels <= m_limit - m_pixels) {
    m_pixels += pixels;
    if (m_pixels > m_most) m_most = m_pixels;
    return true;
  }
  m_cut = true;
  if (m_logged.insert(m_file).second) {
    // Asked in whole frames, rounded up: the frame so far with this draw.
    const uint64_t asked = (m_pixels + pixels + m_frame_pixels - 1) / m_frame_pixels;
    content_budget_allows("GRAPH", m_file.c_str(), content_budgets::k_screen_draw_screens, asked);
  }
  return false;
}

}  // namespace e_engine
