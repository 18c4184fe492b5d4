// The engine cursor: named cursor images (s_cursor), the one manager that
// selects and draws them on top of every frame, and its polling thread, which
// follows the pointer apart from the message queue.
// Owns the cursors and the thread; textures belong to the texture cache and are
// given back by name. Never calls SDL: the pointer and window come from platform/.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "engine_library/maths/corner_quad.h"
#include "platform/window.h"

namespace e_engine {
class s_texture;
class s_texture_cache;
}  // namespace e_engine

namespace e_cursor {

// 1 while the polling thread may run: set by the manager's constructor,
// cleared by its destructor (clearing it from elsewhere also stops the thread).
extern std::atomic<int> g_cursor_thread_running;

// [cursor] One image whose top-left corner is the hot spot. Corners are in the
// manager's pointer space (client pixels when windowed, logical pixels in full
// screen) and always equal the image rectangle moved to the last position.
class s_cursor {
 public:
  // textures: where load takes the image from; null means the application's
  // texture cache at the time of loading.
  explicit s_cursor(e_engine::s_texture_cache* textures = nullptr);
  // Gives the texture back to the cache it came from.
  virtual ~s_cursor();
  s_cursor(const s_cursor&) = delete;
  s_cursor& operator=(const s_cursor&) = delete;

  // texture = load_texture(image, 0); corners (0, h), (0, 0), (w, h), (w, 0)
  // with the texture's size; last position 0, 0. False (the cache logs why)
  // when nothing could be loaded.
  bool load(const char* image);
  // Moves every corner by point - last position; last position = point.
  void move_to(const float point[2]);
  // The quad in opaque white; nothing without a texture or a renderer.
  void draw() const;
  static void draw_image(e_engine::s_texture* image, const s_corner_quad& at);

  e_engine::s_texture* texture = nullptr;
  s_corner_quad corners{};  // bottom-left, top-left, bottom-right, top-right
  float last_x = 0.0f;
  float last_y = 0.0f;

 private:
  e_engine::s_texture_cache* m_textures = nullptr;  // as given to the constructor
  e_engine::s_texture_cache* m_loaded_from = nullptr;  // owner of texture
};

// [sampling] What the sampler needs to know of the application. Copied on the
// main thread (refresh_mapping), read by the polling thread, so the thread
// never enters the application or the renderer.
struct s_pointer_mapping {
  void* window = nullptr;  // the application's window handle
  bool windowed = true;
  platform::window_frame frame;  // frame width, frame-and-caption height
  // The application and its renderer exist: full-screen points map to logical.
  bool has_renderer = false;
  int logical_width = 0;
  int logical_height = 0;
  int display_width = 0;  // the renderer's display size
  int display_height = 0;
  int viewport_x = 0;  // where the logical screen lands on the display
  int viewport_y = 0;
  int viewport_width = 0;
  int viewport_height = 0;
};

// One sample: the hot spot in pointer space and whether the pointer is over
// the window.
struct s_pointer_sample {
  float x = 0.0f;
  float y = 0.0f;
  bool inside = false;
};

// [manager] One per application, created last by the start and destroyed
// first by the shutdown. The main thread adds, selects, enables and draws; the
// polling thread writes the position, the inside flag and the current cursor's
// corners. Both sides meet under one mutex, and draw works on a copy.
class s_cursor_mgr {
 public:
  // Starts the polling thread. textures as for s_cursor.
  explicit s_cursor_mgr(e_engine::s_texture_cache* textures = nullptr);
  // Stops and joins the polling thread before anything is freed, then deletes
  // every cursor (each gives its texture back).
  virtual ~s_cursor_mgr();
  // Ends the pointer polling thread and waits for it (a process ending
  // without its destructors, after its display was lost, does this first).
  void stop_polling();
  s_cursor_mgr(const s_cursor_mgr&) = delete;
  s_cursor_mgr& operator=(const s_cursor_mgr&) = delete;

  // [cursors] False when the name exists (the first stays) or the image does
  // not load (nothing is added).
  bool add_cursor(const char* name, const char* image);
  // A known name becomes the current cursor, placed at the last sampled
  // position; a name never added changes nothing.
  void select_cursor(const char* name);
  // "" before any selection. Main thread.
  const char* current_cursor_name() const { return m_current_name.c_str(); }

  // [engine cursor] 0 (the start value): the system cursor only.
  void set_enabled(int flag);
  int is_enabled() const { return m_enabled.load(); }
  // The current cursor, when enabled, selected and the pointer is inside,
  // sampled again first (so it is drawn where the pointer is at this frame).
  void draw();
  // What the window procedure's cursor message asks: the engine cursor is on,
  // one is selected and the pointer is inside, so the system arrow is hidden.
  bool hides_system_cursor() const;
  // Every mouse message sets it; it is never cleared.
  void note_mouse_activity() { m_mouse_activity.store(1); }

  // [sampling] Reads the pointer and the window rectangle and stores the
  // result; a failing read keeps the last position. Any thread.
  void sample_position();
  // The sample for a pointer and a window rectangle in screen pixels.
  // Windowed: client pixels, inside the rectangle less the side frames and
  // the top frame with the caption. Full screen: relative to the window, then
  // logical as the application maps it (by the display size while the engine
  // cursor is on, else through the viewport).
  static s_pointer_sample compute_sample(const platform::screen_point& pointer, const platform::screen_rect& window,
                                         const s_pointer_mapping& mapping, bool engine_cursor);
  // The last sample. Any thread.
  void get_position(float* x, float* y) const;
  bool is_inside() const;
  // Sampling passes finished so far, failed reads included. A pass that began
  // after a change of the pointer has ended once this has grown by two.
  unsigned sample_count() const { return m_samples.load(); }

  // [mapping] Main thread: copies the application's mode, sizes, viewport and
  // window frame; without an application the last mapping stays. The
  // constructor, set_enabled and draw call it, so a mode switch is seen by the
  // next frame at the latest.
  void refresh_mapping();
  // For hosts without an application object (tools, tests).
  void set_mapping(const s_pointer_mapping& mapping);

  // The polling thread waits this long between passes (a pass every 1-2 ms)
  // and samples on each pass while the mouse is active, else every 50 ms.
  static constexpr int k_poll_interval_ms = 1;
  static constexpr int k_idle_sample_ms = 50;

 private:
  void thread_proc();

  e_engine::s_texture_cache* m_textures = nullptr;
  std::unordered_map<std::string, s_cursor*> m_cursors;  // main thread only
  std::string m_current_name;  // main thread only
  std::atomic<int> m_enabled{0};
  std::atomic<int> m_mouse_activity{1};
  std::atomic<unsigned> m_samples{0};

  // Shared with the polling thread, under m_state_mutex: the sample, the
  // current cursor (its corners move with the sample) and the mapping.
  mutable std::mutex m_state_mutex;
  float m_x = 0.0f;
  float m_y = 0.0f;
  bool m_inside = false;
  s_cursor* m_current = nullptr;
  s_pointer_mapping m_mapping;

  // The thread sleeps on m_wake between passes; m_stop ends it at once.
  std::mutex m_wake_mutex;
  std::condition_variable m_wake;
  bool m_stop = false;
  std::thread m_thread;
};

}  // namespace e_cursor
