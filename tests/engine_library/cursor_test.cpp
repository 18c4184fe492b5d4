// The engine cursor: the sampling rule (window, frame, full-screen mapping), the
// cursors by name, drawing only while enabled and inside, and the polling
// thread following an injected pointer and ending with its manager; on a
// headless app, each frame drawing the cursor where a move left the pointer.
#include "engine_library/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "platform/system.h"
#include "platform/window.h"
#include "testkit/recording_graph.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace {

using e_cursor::s_cursor;
using e_cursor::s_cursor_mgr;
using e_cursor::s_pointer_mapping;
using platform::screen_point;
using platform::screen_rect;

// An opaque white 32-bit TGA of the given size, raw, rows from the top.
std::string solid_tga(int width, int height) {
  return tools::encode_tga(tools::s_canvas(width, height, {0xFF, 0xFF, 0xFF, 0xFF}), {32, false, true});
}

constexpr float k_identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The polling thread is real: waits poll in short steps up to this deadline.
constexpr auto k_deadline = std::chrono::seconds(1);

// Waits until two sampling passes have ended since the call: the second one
// began after whatever the caller changed before calling.
bool settle(const s_cursor_mgr& mgr) {
  const unsigned start = mgr.sample_count();
  const auto until = std::chrono::steady_clock::now() + k_deadline;
  while (mgr.sample_count() - start < 2) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// A framed window on the desktop: outer rectangle from (100, 50), side frames
// of 4 pixels, 30 pixels of frame and caption at the top, an 800 x 600 client
// area and a 4-pixel bottom frame.
constexpr screen_rect k_framed_window{100, 50, 100 + 4 + 800 + 4, 50 + 30 + 600 + 4};
constexpr platform::window_frame k_frame{4, 30};

s_pointer_mapping windowed_mapping() {
  s_pointer_mapping mapping;
  mapping.windowed = true;
  mapping.frame = k_frame;
  return mapping;
}

// Full screen on a display of the given size with an 800 x 600 logical screen
// and the viewport the renderer would use for it.
s_pointer_mapping full_screen_mapping(int display_w, int display_h, int vx, int vy, int vw, int vh) {
  s_pointer_mapping mapping;
  mapping.windowed = false;
  mapping.has_renderer = true;
  mapping.logical_width = 800;
  mapping.logical_height = 600;
  mapping.display_width = display_w;
  mapping.display_height = display_h;
  mapping.viewport_x = vx;
  mapping.viewport_y = vy;
  mapping.viewport_width = vw;
  mapping.viewport_height = vh;
  return mapping;
}

// [SECTION] sampling rule

struct sample_case {
  const char* what;
  s_pointer_mapping mapping;
  bool engine_cursor;
  screen_rect window;
  screen_point pointer;
  float x, y;
  bool inside;
};

TEST(CursorSample, MapsThePointerByModeFrameAndDisplay) {
  const s_pointer_mapping framed = windowed_mapping();
  const s_pointer_mapping display_1024 = full_screen_mapping(1024, 768, 0, 0, 1024, 768);
  // 16:9 display with side bars: viewport 1024 wide from x 171.
  const s_pointer_mapping display_1366 = full_screen_mapping(1366, 768, 171, 0, 1024, 768);
  s_pointer_mapping no_renderer = display_1024;
  no_renderer.has_renderer = false;
  const screen_rect desktop{0, 0, 1024, 768};
  const screen_rect second_screen{1920, 0, 1920 + 1024, 768};
  const sample_case cases[] = {
      // 512 * 800 / 1024 = 400; 384 * 600 / 768 = 300.
      {"full screen, engine cursor, centre", display_1024, true, desktop, {512, 384}, 400, 300, true},
      {"full screen, engine cursor, corner", display_1024, true, desktop, {1023, 767}, 799, 599, true},
      {"full screen on a second screen", display_1024, true, second_screen, {1920 + 512, 384}, 400, 300, true},
      // 100 * 600 / 768 = 78.125, truncated.
      {"full screen, pointer past the window", display_1024, true, desktop, {1024, 100}, 800, 78, false},
      // Without the engine cursor the viewport maps: 800 * (683 - 171) / 1024 = 400.
      {"full screen, side bars, system cursor", display_1366, false, {0, 0, 1366, 768}, {683, 384}, 400, 300, true},
      // With it, the display: 683 * 800 / 1366 = 400.
      {"full screen, side bars, engine cursor", display_1366, true, {0, 0, 1366, 768}, {683, 384}, 400, 300, true},
      {"full screen without a renderer", no_renderer, true, second_screen, {1920 + 512, 384}, 512, 384, true},
      // Client (0, 0) is at 100 + 4, 50 + 30.
      {"windowed, client origin", framed, true, k_framed_window, {104, 80}, 0, 0, true},
      {"windowed, last client pixel", framed, true, k_framed_window, {903, 679}, 799, 599, true},
      {"windowed, on the left frame", framed, true, k_framed_window, {103, 300}, -1, 220, false},
      {"windowed, on the right frame", framed, true, k_framed_window, {904, 300}, 800, 220, false},
      {"windowed, on the caption", framed, true, k_framed_window, {500, 79}, 396, -1, false},
      // The bottom frame counts as inside: only the sides and the top are cut.
      {"windowed, on the bottom frame", framed, true, k_framed_window, {500, 683}, 396, 603, true},
      {"windowed, below the window", framed, true, k_framed_window, {500, 684}, 396, 604, false},
  };
  for (const sample_case& c : cases) {
    const e_cursor::s_pointer_sample sample = s_cursor_mgr::compute_sample(c.pointer, c.window, c.mapping, c.engine_cursor);
    EXPECT_FLOAT_EQ(sample.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(sample.y, c.y) << c.what;
    EXPECT_EQ(sample.inside, c.inside) << c.what;
  }
}

// [SECTION] cursors, drawing and the thread, on the recording renderer

class CursorManager : public ::testing::Test {
 protected:
  void SetUp() override {
    // No application: the manager keeps the mapping it is given.
    e_engine::g_app = nullptr;
    graph = std::make_unique<velmora_test::recording_graph>(800, 600);
    ASSERT_TRUE(textures.init());
    arrow_path = files.write("arrow.tga", solid_tga(4, 4));
    hand_path = files.write("hand.tga", solid_tga(8, 2));
    point_at(104 + 10, 80 + 20);
  }
  void TearDown() override { platform::set_pointer_geometry_override(std::nullopt); }

  // The pointer over the framed window, in screen pixels.
  void point_at(int x, int y, bool cursor_ok = true, bool window_ok = true) {
    platform::pointer_geometry_override geometry;
    geometry.cursor_ok = cursor_ok;
    geometry.cursor = {x, y};
    geometry.window_ok = window_ok;
    geometry.window_rect = k_framed_window;
    geometry.frame = k_frame;
    platform::set_pointer_geometry_override(geometry);
  }

  std::unique_ptr<s_cursor_mgr> make_mgr() {
    auto mgr = std::make_unique<s_cursor_mgr>(&textures);
    mgr->set_mapping(windowed_mapping());
    return mgr;
  }

  // The textures bound by the draws so far.
  std::vector<std::string> drawn_images() const {
    std::vector<std::string> names;
    for (const e_engine::s_texture* t : graph->binds) names.push_back(t ? t->name : "(null)");
    return names;
  }

  std::unique_ptr<velmora_test::recording_graph> graph;
  e_engine::s_texture_cache textures;
  velmora_test::temp_dir files;
  std::string arrow_path;
  std::string hand_path;
};

TEST_F(CursorManager, LoadPutsTheHotSpotAtTheImageTopLeftAndMovesByDeltas) {
  {
    s_cursor cursor(&textures);
    ASSERT_TRUE(cursor.load(hand_path.c_str()));
    const s_corner_quad& c = cursor.corners;
    // (0, h), (0, 0), (w, h), (w, 0) for the 8 x 2 image.
    EXPECT_EQ((std::vector<float>{c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3}),
              (std::vector<float>{0, 2, 0, 0, 8, 2, 8, 0}));
    const float first[2] = {10, 20};
    const float second[2] = {15, 5};
    cursor.move_to(first);
    cursor.move_to(second);
    EXPECT_EQ((std::vector<float>{c.x0, c.y0, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3}),
              (std::vector<float>{15, 7, 15, 5, 23, 7, 23, 5}));
    EXPECT_NE(textures.find_texture(hand_path.c_str()), nullptr);
  }
  // The destructor gave the texture back.
  EXPECT_EQ(textures.find_texture(hand_path.c_str()), nullptr);

  s_cursor missing(&textures);
  EXPECT_FALSE(missing.load(files.path().string().append("/none.tga").c_str()));
  EXPECT_EQ(missing.texture, nullptr);
}

TEST_F(CursorManager, CursorsAreSelectedByNameAndTheFirstOfANameStays) {
  auto mgr = make_mgr();
  EXPECT_STREQ(mgr->current_cursor_name(), "");
  ASSERT_TRUE(mgr->add_cursor("arrow", arrow_path.c_str()));
  EXPECT_FALSE(mgr->add_cursor("arrow", hand_path.c_str()));
  EXPECT_FALSE(mgr->add_cursor("spray", files.path().string().append("/none.tga").c_str()));
  ASSERT_TRUE(mgr->add_cursor("hand", hand_path.c_str()));

  mgr->select_cursor("spray");  // never added: its image did not load
  mgr->select_cursor("eye");
  EXPECT_STREQ(mgr->current_cursor_name(), "");
  mgr->select_cursor("arrow");
  mgr->select_cursor("eye");
  EXPECT_STREQ(mgr->current_cursor_name(), "arrow");

  mgr->set_enabled(1);
  ASSERT_TRUE(settle(*mgr));
  graph->clear_records();
  mgr->draw();
  // "arrow" still draws its first image.
  EXPECT_EQ(drawn_images(), std::vector<std::string>{arrow_path});
  mgr->select_cursor("hand");
  graph->clear_records();
  mgr->draw();
  EXPECT_EQ(drawn_images(), std::vector<std::string>{hand_path});
}

TEST_F(CursorManager, DrawsOnlyWhileEnabledSelectedAndInside) {
  auto mgr = make_mgr();
  ASSERT_TRUE(mgr->add_cursor("arrow", arrow_path.c_str()));
  ASSERT_TRUE(settle(*mgr));

  mgr->set_enabled(1);  // nothing selected yet
  mgr->draw();
  EXPECT_TRUE(graph->binds.empty());
  EXPECT_FALSE(mgr->hides_system_cursor());

  mgr->select_cursor("arrow");
  mgr->set_enabled(0);
  mgr->draw();
  EXPECT_TRUE(graph->binds.empty()) << "disabled";
  EXPECT_FALSE(mgr->hides_system_cursor());

  mgr->set_enabled(1);
  point_at(103, 300);  // on the left frame
  ASSERT_TRUE(settle(*mgr));
  mgr->draw();
  EXPECT_TRUE(graph->binds.empty()) << "outside";
  EXPECT_FALSE(mgr->hides_system_cursor());

  point_at(104 + 10, 80 + 20);
  ASSERT_TRUE(settle(*mgr));
  mgr->draw();
  EXPECT_EQ(drawn_images(), std::vector<std::string>{arrow_path});
  EXPECT_TRUE(mgr->hides_system_cursor());
  EXPECT_EQ(graph->colour, 0xFFFFFFFFu);
  // The 4 x 4 image with its top-left corner on client (10, 20), snapped to
  // the centre-origin space of the 800 x 600 screen: floor(10 - 400) - 0.5 =
  // -390.5 to floor(14 - 400) - 0.5 = -386.5; 0.5 - floor(20 - 300) = 280.5 to
  // 0.5 - floor(24 - 300) = 276.5.
  ASSERT_EQ(graph->draws.size(), 1u);
  const auto& vertices = graph->draws[0].xyz;
  ASSERT_EQ(vertices.size(), 4u);
  const auto [min_x, max_x] = std::minmax_element(vertices.begin(), vertices.end(),
                                                  [](const auto& a, const auto& b) { return a.x < b.x; });
  const auto [min_y, max_y] = std::minmax_element(vertices.begin(), vertices.end(),
                                                  [](const auto& a, const auto& b) { return a.y < b.y; });
  EXPECT_FLOAT_EQ(min_x->x, -390.5f);
  EXPECT_FLOAT_EQ(max_x->x, -386.5f);
  EXPECT_FLOAT_EQ(max_y->y, 280.5f);
  EXPECT_FLOAT_EQ(min_y->y, 276.5f);
}

TEST_F(CursorManager, TheThreadFollowsThePointerAndAFailedReadKeepsTheLastPosition) {
  auto mgr = make_mgr();
  ASSERT_TRUE(mgr->add_cursor("arrow", arrow_path.c_str()));
  mgr->select_cursor("arrow");
  float x = 0, y = 0;

  point_at(104 + 300, 80 + 200);
  ASSERT_TRUE(settle(*mgr));
  mgr->get_position(&x, &y);
  EXPECT_FLOAT_EQ(x, 300);
  EXPECT_FLOAT_EQ(y, 200);
  EXPECT_TRUE(mgr->is_inside());

  point_at(0, 0, false, true);  // the pointer cannot be read
  ASSERT_TRUE(settle(*mgr));
  mgr->get_position(&x, &y);
  EXPECT_FLOAT_EQ(x, 300);
  point_at(0, 0, true, false);  // the window rectangle cannot be read
  ASSERT_TRUE(settle(*mgr));
  mgr->get_position(&x, &y);
  EXPECT_FLOAT_EQ(x, 300);
  EXPECT_FLOAT_EQ(y, 200);
  EXPECT_TRUE(mgr->is_inside());
}

TEST_F(CursorManager, DestroyingTheManagerStopsAndJoinsItsThread) {
  auto mgr = make_mgr();
  ASSERT_TRUE(mgr->add_cursor("arrow", arrow_path.c_str()));
  mgr->select_cursor("arrow");
  EXPECT_EQ(e_cursor::g_cursor_thread_running.load(), 1);
  ASSERT_TRUE(settle(*mgr)) << "the thread samples on its own";

  // The destructor runs on another thread so that a hang fails the test
  // instead of blocking it; it returns only once the polling thread is joined.
  s_cursor_mgr* raw = mgr.release();
  auto destroyed = std::async(std::launch::async, [raw] { delete raw; });
  ASSERT_EQ(destroyed.wait_for(k_deadline), std::future_status::ready);
  EXPECT_EQ(e_cursor::g_cursor_thread_running.load(), 0);
  // Its cursor gave the texture back.
  EXPECT_EQ(textures.find_texture(arrow_path.c_str()), nullptr);
}

// [SECTION] on a headless application

TEST(CursorOnApp, TheDrawnCursorFollowsAPointerMovedWithoutButtons) {
  velmora_test::test_env env;
  env.write("data/arrow.tga", solid_tga(4, 4));
  ASSERT_TRUE(env.start());
  // The transforms the game's window-mode switch stores: world and view the
  // identity, the 800 x 600 orthographic projection.
  std::memcpy(g_graph->world, k_identity, sizeof k_identity);
  std::memcpy(g_graph->view, k_identity, sizeof k_identity);
  std::memcpy(g_graph->projection, k_identity, sizeof k_identity);
  e_engine::make_ortho_projection(g_graph->projection, 800.0f, 600.0f, 0.0f, 1.0f);
  e_cursor::s_cursor_mgr& mgr = *env.app().cursor_mgr;
  ASSERT_TRUE(mgr.add_cursor("arrow", "data\\arrow.tga"));
  mgr.select_cursor("arrow");
  mgr.set_enabled(1);
  // Only the frame itself may place the cursor: the polling thread is stopped,
  // so a cursor that waits for it (or for a click) stays behind.
  e_cursor::g_cursor_thread_running.store(0);

  // The top-left white pixel of the frame (the screen has no screens: black).
  const auto drawn_at = [&env] {
    const std::vector<uint8_t> frame = env.capture_frame();
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 800; ++x) {
        const size_t at = (static_cast<size_t>(y) * 800 + static_cast<size_t>(x)) * 4;
        if (at + 3 < frame.size() && frame[at] == 255 && frame[at + 1] == 255 && frame[at + 2] == 255) {
          return screen_point{x, y};
        }
      }
    }
    return screen_point{-1, -1};
  };
  for (const screen_point& to : {screen_point{300, 200}, screen_point{520, 90}, screen_point{10, 570}}) {
    SCOPED_TRACE(std::to_string(to.x) + ", " + std::to_string(to.y));
    env.app().window->warp_pointer(to.x, to.y);
    env.step();  // the move is pumped and dispatched
    env.app().draw_frame();
    const screen_point at = drawn_at();
    EXPECT_EQ(at.x, to.x);
    EXPECT_EQ(at.y, to.y);
  }
}

