// Application object without a window: the frame tick's update steps and draw
// pacing on the recording renderer and a simulated clock, the window procedure's
// message table, window-to-logical mapping, and the save-folder helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/render/graph_dx7.h"
#include "platform/system.h"
#include "platform/window.h"
#include "testkit/recording_graph.h"
#include "tests/support/fake_clock.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_env.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;

// A started-looking application: the recorder is g_graph (800 x 600, ready),
// the clock starts at 1000 ms, the window counts as active.
class AppTick : public testing::Test {
 protected:
  AppTick() {
    app.active_test = [this] { return active; };
    app.on_update_step = [this](int step) { steps.push_back(step); };
    app.on_draw = [this] {
      ++draws;
      clock.advance(draw_cost_ms);
    };
  }
  ~AppTick() override { platform::clear_message_queue(); }

  velmora_test::fake_clock clock{1000};
  velmora_test::recording_graph graph;
  app_type app;
  bool active = true;
  std::vector<int> steps;
  int draws = 0;
  unsigned draw_cost_ms = 0;  // simulated duration of each draw
};

TEST_F(AppTick, FirstTickRunsOneStepAndDrawsAtOnce) {
  // The last tick time starts at 0, so the first tick sees 1000 ms at once.
  EXPECT_EQ(app.tick(), app_type::tick_continue);
  EXPECT_EQ(steps, std::vector<int>{10});
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(graph.frames_begun, 1);
  EXPECT_EQ(graph.frames_presented, 1);
  EXPECT_EQ(graph.default_state_calls, 1);
  EXPECT_EQ(app.update_accumulator, 0u);
  EXPECT_EQ(app.draw_accumulator, 0u);
  EXPECT_EQ(app.draw_rate, 11);  // a draw under 500 ms raises the rate by one
  EXPECT_EQ(app.frames_this_second, 1);
  EXPECT_EQ(app.steps_this_second, 1);
}

TEST_F(AppTick, WholeStepsAndTheStallCut) {
  struct step_case {
    unsigned elapsed;
    size_t steps;
    unsigned left;
  };
  // 499 ms: 49 steps of 10 and 9 ms kept; from 500 ms on, a stall runs one step.
  const step_case cases[] = {{499, 49, 9}, {1, 1, 0}, {500, 1, 0}, {7, 0, 7}, {3, 1, 0}, {60000, 1, 0}};
  app.tick();
  for (const step_case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    steps.clear();
    clock.advance(c.elapsed);
    EXPECT_EQ(app.tick(), app_type::tick_continue);
    EXPECT_EQ(steps.size(), c.steps);
    EXPECT_EQ(app.update_accumulator, c.left);
  }
}

TEST_F(AppTick, TickCountWrapsAroundZero) {
  clock.advance(0xFFFFFFFFu - 1000u - 4u);  // 5 ms before the count wraps
  app.tick();
  steps.clear();
  clock.advance(25);  // 20 ms past the wrap
  app.tick();
  EXPECT_EQ(steps.size(), 2u);
  EXPECT_EQ(app.update_accumulator, 5u);
}

TEST_F(AppTick, InactiveCountsNothingAndTheGapBecomesOneStep) {
  app.tick();
  steps.clear();
  const int frames = app.frames_this_second;
  active = false;
  clock.advance(30);
  EXPECT_EQ(app.tick(), app_type::tick_inactive);
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(app.frames_this_second, frames);
  EXPECT_EQ(app.last_tick_time, 1000u);
  EXPECT_EQ(app.update_accumulator, 0u);

  clock.advance(5000);
  active = true;
  EXPECT_EQ(app.tick(), app_type::tick_continue);
  EXPECT_EQ(steps.size(), 1u);
}

TEST_F(AppTick, QuitFlagEndsTheLoop) {
  app.quit = 1;
  EXPECT_EQ(app.tick(), app_type::tick_quit);
}

TEST_F(AppTick, SlowDrawsKeepTheRateAtTwoAndFastOnesRaiseIt) {
  app.draw_rate = 2;  // interval 500 ms
  draw_cost_ms = 600;
  app.tick();
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(app.last_draw_duration, 600u);
  EXPECT_EQ(app.draw_rate, 2);

  draw_cost_ms = 499;
  clock.advance(500);
  app.tick();
  EXPECT_EQ(draws, 2);
  EXPECT_EQ(app.draw_rate, 3);

  // Interval 1000 / 3 = 333 ms from the last paced draw's tick. That tick's
  // elapsed time included the previous draw's 600 ms, and this tick's includes
  // this draw's 499 ms, so count from an accumulator known to be 0.
  draw_cost_ms = 0;
  app.draw_accumulator = 0;
  app.last_tick_time = clock.tick_ms();
  clock.advance(332);
  app.tick();
  EXPECT_EQ(draws, 2);
  clock.advance(1);
  app.tick();
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(app.draw_rate, 4);
}

