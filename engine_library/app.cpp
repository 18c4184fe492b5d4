// t_s_app<s_graph> and its window part: start-up and shutdown order, the message
// loop and window procedure, the frame tick and frame draw, input mapping and
// the save-folder helpers. Owns what start creates; the GUI manager and the
// animation player are joined here, the cursor, font and sound managers join
// the same places once they exist. The hooks of app.h are still called.
//
// Index: [SECTION] window part, [SECTION] renderer owner, [SECTION] life,
// [SECTION] start, [SECTION] loop and tick, [SECTION] draw, [SECTION] window
// procedure, [SECTION] clicks and views, [SECTION] GUI forwarders, [SECTION]
// save folder, [SECTION] shutdown.
#include "engine_library/app.h"

#include <cstdint>
#include <limits>

#include "engine_library/cursor.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/graph_dx7.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/sound.h"
#include "engine_library/widgets/font.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/system.h"

namespace e_engine {

t_s_app<s_graph>* g_app = nullptr;
std::wstring g_window_title;

namespace {

// Unsigned addition that stops at the largest value instead of wrapping, so a
// huge first elapsed time can never wrap an accumulator back below one step.
unsigned saturating_add(unsigned a, unsigned b) {
  return a > std::numeric_limits<unsigned>::max() - b ? std::numeric_limits<unsigned>::max() : a + b;
}

// width * (point - origin) / extent in 64-bit, truncating toward zero; the point
// unchanged when there is no extent to divide by.
int scale_to_logical(int logical_extent, int point, int origin, int extent) {
  if (extent <= 0) return point;
  const int64_t scaled = int64_t{logical_extent} * (int64_t{point} - origin) / extent;
  return static_cast<int>(scaled);
}

// The text table of the chosen language when that language has one, else the
// default table.
std::string text_table_path() {
  char language[260];
  // Only one plain folder name stays below "loc\" (the game logs a bad value).
  if (ini_read_string("language.ini", "main", "language", language) == ini_found &&
      platform::is_plain_path_component(language)) {
    std::string localised = std::string("loc\\") + language + "\\texts.txt";
    if (is_file_readable(localised.c_str())) return localised;
  }
  return "data\\texts.txt";
}

}  // namespace

// [SECTION] window part

template <class T>
t_s_window_os<T>::~t_s_window_os() {
  destroy_window();
}

template <class T>
bool t_s_window_os<T>::open_window(const wchar_t* title) {
  capture_count = 0;
  if (!register_window_class()) return false;
  if (!create_window(title)) return false;
  arrow_cursor = true;
  window->set_procedure(&t_s_window_os::window_proc, static_cast<T*>(this));
  return true;
}

template <class T>
bool t_s_window_os<T>::create_window(const wchar_t* title) {
  if (window) {
    platform::log_line("APP", "the game window is already open");
    return false;
  }
  T* app = static_cast<T*>(this);
  auto* made = new platform::os_window();
  if (!made->create(k_window_class, title ? title : L"", app->get_width(), app->get_height())) {
    delete made;
    return false;
  }
  window = made;
  window->show();
  return true;
}

template <class T>
void t_s_window_os<T>::destroy_window() {
  if (!window) return;
  if (capture_count > 0) window->capture_mouse(false);
  capture_count = 0;
  delete window;
  window = nullptr;
  // Destroying queues a destroy message and the quit it causes; nobody is left
  // to read them.
  platform::clear_message_queue();
}

template <class T>
intptr_t t_s_window_os<T>::window_proc(void* user, const platform::window_message& message) {
  if (!user) return platform::def_window_proc(message);
  return static_cast<T*>(user)->handle_message(message);
}

template <class T>
bool t_s_window_os<T>::is_active_window() const {
  if (active_test) return active_test();
  return window && platform::is_active_window(window->handle());
}

template <class T>
int t_s_window_os<T>::get_client_top() const {
  return window ? window->get_client_top() : 0;
}

// [SECTION] renderer owner
// A separate object because the renderer's owner interface and the
// application's own virtual operations share names with other result types.

template <class T>
class t_s_app<T>::graph_owner final : public s_graph_owner {
 public:
  explicit graph_owner(t_s_app* app) : m_app(app) {}
  platform::os_window* get_window() override { return m_app->window; }
  uint32_t get_width() const override { return static_cast<uint32_t>(m_app->width); }
  uint32_t get_height() const override { return static_cast<uint32_t>(m_app->height); }
  bool is_windowed() const override { return m_app->windowed != 0; }
  int get_depth() const override { return m_app->colour_depth; }

