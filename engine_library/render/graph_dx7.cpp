// s_graph_dx7 over platform::gl_device: display modes and the letterbox rule,
// texture limits and formats, the blend table, stage set-up, device checks,
// present, and the draws. Owns the device; never creates or destroys the
// owner's window (it only places it).
//
// Index: [SECTION] display layout, [SECTION] set-up, [SECTION] frame,
//        [SECTION] textures, [SECTION] blend modes, [SECTION] draws
#include "engine_library/render/graph_dx7.h"

#include <algorithm>
#include <numeric>

#include "engine_library/render/texture_cache.h"
#include "platform/gl_device.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/window.h"

namespace e_engine {

namespace {

using platform::gl_blend_factor;
using platform::gl_layout;
using platform::gl_primitive;

platform::gl_texture* device_texture(texture_handle handle) { return reinterpret_cast<platform::gl_texture*>(handle); }

texture_handle to_handle(platform::gl_texture* texture) { return reinterpret_cast<texture_handle>(texture); }

// Device results: 0 success, negative failure (the device convention).
constexpr draw_result k_draw_failed = -1;

// Builds the plain layout: display and viewport both take the logical size, the viewport sits at
// 0, 0 and letterbox stays false. It is the fallback for zero or missing sizes and the result
// whenever no bars are needed.
s_display_layout logical_layout(uint32_t logical_width, uint32_t logical_height) {
  s_display_layout layout;
  layout.display_width = static_cast<int32_t>(logical_width);
  layout.display_height = static_cast<int32_t>(logical_height);
  layout.viewport_width = layout.display_width;
  layout.viewport_height = layout.display_height;
  return layout;
}

}  // namespace

// [SECTION] display layout

s_display_layout compute_display_layout(uint32_t logical_width, uint32_t logical_height, uint32_t screen_width,
                                        uint32_t screen_height, bool windowed) {
  s_display_layout layout = logical_layout(logical_width, logical_height);
  // A zero side would make a greatest common divisor or a reduced height zero, and the divisions
  // below would then divide by zero, so those cases keep the logical layout.
  if (windowed || logical_width == 0 || logical_height == 0 || screen_width == 0 || screen_height == 0) return layout;
  // Each ratio is reduced to lowest terms before the comparison, so 1920 x 1080 (gcd 120) gives
  // 16:9 and 800 x 600 (gcd 200) gives 4:3.
  const uint64_t screen_gcd = std::gcd(screen_width, screen_height);
  const uint64_t logical_gcd = std::gcd(logical_width, logical_height);
  const uint64_t sw = screen_width / screen_gcd;
  const uint64_t sh = screen_height / screen_gcd;
  const uint64_t lw = logical_width / logical_gcd;
  const uint64_t lh = logical_height / logical_gcd;
  // Both tests truncate, as the integer rule always has: 4:3 on 16:9 gives
  // 4 * 9 / 3 = 12 < 16, so the picture gets side bars.
  const bool narrower = lw * sh / lh < sw || lw < lh * sw / sh;
  // When the logical shape is not narrower, the logical size stays as display and viewport. For
  // 16:9 logical on a 4:3 screen, 16 * 3 / 9 = 5 is not below 4 and 16 is not below 9 * 4 / 3 =
  // 12, so no bars are used.
  if (!narrower) return layout;
  layout.letterbox = true;
  layout.display_width = static_cast<int32_t>(screen_width);
  layout.display_height = static_cast<int32_t>(screen_height);
  const uint64_t width = static_cast<uint64_t>(screen_height) * logical_width / logical_height;
  layout.viewport_width = static_cast<int32_t>(width);
  layout.viewport_height = static_cast<int32_t>(screen_height);
  // The offset is worked in signed 64-bit and halved with truncation, so an odd leftover gives the
  // right bar one pixel more than the left.
  layout.viewport_x = static_cast<int32_t>((static_cast<int64_t>(screen_width) - static_cast<int64_t>(width)) / 2);
  layout.viewport_y = 0;
  return layout;
}

s_display_layout fit_display_layout(uint32_t logical_width, uint32_t logical_height, uint32_t screen_width,
                                    uint32_t screen_height) {
  // Zero sizes cannot be fitted and would divide by zero below, so they fall back to the logical
  // layout.
  if (logical_width == 0 || logical_height == 0 || screen_width == 0 || screen_height == 0) {
    return logical_layout(logical_width, logical_height);
  }
  s_display_layout layout;
  layout.display_width = static_cast<int32_t>(screen_width);
  layout.display_height = static_cast<int32_t>(screen_height);
  uint64_t width = screen_width;
  uint64_t height = screen_height;
  // Cross-multiplying in 64 bits compares shapes without division. For 800 x 600 in 1920 x 1080,
  // 1,152,000 >= 864,000 keeps the full height and the width becomes 1440. In 1280 x 1024, 768,000
  // < 819,200 keeps the full width and the height becomes 1280 * 600 / 800 = 960, so y = 32.
  if (static_cast<uint64_t>(screen_width) * logical_height >= static_cast<uint64_t>(screen_height) * logical_width) {
    width = static_cast<uint64_t>(screen_height) * logical_width / logical_height;  // bars left and right
  } else {
    height = static_cast<uint64_t>(screen_width) * logical_height / logical_width;  // bars above and below
  }
  layout.viewport_width = static_cast<int32_t>(width);
  layout.viewport_height = static_cast<int32_t>(height);
  // The branch test and the truncating division keep width at or below screen_width and height at
  // or below screen_height. These unsigned subtractions therefore never wrap.
  layout.viewport_x = static_cast<int32_t>((screen_width - width) / 2);
  layout.viewport_y = static_cast<int32_t>((screen_height - height) / 2);
  // An exact fit (equal shapes) leaves both sides unchanged and reports no letterbox.
  layout.letterbox = width != screen_width || height != screen_height;
  return layout;
}

s_display_layout window_display_layout(uint32_t logical_width, uint32_t logical_height, int client_width,
                                       int client_height, bool windowed) {
  // A window with no client area yet, or a negative size, gives the logical layout.
  if (client_width <= 0 || client_height <= 0) return logical_layout(logical_width, logical_height);
  const auto width = static_cast<uint32_t>(client_width);
  const auto height = static_cast<uint32_t>(client_height);
  // Full screen first tries the side-bar rule on the real client size. Only a letterboxed result
  // is kept; any other case falls through to fitting.
  if (!windowed) {
    const s_display_layout layout = compute_display_layout(logical_width, logical_height, width, height, false);
    // The display mode is never switched: where the rule wants the logical
    // size as the mode, the picture is fitted into the client area instead.
    if (layout.letterbox) return layout;
  }
  // A windowed client of exactly the logical size maps one to one, with no bars.
  if (width == logical_width && height == logical_height) return logical_layout(logical_width, logical_height);
  // Every other client size gets the largest centred area of the logical shape. This covers a
  // window manager that gave another size, and a full screen whose shape the rule would have
  // switched the display mode for.
  return fit_display_layout(logical_width, logical_height, width, height);
}

// [SECTION] set-up

s_graph_dx7::s_graph_dx7(s_graph_owner* owner) : m_owner(owner) {}

// Releasing here runs before_release and drops the device while the object is still whole.
s_graph_dx7::~s_graph_dx7() { release(); }

bool s_graph_dx7::init() {
  // A second init drops any earlier device first. It also leaves m_mode_built false, so
  // check_device will run set_mode before anything is drawn.
  release();
  platform::log_line("GRAPH", ">Init renderer...");
  platform::os_window* window = m_owner != nullptr ? m_owner->get_window() : nullptr;
  if (window == nullptr || !window->is_created()) {
    platform::log_line("GRAPH", "no window to draw on");
    return false;
  }
  const uint32_t width = m_owner->get_width();
  const uint32_t height = m_owner->get_height();
  // The render target is made at the logical size. The window itself is not placed until set_mode
  // runs.
  m_device = platform::gl_device::create(*window, static_cast<int>(width), static_cast<int>(height));
  if (!m_device) return false;
  m_device->set_batching(m_batching);
  // Until set_mode places the window, every layout field describes the logical size with no bars.
  letterbox = 0;
  screen_width = width;
  screen_height = height;
  const s_display_layout layout = logical_layout(width, height);
  display_width = layout.display_width;
  display_height = layout.display_height;
  viewport_x = 0;
  viewport_y = 0;
  viewport_width = layout.viewport_width;
  viewport_height = layout.viewport_height;
  platform::log_line("GRAPH", " OK");
  return true;
}

// It is called only from set_mode after a window was found, so m_owner is non-null here.
bool s_graph_dx7::apply_window_mode(platform::os_window& window) {
  const uint32_t width = m_owner->get_width();
  const uint32_t height = m_owner->get_height();
  if (!m_owner->is_windowed()) {
    if (window.set_fullscreen_placement()) {
      apply_client_layout(window);
      return true;
    }
    // A full screen that cannot be had stays windowed instead of failing (and
    // being rebuilt at every frame).
    platform::log_line("GRAPH", "full screen refused; staying windowed");
  }
  if (!window.set_windowed_placement(static_cast<int>(width), static_cast<int>(height))) return false;
  apply_client_layout(window);
  return true;
}

// The size asked for is not always the size given: the picture and the
// pointer mapping follow the client area the window really has.
void s_graph_dx7::apply_client_layout(const platform::os_window& window) {
  // The windowed flag comes from the window's real state, not the owner's request. A refused full
  // screen is therefore laid out as a window.
  apply_layout(window_display_layout(m_owner->get_width(), m_owner->get_height(), window.client_width(),
                                     window.client_height(), !window.is_fullscreen()));
}

void s_graph_dx7::refresh_layout() {
  platform::os_window* window = m_owner != nullptr ? m_owner->get_window() : nullptr;
  // Before set_mode has finished there is no placed window to follow, so nothing changes.
  if (!m_mode_built || window == nullptr || !window->is_created()) return;
  apply_client_layout(*window);
}

// Only the layout fields change; screen_width and screen_height keep the logical size set by
// set_mode.
void s_graph_dx7::apply_layout(const s_display_layout& layout) {
  letterbox = layout.letterbox ? 1 : 0;
  display_width = layout.display_width;
  display_height = layout.display_height;
  viewport_x = layout.viewport_x;
  viewport_y = layout.viewport_y;
  viewport_width = layout.viewport_width;
  viewport_height = layout.viewport_height;
}

bool s_graph_dx7::set_mode() {
  // Both flags are cleared first, so a failure at any return below leaves the renderer not ready.
  // check_device then calls set_mode again on its next call.
  device_ready = 0;
  m_mode_built = false;
  before_release();
  platform::os_window* window = m_owner != nullptr ? m_owner->get_window() : nullptr;
  if (window == nullptr || !window->is_created()) {
    platform::log_line("GRAPH", "set_mode: no window");
    return false;
  }
  const uint32_t width = m_owner->get_width();
  const uint32_t height = m_owner->get_height();
  screen_width = width;
  screen_height = height;
  // The layout is reset to the logical size before placement, so a failed placement leaves no
  // stale letterbox values.
  apply_layout(logical_layout(width, height));
  if (!apply_window_mode(*window)) return false;

  // An existing device survives the mode switch. Only its render target is rebuilt, and only when
  // the logical size changed.
  if (!m_device) {
    m_device = platform::gl_device::create(*window, static_cast<int>(width), static_cast<int>(height));
    if (!m_device) return false;
    m_device->set_batching(m_batching);
  } else if (m_device->target_width() != static_cast<int>(width) ||
             m_device->target_height() != static_cast<int>(height)) {
    if (!m_device->resize_target(static_cast<int>(width), static_cast<int>(height))) return false;
  }
  // OpenGL has one square size limit and no aspect limit.
  const int max_size = m_device->max_texture_size();
  // If the device reports no usable size, the limits fall back to a fixed 64 x 64 with aspect 1.
  if (max_size <= 0) {
    max_texture_width = max_texture_height = min_texture_width = min_texture_height = 64;
    max_texture_aspect = 1;
  } else {
    max_texture_width = max_texture_height = static_cast<uint32_t>(max_size);
    min_texture_width = min_texture_height = 1;
    max_texture_aspect = 0x10000;
  }
  // These three formats are always advertised; the palette format is not, so log_mode shows it as
  // 0.
  texture_formats = k_format_a8r8g8b8 | k_format_a4r4g4b4 | k_format_r5g6b5;
  log_mode();

  // Ready is set only after every step above has succeeded.
  device_ready = 1;
  m_mode_built = true;
  m_device->begin_frame();
  window->warp_pointer_to_centre();
  // The device viewport is always the render target (0, 0, logical size), never the client area.
  return true;
}

// Writes the mode just built to the log. has() turns each format bit into 1 or 0 for the listing.
void s_graph_dx7::log_mode() const {
  const auto has = [this](uint32_t code) { return (texture_formats & code) != 0 ? 1 : 0; };
  platform::log_line("GRAPH", ">Set drawing mode ...");
  platform::log_line("GRAPH", "   width:%d", static_cast<int>(screen_width));
  platform::log_line("GRAPH", "   height:%d", static_cast<int>(screen_height));
  platform::log_line("GRAPH", "   depth:%d", m_owner->get_depth());
  platform::log_line("GRAPH", "   fullscreen:%d", m_owner->is_windowed() ? 0 : 1);
  platform::log_line("GRAPH", "   a8_r8_b8_g8:%d", has(k_format_a8r8g8b8));
  platform::log_line("GRAPH", "   a4_r4_g4_b4:%d", has(k_format_a4r4g4b4));
  platform::log_line("GRAPH", "   r5_g6_b5:%d", has(k_format_r5g6b5));
  platform::log_line("GRAPH", "   palette_8:%d", has(k_format_palette8));
  platform::log_line("GRAPH", "   max tex width:%d", static_cast<int>(max_texture_width));
  platform::log_line("GRAPH", "   min tex width:%d", static_cast<int>(min_texture_width));
  platform::log_line("GRAPH", "   max tex height:%d", static_cast<int>(max_texture_height));
  platform::log_line("GRAPH", "   min tex height:%d", static_cast<int>(min_texture_height));
  platform::log_line("GRAPH", "   aspect tex ratio:%d", static_cast<int>(max_texture_aspect));
  platform::log_line("GRAPH", "   OK");
}

// Runs before_release before the device goes, then clears both flags so the next check_device
// rebuilds through set_mode.
void s_graph_dx7::release() {
  before_release();
  m_device.reset();
  m_mode_built = false;
  device_ready = 0;
}

bool s_graph_dx7::check_device() {
  platform::os_window* window = m_owner != nullptr ? m_owner->get_window() : nullptr;
  // A hidden or minimised window reports false without touching device_ready, so drawing resumes
  // as soon as the window is shown again.
  if (window == nullptr || !window->is_visible() || window->is_minimised()) {
    // Lost while hidden: what was drawn so far still lands in the target.
    if (m_device) m_device->flush();
    return false;
  }
  if (!device_ready) {
    // With no device, or a set_mode that never finished, the mode is built in full. set_mode's own
    // outcome then decides device_ready.
    if (!m_device || !m_mode_built) {
      set_mode();
    } else {
      // An OpenGL context is never lost: restoring is only being ready again.
      device_ready = 1;
    }
  }
  return device_ready != 0;
}

// [SECTION] frame

bool s_graph_dx7::begin_frame() {
  // A failed frame start clears ready. Because m_mode_built stays true, the next check_device only
  // marks it ready again and does not rebuild.
  if (!m_device || !m_device->begin_frame()) {
    device_ready = 0;
    return false;
  }
  return true;
}

// Restores alpha blending with texture colour, turns stage 1 off and loads the base class's world,
// view and projection. blend_mode records the alpha mode for the base class's blend table.
void s_graph_dx7::set_default_states() {
  if (!m_device) return;
  m_device->set_blend(gl_blend_factor::src_alpha, gl_blend_factor::inv_src_alpha);
  m_device->set_stage0_texture_colour(true);
  blend_mode = k_blend_alpha;
  m_device->set_stage1(nullptr, platform::gl_stage1_op::off);
  m_device->set_transforms(world, view, projection);
}

bool s_graph_dx7::end_frame() {
  if (!m_device) {
    device_ready = 0;
    return false;
  }
  // Sends any batched draws to the target; showing them is left to present.
  m_device->flush();
  return true;
}

draw_result s_graph_dx7::present() {
  if (!m_device) return k_draw_failed;
  // The device scales the logical target into the viewport rectangle inside a display of
  // display_width x display_height. It returns 0 on success and k_draw_failed otherwise.
  return m_device->present(viewport_x, viewport_y, viewport_width, viewport_height, display_width, display_height)
             ? 0
             : k_draw_failed;
}

// This is the device's present counter, so it restarts when a new device is made.
uint64_t s_graph_dx7::last_present() const { return m_device ? m_device->presents() : 0; }

// A device made again (a mode switch) counts from 0: a number it never reached
// belongs to the device before, whose frames are gone.
bool s_graph_dx7::present_on_screen(uint64_t present) {
  // With no device, or a number above the current count, the present counts as shown. For example,
  // an old device reached present 500 and the new one has made 3, so asking about 500 returns
  // true.
  return !m_device || present > m_device->presents() || m_device->present_finished(present);
}

bool s_graph_dx7::present_shown_at(uint64_t present, uint32_t* ms) {
  // Unlike present_on_screen, this gives false without a device or for a number the current device
  // has not reached, and leaves *ms to the device.
  return m_device && present <= m_device->presents() && m_device->present_shown_at(present, ms);
}

int s_graph_dx7::get_scan_line(bool* unsupported) {
  // OpenGL cannot tell where the raster beam is.
  if (unsupported != nullptr) *unsupported = true;
  return 0;
}

bool s_graph_dx7::capture_frame(std::vector<uint8_t>& rgba) { return m_device && m_device->read_target(rgba); }

void s_graph_dx7::finish() {
  if (m_device) m_device->finish();
}

void s_graph_dx7::set_batching(bool on) {
  // The flag is kept even with no device, and init and set_mode hand it to each device they
  // create.
  m_batching = on;
  if (m_device) m_device->set_batching(on);
}

uint64_t s_graph_dx7::device_draw_calls() const { return m_device ? m_device->draw_calls() : 0; }

// [SECTION] textures

texture_handle s_graph_dx7::create_texture(int width, int height, int format) {
  // Returns a null handle without a device; the format code goes to the device unchanged.
  if (!m_device) return nullptr;
  return to_handle(m_device->create_texture(width, height, format));
}

int s_graph_dx7::lock_texture_rect(void** pixels, texture_handle texture, const s_rect_i& rect) {
  // *pixels is cleared first, so the 0 returns below leave the caller with a null pointer rather
  // than a stale one.
  if (pixels != nullptr) *pixels = nullptr;
  if (!m_device || texture == nullptr) return 0;
  return m_device->lock_texture(device_texture(texture), {rect.left, rect.top, rect.right, rect.bottom}, pixels);
}

int s_graph_dx7::lock_texture(void** pixels, texture_handle texture) {
  if (pixels != nullptr) *pixels = nullptr;
  if (!m_device || texture == nullptr) return 0;
  platform::gl_texture* record = device_texture(texture);
  // The whole texture is locked as one rectangle, from 0, 0 to its own width and height.
  const platform::gl_rect whole{0, 0, platform::gl_device::texture_width(record),
                                platform::gl_device::texture_height(record)};
  return m_device->lock_texture(record, whole, pixels);
}

// The device remembers the locked rectangle; the one given here is the same.
void s_graph_dx7::unlock_texture_rect(texture_handle texture, const s_rect_i&) {
  if (m_device) m_device->unlock_texture(device_texture(texture));
}

void s_graph_dx7::unlock_texture(texture_handle texture) {
  if (m_device) m_device->unlock_texture(device_texture(texture));
}

void s_graph_dx7::release_texture(texture_handle& texture) {
  if (texture == nullptr) return;
  // This is a static device call, so it works even after the device is gone. Clearing the handle
  // makes a second release a no-op.
  platform::gl_device::release_texture(device_texture(texture));
  texture = nullptr;
}

// [SECTION] blend modes

void s_graph_dx7::device_blend_add() {
  if (!m_device) return;
  // Additive blend: the destination plus the source scaled by its alpha.
  m_device->set_blend(gl_blend_factor::src_alpha, gl_blend_factor::one);
  m_device->set_stage0_texture_colour(true);
}

void s_graph_dx7::device_blend_alpha() {
  if (!m_device) return;
  m_device->set_blend(gl_blend_factor::src_alpha, gl_blend_factor::inv_src_alpha);
  m_device->set_stage0_texture_colour(true);
}

void s_graph_dx7::device_blend_multiply() {
  if (!m_device) return;
  // The destination is scaled by the source colour and the source adds nothing, which multiplies
  // the two.
  m_device->set_blend(gl_blend_factor::zero, gl_blend_factor::src_colour);
  m_device->set_stage0_texture_colour(true);
}

void s_graph_dx7::device_blend_multiply2x() {
  if (!m_device) return;
  // The source is scaled by the destination colour and the destination by the source colour.
  // Summed, this gives twice their product.
  m_device->set_blend(gl_blend_factor::dest_colour, gl_blend_factor::src_colour);
  m_device->set_stage0_texture_colour(true);
}

void s_graph_dx7::device_blend_add_color() {
  if (!m_device) return;
  m_device->set_blend(gl_blend_factor::src_alpha, gl_blend_factor::one);
  // Same factors as device_blend_add, but stage 0 does not take its colour from the texture.
  m_device->set_stage0_texture_colour(false);
}

void s_graph_dx7::device_blend_alpha_color() {
  if (!m_device) return;
  m_device->set_blend(gl_blend_factor::src_alpha, gl_blend_factor::inv_src_alpha);
  // Same factors as device_blend_alpha, with stage 0's texture colour turned off.
  m_device->set_stage0_texture_colour(false);
}

// [SECTION] draws

draw_result s_graph_dx7::draw_line_strip(const s_vertex_xyz* vertices, int count) {
  if (!m_device) return k_draw_failed;
  // Line strips clear any second texture and bypass the screen_draws pixel check that draw_with
  // applies.
  m_device->set_stage1_texture(nullptr);
  return m_device->draw(gl_layout::xyz, gl_primitive::line_strip, nullptr, vertices, count);
}

void s_graph_dx7::bind_texture(s_texture* texture) { s_texture_cache::upload_texture(texture, false); }

draw_result s_graph_dx7::draw_with(int layout, int primitive, texture_handle texture, const void* vertices, int count,
                                   bool empty_stage1) {
  if (!m_device) return k_draw_failed;
  const auto device_layout = static_cast<gl_layout>(layout);
  const auto device_primitive = static_cast<gl_primitive>(primitive);
  // The device estimates the pixels the draw covers. The same count goes to screen_draws and on to
  // the device's draw.
  const uint64_t pixels = m_device->covered_pixels(device_layout, device_primitive, vertices, count);
  // A cut draw draws nothing and is no failure: the screen goes on.
  if (!screen_draws.allows(pixels)) return 0;
  // Only the rhw2 callers pass false, so their draws keep the stage-1 texture that
  // set_second_texture bound.
  if (empty_stage1) m_device->set_stage1_texture(nullptr);
  return m_device->draw(device_layout, device_primitive, device_texture(texture), vertices, count, pixels);
}

namespace {
// The device enums are held as ints so that draw_with's int parameters convert back to the same
// enum values.
constexpr int k_xyz = static_cast<int>(gl_layout::xyz);
constexpr int k_port = static_cast<int>(gl_layout::port);
constexpr int k_rhw2 = static_cast<int>(gl_layout::rhw2);
constexpr int k_strip = static_cast<int>(gl_primitive::strip);
constexpr int k_list = static_cast<int>(gl_primitive::list);
constexpr int k_fan = static_cast<int>(gl_primitive::fan);
}  // namespace

// Every rhw2 draw keeps stage 1, while the rhw and xyz draws clear it before drawing.
draw_result s_graph_dx7::draw_strip_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) {
  return draw_with(k_rhw2, k_strip, texture, vertices, count, false);
}

