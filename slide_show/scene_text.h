// The text kind: a text of the text table laid out in a loaded font inside the
// object's quad. Holds one reference to its font (the font cache owns the
// font); the glyph quads follow the object's own transform only, not its
// parents': a slide moves a text by its own keys.
#pragma once

#include <memory>
#include <string>

#include "engine_library/widgets/font_text.h"
#include "slide_show/scene_polygon.h"

namespace e_slide_show {

class SceneTextKey : public ScenePolygonKey {
 public:
  SceneTextKey() { SceneTextKey::set_defaults(); }

  void set_defaults() override;
  bool copy(const SceneObjectKey* other) override;
  // Begin index and length a + t (b - a), cut toward zero.
  void interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
  // `quad`, `text_begin_index`, `text_length`.
  bool read_attribute(const char* name, const char* value) override;

  uint32_t begin_index = 0;
  uint32_t length = 0xFFFFFFFFu;
};

class SceneText : public ScenePolygon, public e_engine::t_s_font_text {
 public:
  SceneText();
  // Gives its font reference back to the cache.
  ~SceneText() override;

  std::unique_ptr<SceneObjectKey> create_key() override;
  // Lays the text out again only when it differs from the one laid out last;
  // aligns every time.
  void apply_key(const SceneObjectKey& key) override;
  void reset() override;
  // `font` (a loaded font's name; fails when it is not loaded), `text` (text
  // table key), `text_align` (-1 left, 0 centre, 1 right), `text_line_spacing`.
  bool read_attribute(const char* name, const char* value) override;
  // Looks the font up again when it has none; then the children's.
  void finish_load() override;
  // The base's matrix, then the glyphs through it.
  void build_local_matrix(s_matrix_3x3& local) override;
  void draw() override;

  // [state]
  const wchar_t* table_text() const { return table_text_; }
  const std::string& text_key() const { return text_key_; }
  int align() const { return align_; }

 private:
  void find_font(const std::string& name);
  void release_font();

  const wchar_t* table_text_ = nullptr;  // owned by the text table; null without a text
  std::string text_key_;
  std::string font_name_;
  int align_ = -1;
  // Stored as read; they do not change layout or drawing.
  int line_spacing_ = -1;
  int begin_index_ = 0;
  int length_ = -1;
};

}  // namespace e_slide_show
