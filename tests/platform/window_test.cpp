// The window message queue on SDL's offscreen driver: SDL events pushed in,
// Windows-style messages read out, dispatch to the procedure and the default
// handler; the pointer in screen pixels and the client size the window really has.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/window.h"

namespace {

using platform::window_message;

class WindowQueue : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    ASSERT_TRUE(m_window.create("Velmora Test", L"Test window", 320, 200));
    id = SDL_GetWindowID(static_cast<SDL_Window*>(m_window.native_handle()));
    // Creation's own show / move / expose events are not what these tests look at.
    platform::clear_message_queue();
  }

  void TearDown() override {
    platform::set_client_size_override(0, 0);
    platform::set_screen_size_override(0, 0);
    m_window.destroy();
    platform::clear_message_queue();
    platform::set_active_override(std::nullopt);
  }

  // Every message now queued, in order, removed; wm_setcursor kept only when asked.
  static std::vector<window_message> drain(bool keep_setcursor = false) {
    std::vector<window_message> out;
    window_message m;
    while (platform::peek_message(&m, true)) {
      if (m.message == platform::wm_setcursor && !keep_setcursor) continue;
      out.push_back(m);
    }
    return out;
  }

  void push_key(Uint32 type, SDL_Keycode sym, SDL_Scancode scan, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = id;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  void push_button(Uint32 type, Uint8 button, int x, int y, Uint8 clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.which = 0;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  void push_window_event(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = event;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  void* handle() { return m_window.handle(); }

  platform::os_window m_window;
  Uint32 id = 0;
};

// (message, wparam) pairs, for comparing sequences.
std::vector<std::pair<uint32_t, uintptr_t>> codes(const std::vector<window_message>& messages) {
  std::vector<std::pair<uint32_t, uintptr_t>> out;
  for (const window_message& m : messages) out.emplace_back(m.message, m.wparam);
  return out;
}

using code_list = std::vector<std::pair<uint32_t, uintptr_t>>;

TEST(PointLparam, PacksSigned16BitWords) {
  struct {
    int x, y;
    unsigned lo, hi;
  } cases[] = {
      {0, 0, 0, 0},
      {319, 199, 319, 199},
      {-1, -2, 0xFFFF, 0xFFFE},     // left of and above the window
      {-32768, 32767, 0x8000, 0x7FFF},
  };
  for (const auto& c : cases) {
    const intptr_t lp = platform::make_point_lparam(c.x, c.y);
    EXPECT_EQ(platform::get_x_lparam(lp), c.x);
    EXPECT_EQ(platform::get_y_lparam(lp), c.y);
    EXPECT_EQ(platform::lo_word(lp), c.lo);
    EXPECT_EQ(platform::hi_word(lp), c.hi);
  }
}

TEST_F(WindowQueue, KeysBecomeVirtualKeyMessagesWithControlCharacters) {
  push_key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A);
  push_key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 1);  // auto-repeat
  push_key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A);
  push_key(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
  push_key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
  push_key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  push_key(SDL_KEYDOWN, SDLK_TAB, SDL_SCANCODE_TAB);
  push_key(SDL_KEYDOWN, SDLK_LEFT, SDL_SCANCODE_LEFT);
  push_key(SDL_KEYDOWN, SDLK_7, SDL_SCANCODE_7);
  push_key(SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1);
  push_key(SDL_KEYDOWN, SDLK_DELETE, SDL_SCANCODE_DELETE);
  // A Cyrillic layout gives no Latin keycode; the key is still 'F' by position.
  push_key(SDL_KEYDOWN, 0x0430, SDL_SCANCODE_F);
  const auto messages = drain();
  const code_list expected = {
      {platform::wm_keydown, 'A'},      {platform::wm_keydown, 'A'},       {platform::wm_keyup, 'A'},
      {platform::wm_keydown, 8},        {platform::wm_char, 8},            {platform::wm_keydown, 13},
      {platform::wm_char, 13},          {platform::wm_keydown, 27},        {platform::wm_char, 27},
      {platform::wm_keydown, 9},        {platform::wm_char, 9},            {platform::wm_keydown, 37},
      {platform::wm_keydown, '7'},      {platform::wm_keydown, 0x70},      {platform::wm_keydown, 46},
      {platform::wm_keydown, 'F'},
  };
  EXPECT_EQ(codes(messages), expected);
  ASSERT_GE(messages.size(), 3u);
  // Bit 30: the key was down before (the repeat), and always on release.
  EXPECT_EQ(messages[0].lparam & (1 << 30), 0);
  EXPECT_NE(messages[1].lparam & (1 << 30), 0);
  EXPECT_NE(messages[2].lparam & (1 << 30), 0);
  for (const window_message& m : messages) EXPECT_EQ(m.window, handle());
}

