// The window and message queue over SDL2: SDL events are translated into
// Windows-style messages on one process-wide queue, which the engine's loop
// reads and dispatches to the window procedure.
// Owns the SDL windows it creates and the queue; never creates a GL context.
//
// Index: [SECTION] Registry and queue, [SECTION] Geometry and pointer records,
// [SECTION] Event translation, [SECTION] os_window, [SECTION] Message queue,
// [SECTION] Active window and cursor, [SECTION] Pointer and window geometry.
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/x11_geometry.h"

namespace platform {

// [SECTION] Registry and queue

namespace {

std::mutex g_queue_mutex;
std::deque<window_message> g_queue;
bool g_quit_requested = false;
int g_quit_code = 0;

// Live windows; touched on the main thread only (create, destroy, dispatch).
std::vector<os_window*> g_windows;

std::mutex g_active_mutex;
std::optional<bool> g_active_override;
std::optional<uint32_t> g_buttons_down_override;

// Window geometry as the main thread last saw it, for readers on other threads
// (SDL's window calls belong to the main thread).
struct geometry_entry {
  void* window = nullptr;
  screen_rect rect;
  window_frame frame;
};
std::mutex g_geometry_mutex;
std::vector<geometry_entry> g_geometry;
std::optional<pointer_geometry_override> g_geometry_override;

// The test backend's client size (main thread); 0 while unset.
int g_client_override_width = 0;
int g_client_override_height = 0;

// The pointer in screen pixels as the main thread last saw it: x in the low
// 32 bits, y in the high 32, one word so that a reader never gets the x of
// one move with the y of another.
std::atomic<bool> g_pointer_valid{false};
std::atomic<uint64_t> g_pointer_word{0};

void store_pointer(int x, int y) {
  g_pointer_word.store(static_cast<uint64_t>(static_cast<uint32_t>(x)) |
                       (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32));
  g_pointer_valid.store(true);
}

// Callers hold g_queue_mutex.
void push_locked(window_message message) {
  if (message.time == 0) message.time = time_get_time();
  g_queue.push_back(message);
}

void push(const window_message& message) {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  push_locked(message);
}

// A backend call SDL cannot honour here (the offscreen driver lacks several):
// one warning per call name, then quiet.
void warn_once(const char* call) {
  static std::mutex mutex;
  static std::vector<std::string> warned;
  std::lock_guard<std::mutex> lock(mutex);
  if (std::find(warned.begin(), warned.end(), call) != warned.end()) return;
  warned.emplace_back(call);
  log_line("WINDOW", "%s failed: %s", call, SDL_GetError());
}

// The client area as the display server has it: asked of the X server on
// X11, else SDL's own record. The test backends replace the size: a desktop
// size override is what a full-screen window covers, and the client size
// override wins over everything.
x11::rect real_client_rect(SDL_Window* window) {
  x11::rect client;
  if (!x11::client_rect(window, &client)) {
    SDL_GetWindowPosition(window, &client.x, &client.y);
    SDL_GetWindowSize(window, &client.width, &client.height);
  }
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
    screen_size_override(&client.width, &client.height);
  }
  if (g_client_override_width > 0 && g_client_override_height > 0) {
    client.width = g_client_override_width;
    client.height = g_client_override_height;
  }
  return client;
}

void forget_geometry(void* window) {
  std::lock_guard<std::mutex> lock(g_geometry_mutex);
  g_geometry.erase(std::remove_if(g_geometry.begin(), g_geometry.end(),
                                  [window](const geometry_entry& e) { return e.window == window; }),
                   g_geometry.end());
}

}  // namespace

os_window* window_from_handle(void* window) {
  if (!window) return nullptr;
  for (os_window* w : g_windows) {
    if (w == window) return w;
  }
  return nullptr;
}

// [SECTION] Geometry and pointer records
// The main thread's copies of where the window is and where the pointer is,
// kept in os_window (main thread) and in the globals above (other threads).

struct window_event_router {
  static os_window* find(uint32_t window_id) {
    for (os_window* w : g_windows) {
      if (w->m_window && SDL_GetWindowID(static_cast<SDL_Window*>(w->m_window)) == window_id) return w;
    }
    return nullptr;
  }

