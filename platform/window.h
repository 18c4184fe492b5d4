// The one top-level window and its message queue, over SDL2: SDL events become
// window messages with the Windows codes and meanings the engine was written for
// (virtual keys, UTF-16 characters, packed mouse points, paint, destroy, quit).
// Owns the SDL window and the process-wide queue; never touches OpenGL (the
// device layer makes its context on native_handle()).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Window messages (the Windows values).
enum : uint32_t {
  wm_null = 0x0000,
  wm_destroy = 0x0002,
  wm_size = 0x0005,
  wm_activate = 0x0006,
  wm_paint = 0x000F,
  wm_quit = 0x0012,
  wm_erasebkgnd = 0x0014,
  wm_setcursor = 0x0020,
  wm_keydown = 0x0100,
  wm_keyup = 0x0101,
  wm_char = 0x0102,
  wm_syskeydown = 0x0104,
  wm_syskeyup = 0x0105,
  wm_command = 0x0111,
  wm_mousemove = 0x0200,
  wm_lbuttondown = 0x0201,
  wm_lbuttonup = 0x0202,
  wm_lbuttondblclk = 0x0203,
  wm_rbuttondown = 0x0204,
  wm_rbuttonup = 0x0205,
  wm_rbuttondblclk = 0x0206,
  wm_mbuttondown = 0x0207,
  wm_mbuttonup = 0x0208,
  wm_mbuttondblclk = 0x0209,
};

// wm_activate wparam; wm_size wparam; wm_setcursor hit-test code (low word of lparam).
enum : uint32_t { wa_inactive = 0, wa_active = 1 };
enum : uint32_t { size_restored = 0, size_minimized = 1 };
enum : uint32_t { ht_client = 1 };

// Mouse-message wparam flags (buttons held, modifier keys).
enum : uint32_t { mk_lbutton = 0x01, mk_rbutton = 0x02, mk_shift = 0x04, mk_control = 0x08, mk_mbutton = 0x10 };

// Virtual-key codes. Letters are 'A'..'Z' (0x41..) and digits '0'..'9' (0x30..).
enum : uint32_t {
  vk_back = 0x08,
  vk_tab = 0x09,
  vk_return = 0x0D,
  vk_shift = 0x10,
  vk_control = 0x11,
  vk_menu = 0x12,  // Alt
  vk_pause = 0x13,
  vk_capital = 0x14,
  vk_escape = 0x1B,
  vk_space = 0x20,
  vk_prior = 0x21,  // Page Up
  vk_next = 0x22,   // Page Down
  vk_end = 0x23,
  vk_home = 0x24,
  vk_left = 0x25,
  vk_up = 0x26,
  vk_right = 0x27,
  vk_down = 0x28,
  vk_insert = 0x2D,
  vk_delete = 0x2E,
  vk_numpad0 = 0x60,  // .. vk_numpad0 + 9
  vk_multiply = 0x6A,
  vk_add = 0x6B,
  vk_subtract = 0x6D,
  vk_decimal = 0x6E,
  vk_divide = 0x6F,
  vk_f1 = 0x70,  // .. vk_f1 + 11 for F12
  vk_oem_1 = 0xBA,       // ;:
  vk_oem_plus = 0xBB,    // =+
  vk_oem_comma = 0xBC,
  vk_oem_minus = 0xBD,
  vk_oem_period = 0xBE,
  vk_oem_2 = 0xBF,  // /?
  vk_oem_3 = 0xC0,  // `~
  vk_oem_4 = 0xDB,  // [{
  vk_oem_5 = 0xDC,  // backslash
  vk_oem_6 = 0xDD,  // ]}
  vk_oem_7 = 0xDE,  // '"
};

// One queued message. window is the os_window's handle() (null for wm_quit).
struct window_message {
  void* window = nullptr;
  uint32_t message = wm_null;
  uintptr_t wparam = 0;
  intptr_t lparam = 0;
  // When it happened, on time_get_time's clock (ms): for input from the window
  // system the moment the player pressed or moved, as the server stamped it, not
  // when it was read; a message queued without one is stamped on queueing.
  uint32_t time = 0;
};

