// What one screen may ask the rasteriser to draw in a frame: the covered
// pixels of its draws (platform::gl_covered_pixels), counted against
// content_budgets::k_screen_draw_screens whole frames' worth. Past it the rest
// of that screen's draws in the frame are cut, and the first cut names the
// screen's file, once for the run. Owned by the renderer; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

namespace e_engine {

class s_screen_draws {
 public:
  // Opens a screen's count for this frame: file names the screen in the cut's
  // line; frame_pixels is the logical frame's area, the budget's unit.
  void begin(const char* file, uint64_t frame_pixels);
  // Closes it: draws outside a screen (the counters, the cursor) are not counted.
  void end();
  // True when a draw covering pixels fits what the open screen has left;
  // false for it and for every later draw of the screen in this frame. The
  // first refusal of a file logs the one line. Outside a screen: true.
  bool allows(uint64_t pixels);

  // Covered pixels the open screen has drawn in this frame.
  uint64_t pixels() const { return m_pixels; }
  // The most covered pixels one screen drew in a frame so far (the budget's
  // margin is read from it: bench rows, the demo's largest).
  uint64_t most_pixels() const { return m_most; }
  bool cut() const { return m_cut; }

 private:
  bool m_open = false;
  bool m_cut = false;
  std::string m_file;
  uint64_t m_limit = 0;
  uint64_t m_frame_pixels = 0;
  uint64_t m_pixels = 0;
  uint64_t m_most = 0;
  std::unordered_set<std::string> m_logged;  // files whose cut has its line
};

}  // namespace e_engine