  // Re-reads the real client area and the frame. A changed client size is
  // queued as wm_size: window managers size windows after the request that
  // asked (or not at all), and SDL's own size events compare with the size
  // it requested, not with the real one.
  static void refresh_geometry(os_window* w) {
    SDL_Window* window = static_cast<SDL_Window*>(w->m_window);
    if (!window) return;
    const x11::rect client = real_client_rect(window);
    // The first reading is the size the window was made with, not a change.
    const bool first = w->m_client_width == 0 && w->m_client_height == 0;
    const bool resized = !first && (client.width != w->m_client_width || client.height != w->m_client_height);
    w->m_client_x = client.x;
    w->m_client_y = client.y;
    w->m_client_width = client.width;
    w->m_client_height = client.height;
    // The borders (0 where the driver cannot tell, and in full screen) extend
    // the client area to the outer rectangle.
    int top = 0, left = 0, bottom = 0, right = 0;
    const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullscreen || SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
      top = left = bottom = right = 0;
    }
    geometry_entry entry;
    entry.window = w->handle();
    entry.rect = screen_rect{client.x - left, client.y - top, client.x + client.width + right,
                             client.y + client.height + bottom};
    entry.frame = window_frame{left, top};
    {
      std::lock_guard<std::mutex> lock(g_geometry_mutex);
      auto it = std::find_if(g_geometry.begin(), g_geometry.end(),
                             [&](const geometry_entry& e) { return e.window == entry.window; });
      if (it != g_geometry.end()) {
        *it = entry;
      } else {
        g_geometry.push_back(entry);
      }
    }
    if (resized && !w->is_minimised()) {
      push({w->handle(), wm_size, size_restored, make_point_lparam(client.width, client.height)});
    }
  }

  // wm_destroy goes out once per window, however many close requests arrive
  // (the close box and SDL_QUIT both ask).
  static void request_destroy(os_window* w) {
    if (w->m_destroy_sent) return;
    w->m_destroy_sent = true;
    push({w->handle(), wm_destroy, 0, 0});
  }

  // Whether SDL took the last press of this button (an mk_ flag) for no change
  // (see buttons_down); forgotten once asked.
  static bool take_swallowed_press(os_window* w, uint32_t flag) {
    const bool swallowed = (w->m_swallowed_presses & flag) != 0;
    w->m_swallowed_presses &= ~flag;
    return swallowed;
  }

  // A mouse event at client pixel (x, y): SDL clamps it to the window unless
  // the mouse is captured, so it is always a real pointer position.
  static void note_pointer(os_window* w, int x, int y) {
    w->m_pointer_x.store(x);
    w->m_pointer_y.store(y);
    w->m_pointer_inside.store(x >= 0 && y >= 0 && x < w->m_client_width && y < w->m_client_height);
    store_pointer(w->m_client_x + x, w->m_client_y + y);
  }

  // The pointer left the client area. SDL's last motion was clamped to the
  // edge it crossed, which still lies inside: the server tells where the
  // pointer went on X11; elsewhere it is put one pixel past that edge.
  static void note_pointer_left(os_window* w) {
    w->m_pointer_inside.store(false);
    int x = 0, y = 0;
    if (x11::pointer_position(w->m_window, &x, &y)) {
      store_pointer(x, y);
      return;
    }
    x = w->m_pointer_x.load();
    y = w->m_pointer_y.load();
    if (x == 0) {
      x = -1;
    } else if (x == w->m_client_width - 1) {
      x = w->m_client_width;
    }
    if (y == 0) {
      y = -1;
    } else if (y == w->m_client_height - 1) {
      y = w->m_client_height;
    }
    store_pointer(w->m_client_x + x, w->m_client_y + y);
  }

  static void set_pointer_inside(os_window* w, bool inside) { w->m_pointer_inside.store(inside); }

  // Where the pointer is when the window appears, before any mouse event.
  static void seed_pointer(os_window* w) {
    int x = 0, y = 0;
    if (x11::pointer_position(w->m_window, &x, &y)) store_pointer(x, y);
  }
};

// [SECTION] Event translation

