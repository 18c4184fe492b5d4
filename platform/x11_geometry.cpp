// Xlib queries on the X11 window behind an SDL window (see x11_geometry.h).
// Owns nothing: the display connection and the window are SDL's.
#include "platform/x11_geometry.h"

#include <SDL.h>

#include "platform/window.h"

// SDL_syswm.h names Xlib's types only when SDL was built with its x11 driver;
// CMake defines VELMORA_X11 (Xlib is always linked on Linux); SDL says whether it has X11.
#if defined(VELMORA_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/log.h"
#define VELMORA_USE_X11 1
#endif

namespace platform::x11 {

#ifdef VELMORA_USE_X11

namespace {

// SDL's connection and window, or false off the x11 driver.
bool handles(void* sdl_window, Display** display, Window* window) {
  if (!sdl_window) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdl_window), &info) != SDL_TRUE) return false;
  if (info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display || !info.info.x11.window) return false;
  *display = info.info.x11.display;
  *window = info.info.x11.window;
  return true;
}

// The window named by the root's _NET_SUPPORTING_WM_CHECK may be gone (a
// window manager that quit leaves the property behind): asking a dead window
// raises BadWindow, which must not reach Xlib's default handler (it exits).
bool g_x_error = false;
int note_x_error(Display*, XErrorEvent*) {
  g_x_error = true;
  return 0;
}

// The one window id stored in a WINDOW property, or 0.
Window window_property(Display* display, Window on, Atom property) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, on, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    found = *reinterpret_cast<Window*>(data);
  }
  if (data) XFree(data);
  return found;
}

// The window's size and its root, in one round trip to the server.
bool geometry(void* sdl_window, Display** display, Window* window, Window* root, unsigned* width, unsigned* height) {
  if (!handles(sdl_window, display, window)) return false;
  int x = 0, y = 0;
  unsigned border = 0, depth = 0;
  return XGetGeometry(*display, *window, root, &x, &y, width, height, &border, &depth) != 0;
}

}  // namespace

bool client_rect(void* sdl_window, rect* out) {
  Display* display = nullptr;
  Window window = 0, root = 0;
  unsigned width = 0, height = 0;
  if (!geometry(sdl_window, &display, &window, &root, &width, &height)) return false;
  // XGetGeometry's position is relative to the parent, which is a window
  // manager's frame when there is one: translate the client origin instead.
  Window child = 0;
  int root_x = 0, root_y = 0;
  if (!XTranslateCoordinates(display, window, root, 0, 0, &root_x, &root_y, &child)) return false;
  if (out) *out = rect{root_x, root_y, static_cast<int>(width), static_cast<int>(height)};
  return true;
}

bool client_size(void* sdl_window, int* width, int* height) {
  Display* display = nullptr;
  Window window = 0, root = 0;
  unsigned w = 0, h = 0;
  if (!geometry(sdl_window, &display, &window, &root, &w, &h)) return false;
  if (width) *width = static_cast<int>(w);
  if (height) *height = static_cast<int>(h);
  return true;
}

bool pointer_position(void* sdl_window, int* x, int* y) {
  Display* display = nullptr;
  Window window = 0;
  if (!handles(sdl_window, &display, &window)) return false;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
  unsigned mask = 0;
  // False when the pointer is on another screen of the display.
  if (!XQueryPointer(display, window, &root, &child, &root_x, &root_y, &window_x, &window_y, &mask)) return false;
  if (x) *x = root_x;
  if (y) *y = root_y;
  return true;
}

bool pointer_buttons(void* sdl_window, unsigned* mk_flags) {
  Display* display = nullptr;
  Window window = 0;
  if (!handles(sdl_window, &display, &window)) return false;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
  unsigned mask = 0;
  // The mask holds the buttons even when the pointer is on another screen.
  XQueryPointer(display, window, &root, &child, &root_x, &root_y, &window_x, &window_y, &mask);
  unsigned flags = 0;
  if (mask & Button1Mask) flags |= mk_lbutton;
  if (mask & Button2Mask) flags |= mk_mbutton;
  if (mask & Button3Mask) flags |= mk_rbutton;
  if (mk_flags) *mk_flags = flags;
  return true;
}

bool window_manager_running(void* sdl_window) {
  Display* display = nullptr;
  Window window = 0;
  if (!handles(sdl_window, &display, &window)) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  XSync(display, False);
  g_x_error = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(note_x_error);
  const Window root = DefaultRootWindow(display);
  const Window announced = window_property(display, root, check);
  const bool running = announced != 0 && window_property(display, announced, check) == announced;
  XSync(display, False);
  XSetErrorHandler(previous);
  return running && !g_x_error;
}

bool move_resize(void* sdl_window, const rect& to) {
  Display* display = nullptr;
  Window window = 0;
  if (!handles(sdl_window, &display, &window) || to.width <= 0 || to.height <= 0) return false;
  XMoveResizeWindow(display, window, to.x, to.y, static_cast<unsigned>(to.width), static_cast<unsigned>(to.height));
  XFlush(display);
  return true;
}

bool pointer_event_time(const void* sdl_syswm_msg, unsigned long* server_ms) {
  const auto* msg = static_cast<const SDL_SysWMmsg*>(sdl_syswm_msg);
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& event = msg->msg.x11.event;
  switch (event.type) {
    case ButtonPress:
    case ButtonRelease: *server_ms = event.xbutton.time; return true;
    case MotionNotify: *server_ms = event.xmotion.time; return true;
    default: return false;
  }
}

