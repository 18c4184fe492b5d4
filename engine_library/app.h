// The application object t_s_app<s_graph>: the one top-level window and its
// procedure, the message loop, the frame tick (fixed 10 ms update steps, paced
// and self-adjusting drawing) and the managers it creates in start and releases
// in shutdown. Owns the window, the renderer it made and its managers; it never
// calls SDL or OpenGL itself (the platform layer and s_graph_dx7 do).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine_library/maths/timer.h"
#include "platform/window.h"

class s_text_table;
class s_gui_manager;
class s_anim_player;
class s_sound_mgr;

namespace platform {
class single_instance_lock;
}  // namespace platform

namespace e_gui {
class t_s_gui_resource;
class t_s_obj;
class t_s_menu;
}  // namespace e_gui

namespace e_cursor {
class s_cursor_mgr;
}  // namespace e_cursor

namespace e_engine {

class s_graph;
class s_graph_dx7;
class s_texture_cache;
class s_font_cache;

// [window part] T is the application type; the procedure hands every message of
// the window to T::handle_message.
template <class T>
class t_s_window_os {
 public:
  // Window class of the game; the single-instance lock is named from it too.
  static constexpr const char* k_window_class = "Velmora Game";

  t_s_window_os() = default;
  ~t_s_window_os();
  t_s_window_os(const t_s_window_os&) = delete;
  t_s_window_os& operator=(const t_s_window_os&) = delete;

  // [fields, in order]
  platform::os_window* window = nullptr;  // owned; null until open_window
  bool arrow_cursor = false;  // the system arrow is the window's cursor once opened
  int capture_count = 0;  // mouse buttons held over the window; captured while >= 1

  // [window] The client size is T's logical width and height.
  bool open_window(const wchar_t* title);
  bool create_window(const wchar_t* title);
  // The class is registered implicitly when SDL makes the window; kept so that
  // the start runs its steps in their usual order.
  bool register_window_class() { return true; }
  // Destroys the window (after the renderer that draws on it) and drops the
  // messages it left queued.
  void destroy_window();
  // The procedure given to the platform window; user is the T.
  static intptr_t window_proc(void* user, const platform::window_message& message);
  // The platform window's handle (what window_message::window carries), or null.
  void* window_handle() const { return window ? window->handle() : nullptr; }

  // [activity and geometry]
  // True when the window has keyboard focus (or the platform's test override
  // says so). active_test, when set, replaces that test: tests that drive the
  // tick without any window use it.
  bool is_active_window() const;
  std::function<bool()> active_test;
  // Screen y of the client area's top edge; 0 without a window.
  int get_client_top() const;
};

template <class T>
class t_s_app;

// [globals] g_app is set by the program before start; g_window_title by start
// from the text "game_title" (UTF-16 units).
extern t_s_app<s_graph>* g_app;
extern std::wstring g_window_title;

// Only t_s_app<s_graph> exists (app.cpp instantiates it). Its six virtual
// operations keep their slot order; there is deliberately no virtual destructor
// (the game application is never deleted through this type).
template <class T>
class t_s_app : public t_s_window_os<t_s_app<T>>, public s_timer_manager {
 public:
  // Results of tick.
  enum : int { tick_inactive = 0, tick_continue = 1, tick_quit = 2 };
  // Pacing constants: a stall this long or longer runs one update step only; a
  // draw this long or longer lowers the draw rate; the rate stays within 2..max.
  static constexpr unsigned k_stall_ms = 500;
  static constexpr unsigned k_slow_draw_ms = 500;
  static constexpr int k_min_draw_rate = 2;

  t_s_app();
  // Runs shutdown for whatever is still alive.
  ~t_s_app();
  t_s_app(const t_s_app&) = delete;
  t_s_app& operator=(const t_s_app&) = delete;

  // [virtual operations, in slot order]
  // tick_inactive while the window is not active (nothing counted), tick_quit
  // once the quit flag is set, else tick_continue.
  virtual int tick();
  virtual int get_width() { return width; }
  virtual int get_height() { return height; }
  virtual bool is_windowed() { return windowed != 0; }
  // The renderer's display size; 0 without a renderer.
  virtual int get_screen_width();
  virtual int get_screen_height();