namespace {

uint32_t virtual_key(const SDL_Keysym& key) {
  const SDL_Keycode code = key.sym;
  if (code >= SDLK_a && code <= SDLK_z) return 'A' + static_cast<uint32_t>(code - SDLK_a);
  if (code >= SDLK_0 && code <= SDLK_9) return '0' + static_cast<uint32_t>(code - SDLK_0);
  if (code >= SDLK_F1 && code <= SDLK_F12) return vk_f1 + static_cast<uint32_t>(code - SDLK_F1);
  switch (code) {
    case SDLK_BACKSPACE: return vk_back;
    case SDLK_TAB: return vk_tab;
    case SDLK_RETURN: case SDLK_KP_ENTER: case SDLK_RETURN2: return vk_return;
    case SDLK_ESCAPE: return vk_escape;
    case SDLK_SPACE: return vk_space;
    case SDLK_PAGEUP: return vk_prior;
    case SDLK_PAGEDOWN: return vk_next;
    case SDLK_END: return vk_end;
    case SDLK_HOME: return vk_home;
    case SDLK_LEFT: return vk_left;
    case SDLK_UP: return vk_up;
    case SDLK_RIGHT: return vk_right;
    case SDLK_DOWN: return vk_down;
    case SDLK_INSERT: return vk_insert;
    case SDLK_DELETE: return vk_delete;
    case SDLK_PAUSE: return vk_pause;
    case SDLK_CAPSLOCK: return vk_capital;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk_shift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk_control;
    case SDLK_LALT: case SDLK_RALT: return vk_menu;
    case SDLK_KP_MULTIPLY: return vk_multiply;
    case SDLK_KP_PLUS: return vk_add;
    case SDLK_KP_MINUS: return vk_subtract;
    case SDLK_KP_PERIOD: return vk_decimal;
    case SDLK_KP_DIVIDE: return vk_divide;
    case SDLK_KP_0: return vk_numpad0;
    case SDLK_SEMICOLON: return vk_oem_1;
    case SDLK_EQUALS: return vk_oem_plus;
    case SDLK_COMMA: return vk_oem_comma;
    case SDLK_MINUS: return vk_oem_minus;
    case SDLK_PERIOD: return vk_oem_period;
    case SDLK_SLASH: return vk_oem_2;
    case SDLK_BACKQUOTE: return vk_oem_3;
    case SDLK_LEFTBRACKET: return vk_oem_4;
    case SDLK_BACKSLASH: return vk_oem_5;
    case SDLK_RIGHTBRACKET: return vk_oem_6;
    case SDLK_QUOTE: return vk_oem_7;
    default: break;
  }
  if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return vk_numpad0 + 1 + static_cast<uint32_t>(code - SDLK_KP_1);
  // Layouts without Latin letters (Cyrillic) give keycodes outside ASCII;
  // Windows still reports the letter key by position, so fall back on the scancode.
  const SDL_Scancode scan = key.scancode;
  if (scan >= SDL_SCANCODE_A && scan <= SDL_SCANCODE_Z) return 'A' + static_cast<uint32_t>(scan - SDL_SCANCODE_A);
  if (scan >= SDL_SCANCODE_1 && scan <= SDL_SCANCODE_9) return '1' + static_cast<uint32_t>(scan - SDL_SCANCODE_1);
  if (scan == SDL_SCANCODE_0) return '0';
  return 0;
}

// Key lparam as Windows packs it: repeat count 1, the scancode in bits 16-23,
// bit 30 = the key was already down (auto-repeat), bits 30 and 31 on release.
intptr_t key_lparam(const SDL_KeyboardEvent& key, bool down) {
  uint32_t value = 1u | ((static_cast<uint32_t>(key.keysym.scancode) & 0xFFu) << 16);
  if (key.keysym.mod & KMOD_ALT) value |= 1u << 29;
  if (!down) value |= (1u << 30) | (1u << 31);
  else if (key.repeat) value |= 1u << 30;
  return static_cast<intptr_t>(value);
}

uintptr_t mouse_flags(uint32_t buttons) {
  uintptr_t flags = 0;
  if (buttons & SDL_BUTTON_LMASK) flags |= mk_lbutton;
  if (buttons & SDL_BUTTON_RMASK) flags |= mk_rbutton;
  if (buttons & SDL_BUTTON_MMASK) flags |= mk_mbutton;
  const SDL_Keymod mod = SDL_GetModState();
  if (mod & KMOD_SHIFT) flags |= mk_shift;
  if (mod & KMOD_CTRL) flags |= mk_control;
  return flags;
}

// A character that a Windows window receives for this key besides the key
// message itself (the others arrive through text input).
uint32_t control_character(uint32_t vk) {
  switch (vk) {
    case vk_back: case vk_tab: case vk_return: case vk_escape: return vk;
    default: return 0;
  }
}

void translate_key(os_window* w, const SDL_KeyboardEvent& key) {
  const uint32_t vk = virtual_key(key.keysym);
  if (vk == 0) return;
  const bool down = key.type == SDL_KEYDOWN;
  // With Alt held (and for Alt itself) Windows sends the system key messages.
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || vk == vk_menu;
  uint32_t message = down ? wm_keydown : wm_keyup;
  if (alt) message = down ? wm_syskeydown : wm_syskeyup;
  push({w->handle(), message, vk, key_lparam(key, down)});
  if (down && !alt) {
    if (const uint32_t ch = control_character(vk)) push({w->handle(), wm_char, ch, key_lparam(key, true)});
  }
}

void translate_text(os_window* w, const char* utf8) {
  for (wchar_t unit : utf8_to_utf16(utf8)) {
    push({w->handle(), wm_char, static_cast<uintptr_t>(static_cast<uint16_t>(unit)), 1});
  }
}

// [input times] The server stamps every pointer event with its own clock; SDL
// stamps them only when it reads them, which a slow frame delays. The server's
// stamp of the event SDL translates next (its window-system message comes just
// before the events made from it), main thread only.
bool g_server_stamp_valid = false;
unsigned long g_server_stamp = 0;
// Our clock minus the server's: the smallest difference seen at reading (a read
// never comes before the press), so an event's time is its stamp plus this.
bool g_server_offset_known = false;
uint32_t g_server_offset = 0;
// An estimate that puts an event this far back is taken as a jump of either clock.
constexpr int32_t k_server_clock_jump_ms = 30000;

void note_window_system_message(const SDL_SysWMmsg* msg) {
  g_server_stamp_valid = x11::pointer_event_time(msg, &g_server_stamp);
}

// When the player made the pointer event SDL has just delivered, on our clock.
uint32_t pointer_event_time(uint32_t sdl_timestamp) {
  const uint32_t now = time_get_time();
  if (g_server_stamp_valid) {
    g_server_stamp_valid = false;
    const uint32_t stamp = static_cast<uint32_t>(g_server_stamp);
    const int32_t age = static_cast<int32_t>(now - (stamp + g_server_offset));
    if (!g_server_offset_known || age < 0 || age > k_server_clock_jump_ms) {
      g_server_offset = now - stamp;
      g_server_offset_known = true;
    }
    return stamp + g_server_offset;
  }
  // SDL's own stamp: when SDL read the event, on its clock.
  const uint32_t sdl_age = SDL_GetTicks() - sdl_timestamp;
  return now - std::min<uint32_t>(sdl_age, k_server_clock_jump_ms);
}

void translate_button(os_window* w, const SDL_MouseButtonEvent& button) {
  if (button.which == SDL_TOUCH_MOUSEID) return;
  const bool down = button.type == SDL_MOUSEBUTTONDOWN;
  // Windows with CS_DBLCLKS reports every second click of a run as the
  // double-click message: press, release, dblclk, release, press, ...
  const bool double_click = down && button.clicks >= 2 && button.clicks % 2 == 0;
  uint32_t message = 0;
  uint32_t press = 0;  // the plain press of this button
  uint32_t flag = 0;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      message = down ? (double_click ? wm_lbuttondblclk : wm_lbuttondown) : wm_lbuttonup;
      press = wm_lbuttondown;
      flag = mk_lbutton;
      break;
    case SDL_BUTTON_RIGHT:
      message = down ? (double_click ? wm_rbuttondblclk : wm_rbuttondown) : wm_rbuttonup;
      press = wm_rbuttondown;
      flag = mk_rbutton;
      break;
    case SDL_BUTTON_MIDDLE:
      message = down ? (double_click ? wm_mbuttondblclk : wm_mbuttondown) : wm_mbuttonup;
      press = wm_mbuttondown;
      flag = mk_mbutton;
      break;
    default: return;
  }
  // A release whose press SDL took for no change: the server sends a release
  // to the window its press went to, so that press was made here. It comes
  // first, at the release's point and time.
  const bool swallowed = window_event_router::take_swallowed_press(w, flag) && !down;
  window_event_router::note_pointer(w, button.x, button.y);
  // Buttons held after this event, as the wparam of a Windows mouse message says.
  uint32_t held = SDL_GetMouseState(nullptr, nullptr);
  const uint32_t mask = SDL_BUTTON(button.button);
  held = down ? (held | mask) : (held & ~mask);
  const intptr_t point = make_point_lparam(button.x, button.y);
  const uint32_t time = pointer_event_time(button.timestamp);
  if (swallowed) {
    push({w->handle(), wm_setcursor, reinterpret_cast<uintptr_t>(w->handle()), ht_client | (intptr_t{press} << 16),
          time});
    push({w->handle(), press, mouse_flags(held | mask), point, time});
  }
  if (down) {
    push({w->handle(), wm_setcursor, reinterpret_cast<uintptr_t>(w->handle()), ht_client | (intptr_t{message} << 16),
          time});
  }
  push({w->handle(), message, mouse_flags(held), point, time});
}