 private:
  t_s_app* m_app;
};

// [SECTION] life

template <class T>
t_s_app<T>::t_s_app() : m_graph_owner(std::make_unique<graph_owner>(this)) {}

template <class T>
t_s_app<T>::~t_s_app() {
  shutdown();
  if (g_app == this) g_app = nullptr;
}

template <class T>
int t_s_app<T>::get_screen_width() {
  return g_graph ? g_graph->display_width : 0;
}

template <class T>
int t_s_app<T>::get_screen_height() {
  return g_graph ? g_graph->display_height : 0;
}

// [SECTION] start

template <class T>
bool t_s_app<T>::start(const char* resource_base) {
  second_instance = false;
  // The millisecond tick is already 1 ms exact here: there is no timer period to raise.

  // A missing or bad texts file leaves the table empty; the start goes on.
  text_table = new s_text_table();
  const std::string texts_path = text_table_path();
  if (!text_table->load(texts_path.c_str()) && !text_table->refused()) {
    platform::log_line("APP", "no text table at %s", platform::native_path(texts_path).c_str());
  }
  set_text_table(text_table);
  g_window_title = get_text("game_title");

  // Another instance runs the game already: this one ends quietly.
  m_instance_lock = std::make_unique<platform::single_instance_lock>();
  if (!m_instance_lock->acquire(this->k_window_class, g_window_title)) {
    platform::bring_first_instance_forward(this->k_window_class, g_window_title);
    second_instance = true;
    return false;
  }

  gui_resource = new e_gui::t_s_gui_resource(this);
  if (!gui_resource->load_game(resource_base)) return false;

  init_save_folder(gui_resource->company, gui_resource->product);

  width = gui_resource->width;
  height = gui_resource->height;

  if (!this->open_window(g_window_title.c_str())) return false;

  m_renderer = new s_graph_dx7(m_graph_owner.get());
  g_graph = m_renderer;
  if (!m_renderer->init()) return false;
  if (!m_renderer->set_mode()) return false;
  set_step(update_step_ms);

  texture_cache = new s_texture_cache();
  if (!texture_cache->init()) return false;

  font_cache = new s_font_cache(texture_cache);

  gui_manager = new s_gui_manager(this);
  if (!gui_manager->create_root()) return false;

  anim_player = new s_anim_player();

  // The sound manager shows its own message box when the device cannot start.
  sound_mgr = new s_sound_mgr();
  if (!sound_mgr->init()) return false;

  // Last: this starts the cursor polling thread.
  cursor_mgr = new e_cursor::s_cursor_mgr(texture_cache);

  paint_enabled = 1;
  return true;
}

// [SECTION] loop and tick

template <class T>
void t_s_app<T>::run_message_loop() {
  platform::window_message message;
  platform::peek_message(&message, false);
  while (message.message != platform::wm_quit) {
    if (platform::peek_message(&message, true)) {
      if (message.message == platform::wm_quit) break;
      platform::translate_message(message);
      platform::dispatch_message(message);
      continue;
    }
    const int result = tick();
    if (result == tick_inactive) {
      platform::wait_message();
    } else if (result == tick_quit) {
      break;
    }
  }
}

template <class T>
int t_s_app<T>::tick() {
  // A fold count or a summary of left-out log lines that is due.
  platform::log_tick();
  // Another start of the game asked for this one: answered active or not (an
  // inactive window is exactly the one to bring forward). One non-blocking read.
  if (m_instance_lock && m_instance_lock->take_forward_request() && this->window) {
    platform::log_line("APP", "another start of the game asked for this window: bringing it forward");
    this->window->bring_forward();
  }

  // No time is counted while inactive: on reactivation the whole gap arrives as
  // one elapsed time, which the stall cut reduces to one step.
  if (!this->is_active_window()) return tick_inactive;

  // A view's first frame may reach the window between ticks.
  check_view_seen();

  // The tick count wraps at 2^32; unsigned subtraction gives the true elapsed time.
  const unsigned now = platform::time_get_time();
  const unsigned elapsed = now - last_tick_time;
  update_accumulator = saturating_add(update_accumulator, elapsed);
  draw_accumulator = saturating_add(draw_accumulator, elapsed);
  last_tick_time = now;

  const unsigned step = update_step_ms > 0 ? static_cast<unsigned>(update_step_ms) : 1u;
  if (update_accumulator >= k_stall_ms) update_accumulator = step;
  while (update_accumulator >= step) {
    if (gui_manager) gui_manager->update(static_cast<int>(step));
    if (on_update_step) on_update_step(static_cast<int>(step));
    count_step();
    update_accumulator -= step;
  }

  if (draw_rate > 0) {
    if (!g_graph || g_graph->device_ready == 0) {
      // The draw's device check restores the device; the pacing waits for it.
      draw_frame();
    } else if (draw_accumulator >= static_cast<unsigned>(1000 / draw_rate)) {
      paced_draw();
    }
  }

  latch_second();
  if (gui_manager) gui_manager->flush_deleted();
  // A screen closed in the flush hands over to the next one here.
  settle_view();
  return quit != 0 ? tick_quit : tick_continue;
}

template <class T>
void t_s_app<T>::paced_draw() {
  draw_accumulator = 0;
  wait_for_raster();
  const unsigned t0 = platform::time_get_time();
  draw_frame();
  last_draw_duration = platform::time_get_time() - t0;
  if (last_draw_duration < k_slow_draw_ms) {
    if (draw_rate < max_draw_rate) ++draw_rate;
  } else if (draw_rate > k_min_draw_rate) {
    --draw_rate;
  }
}

template <class T>
void t_s_app<T>::wait_for_raster() {
  // Presenting near the vertical blank: wait until the raster is within 50 lines
  // of the window's bottom or 10 of the screen's. During the blank the device
  // reports the screen height, so the wait ends there at the latest.
  bool unsupported = false;
  int line = g_graph->get_scan_line(&unsupported);
  if (unsupported) return;
  const int window_limit = height + this->get_client_top() - 50;
  const int screen_limit = platform::screen_height() - 10;
  while (line < window_limit && line < screen_limit) {
    line = g_graph->get_scan_line(&unsupported);
    if (unsupported) return;
  }
}

// [SECTION] draw

template <class T>
void t_s_app<T>::draw_frame() {
  count_frame();  // every attempt counts, drawn or not
  // This frame shows whatever screen is current now, with its hover.
  settle_view();
  if (!g_graph) return;
  if (!g_graph->check_device()) return;
  if (!g_graph->begin_frame()) {
    platform::log_line("APP", "'begin_scene' error %s, %d\n", "..\\engine_library\\e_app", 649);
    return;
  }
  g_graph->set_default_states();
  // The tree, then the engine cursor on top of it.
  if (gui_manager) gui_manager->draw();
  if (on_draw) on_draw();
  if (cursor_mgr) cursor_mgr->draw();
  if (!g_graph->end_frame()) {
    platform::log_line("APP", "'end_scene' error %s, %d\n", "..\\engine_library\\e_app", 663);
    return;
  }
  g_graph->present();
  view_presented();
}

// [SECTION] window procedure

template <class T>
int t_s_app<T>::to_logical_x(int x) {
  // The engine cursor is placed in display pixels scaled to the logical size
  // (the bars included), so with it on the whole mapping follows the display.
  if (cursor_mgr && cursor_mgr->is_enabled() && get_screen_width() > 0) {
    return scale_to_logical(width, x, 0, get_screen_width());
  }
  if (!g_graph) return x;
  return scale_to_logical(width, x, g_graph->viewport_x, g_graph->viewport_width);
}

template <class T>
int t_s_app<T>::to_logical_y(int y) {
  if (cursor_mgr && cursor_mgr->is_enabled() && get_screen_height() > 0) {
    return scale_to_logical(height, y, 0, get_screen_height());
  }
  if (!g_graph) return y;
  return scale_to_logical(height, y, g_graph->viewport_y, g_graph->viewport_height);
}

template <class T>
intptr_t t_s_app<T>::handle_message(const platform::window_message& message) {
  using namespace platform;
  const bool own_window = message.window == this->window_handle();
  const auto point_x = [&] { return to_logical_x(get_x_lparam(message.lparam)); };
  const auto point_y = [&] { return to_logical_y(get_y_lparam(message.lparam)); };
  switch (message.message) {
    case wm_destroy:
      post_quit_message(0);
      return 0;
    case wm_paint:
      if (!own_window) return def_window_proc(message);
      if (paint_enabled) draw_frame();
      return 0;
    case wm_erasebkgnd:
    case wm_command:
      return 0;
    case wm_size:
      // A window manager sizes the window when it likes after a mode switch,
      // or gives another size than asked: the picture and the pointer mapping
      // follow the size the window has.
      if (own_window && message.wparam == size_restored && m_renderer) m_renderer->refresh_layout();
      return 0;
    case wm_setcursor:
      // The arrow goes only while the engine cursor is drawn in its place.
      if (!own_window) return 0;
      if (this->is_active_window() && cursor_mgr && cursor_mgr->hides_system_cursor()) {
        show_system_cursor(false);
      } else if (this->arrow_cursor) {
        show_system_cursor(true);
      }
      return 0;
    case wm_keydown:
      // Straight to the current screen: the GUI manager has no key-down entry.
      if (gui_manager) {
        if (e_gui::t_s_obj* screen = gui_manager->current_screen()) {
          screen->on_key_down(static_cast<int>(message.wparam));
        }
      }
      if (on_key_down) on_key_down(static_cast<unsigned>(message.wparam));
      return 0;
    case wm_keyup:
      if (gui_manager) gui_manager->on_key_up(static_cast<int>(message.wparam));
      if (on_key_up) on_key_up(static_cast<unsigned>(message.wparam));
      return 0;
    case wm_char:
      if (gui_manager) gui_manager->on_char(static_cast<int>(message.wparam));
      if (on_char) on_char(static_cast<unsigned>(message.wparam));
      return 0;
    case wm_syskeydown:
      if (message.wparam != vk_return) return def_window_proc(message);
      // Every Alt+Enter toggles, auto-repeat included.
      if (window_mode_setter) window_mode_setter(!is_windowed());
      return 0;
    case wm_mousemove: {
      if (cursor_mgr) cursor_mgr->note_mouse_activity();
      const int x = point_x();
      const int y = point_y();
      m_pointer_known = true;
      m_pointer_x = x;
      m_pointer_y = y;
      if (gui_manager) gui_manager->on_mouse_move(x, y);
      if (on_mouse_move) on_mouse_move(x, y);
      return 0;
    }
    case wm_lbuttondown:
    case wm_rbuttondown: {
      if (cursor_mgr) cursor_mgr->note_mouse_activity();
      ++this->capture_count;
      if (this->window) this->window->capture_mouse(true);
      const int x = point_x();
      const int y = point_y();
      m_pointer_known = true;
      m_pointer_x = x;
      m_pointer_y = y;
      if (!click_reaches_gui(message)) return 0;
      const bool left = message.message == wm_lbuttondown;
      if (gui_manager) {
        if (left) {
          gui_manager->on_left_down(x, y);
        } else {
          gui_manager->on_right_down(x, y);
        }
      }
      const auto& hook = left ? on_left_down : on_right_down;
      if (hook) hook(x, y);
      return 0;
    }
    case wm_lbuttonup:
    case wm_rbuttonup: {
      if (cursor_mgr) cursor_mgr->note_mouse_activity();
      const int x = point_x();
      const int y = point_y();
      m_pointer_known = true;
      m_pointer_x = x;
      m_pointer_y = y;
      release_button(message, x, y);
      return 0;
    }
    case wm_activate:
      if (own_window && message.wparam == wa_active) end_presses_released_away();
      return def_window_proc(message);
    case wm_lbuttondblclk:
    case wm_rbuttondblclk:
      // The second press of a double click reaches the GUI only as its
      // release: that release goes on when this press was made on the view shown.
      click_reaches_gui(message);
      return def_window_proc(message);
    default:
      return def_window_proc(message);
  }
}

// [SECTION] clicks and views

template <class T>
void t_s_app<T>::release_button(const platform::window_message& message, int x, int y) {
  // One count per press: the mouse stays captured until the last button is up.
  --this->capture_count;
  if (this->capture_count < 1) {
    if (this->window) this->window->capture_mouse(false);
    this->capture_count = 0;
  }
  if (!click_reaches_gui(message)) return;
  const bool left = message.message == platform::wm_lbuttonup;
  if (gui_manager) {
    if (left) {
      gui_manager->on_left_up(x, y);
    } else {
      gui_manager->on_right_up(x, y);
    }
  }
  const auto& hook = left ? on_left_up : on_right_up;
  if (hook) hook(x, y);
}

template <class T>
void t_s_app<T>::end_presses_released_away() {
  using namespace platform;
  // A button let go while the window was minimised, or while another window
  // had the pointer, sends its release elsewhere: the press would go on
  // (a drag following the pointer) until some later click. The window
  // system's own word on the buttons decides; SDL's record, and so the
  // moves' button flags, still holds such a button down, so a move cannot.
  if (!this->window || (m_held[0] == held_button::none && m_held[1] == held_button::none)) return;
  const uint32_t down = this->window->buttons_down();
  const struct {
    held_button held;
    uint32_t flag;
    uint32_t release;
  } buttons[] = {{m_held[0], mk_lbutton, wm_lbuttonup}, {m_held[1], mk_rbutton, wm_rbuttonup}};
  for (const auto& b : buttons) {
    if (b.held == held_button::none || (down & b.flag) != 0) continue;
    // Released where the game last saw the pointer, as if now.
    window_message release{this->window_handle(), b.release, 0, 0, platform::time_get_time()};
    release_button(release, m_pointer_x, m_pointer_y);
  }
}

template <class T>
void t_s_app<T>::new_view() {
  // Without a renderer nothing is ever shown: no view waits for a frame.
  m_view_pending = g_graph != nullptr;
  m_view_present = 0;
  m_view_seen = !m_view_pending;
  m_view_timed = false;
  m_hover_due = true;
  for (held_button& held : m_held) {
    if (held == held_button::seen) held = held_button::unseen;
  }
}

template <class T>
bool t_s_app<T>::view_settled() {
  check_view_seen();
  return m_view_seen && (!m_view_timed || platform::time_get_time() - m_view_seen_at >= k_view_settle_ms);
}

template <class T>
void t_s_app<T>::note_current_screen() {
  const e_gui::t_s_obj* screen = gui_manager ? gui_manager->current_screen() : nullptr;
  if (screen == m_view_screen) return;
  m_view_screen = screen;
  new_view();
}

template <class T>
void t_s_app<T>::settle_view() {
  note_current_screen();
  if (!m_hover_due) return;
  m_hover_due = false;
  // What the pointer rests on is hovered at once, and whatever the view kept
  // hovered from before (the button that left it, say) lets go of it: the same
  // walk a move there makes.
  if (gui_manager && m_pointer_known) gui_manager->on_mouse_move(m_pointer_x, m_pointer_y);
}

template <class T>
void t_s_app<T>::view_presented() {
  if (!m_view_pending || !g_graph) return;
  m_view_pending = false;
  m_view_present = g_graph->last_present();
  check_view_seen();
}

template <class T>
void t_s_app<T>::check_view_seen() {
  if (m_view_seen || m_view_pending || !g_graph) return;
  if (!g_graph->present_on_screen(m_view_present)) return;
  m_view_seen = true;
  m_view_timed = true;
  // Seen when the frame reached the window, which may be long before this
  // look at it (a loaded machine, a slow tick): a press made 250 ms after
  // that acts, however late the game noticed. Without the device's time,
  // the moment of noticing, which is never early.
  const uint32_t noticed = platform::time_get_time();
  uint32_t shown = 0;
  const bool known = g_graph->present_shown_at(m_view_present, &shown) && static_cast<int32_t>(noticed - shown) >= 0;
  m_view_seen_at = known ? shown : noticed;
}

template <class T>
bool t_s_app<T>::click_reaches_gui(const platform::window_message& message) {
  using namespace platform;
  note_current_screen();
  check_view_seen();
  const bool press = message.message == wm_lbuttondown || message.message == wm_rbuttondown ||
                     message.message == wm_lbuttondblclk || message.message == wm_rbuttondblclk;
  const bool left = message.message == wm_lbuttondown || message.message == wm_lbuttonup ||
                    message.message == wm_lbuttondblclk;
  held_button& held = m_held[left ? 0 : 1];
  if (press) {
    // The press's own time, not the time it is handled: behind a slow frame a
    // press made on the view before waits in the queue until the new one shows.
    // A message handed over directly, never queued, has no time: it is made now.
    // (The tick clock wraps: the signed difference is the true one.)
    const uint32_t made = message.time != 0 ? message.time : platform::time_get_time();
    const bool seen = m_view_seen && (!m_view_timed || static_cast<int32_t>(made - m_view_seen_at) >=
                                                           static_cast<int32_t>(k_view_settle_ms));
    held = seen ? held_button::seen : held_button::unseen;
    return seen;
  }
  const bool reaches = held != held_button::unseen;
  held = held_button::none;
  return reaches;
}

// [SECTION] GUI forwarders

template <class T>
bool t_s_app<T>::play_anim(e_gui::t_s_obj* node, float duration, const char* name, int mode, float rate) {
  return anim_player ? anim_player->play(node, name, duration, mode, rate) : false;
}

template <class T>
void t_s_app<T>::delete_later(e_gui::t_s_obj* node) {
  if (!node) return;
  if (!gui_manager) {
    // Before start or after shutdown nothing deletes nodes: the caller keeps it.
    platform::log_line("GUI", "\"%s\" cannot be queued for deletion: there is no GUI manager", node->name.c_str());
    return;
  }
  gui_manager->delete_later(node);
}

// [SECTION] save folder

template <class T>
std::string t_s_app<T>::narrow_path(const std::wstring& path) {
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned unit = static_cast<unsigned>(path[i]) & 0xFFFFu;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const unsigned next = i + 1 < path.size() ? static_cast<unsigned>(path[i + 1]) & 0xFFFFu : 0u;
      if (next < 0xDC00 || next > 0xDFFF) return {};
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return {};
    }
  }
  return platform::utf16_to_utf8(path);
}