// Mouse points travel in lparam: x in the low word, y in the high word, each a
// signed 16-bit client-area pixel (points left of or above the window are negative).
constexpr intptr_t make_point_lparam(int x, int y) {
  return static_cast<intptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(x)) |
                               (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16));
}
constexpr int get_x_lparam(intptr_t lparam) { return static_cast<int16_t>(static_cast<uint16_t>(lparam & 0xFFFF)); }
constexpr int get_y_lparam(intptr_t lparam) {
  return static_cast<int16_t>(static_cast<uint16_t>((lparam >> 16) & 0xFFFF));
}
// The unsigned words (LOWORD / HIWORD).
constexpr unsigned lo_word(intptr_t value) { return static_cast<unsigned>(value & 0xFFFF); }
constexpr unsigned hi_word(intptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }

// The window procedure: user is the pointer given with it (the engine's
// GWL_USERDATA, normally the application object).
using window_proc = intptr_t (*)(void* user, const window_message& message);

class os_window {
 public:
  os_window();
  ~os_window();  // destroy()
  os_window(const os_window&) = delete;
  os_window& operator=(const os_window&) = delete;

  // Creation and identity.
  // Initialises video (init_video), sets OpenGL 3.3 core, double-buffered RGBA8
  // attributes (EGL picks the surface configuration when the window is made; the
  // device may still change the context attributes before creating its context)
  // and makes a visible, framed, OpenGL-capable window with this client size,
  // centred on the screen. False (logged) on failure or when already created.
  bool create(const std::string& class_name, const std::wstring& title, int client_width, int client_height);
  void destroy();
  bool is_created() const { return m_window != nullptr; }
  // The value carried in window_message::window (this object's address).
  void* handle() { return this; }
  // The SDL_Window*, for the device layer.
  void* native_handle() const { return m_window; }
  const std::string& class_name() const { return m_class_name; }
  const std::wstring& title() const { return m_title; }
  void set_title(const std::wstring& title);

  // Procedure. Until one is set, messages go to def_window_proc.
  void set_procedure(window_proc procedure, void* user);
  window_proc procedure() const { return m_procedure; }
  void* user_data() const { return m_user; }

  // Showing.
  void show();
  void minimise();
  void restore();
  // Restores a minimised window and raises it above the others (what another
  // instance of the game asks for).
  void bring_forward();
  bool is_visible() const;
  bool is_minimised() const;

  // Geometry, in screen pixels. The client top-left is the screen position of
  // client pixel (0, 0). These are the window's real client area as the display
  // server has it (on X11 the server is asked: SDL keeps reporting the size it
  // requested when no window manager carried a full-screen switch out), as
  // last seen on a window event or a placement.
  int client_width() const;
  int client_height() const;
  int get_client_left() const;
  int get_client_top() const;

  // Placement for the renderer's mode switch.
  // Windowed: a normal framed window with this client size, centred on the
  // screen (screen_width() / screen_height()). Full screen: desktop full screen
  // (never a display-mode change; the renderer letterboxes into it). False (logged)
  // when SDL refuses.
  bool set_windowed_placement(int client_width, int client_height);
  bool set_fullscreen_placement();
  bool is_fullscreen() const;

  // Pointer.
  void warp_pointer_to_centre();
  // Moves the pointer to a client pixel, buttons untouched; the move arrives
  // as a mouse message like any other (headless drivers have no pointer: the
  // layer queues the motion event a window system would send).
  void warp_pointer(int x, int y);
  // The last pointer position seen in this window's mouse messages, in client
  // pixels (may lie outside while captured). Safe from any thread.
  void last_pointer_position(int* x, int* y) const;
  // True while the pointer is over the client area (per the last mouse
  // messages and enter/leave events). Safe from any thread.
  bool pointer_inside() const;
  // Mouse capture (SDL_CaptureMouse); the engine keeps its own count.
  void capture_mouse(bool capture);
  // The mouse buttons down now (mk_lbutton, mk_rbutton, mk_mbutton): asked of
  // the X server on X11, where SDL's record keeps a button down whose release
  // another window got; SDL's record elsewhere; the test override while set.
  // SDL takes the next press of such a button for no change and sends only
  // its release: that release then comes as a press and a release at its point.
  uint32_t buttons_down();

 private:
  friend struct window_event_router;  // window.cpp: SDL events -> messages
  void* m_window = nullptr;  // SDL_Window*
  std::string m_class_name;
  std::wstring m_title;
  window_proc m_procedure = nullptr;
  void* m_user = nullptr;
  bool m_video = false;         // holds one init_video reference
  bool m_destroy_sent = false;  // wm_destroy goes out once per window life
  // mk_ flags of the buttons SDL still holds down after the server let them go
  // (main thread only): their next press never reaches SDL's events.
  uint32_t m_swallowed_presses = 0;
  // The real client area (screen pixels), main thread only.
  int m_client_x = 0;
  int m_client_y = 0;
  int m_client_width = 0;
  int m_client_height = 0;
  // Last pointer position from mouse messages (client pixels) and over-client flag.
  std::atomic<int> m_pointer_x{0};
  std::atomic<int> m_pointer_y{0};
  std::atomic<bool> m_pointer_inside{false};
};

