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

#include <cstring>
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

#else

bool client_rect(void*, rect*) { return false; }
bool client_size(void*, int*, int*) { return false; }
bool pointer_position(void*, int*, int*) { return false; }
bool pointer_buttons(void*, unsigned*) { return false; }
bool window_manager_running(void*) { return false; }
bool move_resize(void*, const rect&) { return false; }
bool pointer_event_time(const void*, unsigned long*) { return false; }

#endif

}  // namespace platform::x11