template <class T>
std::string t_s_app<T>::strip_trailing_slash(const std::string& path) {
  if (!path.empty() && (path.back() == '\\' || path.back() == '/')) return path.substr(0, path.size() - 1);
  return path;
}

template <class T>
void t_s_app<T>::make_directories(const std::string& path) {
  // A failure shows later, when the player's data cannot be written.
  platform::make_directories(path);
}

template <class T>
void t_s_app<T>::set_save_folder(const std::string& path) {
  save_folder = path;
  if (!save_folder.empty() && save_folder.back() != '\\' && save_folder.back() != '/') save_folder += '\\';
}

template <class T>
bool t_s_app<T>::init_save_folder(const std::string& company, const std::string& product) {
  save_folder.clear();
  const std::string base = platform::common_data_folder();
  if (base.empty()) {
    platform::log_line("APP", "no common data folder: the save folder stays empty");
    return false;
  }
  if (!platform::is_plain_path_component(company) || !platform::is_plain_path_component(product)) {
    platform::log_line("APP", "company \"%s\" and product \"%s\" must each be one plain folder name: "
                       "the save folder stays empty", company.c_str(), product.c_str());
    return false;
  }
  std::string path = strip_trailing_slash(base) + "\\" + company + "\\";
  make_directories(path);
  path += product + "\\";
  make_directories(path);
  set_save_folder(path);
  return true;
}