TEST_F(WindowQueue, AltEnterIsASystemKeyAndSendsNoCharacter) {
  push_key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT);
  push_key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, 1);
  const code_list expected = {{platform::wm_syskeydown, 13}, {platform::wm_syskeydown, 13}};
  EXPECT_EQ(codes(drain()), expected);
}

TEST_F(WindowQueue, TextInputArrivesAsUtf16Units) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = id;
  // "П" (U+041F), "a", and U+1F600, which needs a surrogate pair.
  std::strcpy(e.text.text, "\xD0\x9F" "a" "\xF0\x9F\x98\x80");
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  const code_list expected = {{platform::wm_char, 0x041F},
                              {platform::wm_char, 'a'},
                              {platform::wm_char, 0xD83D},
                              {platform::wm_char, 0xDE00}};
  EXPECT_EQ(codes(drain()), expected);
}

TEST_F(WindowQueue, MouseMotionPacksWindowPixelsAndAsksForTheCursorFirst) {
  for (const auto& [x, y] : {std::pair{12, 34}, std::pair{-5, -7}}) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }
  const auto messages = drain(true);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].message, platform::wm_setcursor);
  EXPECT_EQ(platform::lo_word(messages[0].lparam), platform::ht_client);
  EXPECT_EQ(messages[1].message, platform::wm_mousemove);
  EXPECT_EQ(platform::get_x_lparam(messages[1].lparam), 12);
  EXPECT_EQ(platform::get_y_lparam(messages[1].lparam), 34);
  EXPECT_EQ(messages[1].wparam & platform::mk_lbutton, platform::mk_lbutton);
  EXPECT_EQ(platform::get_x_lparam(messages[3].lparam), -5);
  EXPECT_EQ(platform::get_y_lparam(messages[3].lparam), -7);

  int x = 0, y = 0;
  m_window.last_pointer_position(&x, &y);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, -7);
  EXPECT_FALSE(m_window.pointer_inside());
}

TEST_F(WindowQueue, TheScreenPointerFollowsMovesWithoutButtonsAndLeavesPastTheEdge) {
  const int left = m_window.get_client_left();
  const int top = m_window.get_client_top();
  platform::screen_rect rect;
  ASSERT_TRUE(platform::get_window_rect(handle(), &rect));

  // A warp is a move like any other: a mouse message with no button held.
  m_window.warp_pointer(100, 80);
  auto messages = drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, platform::wm_mousemove);
  EXPECT_EQ(messages[0].wparam & (platform::mk_lbutton | platform::mk_rbutton | platform::mk_mbutton), 0u);
  platform::screen_point point;
  ASSERT_TRUE(platform::get_cursor_pos(&point));
  EXPECT_EQ(point.x, left + 100);
  EXPECT_EQ(point.y, top + 80);

  // SDL's last move before leaving is clamped onto the edge crossed: the
  // pointer is then taken one pixel past it, outside the window.
  struct leave_case {
    const char* what;
    int x, y;
    int expected_x, expected_y;
  };
  const leave_case leaves[] = {
      {"left edge", 0, 50, -1, 50},
      {"bottom edge", 40, 199, 40, 200},
      {"top right corner", 319, 0, 320, -1},
  };
  for (const leave_case& c : leaves) {
    SCOPED_TRACE(c.what);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = c.x;
    e.motion.y = c.y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    push_window_event(SDL_WINDOWEVENT_LEAVE);
    drain();
    ASSERT_TRUE(platform::get_cursor_pos(&point));
    EXPECT_EQ(point.x, left + c.expected_x);
    EXPECT_EQ(point.y, top + c.expected_y);
    EXPECT_FALSE(platform::point_in_rect(rect, point));
    EXPECT_FALSE(m_window.pointer_inside());
  }
}