TEST(CursorOnApp, FullScreenEngineCursorMapsByTheRenderersDisplay) {
  // A 1024 x 768 desktop: the 800 x 600 picture fills it, so the renderer's
  // display is 1024 wide.
  platform::set_screen_size_override(1024, 768);
  velmora_test::test_env env;
  env.app().windowed = 0;
  ASSERT_TRUE(env.start());
  ASSERT_EQ(env.app().get_screen_width(), 1024);

  platform::pointer_geometry_override geometry;
  geometry.window_rect = {0, 0, 1024, 768};
  geometry.cursor = {512, 384};
  platform::set_pointer_geometry_override(geometry);
  {
    s_cursor_mgr mgr;  // the application's texture cache and mapping
    mgr.set_enabled(1);
    ASSERT_TRUE(settle(mgr));
    float x = 0, y = 0;
    mgr.get_position(&x, &y);
    // 512 * 800 / 1024 and 384 * 600 / 768.
    EXPECT_FLOAT_EQ(x, 400);
    EXPECT_FLOAT_EQ(y, 300);
    EXPECT_TRUE(mgr.is_inside());
  }
  platform::set_pointer_geometry_override(std::nullopt);

  // The real window's rectangle: in full screen it has no frame, so its outer
  // size is the client size.
  screen_rect rect;
  ASSERT_TRUE(platform::get_window_rect(env.app().window_handle(), &rect));
  EXPECT_EQ(rect.right - rect.left, env.app().window->client_width());
  EXPECT_EQ(rect.bottom - rect.top, env.app().window->client_height());
  EXPECT_FALSE(platform::get_window_rect(nullptr, &rect));
  platform::set_screen_size_override(0, 0);
  e_engine::g_app = nullptr;
}

}  // namespace