// [SECTION] shutdown

template <class T>
void t_s_app<T>::shutdown() {
  // The GUI tree is deleted first, with whatever is still queued, while every
  // manager its nodes release things to (sounds, fonts, textures, the
  // animation player's sequences) still exists: no node outlives them, and the
  // GUI manager goes later with an empty tree. A closed screen hands over to
  // nobody then: no screen becomes current while the program closes.
  if (gui_manager) gui_manager->delete_all();
  // The cursor manager first: its destructor stops and joins the polling thread.
  delete cursor_mgr;
  cursor_mgr = nullptr;
  if (sound_mgr) {
    sound_mgr->shutdown();
    delete sound_mgr;
    sound_mgr = nullptr;
  }
  delete anim_player;
  anim_player = nullptr;
  delete gui_manager;
  gui_manager = nullptr;
  if (text_table) {
    set_text_table(nullptr);
    delete text_table;
    text_table = nullptr;
  }
  // Fonts release their images into the texture cache.
  delete font_cache;
  font_cache = nullptr;
  // Textures give their pages back to the renderer, so the cache goes before it.
  delete texture_cache;
  texture_cache = nullptr;
  if (m_renderer) {
    if (g_graph == m_renderer) g_graph = nullptr;
    delete m_renderer;
    m_renderer = nullptr;
  }
  log_object = nullptr;
  delete gui_resource;
  gui_resource = nullptr;
  // The window outlives the renderer that draws on it.
  this->destroy_window();
  if (m_instance_lock) m_instance_lock->release();
  m_instance_lock.reset();
}

template class t_s_window_os<t_s_app<s_graph>>;
template class t_s_app<s_graph>;

}  // namespace e_engine