TEST_F(AppTick, FastDrawsStopAtTheMaximumRate) {
  app.draw_rate = 99;
  app.tick();
  EXPECT_EQ(app.draw_rate, 100);
  // At 100 draws per second the interval is 10 ms: a draw on every 10 ms tick.
  for (int i = 0; i < 5; ++i) {
    clock.advance(10);
    app.tick();
  }
  EXPECT_EQ(draws, 6);
  EXPECT_EQ(app.draw_rate, 100);
}

TEST_F(AppTick, NotReadyDeviceIsTriedEveryTickAndEachAttemptCounts) {
  app.tick();
  const int frames = app.frames_this_second;
  graph.device_ready = 0;
  for (int i = 0; i < 4; ++i) {
    clock.advance(1);
    app.tick();
  }
  EXPECT_EQ(app.frames_this_second, frames + 4);
  EXPECT_EQ(graph.frames_begun, 1);  // check_device refused every attempt
  EXPECT_EQ(app.draw_accumulator, 4u);  // not reset by the attempts

  // Back: the paced draw waits for its interval (1000 / 11 = 90 ms) again.
  graph.device_ready = 1;
  clock.advance(85);
  app.tick();
  EXPECT_EQ(graph.frames_begun, 1);
  clock.advance(1);
  app.tick();
  EXPECT_EQ(graph.frames_begun, 2);
}

TEST_F(AppTick, PerSecondCountersLatch) {
  app.tick();
  for (int i = 0; i < 10; ++i) {
    clock.advance(100);
    app.tick();
  }
  // The tick at 1000 ms after construction closes the second: 1 step at the
  // first tick and 10 for each of the ten 100 ms ticks.
  EXPECT_EQ(app.steps_last_second, 101);
  EXPECT_EQ(app.steps_this_second, 0);
  EXPECT_GT(app.frames_last_second, 0);
}

// [window procedure]

platform::window_message msg(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) {
  return platform::window_message{nullptr, message, wparam, lparam};
}

intptr_t send(app_type& app, const platform::window_message& m) { return app_type::window_proc(&app, m); }

TEST_F(AppTick, CaptureCountFollowsPressesAndReleases) {
  using namespace platform;
  std::vector<std::string> seen;
  app.on_left_down = [&](int x, int y) { seen.push_back("ld " + std::to_string(x) + "," + std::to_string(y)); };
  app.on_right_down = [&](int x, int y) { seen.push_back("rd " + std::to_string(x) + "," + std::to_string(y)); };
  app.on_left_up = [&](int x, int y) { seen.push_back("lu " + std::to_string(x) + "," + std::to_string(y)); };
  app.on_right_up = [&](int x, int y) { seen.push_back("ru " + std::to_string(x) + "," + std::to_string(y)); };

  std::vector<int> counts;
  for (uint32_t m : {wm_lbuttondown, wm_rbuttondown, wm_lbuttonup, wm_rbuttonup, wm_lbuttonup}) {
    EXPECT_EQ(send(app, msg(m, 0, make_point_lparam(12, 34))), 0);
    counts.push_back(app.capture_count);
  }
  // A release with no press held never drives the count below 0.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 0, 0}));
  EXPECT_EQ(seen, (std::vector<std::string>{"ld 12,34", "rd 12,34", "lu 12,34", "ru 12,34", "lu 12,34"}));
}

