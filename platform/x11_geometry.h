// What the X server knows and SDL2 does not tell: where a window really is and
// how big (SDL keeps the size it asked for when nothing carried a full-screen
// request out), where the pointer is, and whether a window manager runs; and
// the watch on the connection's end (Xlib's default handlers would exit).
// Used by window.cpp and the device's present, on the main thread, over SDL's own display
// connection; off SDL's x11 driver (or built without Xlib) every call is false.
#pragma once

namespace platform::x11 {

// Screen pixels: origin on the root window, y down.
struct rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The client area of an SDL window (an SDL_Window*) as the server has it.
bool client_rect(void* sdl_window, rect* out);
// Its size alone (one request fewer): what a GL drawable on the window has.
bool client_size(void* sdl_window, int* width, int* height);
// The pointer on the root window of the window's screen.
bool pointer_position(void* sdl_window, int* x, int* y);
// The mouse buttons down now, as the server has them (mk_lbutton, mk_rbutton,
// mk_mbutton of window.h): SDL's own record misses a release made while the
// window had no pointer (minimised, or another window under the pointer).
bool pointer_buttons(void* sdl_window, unsigned* mk_flags);
// True when a window manager announces itself (_NET_SUPPORTING_WM_CHECK on the
// root window naming a live window that carries it too).
bool window_manager_running(void* sdl_window);
// Moves and sizes the client area at once; with no window manager to redirect
// the request, the server applies it before it answers the next query.
bool move_resize(void* sdl_window, const rect& to);
// The server's time stamp (ms, the server's clock) of a pointer press, release or
// motion carried by an SDL window-system message (an SDL_SysWMmsg*).
bool pointer_event_time(const void* sdl_syswm_msg, unsigned long* server_ms);

// The connection's end. From watch_connection on, an I/O error on the
// window's connection (the server ended, the connection broke, the client was
// killed: xkill) or an error that names the window (it was destroyed from
// outside) calls lost(what, may_return) on the thread that met it. lost may
// return only when may_return: an I/O error with libX11 1.7's exit handler in
// place, after which Xlib's calls on the dead connection do nothing; without
// it Xlib's default would call exit. Other X errors are logged (the first
// few) and the game goes on.
// One window is watched at a time; unwatch_connection (before the window is
// destroyed) puts back the handlers it found, which SDL's own chain expects.
using connection_lost = void (*)(const char* what, bool may_return);
bool watch_connection(void* sdl_window, connection_lost lost);
void unwatch_connection(void* sdl_window);

}  // namespace platform::x11