void translate_window_event(os_window* w, const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED: {
      // Windows folds repeated invalidations into one pending paint.
      std::lock_guard<std::mutex> lock(g_queue_mutex);
      const bool pending = std::any_of(g_queue.begin(), g_queue.end(), [&](const window_message& m) {
        return m.window == w->handle() && m.message == wm_paint;
      });
      if (!pending) push_locked({w->handle(), wm_paint, 0, 0});
      break;
    }
    case SDL_WINDOWEVENT_CLOSE: window_event_router::request_destroy(w); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: push({w->handle(), wm_activate, wa_active, 0}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: push({w->handle(), wm_activate, wa_inactive, 0}); break;
    case SDL_WINDOWEVENT_MINIMIZED: push({w->handle(), wm_size, size_minimized, 0}); break;
    // A size change has been queued by the geometry refresh already, and only
    // when the real size changed.
    case SDL_WINDOWEVENT_RESTORED:
      push({w->handle(), wm_size, size_restored, make_point_lparam(w->client_width(), w->client_height())});
      break;
    case SDL_WINDOWEVENT_ENTER: window_event_router::set_pointer_inside(w, true); break;
    case SDL_WINDOWEVENT_LEAVE: window_event_router::note_pointer_left(w); break;
    default: break;
  }
}

void translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: {
      if (g_windows.empty()) {
        post_quit_message(0);
        break;
      }
      for (os_window* w : g_windows) window_event_router::request_destroy(w);
      break;
    }
    case SDL_WINDOWEVENT:
      if (os_window* w = window_event_router::find(event.window.windowID)) {
        window_event_router::refresh_geometry(w);
        translate_window_event(w, event.window);
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (os_window* w = window_event_router::find(event.key.windowID)) translate_key(w, event.key);
      break;
    case SDL_TEXTINPUT:
      if (os_window* w = window_event_router::find(event.text.windowID)) translate_text(w, event.text.text);
      break;
    case SDL_SYSWMEVENT: note_window_system_message(event.syswm.msg); break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      if (os_window* w = window_event_router::find(event.motion.windowID)) {
        window_event_router::note_pointer(w, event.motion.x, event.motion.y);
        const uint32_t time = pointer_event_time(event.motion.timestamp);
        // Windows asks for the cursor shape before every move.
        push({w->handle(), wm_setcursor, reinterpret_cast<uintptr_t>(w->handle()),
              ht_client | (intptr_t{wm_mousemove} << 16), time});
        push({w->handle(), wm_mousemove, mouse_flags(event.motion.state),
              make_point_lparam(event.motion.x, event.motion.y), time});
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (os_window* w = window_event_router::find(event.button.windowID)) translate_button(w, event.button);
      break;
    default: break;
  }
}

void pump_events() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1) translate(event);
}

}  // namespace

// [SECTION] os_window

os_window::os_window() = default;

os_window::~os_window() { destroy(); }