// A new view counts as seen from when its first frame reached the window, as
// the device tells, however late the game looks (a busy machine): here the
// frame shows 20 ms after its present and the game first looks 300 ms later,
// when the press is handled. Without the device's time, from that look.
TEST_F(AppTick, APressActsOnANewViewFromWhenItsFirstFrameWasShown) {
  using namespace platform;
  graph.queue_frames = true;
  int downs = 0;
  app.on_left_down = [&](int, int) { ++downs; };
  struct row {
    const char* what;
    bool device_tells;
    int made;  // ms after the frame showed, by the press's time stamp
    bool acts;
  };
  const row rows[] = {
      {"made before the frame showed", true, -10, false},
      {"made while the player takes the view in", true, 249, false},
      {"made once the view was seen, though the game noticed late", true, 250, true},
      {"the device cannot tell: seen when the game looked", false, 250, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    app.new_view();
    app.draw_frame();
    const uint64_t first = graph.last_present();
    ASSERT_FALSE(app.view_settled());
    const uint32_t shown = platform::time_get_time() + 20;
    graph.shown_at.assign(static_cast<size_t>(r.device_tells ? first : first - 1), shown);
    graph.on_screen_up_to = first;
    clock.advance(320);
    window_message down = msg(wm_lbuttondown, 0, make_point_lparam(5, 5));
    window_message up = msg(wm_lbuttonup, 0, make_point_lparam(5, 5));
    down.time = shown + static_cast<uint32_t>(r.made);
    up.time = down.time + 50;
    downs = 0;
    send(app, down);
    send(app, up);
    EXPECT_EQ(downs, r.acts ? 1 : 0);
  }
}

TEST_F(AppTick, KeysCharactersAndMovesReachTheirHooks) {
  using namespace platform;
  std::vector<std::string> seen;
  app.on_key_down = [&](unsigned k) { seen.push_back("kd " + std::to_string(k)); };
  app.on_key_up = [&](unsigned k) { seen.push_back("ku " + std::to_string(k)); };
  app.on_char = [&](unsigned c) { seen.push_back("ch " + std::to_string(c)); };
  app.on_mouse_move = [&](int x, int y) { seen.push_back("mv " + std::to_string(x) + "," + std::to_string(y)); };
  send(app, msg(wm_keydown, vk_escape));
  send(app, msg(wm_keyup, vk_escape));
  send(app, msg(wm_char, 0x0416));
  send(app, msg(wm_mousemove, 0, make_point_lparam(799, 0)));
  // A double click is left to the default handling: the GUI sees only its release.
  send(app, msg(wm_lbuttondblclk, 0, make_point_lparam(1, 1)));
  EXPECT_EQ(seen, (std::vector<std::string>{"kd 27", "ku 27", "ch 1046", "mv 799,0"}));
  EXPECT_EQ(app.capture_count, 0);
}

TEST_F(AppTick, AltEnterTogglesOnlyThroughAProfileStore) {
  using namespace platform;
  EXPECT_EQ(send(app, msg(wm_syskeydown, vk_return)), 0);
  EXPECT_EQ(app.windowed, 0);

  std::vector<bool> calls;
  app.window_mode_setter = [&](bool windowed) {
    calls.push_back(windowed);
    app.windowed = windowed;
  };
  // Auto-repeat delivers the key again: every one toggles.
  send(app, msg(wm_syskeydown, vk_return));
  send(app, msg(wm_syskeydown, vk_return));
  send(app, msg(wm_syskeydown, 'A'));
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST_F(AppTick, PaintDrawsOnlyOnceTheStartHasFinished) {
  send(app, msg(platform::wm_paint));
  EXPECT_EQ(app.frames_this_second, 0);
  EXPECT_EQ(graph.frames_begun, 0);
  app.paint_enabled = 1;
  send(app, msg(platform::wm_paint));
  EXPECT_EQ(app.frames_this_second, 1);
  EXPECT_EQ(graph.frames_presented, 1);
}

TEST_F(AppTick, DestroyPostsQuit) {
  platform::clear_message_queue();
  EXPECT_EQ(send(app, msg(platform::wm_destroy)), 0);
  platform::window_message m;
  ASSERT_TRUE(platform::peek_message(&m, true));
  EXPECT_EQ(m.message, platform::wm_quit);
  EXPECT_EQ(m.wparam, 0u);
}

TEST_F(AppTick, WindowPointsMapThroughTheViewportSigned) {
  // Full screen 1000 x 600 with a 800 x 600 picture centred between 100-pixel bars.
  graph.display_width = 1000;
  graph.viewport_x = 100;
  graph.viewport_width = 800;
  app.width = 400;  // a 400 x 300 logical screen scaled up twice
  app.height = 300;
  struct point_case {
    int window;
    int logical;
  };
  // 400 * (x - 100) / 800, truncated toward zero.
  const point_case xs[] = {{100, 0}, {500, 200}, {899, 399}, {900, 400}, {1000, 450}, {99, 0}, {98, -1}, {0, -50}};
  for (const point_case& c : xs) EXPECT_EQ(app.to_logical_x(c.window), c.logical) << c.window;
  // 300 * y / 600.
  EXPECT_EQ(app.to_logical_y(599), 299);
  EXPECT_EQ(app.to_logical_y(-10), -5);

  // A move over the left bar arrives as a negative logical x, never a wrapped one.
  int x = 0, y = 0;
  app.on_mouse_move = [&](int mx, int my) {
    x = mx;
    y = my;
  };
  send(app, msg(platform::wm_mousemove, 0, platform::make_point_lparam(20, 100)));
  EXPECT_EQ(x, -40);
  EXPECT_EQ(y, 50);
}

// [save folder]

TEST(AppSaveFolder, StripAndStore) {
  struct path_case {
    const char* in;
    const char* stripped;
    const char* stored;
  };
  const path_case cases[] = {
      {"C:\\data\\", "C:\\data", "C:\\data\\"},
      {"/home/p/", "/home/p", "/home/p/"},
      {"/home/p", "/home/p", "/home/p\\"},
      {"a\\\\", "a\\", "a\\\\"},
      {"", "", ""},
  };
  for (const path_case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(app_type::strip_trailing_slash(c.in), c.stripped);
    app_type app;
    app.set_save_folder(c.in);
    EXPECT_EQ(app.save_folder, c.stored);
  }
}

TEST(AppSaveFolder, NarrowPath) {
  EXPECT_EQ(app_type::narrow_path(L"/tmp/\x0416"), "/tmp/\xD0\x96");
  EXPECT_EQ(app_type::narrow_path(std::wstring{L'a', wchar_t(0xD83D), wchar_t(0xDE00)}), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(app_type::narrow_path(std::wstring{L'a', wchar_t(0xD83D)}), "");
  EXPECT_EQ(app_type::narrow_path(std::wstring{wchar_t(0xDE00), L'b'}), "");
}

TEST(AppSaveFolder, CompanyAndProductMustBePlainNames) {
  const std::string data_home = std::getenv("XDG_DATA_HOME");
  {
    app_type app;
    ASSERT_TRUE(app.init_save_folder("Acme Works", "Tide"));
    EXPECT_EQ(app.save_folder, data_home + "\\Acme Works\\Tide\\");
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(data_home) / "Acme Works" / "Tide"));
  }
  struct bad_case {
    const char* company;
    const char* product;
  };
  const bad_case cases[] = {{"..", "Tide"}, {"a/b", "Tide"}, {"Acme", ""}, {"Acme", "x\\y"}, {"", "Tide"}};
  for (const bad_case& c : cases) {
    SCOPED_TRACE(std::string(c.company) + " | " + c.product);
    velmora_test::log_capture log;
    app_type app;
    app.set_save_folder("/previous");
    EXPECT_FALSE(app.init_save_folder(c.company, c.product));
    EXPECT_TRUE(app.save_folder.empty());
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data_home) / "a"));
}

