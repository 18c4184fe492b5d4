// The sprite kind: texture loading (with the logo's language variant), the
// cell and clip of each key, and the textured quad in the renderer's
// centre-origin space.
#include "slide_show/scene_sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine_library/app.h"
#include "engine_library/formats/ini_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "platform/log.h"
#include "slide_show/scene_values.h"

namespace e_slide_show {

namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

e_engine::s_texture_cache* texture_cache() {
  return e_engine::g_app != nullptr ? e_engine::g_app->texture_cache : nullptr;
}

// One folder name: not empty, no separator of either kind, not "." or "..".
bool is_plain_component(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("\\/") == std::string::npos;
}

s_point_f mix(const s_point_f& a, const s_point_f& b, float f) { return {lerp(a.x, b.x, f), lerp(a.y, b.y, f)}; }

// Effective colour bytes (red, green, blue, alpha) as the renderer's ARGB word.
uint32_t argb(const uint8_t* rgba) {
  return (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | uint32_t{rgba[2]};
}

}  // namespace

std::string slide_texture_path(const std::string& path) {
  // Compared before any separator mapping: only the path as the slides write it.
  if (path != SceneSprite::k_logo_path) return path;
  std::string language;
  if (ini_read_string("language.ini", "main", "language", &language, 259) != ini_found) return path;
  if (!is_plain_component(language)) {
    platform::log_line("SLIDE", "language.ini: language \"%s\" is not one folder name; the logo stays %s",
                       language.c_str(), path.c_str());
    return path;
  }
  return "loc\\" + language + "\\images\\logo.jpg";
}

// [SECTION] key

void SceneSpriteKey::set_defaults() {
  ScenePolygonKey::set_defaults();
  cell_column = cell_row = 0;
  clip_left = clip_top = clip_right = clip_bottom = 0;
}

bool SceneSpriteKey::copy(const SceneObjectKey* other) {
  if (!ScenePolygonKey::copy(other)) return false;
  if (const auto* sprite = dynamic_cast<const SceneSpriteKey*>(other)) {
    cell_column = sprite->cell_column;
    cell_row = sprite->cell_row;
    clip_left = sprite->clip_left;
    clip_top = sprite->clip_top;
    clip_right = sprite->clip_right;
    clip_bottom = sprite->clip_bottom;
  }
  return true;
}

void SceneSpriteKey::interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
  ScenePolygonKey::interpolate(a, b, t);
  const auto* sa = dynamic_cast<const SceneSpriteKey*>(&a);
  const auto* sb = dynamic_cast<const SceneSpriteKey*>(&b);
  if (sa == nullptr || sb == nullptr) return;
  cell_column = lerp(sa->cell_column, sb->cell_column, t);
  cell_row = lerp(sa->cell_row, sb->cell_row, t);
  clip_left = lerp(sa->clip_left, sb->clip_left, t);
  clip_top = lerp(sa->clip_top, sb->clip_top, t);
  clip_right = lerp(sa->clip_right, sb->clip_right, t);
  clip_bottom = lerp(sa->clip_bottom, sb->clip_bottom, t);
}

bool SceneSpriteKey::read_attribute(const char* name, const char* value) {
  if (ScenePolygonKey::read_attribute(name, value)) return true;
  if (name == nullptr || value == nullptr) return false;
  if (is(name, "texture_cell")) {
    int v[2] = {truncate_to_int(cell_column), truncate_to_int(cell_row)};
    const bool ok = read_int_list(value, v, 2);
    cell_column = static_cast<float>(v[0]);
    cell_row = static_cast<float>(v[1]);
    return ok;
  }
  if (is(name, "clip_rect")) {
    // "x; y; w; h" is stored as left, top, right, bottom: a field changes only
    // when the token it comes from was read (right needs x and w, bottom y and h),
    // so a short value leaves the fields after the missing token as they were.
    int v[4] = {0, 0, 0, 0};
    const int read = read_int_tokens(value, v, 4);
    if (read >= 1) clip_left = static_cast<float>(v[0]);
    if (read >= 2) clip_top = static_cast<float>(v[1]);
    if (read >= 3) clip_right = static_cast<float>(v[0]) + static_cast<float>(v[2]);
    if (read >= 4) clip_bottom = static_cast<float>(v[1]) + static_cast<float>(v[3]);
    return read == 4;
  }
  return false;
}

// [SECTION] object

SceneSprite::SceneSprite() {
  SceneSprite::reset();
  bind_player();
}

SceneSprite::~SceneSprite() { release_texture(); }

std::unique_ptr<SceneObjectKey> SceneSprite::create_key() { return std::make_unique<SceneSpriteKey>(); }

void SceneSprite::reset() {
  ScenePolygon::reset();
  release_texture();
  texture_path_.clear();
  clip_ = false;
  std::fill(std::begin(source_), std::end(source_), 0.0f);
  for (s_point_f& p : clipped_quad_) p = {0, 0};
  pending_rows_ = 0;
  has_cell_ = false;
}

void SceneSprite::release_texture() {
  if (texture_ == nullptr) return;
  // The name is copied first: the texture may go with the last reference.
  const std::string name = texture_->name;
  texture_ = nullptr;
  if (e_engine::s_texture_cache* cache = texture_cache()) cache->release_texture(name.c_str());
}

void SceneSprite::load_texture() {
  e_engine::s_texture_cache* cache = texture_cache();
  if (cache == nullptr || texture_path_.empty()) return;
  texture_ = cache->load_texture(texture_path_.c_str(), false);
  if (texture_ == nullptr) return;
  if (pending_rows_ >= 1) texture_->sheet_rows = pending_rows_;
  // On the device now, while the slide loads: a first upload in the middle of
  // the slide (when the sprite first shows) allocates and hitches. The draw
  // still uploads a texture the device lost or could not take yet.
  e_engine::s_texture_cache::upload_texture(texture_, false);
}

