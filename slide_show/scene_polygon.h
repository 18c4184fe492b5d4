// The polygon kind: an invisible quad in the object's own coordinates, the
// base that sprites and texts lay their picture or text into. Draws nothing.
// Corners 0 to 3: top-left, top-right, bottom-right, bottom-left.
#pragma once

#include <memory>

#include "engine_library/maths/matrix.h"
#include "slide_show/scene_object.h"

namespace e_slide_show {

class ScenePolygonKey : public SceneObjectKey {
 public:
  ScenePolygonKey() { ScenePolygonKey::set_defaults(); }

  void set_defaults() override;
  bool copy(const SceneObjectKey* other) override;
  // Each point linear.
  void interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
  // `quad`: eight floats x0; y0; ... x3; y3, at most 127 characters.
  bool read_attribute(const char* name, const char* value) override;

  s_point_f quad[4] = {};
};

class ScenePolygon : public SceneObject {
 public:
  ScenePolygon();
  ~ScenePolygon() override;

  std::unique_ptr<SceneObjectKey> create_key() override;
  void apply_key(const SceneObjectKey& key) override;
  void reset() override;

  const s_point_f* quad() const { return quad_; }

 protected:
  s_point_f quad_[4] = {};
};

// The polygon key's `quad` reader, shared with the kinds built on it: fewer than
// eight numbers leave the points read so far; a value longer than 127
// characters is refused whole.
bool read_quad_value(const char* value, s_point_f quad[4]);

}  // namespace e_slide_show