bool os_window::create(const std::string& class_name, const std::wstring& title, int client_width,
                       int client_height) {
  if (m_window) {
    log_line("WINDOW", "create: window \"%s\" already exists", class_name.c_str());
    return false;
  }
  if (client_width <= 0 || client_height <= 0) {
    log_line("WINDOW", "create: bad client size %dx%d", client_width, client_height);
    return false;
  }
  if (!init_video()) return false;
  m_video = true;
  // The window system's own messages carry the server's stamp of each pointer event.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);

  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  // The engine draws into an off-screen target; the window itself needs no depth.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

  const std::string title_utf8 = utf16_to_utf8(title);
  SDL_Window* window = SDL_CreateWindow(title_utf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        client_width, client_height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) {
    log_line("WINDOW", "SDL_CreateWindow failed: %s", SDL_GetError());
    shutdown_video();
    m_video = false;
    return false;
  }
  pin_gl_driver_modules();
  // Xlib's own handlers would end the process from inside the game's thread
  // when the connection breaks or the window is destroyed from outside.
  note_display_thread();
  x11::watch_connection(window, &lose_display);
  m_window = window;
  m_class_name = class_name;
  m_title = title;
  m_destroy_sent = false;
  m_pointer_x.store(0);
  m_pointer_y.store(0);
  m_pointer_inside.store(false);
  m_client_x = m_client_y = m_client_width = m_client_height = 0;
  g_windows.push_back(this);
  window_event_router::refresh_geometry(this);
  window_event_router::seed_pointer(this);
  return true;
}

void os_window::destroy() {
  if (m_window) {
    x11::unwatch_connection(m_window);
    SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
    m_window = nullptr;
  }
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), this), g_windows.end());
  forget_geometry(this);
  m_client_x = m_client_y = m_client_width = m_client_height = 0;
  if (g_windows.empty()) g_pointer_valid.store(false);
  {
    // Messages for a dead window would reach a stale procedure.
    std::lock_guard<std::mutex> lock(g_queue_mutex);
    g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                                 [this](const window_message& m) { return m.window == this; }),
                  g_queue.end());
  }
  if (m_video) {
    shutdown_video();
    m_video = false;
  }
}

void os_window::set_title(const std::wstring& title) {
  m_title = title;
  if (m_window) SDL_SetWindowTitle(static_cast<SDL_Window*>(m_window), utf16_to_utf8(title).c_str());
}

void os_window::set_procedure(window_proc procedure, void* user) {
  m_procedure = procedure;
  m_user = user;
}

void os_window::show() {
  if (m_window) SDL_ShowWindow(static_cast<SDL_Window*>(m_window));
}

void os_window::minimise() {
  if (m_window) SDL_MinimizeWindow(static_cast<SDL_Window*>(m_window));
}

void os_window::restore() {
  if (m_window) SDL_RestoreWindow(static_cast<SDL_Window*>(m_window));
}

void os_window::bring_forward() {
  if (!m_window) return;
  SDL_Window* window = static_cast<SDL_Window*>(m_window);
  if (is_minimised()) SDL_RestoreWindow(window);
  SDL_RaiseWindow(window);
}

bool os_window::is_visible() const {
  return m_window && (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window)) & SDL_WINDOW_SHOWN) != 0;
}

bool os_window::is_minimised() const {
  return m_window && (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window)) & SDL_WINDOW_MINIMIZED) != 0;
}

int os_window::client_width() const { return m_client_width; }

int os_window::client_height() const { return m_client_height; }

int os_window::get_client_left() const { return m_client_x; }

int os_window::get_client_top() const { return m_client_y; }

namespace {

// Without a window manager nothing carries out SDL's placement requests that
// go through one (full screen above all): the X server is then told directly,
// and applies it before it answers the next query.
void place_without_window_manager(SDL_Window* window, const x11::rect& wanted, const char* what) {
  x11::rect real;
  if (!x11::client_rect(window, &real)) return;
  if (real.x == wanted.x && real.y == wanted.y && real.width == wanted.width && real.height == wanted.height) return;
  if (x11::window_manager_running(window)) return;
  log_line("WINDOW", "no window manager placed the %s window (%dx%d at %d,%d): moved to %dx%d at %d,%d", what,
           real.width, real.height, real.x, real.y, wanted.width, wanted.height, wanted.x, wanted.y);
  x11::move_resize(window, wanted);
}

}  // namespace

