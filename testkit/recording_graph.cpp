// The recording renderer: copies every draw into `draws` (or only counts it),
// keeps textures as CPU words and checks every lock against the texture's
// bounds, so a drawing or upload fault shows up as a wrong record or a failed lock, never as a crash.
#include "testkit/recording_graph.h"

#include <algorithm>

#include "engine_library/render/texture_cache.h"

namespace velmora_test {

using e_engine::draw_result;
using e_engine::s_port_vertex;
using e_engine::s_rect_i;
using e_engine::s_vertex_rhw2;
using e_engine::s_vertex_xyz;
using e_engine::texture_handle;

namespace {

// Handles are the recorder's own records cast to the opaque device type.
texture_handle to_handle(cpu_texture* texture) { return reinterpret_cast<texture_handle>(texture); }

}  // namespace

// The recorder installs itself as g_graph before running init and set_mode, and it keeps the old
// value in m_previous. A recorder made while another one lives hands g_graph back to the older one
// when it dies. Recorders must therefore die in reverse order of creation for g_graph to end at
// its first value.
recording_graph::recording_graph(uint32_t width, uint32_t height, const device_settings& device)
    : settings(device), m_logical_width(width), m_logical_height(height), m_previous(g_graph) {
  g_graph = this;
  init();
  set_mode();
}

recording_graph::~recording_graph() { g_graph = m_previous; }

// Only the four record lists are emptied. The counters (draw_calls, creates, releases, frames) and
// the live textures keep their values.
void recording_graph::clear_records() {
  draws.clear();
  blend_calls.clear();
  stage_calls.clear();
  binds.clear();
}

// Looks each handle up by comparing it with the address of every live record, so the cost grows
// with the number of textures. A released texture has been erased, so its old handle gives null.
const cpu_texture* recording_graph::texture(texture_handle handle) const {
  for (const auto& texture : m_textures) {
    if (to_handle(texture.get()) == handle) return texture.get();
  }
  return nullptr;
}

// The const_cast only takes away the const added for the call; the records in m_textures are not
// const.
cpu_texture* recording_graph::find(texture_handle handle) {
  return const_cast<cpu_texture*>(static_cast<const recording_graph*>(this)->texture(handle));
}

// Uses up one injected failure. For example, fail_next_locks = 2 makes the next two locks fail and
// the third succeed. A negative count acts like zero.
bool recording_graph::take_lock_failure() {
  if (fail_next_locks <= 0) return false;
  --fail_next_locks;
  return true;
}

// Screen, display and viewport all take the logical size, with no letterbox and the viewport at
// the origin. For example, 800 x 600 gives a viewport of 0, 0, 800, 600.
bool recording_graph::init() {
  release();
  letterbox = 0;
  screen_width = m_logical_width;
  screen_height = m_logical_height;
  display_width = static_cast<int32_t>(m_logical_width);
  display_height = static_cast<int32_t>(m_logical_height);
  viewport_x = 0;
  viewport_y = 0;
  viewport_width = display_width;
  viewport_height = display_height;
  return true;
}

// device_ready is 0 while the limits change, so check_device reports false in between. The limits
// come from settings each time, so a test that edits settings and calls set_mode again gets the
// new limits.
bool recording_graph::set_mode() {
  device_ready = 0;
  before_release();
  min_texture_width = settings.min_texture_width;
  min_texture_height = settings.min_texture_height;
  max_texture_width = settings.max_texture_width;
  max_texture_height = settings.max_texture_height;
  max_texture_aspect = settings.max_texture_aspect;
  texture_formats = settings.texture_formats;
  device_ready = 1;
  return true;
}

void recording_graph::release() { before_release(); }

bool recording_graph::begin_frame() {
  ++frames_begun;
  return true;
}

// This sets blend_mode directly instead of calling device_blend_alpha, so no entry is added to
// blend_calls.
void recording_graph::set_default_states() {
  ++default_state_calls;
  blend_mode = e_engine::k_blend_alpha;
}

bool recording_graph::end_frame() { return true; }

draw_result recording_graph::present() {
  ++frames_presented;
  return 0;
}

// With queue_frames off this gives 0 (no numbered present). With it on, presents count from 1:
// after three presents it gives 3.
uint64_t recording_graph::last_present() const {
  return queue_frames ? static_cast<uint64_t>(frames_presented) : 0;
}

// For example, with on_screen_up_to = 3, presents 1 to 3 are on screen and present 4 is not.
bool recording_graph::present_on_screen(uint64_t present) { return !queue_frames || present <= on_screen_up_to; }

// Present 2 reads shown_at[1]. Present 0, a present not yet on screen, or one beyond the end of
// shown_at returns false and leaves *ms unchanged.
bool recording_graph::present_shown_at(uint64_t present, uint32_t* ms) {
  if (!queue_frames || present == 0 || present > on_screen_up_to || present > shown_at.size()) return false;
  *ms = shown_at[static_cast<size_t>(present - 1)];
  return true;
}

int recording_graph::get_scan_line(bool* unsupported) {
  if (unsupported) *unsupported = true;
  return 0;
}

bool recording_graph::check_device() { return device_ready != 0; }

// A pending injected failure is used up before the size check, so even a call with a bad size
// consumes it. Each texel is one zeroed 32-bit word whatever the format. The handle is the
// record's address, which stays valid as the vector grows because unique_ptr keeps each record in
// place.
texture_handle recording_graph::create_texture(int width, int height, int format) {
  if (fail_next_creates > 0) {
    --fail_next_creates;
    return nullptr;
  }
  if (width <= 0 || height <= 0) return nullptr;
  auto texture = std::make_unique<cpu_texture>();
  texture->width = width;
  texture->height = height;
  texture->format = format;
  texture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
  cpu_texture* raw = texture.get();
  m_textures.push_back(std::move(texture));
  ++creates;
  return to_handle(raw);
}

// *pixels is cleared first, so every failure returns a null pointer and pitch 0. Rectangles are
// half-open and may be empty. For example, a 16-wide texture with left 2 and top 3 gives an offset
// of 3 * 16 + 2 = 50 words and a pitch of 64 bytes.
int recording_graph::lock_texture_rect(void** pixels, texture_handle handle, const s_rect_i& rect) {
  *pixels = nullptr;
  cpu_texture* texture = find(handle);
  // Because of the short-circuit, an unknown handle fails without using up a pending lock failure.
  if (!texture || take_lock_failure()) return 0;
  if (rect.left < 0 || rect.top < 0 || rect.right > texture->width || rect.bottom > texture->height ||
      rect.left > rect.right || rect.top > rect.bottom) {
    return 0;
  }
  ++texture->locks;
  *pixels = texture->pixels.data() + static_cast<size_t>(rect.top) * static_cast<size_t>(texture->width) + rect.left;
  return texture->width * 4;
}

int recording_graph::lock_texture(void** pixels, texture_handle handle) {
  *pixels = nullptr;
  cpu_texture* texture = find(handle);
  if (!texture || take_lock_failure()) return 0;
  ++texture->locks;
  *pixels = texture->pixels.data();
  return texture->width * 4;
}

// The rectangle is ignored and unknown handles are skipped. Locks and unlocks are only counted,
// never paired, so tests compare the two counts themselves.
void recording_graph::unlock_texture_rect(texture_handle handle, const s_rect_i&) {
  if (cpu_texture* texture = find(handle)) ++texture->unlocks;
}

void recording_graph::unlock_texture(texture_handle handle) {
  if (cpu_texture* texture = find(handle)) ++texture->unlocks;
}

// A handle the recorder does not hold is set to null but not counted in releases. Erasing the
// record frees its pixels, so pointers from an earlier lock no longer point into a live texture.
void recording_graph::release_texture(texture_handle& handle) {
  if (!handle) return;
  auto it = std::find_if(m_textures.begin(), m_textures.end(),
                         [&](const std::unique_ptr<cpu_texture>& t) { return to_handle(t.get()) == handle; });
  if (it != m_textures.end()) {
    m_textures.erase(it);
    ++releases;
  }
  handle = nullptr;
}

// A null texture is still recorded in binds, but nothing is uploaded for it.
void recording_graph::bind_texture(e_engine::s_texture* texture) {
  if (keep_records) binds.push_back(texture);
  if (texture) e_engine::s_texture_cache::upload_texture(texture, false);
}

namespace {

// A null array or a count of 0 or less gives an empty copy, so that record's count() is 0.
template <class Vertex>
std::vector<Vertex> copy_of(const Vertex* vertices, int count) {
  if (!vertices || count <= 0) return {};
  return std::vector<Vertex>(vertices, vertices + count);
}

}  // namespace

// Line strips carry no texture. In each draw call the layout field names which of the three
// vectors is filled, in the order xyz, rhw, rhw2.
draw_result recording_graph::draw_line_strip(const s_vertex_xyz* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::line_strip, layout::xyz, nullptr, copy_of(vertices, count), {}, {}});
  return 0;
}