bool SceneSprite::read_attribute(const char* name, const char* value) {
  if (ScenePolygon::read_attribute(name, value)) return true;
  if (name == nullptr || value == nullptr) return false;
  if (is(name, "texture")) {
    release_texture();
    texture_path_ = slide_texture_path(value);
    load_texture();
    return true;
  }
  if (is(name, "texture_clip")) {
    clip_ = read_int_value(value) != 0;
    return true;
  }
  if (is(name, "rows")) {
    // A sheet needs a row at least: smaller values would divide by zero or
    // flip the cells, so they leave the count as it was.
    const int rows = read_int_value(value);
    if (rows < 1) return false;
    pending_rows_ = rows;
    if (texture_ != nullptr) texture_->sheet_rows = rows;
    return true;
  }
  return false;
}

void SceneSprite::finish_load() {
  if (texture_ == nullptr) load_texture();
  ScenePolygon::finish_load();
}

void SceneSprite::apply_key(const SceneObjectKey& key) {
  ScenePolygon::apply_key(key);
  if (texture_ == nullptr) return;
  const auto* sprite = dynamic_cast<const SceneSpriteKey*>(&key);
  const int columns = texture_->sheet_columns;
  const int rows = texture_->sheet_rows;
  const int cw = columns >= 1 ? texture_->width / columns : 0;
  const int ch = rows >= 1 ? texture_->height / rows : 0;
  has_cell_ = cw > 0 && ch > 0;
  if (!has_cell_) return;
  // Cut to whole cells in float: keys may hold any value.
  const float column = sprite != nullptr ? std::trunc(sprite->cell_column) : 0.0f;
  const float row = sprite != nullptr ? std::trunc(sprite->cell_row) : 0.0f;
  const float cell_w = static_cast<float>(cw);
  const float cell_h = static_cast<float>(ch);
  const float x0 = column * cell_w;
  const float y0 = row * cell_h;
  if (!clip_) {
    source_[0] = x0;
    source_[1] = y0;
    source_[2] = x0 + cell_w;
    source_[3] = y0 + cell_h;
    return;
  }
  float left = 0, top = 0, right = 0, bottom = 0;
  if (sprite != nullptr) {
    left = std::max(sprite->clip_left, 0.0f);
    top = std::max(sprite->clip_top, 0.0f);
    right = std::min(sprite->clip_right, cell_w);
    bottom = std::min(sprite->clip_bottom, cell_h);
  }
  // The clipped part keeps its place within the whole quad: points along the
  // top edge (A) and the bottom edge (B) at the horizontal fractions, then
  // between them at the vertical ones.
  const float fl = left / cell_w, fr = right / cell_w, ft = top / cell_h, fb = bottom / cell_h;
  const s_point_f a_left = mix(quad_[0], quad_[1], fl), a_right = mix(quad_[0], quad_[1], fr);
  const s_point_f b_left = mix(quad_[3], quad_[2], fl), b_right = mix(quad_[3], quad_[2], fr);
  clipped_quad_[0] = mix(a_left, b_left, ft);
  clipped_quad_[1] = mix(a_right, b_right, ft);
  clipped_quad_[2] = mix(a_right, b_right, fb);
  clipped_quad_[3] = mix(a_left, b_left, fb);
  source_[0] = x0 + left;
  source_[1] = y0 + top;
  source_[2] = x0 + right;
  source_[3] = y0 + bottom;
}

void SceneSprite::draw() {
  if (texture_ == nullptr || g_graph == nullptr || !has_cell_) return;
  // A clip rectangle that misses the cell leaves an inverted part: nothing to show.
  if (clip_ && (source_[2] <= source_[0] || source_[3] <= source_[1])) return;
  e_engine::s_graph& graph = *g_graph;
  const uint32_t saved_colour = graph.colour;
  const uint32_t saved_blend = graph.blend_mode;
  graph.colour = argb(effective_color());
  if (draw_mode() == 0) graph.set_blend_alpha();
  if (draw_mode() == 1) graph.set_blend_add();

  const float half_w = static_cast<float>(graph.screen_width) / 2.0f;
  const float half_h = static_cast<float>(graph.screen_height) / 2.0f;
  const float tw = static_cast<float>(texture_->width);
  const float th = static_cast<float>(texture_->height);
  const float u0 = source_[0] / tw, v0 = source_[1] / th, u1 = source_[2] / tw, v1 = source_[3] / th;
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  const s_point_f* quad = drawn_quad();
  e_engine::s_vertex_xyz corners[4];
  for (int i = 0; i < 4; ++i) {
    s_point_f p;
    transform_point(quad[i], world_matrix(), p);
    // Logical y-down pixels to the centre-origin, y-up space, half a pixel in.
    corners[i] = {p.x - 0.5f - half_w, half_h - (p.y - 0.5f), 1.0f, graph.colour, us[i], vs[i]};
  }
  const e_engine::s_vertex_xyz triangles[6] = {corners[0], corners[1], corners[3], corners[1], corners[2], corners[3]};
  e_engine::s_texture_cache::upload_texture(texture_, false);
  texture_->emit_triangles(&graph, triangles, 6);

  if (saved_blend == e_engine::k_blend_alpha) graph.set_blend_alpha();
  if (saved_blend == e_engine::k_blend_add) graph.set_blend_add();
  graph.colour = saved_colour;
}

}  // namespace e_slide_show