draw_result s_graph_dx7::draw_strip_rhw(texture_handle texture, const s_port_vertex* vertices, int count) {
  return draw_with(k_port, k_strip, texture, vertices, count, true);
}

draw_result s_graph_dx7::draw_strip_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) {
  return draw_with(k_xyz, k_strip, texture, vertices, count, true);
}

draw_result s_graph_dx7::draw_list_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) {
  return draw_with(k_rhw2, k_list, texture, vertices, count, false);
}

draw_result s_graph_dx7::draw_list_rhw(texture_handle texture, const s_port_vertex* vertices, int count) {
  return draw_with(k_port, k_list, texture, vertices, count, true);
}

draw_result s_graph_dx7::draw_list_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) {
  return draw_with(k_xyz, k_list, texture, vertices, count, true);
}

draw_result s_graph_dx7::draw_fan_rhw2(texture_handle texture, const s_vertex_rhw2* vertices, int count) {
  return draw_with(k_rhw2, k_fan, texture, vertices, count, false);
}

draw_result s_graph_dx7::draw_fan_rhw(texture_handle texture, const s_port_vertex* vertices, int count) {
  return draw_with(k_port, k_fan, texture, vertices, count, true);
}

draw_result s_graph_dx7::draw_fan_xyz(texture_handle texture, const s_vertex_xyz* vertices, int count) {
  return draw_with(k_xyz, k_fan, texture, vertices, count, true);
}

void s_graph_dx7::set_second_texture(texture_handle texture, int mode) {
  if (!m_device) return;
  // Stage 0 takes its colour from the texture again, whatever blend mode is
  // remembered: the two-texture draw has always reset it this way.
  m_device->set_stage0_texture_colour(true);
  // Mode 0 modulates and mode 2 modulates colour; any other value, including 1 or a negative, adds
  // colour.
  const platform::gl_stage1_op op = mode == 0   ? platform::gl_stage1_op::modulate
                                    : mode == 2 ? platform::gl_stage1_op::modulate_colour
                                                : platform::gl_stage1_op::add_colour;
  // The handle goes to the device as is, so a null handle binds no stage-1 texture while still
  // setting the op.
  m_device->set_stage1(device_texture(texture), op);
}

}  // namespace e_engine