// [start on the headless window]

TEST(AppStart, StartsFromTheDescriptionAndDrawsABlackFrame) {
  velmora_test::test_env env(
      "<game w=\"640\" h=\"480\" company=\"Acme\" product=\"Tide\"><list_menu cnt=\"1\">"
      "<menu path=\"data\\menu\\main_menu\">main_menu</menu></list_menu></game>");
  env.write("data/texts.txt", velmora_test::test_env::texts_with_title(u"Tide \u0416"));
  ASSERT_TRUE(env.start());
  app_type& app = env.app();
  EXPECT_EQ(app.width, 640);
  EXPECT_EQ(app.height, 480);
  EXPECT_EQ(e_engine::g_window_title, std::wstring({L'T', L'i', L'd', L'e', L' ', wchar_t(0x0416)}));
  EXPECT_EQ(app.save_folder, std::string(std::getenv("XDG_DATA_HOME")) + "\\Acme\\Tide\\");
  EXPECT_EQ(app.paint_enabled, 1);
  ASSERT_NE(app.renderer(), nullptr);
  EXPECT_EQ(g_graph, static_cast<e_engine::s_graph*>(app.renderer()));
  EXPECT_NE(app.texture_cache, nullptr);

  EXPECT_EQ(env.step(), app_type::tick_continue);
  EXPECT_GE(app.frames_this_second, 1);
  const std::vector<uint8_t> frame = env.capture_frame();
  ASSERT_EQ(frame.size(), 640u * 480u * 4u);
  for (size_t i = 0; i < frame.size(); i += 4) {
    ASSERT_EQ(frame[i] | frame[i + 1] | frame[i + 2], 0) << "pixel " << i / 4;
    ASSERT_EQ(frame[i + 3], 255) << "pixel " << i / 4;
  }

  // Input goes through the real queue and procedure; closing ends the loop.
  std::vector<std::string> seen;
  app.on_left_down = [&](int x, int y) { seen.push_back(std::to_string(x) + "," + std::to_string(y)); };
  env.mouse_at_logical(platform::wm_lbuttondown, 320, 479);
  env.mouse_at_logical(platform::wm_lbuttonup, 320, 479);
  env.step();
  EXPECT_EQ(seen, std::vector<std::string>{"320,479"});
  EXPECT_EQ(app.capture_count, 0);
  env.post(platform::wm_destroy);
  EXPECT_EQ(env.step(2), -1);
  EXPECT_TRUE(env.quit_seen());

  app.shutdown();
  EXPECT_EQ(g_graph, nullptr);
  EXPECT_EQ(app.window, nullptr);
  EXPECT_EQ(app.gui_resource, nullptr);
}

