// What one screen may draw in a frame, through the real device in a headless
// app: a screen whose draws cover more than the budget's frames has the rest of
// its frame cut, with one line naming its file once; one at the budget draws
// everything; the next screen keeps a budget of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/graph.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_env.h"

namespace {

using e_gui::t_s_obj;

constexpr uint32_t k_red = 0xFFFF0000u;
constexpr uint32_t k_blue = 0xFF0000FFu;
constexpr uint32_t k_green = 0xFF00FF00u;

// Fills the whole 800 x 600 frame `frames` times, red, the last one blue, then
// one small green square at the top-left corner (inside the same frame's count).
class frame_filler : public t_s_obj {
 public:
  void draw() override {
    for (uint64_t i = 0; i < frames; ++i) {
      g_graph->colour = i + 1 == frames ? k_blue : k_red;
      g_graph->fill_rect({0, 0, 800, 600});
    }
    if (corner) {
      g_graph->colour = k_green;
      g_graph->fill_rect({0, 0, 10, 10});
    }
  }
  uint64_t frames = 0;
  bool corner = false;
};

class screen_draws_in_app : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(env.start());
    // The transforms the game's mode switch stores (the engine alone leaves them empty).
    e_engine::s_graph& g = *g_graph;
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(g.world, identity, sizeof identity);
    std::memcpy(g.view, identity, sizeof identity);
    std::memcpy(g.projection, identity, sizeof identity);
    e_engine::make_ortho_projection(g.projection, 800.0f, 600.0f, 0.0f, 1.0f);
    screen = new e_gui::t_s_menu();
    screen->visible = 1;
    screen->source_file = "data\\menu\\busy_menu.xml";
    filler = new frame_filler();
    ASSERT_TRUE(s_gui_manager::attach_child(env.root(), screen));
    ASSERT_TRUE(s_gui_manager::attach_child(screen, filler));
  }
  // The pixel at (x, y) of a frame drawn now, as 0xRRGGBB.
  uint32_t drawn_pixel(int x, int y) {
    env.app().draw_frame();
    const std::vector<uint8_t> frame = env.capture_frame();
    const size_t at = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4;
    if (frame.size() < at + 3) return 0xDEADu;
    return uint32_t{frame[at]} << 16 | uint32_t{frame[at + 1]} << 8 | frame[at + 2];
  }
  int budget_lines(const velmora_test::log_capture& log) const {
    int n = 0;
    for (const std::string& line : log.lines()) {
      if (line.find(content_budgets::k_screen_draw_screens.what) != std::string::npos) ++n;
    }
    return n;
  }

  velmora_test::test_env env;
  e_gui::t_s_menu* screen = nullptr;
  frame_filler* filler = nullptr;
};

TEST_F(screen_draws_in_app, a_screen_at_its_budget_draws_every_draw) {
  const velmora_test::log_capture log;
  // Exactly the budget's frames, the last one blue.
  filler->frames = content_budgets::k_screen_draw_screens.limit;
  EXPECT_EQ(drawn_pixel(400, 300), 0x0000FFu);
  EXPECT_EQ(budget_lines(log), 0);
}

TEST_F(screen_draws_in_app, a_screen_past_its_budget_is_cut_with_one_line_naming_its_file) {
  const velmora_test::log_capture log;
  filler->frames = content_budgets::k_screen_draw_screens.limit + 1;
  filler->corner = true;
  // A second screen after it draws within a budget of its own.
  auto* overlay = new frame_filler();
  overlay->name = "overlay";
  ASSERT_TRUE(s_gui_manager::attach_child(env.root(), overlay));
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    // The last full-frame draw (blue) is past the budget, and so is the green
    // corner after it though it alone would fit: the rest of the frame is cut.
    EXPECT_EQ(drawn_pixel(400, 300), 0xFF0000u);
    EXPECT_EQ(drawn_pixel(5, 5), 0xFF0000u);
  }
  EXPECT_EQ(budget_lines(log), 1);
  EXPECT_TRUE(log.contains("data\\menu\\busy_menu.xml"));

  overlay->corner = true;
  EXPECT_EQ(drawn_pixel(5, 5), 0x00FF00u);
  EXPECT_EQ(budget_lines(log), 1);
}

}  // namespace
