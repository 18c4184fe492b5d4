// The sprite kind: a textured quad showing one cell of a sprite sheet, or a
// clipped part of that cell placed where it lies within the whole quad. Holds
// one reference to its texture (from the engine's texture cache) until it is
// destroyed; the cache owns the texture itself.
#pragma once

#include <memory>
#include <string>

#include "slide_show/scene_polygon.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

namespace e_slide_show {

class SceneSpriteKey : public ScenePolygonKey {
 public:
  SceneSpriteKey() { SceneSpriteKey::set_defaults(); }

  void set_defaults() override;
  bool copy(const SceneObjectKey* other) override;
  // Cell and clip rectangle linear; cells are cut to whole ones when applied.
  void interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
  // `quad`; `texture_cell` (column; row); `clip_rect` (x; y; w; h, stored as left, top, right, bottom).
  bool read_attribute(const char* name, const char* value) override;

  float cell_column = 0, cell_row = 0;
  float clip_left = 0, clip_top = 0, clip_right = 0, clip_bottom = 0;  // texture pixels of the cell
};

class SceneSprite : public ScenePolygon {
 public:
  // The logo whose language variant language.ini may name, compared as written.
  static constexpr const char* k_logo_path = "data\\slide\\images\\intro\\logo.jpg";

  SceneSprite();
  // Gives its texture reference back to the cache, by name.
  ~SceneSprite() override;

  std::unique_ptr<SceneObjectKey> create_key() override;
  void apply_key(const SceneObjectKey& key) override;
  void reset() override;
  // `texture` (path, loaded at once), `texture_clip` (not 0 clips), `rows` (sheet rows, at least 1).
  bool read_attribute(const char* name, const char* value) override;
  // Loads the texture from the stored path when it has none; then the children's.
  void finish_load() override;
  void draw() override;

  // [state]
  e_engine::s_texture* texture() const { return texture_; }
  const std::string& texture_path() const { return texture_path_; }
  bool has_cell() const { return has_cell_; }
  // Texture pixels: left, top, right, bottom.
  const float* source_rect() const { return source_; }
  // The quad drawn: the clipped one with clip, else the object's.
  const s_point_f* drawn_quad() const { return clip_ ? clipped_quad_ : quad_; }

 private:
  void load_texture();
  void release_texture();

  e_engine::s_texture* texture_ = nullptr;
  std::string texture_path_;
  bool clip_ = false;
  float source_[4] = {};
  s_point_f clipped_quad_[4] = {};
  // A `rows` value read before the texture loads waits here; 0: none read.
  int pending_rows_ = 0;
  // False while the texture's cells are empty (narrower than its columns, or
  // fewer pixels than rows): nothing is drawn instead of dividing by zero.
  bool has_cell_ = false;
};

// The texture path a sprite loads for `path`: the logo path, written exactly so,
// becomes "loc\<language>\images\logo.jpg" when language.ini names a language
// that is one plain path component; any other value is ignored (one log line).
std::string slide_texture_path(const std::string& path);

}  // namespace e_slide_show