// The live os_window behind a handle (null for an unknown or destroyed one).
os_window* window_from_handle(void* window);

// Message queue (main thread; post_message and post_quit_message may come from any thread).
// Pumps SDL events into the queue, then returns the first message (removing it
// when remove is set). wm_quit is returned only once nothing else is queued, as
// on Windows; reading it with remove clears the quit request. False when empty.
bool peek_message(window_message* message, bool remove);
// Blocks until an SDL event or a queued message is there, at most about 10 ms.
void wait_message();
// Characters come from SDL text input, so there is nothing to translate.
void translate_message(const window_message& message);
// Calls the window's procedure (def_window_proc while none is set); 0 for an
// unknown window or for wm_quit.
intptr_t dispatch_message(const window_message& message);
// Queues a message for a window (tests inject input through it).
void post_message(void* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Requests wm_quit with wparam = exit_code.
void post_quit_message(int exit_code);
// Default handling: wm_destroy requests the quit; Alt+F4 (wm_syskeydown with
// vk_f1 + 3) is a close request and queues wm_destroy; everything else does nothing.
intptr_t def_window_proc(const window_message& message);
// Drops every queued message and the quit request (tests, and after shutdown).
void clear_message_queue();

// Active window.
// SDL keyboard focus on this window, unless a test override is set.
bool is_active_window(void* window);
// nullopt restores the real test; true / false makes every window (in)active.
void set_active_override(std::optional<bool> active);
// While set, os_window::buttons_down answers these mk_ flags for every window.
void set_buttons_down_override(std::optional<uint32_t> mk_flags);

// System cursor.
// Shows the system arrow over the window, or hides it (SetCursor(NULL)) while
// the engine draws its own cursor.
void show_system_cursor(bool show);

// Pointer and window geometry for the cursor polling thread.
// Screen pixels, origin at the top-left of the desktop, y down. Everything in
// this group is safe from any thread: it reads copies that the main thread
// refreshes while it pumps events. The window geometry is refreshed on window
// events and placement changes; the pointer on every mouse event, and when it
// leaves the window, from the server (X11) or just past the edge it crossed.
// SDL's global mouse state is never used: on X11 it changes on button events
// only, so a pointer moved without buttons would seem to stand still.
struct screen_point {
  int x = 0;
  int y = 0;
};
// Left and top edges belong to the rectangle, right and bottom do not.
struct screen_rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// Decoration of a framed window in pixels: the side frame (SM_CXDLGFRAME) and
// the top frame with the caption (SM_CYDLGFRAME + SM_CYCAPTION). 0 in full
// screen and on drivers that draw no frame (offscreen).
struct window_frame {
  int frame_width = 0;
  int frame_and_caption_height = 0;
};

constexpr bool point_in_rect(const screen_rect& rect, const screen_point& point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
// The pointer in screen pixels. False (nothing written) while no window
// exists, and until the pointer has been seen (a mouse event, or on X11 the
// server's answer when the window is made).
bool get_cursor_pos(screen_point* point);
// The outer rectangle of the window, frame included. False for an unknown or
// destroyed window.
bool get_window_rect(void* window, screen_rect* rect);
// The window's frame as last seen by the main thread. False for an unknown window.
bool get_window_frame(void* window, window_frame* frame);

// A test backend for the three calls above: while set, they answer from it for
// every window handle (null included), and a false *_ok makes the call fail.
struct pointer_geometry_override {
  bool cursor_ok = true;
  screen_point cursor;
  bool window_ok = true;
  screen_rect window_rect;
  window_frame frame;
};
// nullopt restores the real backend.
void set_pointer_geometry_override(std::optional<pointer_geometry_override> geometry);

// A test backend for the client size: while set (both > 0), every window's
// client area has this size whatever was asked, as under a window manager that
// sizes windows itself or without one to carry out a full-screen switch.
// Setting or clearing it re-reads every window's geometry, queuing wm_size for
// each window whose size changes (main thread). 0, 0 clears it.
void set_client_size_override(int width, int height);

}  // namespace platform