bool os_window::set_windowed_placement(int client_width, int client_height) {
  if (!m_window || client_width <= 0 || client_height <= 0) return false;
  SDL_Window* window = static_cast<SDL_Window*>(m_window);
  if (SDL_SetWindowFullscreen(window, 0) != 0) {
    log_line("WINDOW", "SDL_SetWindowFullscreen(windowed) failed: %s", SDL_GetError());
    return false;
  }
  SDL_SetWindowBordered(window, SDL_TRUE);
  SDL_SetWindowSize(window, client_width, client_height);
  // Centre the outer rectangle, frame included when the backend can tell it.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const int outer_w = client_width + left + right;
  const int outer_h = client_height + top + bottom;
  SDL_Rect bounds{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) bounds = SDL_Rect{0, 0, 0, 0};
  const int x = bounds.x + (screen_width() - outer_w) / 2 + left;
  const int y = bounds.y + (screen_height() - outer_h) / 2 + top;
  SDL_SetWindowPosition(window, x, y);
  place_without_window_manager(window, x11::rect{x, y, client_width, client_height}, "windowed");
  window_event_router::refresh_geometry(this);
  return true;
}

bool os_window::set_fullscreen_placement() {
  if (!m_window) return false;
  SDL_Window* window = static_cast<SDL_Window*>(m_window);
  if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    log_line("WINDOW", "SDL_SetWindowFullscreen(desktop) failed: %s", SDL_GetError());
    return false;
  }
  SDL_Rect bounds{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
    place_without_window_manager(window, x11::rect{bounds.x, bounds.y, bounds.w, bounds.h}, "full-screen");
  }
  window_event_router::refresh_geometry(this);
  return true;
}

bool os_window::is_fullscreen() const {
  return m_window && (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void os_window::warp_pointer_to_centre() {
  if (!m_window) return;
  const int x = client_width() / 2;
  const int y = client_height() / 2;
  SDL_WarpMouseInWindow(static_cast<SDL_Window*>(m_window), x, y);
  m_pointer_x.store(x);
  m_pointer_y.store(y);
}

void os_window::warp_pointer(int x, int y) {
  if (!m_window) return;
  SDL_Window* window = static_cast<SDL_Window*>(m_window);
  if (!is_headless()) {
    SDL_WarpMouseInWindow(window, x, y);
    return;
  }
  // A headless driver has no pointer to move, and SDL drops the motion it
  // makes up instead (it knows no earlier position to differ from): the move
  // is queued here as a window system would report it.
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(window);
  event.motion.state = SDL_GetMouseState(nullptr, nullptr);
  event.motion.x = x;
  event.motion.y = y;
  event.motion.xrel = x - m_pointer_x.load();
  event.motion.yrel = y - m_pointer_y.load();
  if (SDL_PushEvent(&event) != 1) warn_once("SDL_PushEvent(mouse motion)");
}

void os_window::last_pointer_position(int* x, int* y) const {
  if (x) *x = m_pointer_x.load();
  if (y) *y = m_pointer_y.load();
}

bool os_window::pointer_inside() const { return m_pointer_inside.load(); }

void os_window::capture_mouse(bool capture) {
  if (SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE) != 0) warn_once("SDL_CaptureMouse");
}

// [SECTION] Message queue

bool peek_message(window_message* message, bool remove) {
  // A loss another thread met: nothing more may be asked of the display.
  if (display_lost()) end_for_lost_display(nullptr);
  pump_events();
  if (display_lost()) end_for_lost_display(nullptr);
  // A quit signal becomes the quit message once.
  if (take_quit_signal()) post_quit_message(0);
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  if (!g_queue.empty()) {
    if (message) *message = g_queue.front();
    if (remove) g_queue.pop_front();
    return true;
  }
  if (g_quit_requested) {
    if (message) *message = {nullptr, wm_quit, static_cast<uintptr_t>(g_quit_code), 0};
    if (remove) g_quit_requested = false;
    return true;
  }
  return false;
}

void wait_message() {
  if (display_lost()) end_for_lost_display(nullptr);
  {
    std::lock_guard<std::mutex> lock(g_queue_mutex);
    if (!g_queue.empty() || g_quit_requested) return;
  }
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
    // Nothing can arrive from SDL: a short pause keeps callers from spinning.
    SDL_Delay(10);
    return;
  }
  SDL_WaitEventTimeout(nullptr, 10);
}

void translate_message(const window_message&) {}

intptr_t dispatch_message(const window_message& message) {
  if (message.message == wm_quit) return 0;
  os_window* w = window_from_handle(message.window);
  if (!w) return 0;
  if (window_proc procedure = w->procedure()) return procedure(w->user_data(), message);
  return def_window_proc(message);
}

void post_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  push({window, message, wparam, lparam});
}

void post_quit_message(int exit_code) {
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_quit_requested = true;
  g_quit_code = exit_code;
}