draw_result recording_graph::draw_strip_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::strip, layout::rhw2, texture, {}, {}, copy_of(vertices, count)});
  return 0;
}

draw_result recording_graph::draw_strip_rhw(texture_handle texture, const s_port_vertex* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::strip, layout::rhw, texture, {}, copy_of(vertices, count), {}});
  return 0;
}

draw_result recording_graph::draw_strip_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::strip, layout::xyz, texture, copy_of(vertices, count), {}, {}});
  return 0;
}

draw_result recording_graph::draw_list_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::list, layout::rhw2, texture, {}, {}, copy_of(vertices, count)});
  return 0;
}

draw_result recording_graph::draw_list_rhw(texture_handle texture, const s_port_vertex* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::list, layout::rhw, texture, {}, copy_of(vertices, count), {}});
  return 0;
}

draw_result recording_graph::draw_list_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::list, layout::xyz, texture, copy_of(vertices, count), {}, {}});
  return 0;
}

draw_result recording_graph::draw_fan_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::fan, layout::rhw2, texture, {}, {}, copy_of(vertices, count)});
  return 0;
}

draw_result recording_graph::draw_fan_rhw(texture_handle texture, const s_port_vertex* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::fan, layout::rhw, texture, {}, copy_of(vertices, count), {}});
  return 0;
}

draw_result recording_graph::draw_fan_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) {
  if (keep_draw()) draws.push_back({primitive::fan, layout::xyz, texture, copy_of(vertices, count), {}, {}});
  return 0;
}

// Stage calls are kept only with keep_records and are not added to draw_calls.
void recording_graph::set_second_texture(texture_handle texture, int mode) {
  if (keep_records) stage_calls.push_back({texture, mode});
}

}  // namespace velmora_test