TEST_F(WindowQueue, TheClientAreaIsTheSizeTheWindowGotNotTheSizeAsked) {
  // SDL's own size event with nothing really changed (its answer to a
  // full-screen request nobody carried out) is no size change.
  push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
  EXPECT_TRUE(codes(drain()).empty());

  // A window manager gives the window a size of its own: the client area and
  // the rectangle for other threads follow, and one wm_size says so.
  platform::set_client_size_override(500, 400);
  EXPECT_EQ(m_window.client_width(), 500);
  EXPECT_EQ(m_window.client_height(), 400);
  platform::screen_rect rect;
  ASSERT_TRUE(platform::get_window_rect(handle(), &rect));
  EXPECT_EQ(rect.right - rect.left, 500);
  EXPECT_EQ(rect.bottom - rect.top, 400);
  auto messages = drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, platform::wm_size);
  EXPECT_EQ(messages[0].wparam, platform::size_restored);
  EXPECT_EQ(platform::get_x_lparam(messages[0].lparam), 500);
  EXPECT_EQ(platform::get_y_lparam(messages[0].lparam), 400);
  // Asking for another size changes nothing that the window shows.
  ASSERT_TRUE(m_window.set_windowed_placement(640, 480));
  EXPECT_EQ(m_window.client_width(), 500);
  EXPECT_TRUE(codes(drain()).empty());

  platform::set_client_size_override(0, 0);
  EXPECT_EQ(m_window.client_width(), 640);
  EXPECT_EQ(m_window.client_height(), 480);
  const code_list back = {{platform::wm_size, platform::size_restored}};
  EXPECT_EQ(codes(drain()), back);
}

TEST_F(WindowQueue, ClickRunsAlternateDownAndDoubleClickAsOnWindows) {
  // SDL counts the clicks of a run; Windows makes every second one a double click.
  for (Uint8 clicks = 1; clicks <= 3; ++clicks) {
    push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, clicks);
    push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20, clicks);
  }
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2, 1);
  push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 2, 1);
  push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2, 2);
  const auto messages = drain();
  const std::vector<uint32_t> expected = {
      platform::wm_lbuttondown, platform::wm_lbuttonup, platform::wm_lbuttondblclk, platform::wm_lbuttonup,
      platform::wm_lbuttondown, platform::wm_lbuttonup, platform::wm_rbuttondown,   platform::wm_rbuttonup,
      platform::wm_rbuttondblclk,
  };
  std::vector<uint32_t> got;
  for (const window_message& m : messages) got.push_back(m.message);
  EXPECT_EQ(got, expected);
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(platform::get_x_lparam(messages[0].lparam), 10);
  EXPECT_EQ(platform::get_y_lparam(messages[0].lparam), 20);
  // wparam holds the buttons down after the event: pressed on the press, clear on the release.
  EXPECT_EQ(messages[0].wparam & platform::mk_lbutton, platform::mk_lbutton);
  EXPECT_EQ(messages[1].wparam & platform::mk_lbutton, 0u);
}

TEST_F(WindowQueue, CloseGivesOneDestroyThenQuitFromTheProcedure) {
  struct record {
    std::vector<uint32_t> seen;
  } rec;
  m_window.set_procedure(
      [](void* user, const window_message& m) -> intptr_t {
        static_cast<record*>(user)->seen.push_back(m.message);
        if (m.message == platform::wm_destroy) platform::post_quit_message(0);
        return 0;
      },
      &rec);
  push_window_event(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);  // SDL follows the last window's close with a quit

  // The loop as the engine runs it.
  std::vector<uint32_t> read;
  window_message m;
  for (int guard = 0; guard < 100; ++guard) {
    if (!platform::peek_message(&m, true)) continue;
    read.push_back(m.message);
    if (m.message == platform::wm_quit) break;
    platform::translate_message(m);
    platform::dispatch_message(m);
  }
  EXPECT_EQ(read, (std::vector<uint32_t>{platform::wm_destroy, platform::wm_quit}));
  EXPECT_EQ(rec.seen, (std::vector<uint32_t>{platform::wm_destroy}));
  EXPECT_FALSE(platform::peek_message(&m, false));  // the quit was consumed
}