intptr_t def_window_proc(const window_message& message) {
  switch (message.message) {
    case wm_destroy: post_quit_message(0); return 0;
    case wm_syskeydown:
      if (message.wparam == vk_f1 + 3) {
        if (os_window* w = window_from_handle(message.window)) window_event_router::request_destroy(w);
      }
      return 0;
    default: return 0;
  }
}

void clear_message_queue() {
  pump_events();
  std::lock_guard<std::mutex> lock(g_queue_mutex);
  g_queue.clear();
  g_quit_requested = false;
  g_quit_code = 0;
}

// [SECTION] Active window and cursor

bool is_active_window(void* window) {
  {
    std::lock_guard<std::mutex> lock(g_active_mutex);
    if (g_active_override) return *g_active_override && window_from_handle(window) != nullptr;
  }
  os_window* w = window_from_handle(window);
  if (!w || !w->native_handle()) return false;
  return SDL_GetKeyboardFocus() == static_cast<SDL_Window*>(w->native_handle());
}

void set_active_override(std::optional<bool> active) {
  std::lock_guard<std::mutex> lock(g_active_mutex);
  g_active_override = active;
}

void set_buttons_down_override(std::optional<uint32_t> mk_flags) {
  std::lock_guard<std::mutex> lock(g_active_mutex);
  g_buttons_down_override = mk_flags;
}

uint32_t os_window::buttons_down() {
  {
    std::lock_guard<std::mutex> lock(g_active_mutex);
    if (g_buttons_down_override) return *g_buttons_down_override;
  }
  constexpr uint32_t k_buttons = mk_lbutton | mk_rbutton | mk_mbutton;
  const uint32_t held = SDL_WasInit(SDL_INIT_VIDEO) != 0 ? SDL_GetMouseState(nullptr, nullptr) : 0;
  const uint32_t sdl_flags = static_cast<uint32_t>(mouse_flags(held)) & k_buttons;
  unsigned server_flags = 0;
  if (!x11::pointer_buttons(m_window, &server_flags)) return sdl_flags;
  m_swallowed_presses = sdl_flags & ~server_flags;
  return server_flags;
}

void show_system_cursor(bool show) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (show) SDL_SetCursor(SDL_GetDefaultCursor());
  if (SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE) < 0) warn_once("SDL_ShowCursor");
}

// [SECTION] Pointer and window geometry

bool get_cursor_pos(screen_point* point) {
  {
    std::lock_guard<std::mutex> lock(g_geometry_mutex);
    if (g_geometry_override) {
      if (!g_geometry_override->cursor_ok) return false;
      if (point) *point = g_geometry_override->cursor;
      return true;
    }
  }
  if (!g_pointer_valid.load()) return false;
  const uint64_t word = g_pointer_word.load();
  if (point) {
    *point = screen_point{static_cast<int32_t>(static_cast<uint32_t>(word)),
                          static_cast<int32_t>(static_cast<uint32_t>(word >> 32))};
  }
  return true;
}

bool get_window_rect(void* window, screen_rect* rect) {
  std::lock_guard<std::mutex> lock(g_geometry_mutex);
  if (g_geometry_override) {
    if (!g_geometry_override->window_ok) return false;
    if (rect) *rect = g_geometry_override->window_rect;
    return true;
  }
  for (const geometry_entry& e : g_geometry) {
    if (e.window == window && window != nullptr) {
      if (rect) *rect = e.rect;
      return true;
    }
  }
  return false;
}

bool get_window_frame(void* window, window_frame* frame) {
  std::lock_guard<std::mutex> lock(g_geometry_mutex);
  if (g_geometry_override) {
    if (!g_geometry_override->window_ok) return false;
    if (frame) *frame = g_geometry_override->frame;
    return true;
  }
  for (const geometry_entry& e : g_geometry) {
    if (e.window == window && window != nullptr) {
      if (frame) *frame = e.frame;
      return true;
    }
  }
  return false;
}

void set_pointer_geometry_override(std::optional<pointer_geometry_override> geometry) {
  std::lock_guard<std::mutex> lock(g_geometry_mutex);
  g_geometry_override = geometry;
}

void set_client_size_override(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  g_client_override_width = width;
  g_client_override_height = height;
  for (os_window* w : g_windows) window_event_router::refresh_geometry(w);
}

}  // namespace platform