// Test backends for the desktop and for a window manager's say in the size,
// cleared however the test ends.
struct desktop_override {
  desktop_override(int screen_w, int screen_h) { platform::set_screen_size_override(screen_w, screen_h); }
  ~desktop_override() {
    platform::set_client_size_override(0, 0);
    platform::set_screen_size_override(0, 0);
  }
};

TEST(AppStart, FullScreenPictureAndPointerFollowTheSizeTheWindowGot) {
  // A 1280 x 1024 desktop and no window manager: the full-screen window stays 800 x 600.
  desktop_override desktop(1280, 1024);
  platform::set_client_size_override(800, 600);
  velmora_test::test_env env;
  env.app().windowed = 0;
  ASSERT_TRUE(env.start());
  if (!env.app().window->is_fullscreen()) GTEST_SKIP() << "the video driver refused full screen";
  const e_engine::s_graph_dx7& graph = *env.app().renderer();
  EXPECT_EQ(graph.display_width, 800);
  EXPECT_EQ(graph.display_height, 600);
  EXPECT_EQ(graph.viewport_x, 0);
  EXPECT_EQ(graph.viewport_y, 0);
  EXPECT_EQ(graph.viewport_width, 800);
  EXPECT_EQ(graph.viewport_height, 600);
  // A click at the window's last pixel lands on the picture's last pixel.
  EXPECT_EQ(env.app().to_logical_x(799), 799);
  EXPECT_EQ(env.app().to_logical_y(599), 599);

  // A window manager carries the switch out later: the window covers the
  // desktop, and the next tick lays the picture out for it (5:4: fitted,
  // 1280 * 600 / 800 = 960 high between bars of 32).
  platform::set_client_size_override(1280, 1024);
  env.step();
  EXPECT_EQ(graph.display_width, 1280);
  EXPECT_EQ(graph.display_height, 1024);
  EXPECT_EQ(graph.viewport_y, 32);
  EXPECT_EQ(graph.viewport_width, 1280);
  EXPECT_EQ(graph.viewport_height, 960);
  // 800 * 640 / 1280 = 400; 600 * (32 - 32) / 960 = 0; 600 * (991 - 32) / 960 = 599.
  EXPECT_EQ(env.app().to_logical_x(640), 400);
  EXPECT_EQ(env.app().to_logical_y(32), 0);
  EXPECT_EQ(env.app().to_logical_y(991), 599);
}

TEST(AppStart, SecondInstanceFailsQuietly) {
  velmora_test::test_env first;
  ASSERT_TRUE(first.start());
  first.step();  // a context that never presented leaves a leak report inside the GL driver
  {
    velmora_test::test_env second;
    velmora_test::log_capture log;
    EXPECT_FALSE(second.start());
    EXPECT_TRUE(second.app().second_instance);
    EXPECT_EQ(second.app().window, nullptr);
    EXPECT_EQ(second.app().gui_resource, nullptr);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("no running instance"), std::string::npos) << line;
  }
  {
    // The first answers the ask at its next tick.
    velmora_test::log_capture log;
    first.step();
    const auto& lines = log.lines();
    const auto answered = [](const std::string& line) { return line.find("bringing it forward") != std::string::npos; };
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), answered));
  }
  first.app().shutdown();
  // The shutdown releases the lock: the next instance gets it.
  platform::single_instance_lock next;
  EXPECT_TRUE(next.acquire("Velmora Game", e_engine::g_window_title));
}

TEST(AppStart, BadDescriptionStopsTheStartBeforeTheWindow) {
  const char* descriptions[] = {"", "<game w=\"800\" />"};
  for (const char* xml : descriptions) {
    SCOPED_TRACE(xml);
    velmora_test::test_env env(xml);
    EXPECT_FALSE(env.start());
    EXPECT_FALSE(env.app().second_instance);
    EXPECT_EQ(env.app().window, nullptr);
    EXPECT_EQ(env.app().renderer(), nullptr);
    env.app().shutdown();
    EXPECT_EQ(env.app().text_table, nullptr);
  }
}

}  // namespace