// [SECTION] the connection's end
// SDL 2.26 sets no I/O error handler (Xlib's default prints and calls exit
// from whatever thread met the error, and static destructors then run under
// the game's other threads) and puts its own "safety net" in front of Xlib's
// default error handler when the driver starts: it restores changed display
// modes (the game never changes one: full screen is the desktop's) and then
// calls the default, which exits. Ours goes in front of that chain and never
// calls on: SDL's temporary catchers (around a focus change, a context made)
// save and put back whatever is in front, so they keep working over ours.

namespace {

connection_lost g_lost = nullptr;
std::atomic<unsigned long> g_watched_window{0};
void* g_watched_sdl_window = nullptr;
XErrorHandler g_previous_error_handler = nullptr;
XIOErrorHandler g_previous_io_handler = nullptr;
std::atomic<int> g_logged_errors{0};
constexpr int k_logged_errors = 8;
char g_lost_text[256];

// A broken connection. Xlib reads over xcb, so errno names the cause only
// when a write met the closed socket; a server that ended or a client killed
// (xkill) otherwise shows as a read of nothing. No Xlib call here.
void report_broken_connection(Display* display, bool may_return) {
  const int error = errno;
  const char* name = display ? DisplayString(display) : nullptr;
  const bool told = error == EPIPE || error == ECONNRESET || error == ETIMEDOUT;
  std::snprintf(g_lost_text, sizeof g_lost_text, "the connection to the X server %s broke (%s)",
                name && *name ? name : "(unnamed)",
                told ? std::strerror(error) : "closed: the server ended or the game's client was killed");
  g_lost(g_lost_text, may_return);
}

// Whether the exit handler below is in place: only then may the I/O handler
// return (Xlib's own exit handler calls exit).
std::atomic<bool> g_exit_handler_set{false};

int on_io_error(Display* display) {
  report_broken_connection(display, g_exit_handler_set.load());
  return 0;
}

// libX11 1.7 and later call this after the I/O handler returns, in place of
// exit; returning from it leaves the connection dead and its calls idle.
void on_io_error_exit(Display* display, void*) { report_broken_connection(display, true); }

int on_x_error(Display* display, XErrorEvent* event) {
  const unsigned long watched = g_watched_window.load();
  // Requests on a window that no longer exists: BadWindow, BadDrawable, or
  // an extension's own error (GLX's bad drawable; codes from 128 on).
  const bool about_window = watched != 0 && event->resourceid == watched &&
                            (event->error_code == BadWindow || event->error_code == BadDrawable ||
                             event->error_code >= 128);
  if (about_window) {
    std::snprintf(g_lost_text, sizeof g_lost_text,
                  "the game's window was destroyed from outside (X error %d on request %d)", event->error_code,
                  event->request_code);
    // The connection lives on: an error handler must not return into a
    // driver that would go on drawing into the window that is gone.
    g_lost(g_lost_text, false);
  }
  if (g_logged_errors.fetch_add(1) < k_logged_errors) {
    char text[128] = "";
    XGetErrorText(display, event->error_code, text, sizeof text);
    log_line("WINDOW", "X error %d (%s) on request %d.%d for resource 0x%lx: ignored", event->error_code, text,
             event->request_code, event->minor_code, event->resourceid);
  }
  return 0;
}

using set_exit_handler_fn = void (*)(Display*, XIOErrorExitHandler, void*);

// XSetIOErrorExitHandler came with libX11 1.7; looked up, so that an older
// library still runs the game (the I/O handler then must not return, and
// does not).
set_exit_handler_fn exit_handler_setter() {
  return reinterpret_cast<set_exit_handler_fn>(::dlsym(RTLD_DEFAULT, "XSetIOErrorExitHandler"));
}

}  // namespace

bool watch_connection(void* sdl_window, connection_lost lost) {
  Display* display = nullptr;
  Window window = 0;
  if (!lost || g_watched_sdl_window || !handles(sdl_window, &display, &window)) return false;
  g_lost = lost;
  g_watched_sdl_window = sdl_window;
  g_watched_window.store(window);
  g_previous_error_handler = XSetErrorHandler(on_x_error);
  g_previous_io_handler = XSetIOErrorHandler(on_io_error);
  if (set_exit_handler_fn set_exit = exit_handler_setter()) {
    set_exit(display, on_io_error_exit, nullptr);
    g_exit_handler_set.store(true);
  }
  return true;
}

void unwatch_connection(void* sdl_window) {
  if (!sdl_window || sdl_window != g_watched_sdl_window) return;
  Display* display = nullptr;
  Window window = 0;
  // A null exit handler is Xlib's own again (it exits); SDL sets none.
  if (handles(sdl_window, &display, &window)) {
    if (set_exit_handler_fn set_exit = exit_handler_setter()) set_exit(display, nullptr, nullptr);
  }
  g_exit_handler_set.store(false);
  XSetErrorHandler(g_previous_error_handler);
  XSetIOErrorHandler(g_previous_io_handler);
  g_watched_window.store(0);
  g_watched_sdl_window = nullptr;
  g_previous_error_handler = nullptr;
  g_previous_io_handler = nullptr;
}

#else

bool watch_connection(void*, connection_lost) { return false; }
void unwatch_connection(void*) {}
bool client_rect(void*, rect*) { return false; }
bool client_size(void*, int*, int*) { return false; }
bool pointer_position(void*, int*, int*) { return false; }
bool pointer_buttons(void*, unsigned*) { return false; }
bool window_manager_running(void*) { return false; }
bool move_resize(void*, const rect&) { return false; }
bool pointer_event_time(const void*, unsigned long*) { return false; }

#endif

}  // namespace platform::x11