  // [life] start runs the start-up steps in order and stops at the first that
  // must succeed and fails, leaving what it made for shutdown. When another
  // instance holds the single-instance lock, start fails with second_instance
  // set (the program then ends quietly with status 0).
  bool start(const char* resource_base);
  void run_message_loop();
  // Draws one frame: also called for paint messages once the start has finished.
  void draw_frame();
  // Releases the managers in their fixed order; safe to call more than once.
  void shutdown();

  // [input mapping] Window pixels -> logical pixels, signed: points over the
  // side bars or outside the window map below 0 or past the logical size.
  int to_logical_x(int x);
  int to_logical_y(int y);

  // [window procedure] The message table of the game window.
  intptr_t handle_message(const platform::window_message& message);

  // [save folder] Data paths keep "\" separators.
  // UTF-16 units -> UTF-8; empty when the path holds an unpaired surrogate.
  static std::string narrow_path(const std::wstring& path);
  // Without one trailing "\" or "/".
  static std::string strip_trailing_slash(const std::string& path);
  // Creates each level of the path from the left; errors are ignored.
  static void make_directories(const std::string& path);
  // Stores the path, adding "\" when it is not empty and ends in neither separator.
  void set_save_folder(const std::string& path);
  // The start's save-folder step: common data folder + "\" company "\" product
  // "\", created level by level. Each name must be one plain folder name; else
  // (or without a common data folder) the save folder stays empty, one log
  // line, and false.
  bool init_save_folder(const std::string& company, const std::string& product);

  // [clicks and views] A press reaches the GUI only when the player could see
  // what it lands on, and a release only after a press that did. The view
  // changes with the current screen (noticed here) and with whatever the game
  // reports through new_view (a child game opening, say). A view is seen once
  // the first frame showing it is in the window: presented, and finished by the
  // driver (a present only queues the frame, up to two behind the game), at the
  // time the device says it got there (else when the game noticed). A press
  // made, by its own time stamp, before the view was seen or within
  // k_view_settle_ms after, is dropped, however late it is handled. The release
  // of a button held at the change, or of a dropped press, goes nowhere (a
  // release without any press still reaches the GUI, as the window procedure
  // always passed it). Each new view also takes the hover where the pointer
  // rests, before its first frame, whether or not the pointer moves.
  void new_view();
  // The time a player needs to see a view that has just appeared (ms).
  static constexpr uint32_t k_view_settle_ms = 250;
  // Whether a press made now would act on the view shown.
  bool view_settled();

  // [GUI tree and animation]
  // Plays the named sequence on the node (note the order of the arguments);
  // false when the name is not loaded or there is no animation player.
  bool play_anim(e_gui::t_s_obj* node, float duration, const char* name, int mode, float rate);
  // Hides the node, stops its updates and deletes it with its subtree at the
  // end of the tick.
  void delete_later(e_gui::t_s_obj* node);
  // Replaces the current screen by the root's child named to, or by menu
  // loaded from the screen list when there is none; defined with the screens.
  bool switch_menu(const char* from, const char* to, e_gui::t_s_menu* menu, bool show_now);

  // [fields, in order] Owned pointers start null; start creates them. The
  // cursor, font and sound managers are made by their own code once it joins
  // the start; until then they stay null.
  s_gui_manager* gui_manager = nullptr;
  e_gui::t_s_gui_resource* gui_resource = nullptr;
  e_cursor::s_cursor_mgr* cursor_mgr = nullptr;
  s_anim_player* anim_player = nullptr;
  void* log_object = nullptr;  // first argument of the logging hook; never created
  s_texture_cache* texture_cache = nullptr;
  s_font_cache* font_cache = nullptr;
  s_text_table* text_table = nullptr;
  s_sound_mgr* sound_mgr = nullptr;
  int width = 800;   // logical size; start takes the game description's "w" and "h"
  int height = 600;
  unsigned update_accumulator = 0;  // ms not yet turned into update steps
  int update_step_ms = 10;  // one update step; start copies it into the timer base
  uint8_t colour_depth = 16;  // bits per pixel of the full-screen mode; the game sets 32
  uint8_t windowed = 0;  // current window mode (the profile store writes it)
  uint8_t paint_enabled = 0;  // set at the end of a successful start; never cleared
  int quit = 0;  // set by the game to leave the loop
  int draw_rate = 10;  // paced draws per second, adapted within 2..max_draw_rate
  int max_draw_rate = 100;
  unsigned last_tick_time = 0;  // time_get_time() of the last active tick
  unsigned last_draw_duration = 0;  // ms of the last paced draw
  unsigned draw_accumulator = 0;  // ms since the last paced draw
  std::string save_folder;  // folder of the player's data, ending in "\" (or empty)
  bool second_instance = false;  // start found another instance running