TEST_F(WindowQueue, PostedMessagesReachTheProcedureWithItsUserPointer) {
  struct record {
    void* user = nullptr;
    window_message message;
    int calls = 0;
  } rec;
  m_window.set_procedure(
      [](void* user, const window_message& m) -> intptr_t {
        auto* r = static_cast<record*>(user);
        r->user = user;
        r->message = m;
        ++r->calls;
        return 42;
      },
      &rec);
  platform::post_message(handle(), platform::wm_keydown, 'Q', 7);
  platform::post_quit_message(3);

  window_message m;
  // Peeking without removing leaves the message first in line; the quit waits behind it.
  ASSERT_TRUE(platform::peek_message(&m, false));
  EXPECT_EQ(m.message, platform::wm_keydown);
  ASSERT_TRUE(platform::peek_message(&m, true));
  EXPECT_EQ(platform::dispatch_message(m), 42);
  EXPECT_EQ(rec.calls, 1);
  EXPECT_EQ(rec.user, &rec);
  EXPECT_EQ(rec.message.window, handle());
  EXPECT_EQ(rec.message.wparam, uintptr_t{'Q'});
  EXPECT_EQ(rec.message.lparam, 7);

  ASSERT_TRUE(platform::peek_message(&m, true));
  EXPECT_EQ(m.message, platform::wm_quit);
  EXPECT_EQ(m.wparam, 3u);
  EXPECT_EQ(platform::dispatch_message(m), 0);
  EXPECT_EQ(rec.calls, 1);

  // A message for a window that no longer exists reaches nobody.
  platform::os_window other;
  EXPECT_EQ(platform::dispatch_message({&other, platform::wm_keydown, 'Q', 0}), 0);
  EXPECT_EQ(rec.calls, 1);
}

TEST_F(WindowQueue, WithoutAProcedureTheDefaultHandlerClosesOnDestroyAndAltF4) {
  window_message m;
  // Alt+F4 is a close request: it queues wm_destroy, which requests the quit.
  EXPECT_EQ(platform::dispatch_message({handle(), platform::wm_syskeydown, platform::vk_f1 + 3, 0}), 0);
  ASSERT_TRUE(platform::peek_message(&m, true));
  EXPECT_EQ(m.message, platform::wm_destroy);
  EXPECT_FALSE(platform::peek_message(nullptr, false));
  platform::dispatch_message(m);
  ASSERT_TRUE(platform::peek_message(&m, true));
  EXPECT_EQ(m.message, platform::wm_quit);

  // Other system keys and ordinary messages do nothing.
  platform::dispatch_message({handle(), platform::wm_syskeydown, platform::vk_return, 0});
  platform::dispatch_message({handle(), platform::wm_keydown, 'A', 0});
  EXPECT_FALSE(platform::peek_message(&m, false));
}

TEST_F(WindowQueue, ExposeFoldsIntoOnePaintAndFocusBecomesActivation) {
  push_window_event(SDL_WINDOWEVENT_EXPOSED);
  push_window_event(SDL_WINDOWEVENT_EXPOSED);
  push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
  push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
  const code_list expected = {{platform::wm_paint, 0},
                              {platform::wm_activate, platform::wa_active},
                              {platform::wm_activate, platform::wa_inactive}};
  EXPECT_EQ(codes(drain()), expected);
}

TEST_F(WindowQueue, ActiveOverrideReplacesKeyboardFocus) {
  const bool focused = SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(m_window.native_handle());
  EXPECT_EQ(platform::is_active_window(handle()), focused);
  platform::set_active_override(true);
  EXPECT_TRUE(platform::is_active_window(handle()));
  EXPECT_FALSE(platform::is_active_window(nullptr));
  platform::set_active_override(false);
  EXPECT_FALSE(platform::is_active_window(handle()));
  platform::set_active_override(std::nullopt);
  EXPECT_EQ(platform::is_active_window(handle()), focused);
}

TEST_F(WindowQueue, PlacementSwitchesBetweenDesktopFullScreenAndACentredWindow) {
  // A full-screen window covers the (test) desktop.
  platform::set_screen_size_override(1366, 768);
  ASSERT_TRUE(m_window.set_fullscreen_placement());
  EXPECT_TRUE(m_window.is_fullscreen());
  EXPECT_EQ(m_window.client_width(), 1366);
  EXPECT_EQ(m_window.client_height(), 768);
  // Back to windowed after full screen: the requested client size, not the desktop's.
  platform::set_screen_size_override(1000, 700);
  ASSERT_TRUE(m_window.set_windowed_placement(400, 300));
  EXPECT_EQ(m_window.client_width(), 400);
  EXPECT_EQ(m_window.client_height(), 300);
  // The offscreen driver has no frame: (1000 - 400) / 2 and (700 - 300) / 2.
  EXPECT_EQ(m_window.get_client_left(), 300);
  EXPECT_EQ(m_window.get_client_top(), 200);
  EXPECT_FALSE(m_window.is_fullscreen());
  EXPECT_TRUE(m_window.is_visible());
  platform::set_screen_size_override(0, 0);
}

}  // namespace
