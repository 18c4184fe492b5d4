// The text kind: font and text lookup, layout into the quad, glyphs through the
// object's own matrix, and the glyph batch in the effective colour.
#include "slide_show/scene_text.h"

#include <cmath>
#include <cstring>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "platform/log.h"
#include "slide_show/scene_values.h"

namespace e_slide_show {

namespace {

// Needs non-null strings; the readers below check name and value before calling it.
bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

// Moves from a toward b in double, so b below a goes down without unsigned wrap-around: a 10, b 4,
// t 0.5 gives trunc(-3) and so 7; a 0, b 10, t 0.25 gives trunc(2.5) and so 2.
uint32_t lerp_count(uint32_t a, uint32_t b, float t) {
  const double moved = std::trunc(static_cast<double>(t) * (static_cast<double>(b) - static_cast<double>(a)));
  return static_cast<uint32_t>(static_cast<int64_t>(a) + truncate_to_int64(moved));
}

// The bytes red, green, blue, alpha become one ARGB word, so 0x10, 0x20, 0x30, 0x40 gives
// 0x40102030.
uint32_t argb(const uint8_t* rgba) {
  return (uint32_t{rgba[3]} << 24) | (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | uint32_t{rgba[2]};
}

// Null without an app; each caller checks for null before use.
e_engine::s_font_cache* font_cache() { return e_engine::g_app != nullptr ? e_engine::g_app->font_cache : nullptr; }

const s_text_table* text_table() { return e_engine::g_app != nullptr ? e_engine::g_app->text_table : nullptr; }

}  // namespace

// [SECTION] key

void SceneTextKey::set_defaults() {
  ScenePolygonKey::set_defaults();
  begin_index = 0;
  length = 0xFFFFFFFFu;
}

bool SceneTextKey::copy(const SceneObjectKey* other) {
  if (!ScenePolygonKey::copy(other)) return false;
  if (const auto* text = dynamic_cast<const SceneTextKey*>(other)) {
    begin_index = text->begin_index;
    length = text->length;
  }
  return true;
}

void SceneTextKey::interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
  ScenePolygonKey::interpolate(a, b, t);
  const auto* ta = dynamic_cast<const SceneTextKey*>(&a);
  const auto* tb = dynamic_cast<const SceneTextKey*>(&b);
  // When either key is of another kind, begin and length stay as they were, though the quad was
  // already blended.
  if (ta == nullptr || tb == nullptr) return;
  begin_index = lerp_count(ta->begin_index, tb->begin_index, t);
  length = lerp_count(ta->length, tb->length, t);
}

bool SceneTextKey::read_attribute(const char* name, const char* value) {
  if (ScenePolygonKey::read_attribute(name, value)) return true;
  if (name == nullptr || value == nullptr) return false;
  if (is(name, "text_begin_index")) {
    // Taken as read; the attribute counts as handled whatever the value holds.
    begin_index = read_unsigned_value(value);
    return true;
  }
  if (is(name, "text_length")) {
    length = read_unsigned_value(value);
    return true;
  }
  return false;
}

// [SECTION] object

SceneText::SceneText() {
  SceneText::reset();
  bind_player();
}

SceneText::~SceneText() { release_font(); }

std::unique_ptr<SceneObjectKey> SceneText::create_key() { return std::make_unique<SceneTextKey>(); }

void SceneText::reset() {
  ScenePolygon::reset();
  // The font reference goes back before its name is cleared, and the layout is emptied with no
  // text and a zero box.
  release_font();
  font_name_.clear();
  table_text_ = nullptr;
  text_key_.clear();
  align_ = -1;
  line_spacing_ = -1;
  begin_index_ = 0;
  length_ = -1;
  layout(nullptr, 0, 0, 0, 0);
}

void SceneText::find_font(const std::string& name) {
  e_engine::s_font_cache* cache = font_cache();
  if (cache == nullptr) return;
  font = cache->find_font(name.c_str());
  if (font == nullptr) return;
  // Each successful lookup takes one reference, and release_font gives it back through the cache.
  ++font->ref_count;
  // Its glyph page goes to the device while the slide loads, as the sprites'
  // textures do, so the first frame that shows the text does not upload it.
  e_engine::s_texture_cache::upload_texture(font->texture, false);
}

void SceneText::release_font() {
  if (font == nullptr) return;
  // The name is copied before the pointer is cleared, since the cache releases by name.
  const std::string name = font->name;
  font = nullptr;
  if (e_engine::s_font_cache* cache = font_cache()) cache->release_font(name.c_str());
}

bool SceneText::read_attribute(const char* name, const char* value) {
  if (ScenePolygon::read_attribute(name, value)) return true;
  if (name == nullptr || value == nullptr) return false;
  if (is(name, "font")) {
    // The old reference goes first; on a miss the name stays, so finish_load can look it up again.
    release_font();
    font_name_ = value;
    find_font(font_name_);
    if (font == nullptr) platform::log_line("SLIDE", "the font \"%s\" is not loaded; the text draws nothing", value);
    return font != nullptr;
  }
  if (is(name, "text")) {
    text_key_ = value;
    const s_text_table* table = text_table();
    // A key absent from the table leaves a null text, which apply_key never lays out; the
    // attribute still counts as read.
    table_text_ = table != nullptr ? table->find(value) : nullptr;
    return true;
  }
  if (is(name, "text_align")) {
    align_ = read_int_value(value);
    return true;
  }
  if (is(name, "text_line_spacing")) {
    line_spacing_ = read_int_value(value);
    return true;
  }
  return false;
}

void SceneText::finish_load() {
  // The lookup is retried only when a name was read but no font was found yet.
  if (font == nullptr && !font_name_.empty()) find_font(font_name_);
  ScenePolygon::finish_load();
}

void SceneText::apply_key(const SceneObjectKey& key) {
  ScenePolygon::apply_key(key);
  if (const auto* text_key = dynamic_cast<const SceneTextKey*>(&key)) {
    begin_index_ = static_cast<int>(text_key->begin_index);
    length_ = static_cast<int>(text_key->length);
  }
  // Cut toward zero: the layout box is whole pixels from corner 0 to corner 2.
  const float x0 = std::trunc(quad_[0].x);
  const float y0 = std::trunc(quad_[0].y);
  // Corner 0 at (10.7, 20.2) and corner 2 at (110.9, 60.0) give the box x 10, y 20, width 100 and
  // height 39.
  const float width = std::trunc(quad_[2].x - quad_[0].x);
  const float height = std::trunc(quad_[2].y - quad_[0].y);
  // Compared without copying, so keys that only move the text never allocate.
  if (table_text_ != nullptr && text != table_text_) layout(table_text_, x0, y0, width, height);
  // Alignment runs on every key, so a key that moves the quad re-aligns the text without laying it
  // out again.
  align_horizontal(align_, x0, width);
}

void SceneText::build_local_matrix(s_matrix_3x3& local) {
  ScenePolygon::build_local_matrix(local);
  // The glyphs go through the local matrix only, after the base has built it.
  transform_glyphs(local);
}

void SceneText::draw() {
  // Nothing is drawn without a font, laid-out glyphs or a graph.
  if (font == nullptr || quads.empty() || g_graph == nullptr) return;
  e_engine::s_graph& graph = *g_graph;
  const uint32_t saved_colour = graph.colour;
  const uint32_t saved_blend = graph.blend_mode;
  // Modes 0 and 1 pick alpha or additive blending, and any other mode draws with the blend already
  // set.
  if (draw_mode() == 0) graph.set_blend_alpha();
  if (draw_mode() == 1) graph.set_blend_add();
  graph.colour = argb(effective_color());
  draw_glyphs(graph);
  // Only alpha and additive blends are restored, while the colour is restored every time.
  if (saved_blend == e_engine::k_blend_alpha) graph.set_blend_alpha();
  if (saved_blend == e_engine::k_blend_add) graph.set_blend_add();
  graph.colour = saved_colour;
}

}  // namespace e_slide_show