  // [hooks] Where the GUI manager, the cursor and the profile store plug in.
  // An empty hook does nothing. Mouse points are logical pixels.
  std::function<void(int step_ms)> on_update_step;  // once per update step
  std::function<void()> on_draw;  // between set_default_states and end_frame
  std::function<void(unsigned key)> on_key_down;  // virtual-key codes
  std::function<void(unsigned key)> on_key_up;
  std::function<void(unsigned unit)> on_char;  // UTF-16 units
  std::function<void(int x, int y)> on_mouse_move;
  std::function<void(int x, int y)> on_left_down;
  std::function<void(int x, int y)> on_left_up;
  std::function<void(int x, int y)> on_right_down;
  std::function<void(int x, int y)> on_right_up;
  // The profile store's window-mode setter; Alt+Enter calls it with the
  // opposite of is_windowed(). Empty while there is no profile store.
  std::function<void(bool windowed)> window_mode_setter;

  // The renderer start made (also in g_graph while it lives), or null.
  s_graph_dx7* renderer() const { return m_renderer; }

 private:
  class graph_owner;
  // Waits while the renderer reports a raster line above both limits.
  void wait_for_raster();
  void paced_draw();
  // A change of the current screen since the last look starts a new view.
  void note_current_screen();
  // The current screen looked at, and a new view given the hover where the
  // pointer rests; outside any input handling (ticks and frames only).
  void settle_view();
  // After a present: a new view's first frame is the one to wait for.
  void view_presented();
  // Notes when that frame reached the window; never waits.
  void check_view_seen();
  // Whether a button message goes on to the GUI (see new_view); keeps each
  // button's held-after-a-delivered-press mark.
  bool click_reaches_gui(const platform::window_message& message);
  // A button's release at logical x, y: the capture count, then the GUI and the
  // hook when its press reached them.
  void release_button(const platform::window_message& message, int x, int y);
  // The window is active again: a press whose button the window system no
  // longer holds down gets its release at the last pointer point.
  void end_presses_released_away();

  s_graph_dx7* m_renderer = nullptr;
  std::unique_ptr<graph_owner> m_graph_owner;
  std::unique_ptr<platform::single_instance_lock> m_instance_lock;
  // The current screen at the last look: compared, never dereferenced.
  const e_gui::t_s_obj* m_view_screen = nullptr;
  bool m_view_pending = false;  // a new view not presented yet
  uint64_t m_view_present = 0;  // the renderer's number of its first frame
  bool m_view_seen = true;       // that frame reached the window...
  bool m_view_timed = false;     // (false: no frame was waited for)
  uint32_t m_view_seen_at = 0;   // ...at this time of the tick clock
  bool m_hover_due = false;      // a new view still waits for its hover
  // The last pointer point a mouse message carried (logical), if any.
  bool m_pointer_known = false;
  int m_pointer_x = 0;
  int m_pointer_y = 0;
  // Left and right: not held, held after a press the GUI saw, held after one it did not.
  enum class held_button : uint8_t { none, seen, unseen };
  held_button m_held[2] = {held_button::none, held_button::none};
};

// app.cpp holds the one instantiation.
extern template class t_s_window_os<t_s_app<s_graph>>;
extern template class t_s_app<s_graph>;

}  // namespace e_engine
