// s_cursor and s_cursor_mgr: cursor images from the texture cache, selection by
// name, the sampling of the pointer (window, frame and logical mapping) and the
// polling thread's life. Owns the cursors and the thread; reads the application
// only on the main thread (refresh_mapping), never from the polling thread.
#include "engine_library/cursor.h"

#include <chrono>
#include <cstdint>
#include <system_error>

#include "engine_library/app.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "platform/log.h"

namespace e_cursor {

std::atomic<int> g_cursor_thread_running{0};

namespace {

// logical_extent * (point - origin) / extent, truncating toward zero, in 64 bits;
// the point unchanged when there is no extent. The same integer mapping as the
// application's to_logical_x / to_logical_y.
int scale_to_logical(int logical_extent, int point, int origin, int extent) {
  if (extent <= 0) return point;
  return static_cast<int>(int64_t{logical_extent} * (int64_t{point} - origin) / extent);
}

e_engine::s_texture_cache* application_textures() {
  return e_engine::g_app ? e_engine::g_app->texture_cache : nullptr;
}

}  // namespace

// [SECTION] s_cursor

s_cursor::s_cursor(e_engine::s_texture_cache* textures) : m_textures(textures) {}

s_cursor::~s_cursor() {
  if (texture && m_loaded_from) m_loaded_from->release_texture(texture->name.c_str());
}

bool s_cursor::load(const char* image) {
  if (texture && m_loaded_from) m_loaded_from->release_texture(texture->name.c_str());
  texture = nullptr;
  m_loaded_from = nullptr;
  e_engine::s_texture_cache* cache = m_textures ? m_textures : application_textures();
  if (!cache) {
    platform::log_line("CURSOR", "%s: no texture cache to load the cursor from", image ? image : "(null)");
    return false;
  }
  texture = cache->load_texture(image, false);
  if (!texture) return false;
  m_loaded_from = cache;
  const float w = static_cast<float>(texture->width);
  const float h = static_cast<float>(texture->height);
  corners = s_corner_quad{0.0f, h, 0.0f, 0.0f, w, h, w, 0.0f};
  last_x = 0.0f;
  last_y = 0.0f;
  return true;
}

void s_cursor::move_to(const float point[2]) {
  const float dx = point[0] - last_x;
  const float dy = point[1] - last_y;
  corners.x0 += dx;
  corners.x1 += dx;
  corners.x2 += dx;
  corners.x3 += dx;
  corners.y0 += dy;
  corners.y1 += dy;
  corners.y2 += dy;
  corners.y3 += dy;
  last_x = point[0];
  last_y = point[1];
}

void s_cursor::draw() const { draw_image(texture, corners); }

void s_cursor::draw_image(e_engine::s_texture* image, const s_corner_quad& at) {
  if (!image || !g_graph) return;
  g_graph->colour = 0xFFFFFFFFu;
  g_graph->draw_quad(image, at, 1.0f, 1.0f);
}

// [SECTION] s_cursor_mgr: life

s_cursor_mgr::s_cursor_mgr(e_engine::s_texture_cache* textures) : m_textures(textures) {
  refresh_mapping();
  g_cursor_thread_running.store(1);
  try {
    m_thread = std::thread(&s_cursor_mgr::thread_proc, this);
  } catch (const std::system_error& error) {
    // The cursor then stays where it is; drawing and selection still work.
    platform::log_line("CURSOR", "the pointer polling thread did not start: %s", error.what());
    g_cursor_thread_running.store(0);
  }
}

s_cursor_mgr::~s_cursor_mgr() {
  // The thread touches the cursors and the mapping: it must be gone first.
  stop_polling();
  m_current = nullptr;
  for (auto& entry : m_cursors) delete entry.second;
  m_cursors.clear();
}

void s_cursor_mgr::stop_polling() {
  {
    std::lock_guard<std::mutex> lock(m_wake_mutex);
    m_stop = true;
  }
  g_cursor_thread_running.store(0);
  m_wake.notify_all();
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

void s_cursor_mgr::thread_proc() {
  using clock = std::chrono::steady_clock;
  // The epoch: the first pass samples whatever the activity flag says.
  clock::time_point last{};
  std::unique_lock<std::mutex> lock(m_wake_mutex);
  while (!m_stop && g_cursor_thread_running.load() != 0) {
    lock.unlock();
    const clock::time_point now = clock::now();
    if (m_mouse_activity.load() != 0 || now - last >= std::chrono::milliseconds(k_idle_sample_ms)) {
      sample_position();
      last = now;
    }
    lock.lock();
    // A timed wait, not a spin: one pass per 1-2 ms, and the destructor's
    // notify ends the wait at once.
    m_wake.wait_for(lock, std::chrono::milliseconds(k_poll_interval_ms), [this] { return m_stop; });
  }
}

// [SECTION] s_cursor_mgr: cursors

bool s_cursor_mgr::add_cursor(const char* name, const char* image) {
  if (!name || !image) return false;
  if (m_cursors.count(name) != 0) {
    platform::log_line("CURSOR", "cursor \"%s\" exists: \"%s\" is not added", name, image);
    return false;
  }
  auto* cursor = new s_cursor(m_textures);
  if (!cursor->load(image)) {
    delete cursor;
    return false;
  }
  m_cursors.emplace(name, cursor);
  return true;
}

void s_cursor_mgr::select_cursor(const char* name) {
  if (!name) return;
  auto it = m_cursors.find(name);
  if (it == m_cursors.end()) return;
  {
    std::lock_guard<std::mutex> lock(m_state_mutex);
    m_current = it->second;
    // Until the next sample it would otherwise be drawn where it was last used.
    const float point[2] = {m_x, m_y};
    m_current->move_to(point);
  }
  m_current_name = name;
}

// [SECTION] s_cursor_mgr: engine cursor

void s_cursor_mgr::set_enabled(int flag) {
  m_enabled.store(flag);
  refresh_mapping();
}

void s_cursor_mgr::draw() {
  refresh_mapping();
  if (m_enabled.load() == 0) return;
  // The frame shows where the pointer is now, as of the events this frame has
  // pumped, not where the polling thread last happened to look.
  sample_position();
  e_engine::s_texture* image = nullptr;
  s_corner_quad at{};
  {
    std::lock_guard<std::mutex> lock(m_state_mutex);
    if (!m_current || !m_inside) return;
    image = m_current->texture;
    at = m_current->corners;
  }
  s_cursor::draw_image(image, at);
}

bool s_cursor_mgr::hides_system_cursor() const {
  if (m_enabled.load() == 0) return false;
  std::lock_guard<std::mutex> lock(m_state_mutex);
  return m_current != nullptr && m_inside;
}

// [SECTION] s_cursor_mgr: sampling

s_pointer_sample s_cursor_mgr::compute_sample(const platform::screen_point& pointer,
                                              const platform::screen_rect& window,
                                              const s_pointer_mapping& mapping, bool engine_cursor) {
  s_pointer_sample sample;
  platform::screen_rect area = window;
  if (mapping.windowed) {
    // The outer rectangle less the frame: its left edge plus the side frame is
    // client x 0, its top plus the frame and caption is client y 0. The bottom
    // frame stays in the inside rectangle, as the window has always had it.
    const int frame = mapping.frame.frame_width;
    const int top = mapping.frame.frame_and_caption_height;
    sample.x = static_cast<float>(pointer.x - frame - window.left);
    sample.y = static_cast<float>(pointer.y - top - window.top);
    area.left += frame;
    area.right -= frame;
    area.top += top;
  } else {
    int x = pointer.x - window.left;
    int y = pointer.y - window.top;
    if (mapping.has_renderer) {
      if (engine_cursor) {
        x = scale_to_logical(mapping.logical_width, x, 0, mapping.display_width);
        y = scale_to_logical(mapping.logical_height, y, 0, mapping.display_height);
      } else {
        x = scale_to_logical(mapping.logical_width, x, mapping.viewport_x, mapping.viewport_width);
        y = scale_to_logical(mapping.logical_height, y, mapping.viewport_y, mapping.viewport_height);
      }
    }
    sample.x = static_cast<float>(x);
    sample.y = static_cast<float>(y);
  }
  sample.inside = platform::point_in_rect(area, pointer);
  return sample;
}

void s_cursor_mgr::sample_position() {
  s_pointer_mapping mapping;
  {
    std::lock_guard<std::mutex> lock(m_state_mutex);
    mapping = m_mapping;
  }
  platform::screen_point pointer;
  platform::screen_rect window;
  if (platform::get_cursor_pos(&pointer) && platform::get_window_rect(mapping.window, &window)) {
    const s_pointer_sample sample = compute_sample(pointer, window, mapping, m_enabled.load() != 0);
    std::lock_guard<std::mutex> lock(m_state_mutex);
    m_x = sample.x;
    m_y = sample.y;
    m_inside = sample.inside;
    if (m_current) {
      const float point[2] = {sample.x, sample.y};
      m_current->move_to(point);
    }
  }
  m_samples.fetch_add(1);
}

void s_cursor_mgr::get_position(float* x, float* y) const {
  std::lock_guard<std::mutex> lock(m_state_mutex);
  if (x) *x = m_x;
  if (y) *y = m_y;
}

bool s_cursor_mgr::is_inside() const {
  std::lock_guard<std::mutex> lock(m_state_mutex);
  return m_inside;
}

// [SECTION] s_cursor_mgr: mapping

void s_cursor_mgr::refresh_mapping() {
  e_engine::t_s_app<e_engine::s_graph>* app = e_engine::g_app;
  if (!app) return;
  s_pointer_mapping mapping;
  mapping.window = app->window_handle();
  mapping.windowed = app->is_windowed();
  if (!platform::get_window_frame(mapping.window, &mapping.frame)) mapping.frame = platform::window_frame{};
  mapping.has_renderer = g_graph != nullptr;
  mapping.logical_width = app->get_width();
  mapping.logical_height = app->get_height();
  mapping.display_width = app->get_screen_width();
  mapping.display_height = app->get_screen_height();
  if (g_graph) {
    mapping.viewport_x = g_graph->viewport_x;
    mapping.viewport_y = g_graph->viewport_y;
    mapping.viewport_width = g_graph->viewport_width;
    mapping.viewport_height = g_graph->viewport_height;
  }
  set_mapping(mapping);
}

void s_cursor_mgr::set_mapping(const s_pointer_mapping& mapping) {
  std::lock_guard<std::mutex> lock(m_state_mutex);
  m_mapping = mapping;
}

}  // namespace e_cursor
