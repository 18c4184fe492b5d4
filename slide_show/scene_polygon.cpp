// The polygon kind and its key: the quad carried from key to key.
#include "slide_show/scene_polygon.h"

#include <cstring>

#include "slide_show/scene_values.h"

namespace e_slide_show {

namespace {

constexpr size_t k_max_quad_text = 127;

// Linear blend: t 0 gives a and t 1 gives b, so a 0, b 100, t 0.25 gives 25.
float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

bool read_quad_value(const char* value, s_point_f quad[4]) {
  // Values longer than this limit are refused before any parsing, which leaves the corners
  // untouched.
  if (value == nullptr || std::strlen(value) > k_max_quad_text) return false;
  // Seeded with the current corners as x0, y0 ... x3, y3, so any entry the list reader leaves
  // unwritten keeps its old value.
  float v[8];
  for (int i = 0; i < 4; ++i) {
    v[2 * i] = quad[i].x;
    v[2 * i + 1] = quad[i].y;
  }
  const bool ok = read_float_list(value, v, 8);
  // Written back even when the read failed, so a short list still moves the corners it did read.
  for (int i = 0; i < 4; ++i) quad[i] = {v[2 * i], v[2 * i + 1]};
  return ok;
}

// [SECTION] key

void ScenePolygonKey::set_defaults() {
  SceneObjectKey::set_defaults();
  for (s_point_f& p : quad) p = {0, 0};
}

bool ScenePolygonKey::copy(const SceneObjectKey* other) {
  // A failed base copy stops here, and a key of another kind keeps its own quad.
  if (!SceneObjectKey::copy(other)) return false;
  if (const auto* polygon = dynamic_cast<const ScenePolygonKey*>(other)) std::memcpy(quad, polygon->quad, sizeof quad);
  return true;
}

void ScenePolygonKey::interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
  SceneObjectKey::interpolate(a, b, t);
  const auto* pa = dynamic_cast<const ScenePolygonKey*>(&a);
  const auto* pb = dynamic_cast<const ScenePolygonKey*>(&b);
  // Mixed kinds leave the quad as it stood before this call; the base fields were still blended
  // above.
  if (pa == nullptr || pb == nullptr) return;
  for (int i = 0; i < 4; ++i) {
    quad[i].x = lerp(pa->quad[i].x, pb->quad[i].x, t);
    quad[i].y = lerp(pa->quad[i].y, pb->quad[i].y, t);
  }
}

bool ScenePolygonKey::read_attribute(const char* name, const char* value) {
  // Base names are tried first, so only a name the base leaves unclaimed can reach quad.
  if (SceneObjectKey::read_attribute(name, value)) return true;
  if (name != nullptr && std::strcmp(name, "quad") == 0) return read_quad_value(value, quad);
  return false;
}

// [SECTION] object

ScenePolygon::ScenePolygon() {
  ScenePolygon::reset();
  bind_player();
}

ScenePolygon::~ScenePolygon() = default;

std::unique_ptr<SceneObjectKey> ScenePolygon::create_key() { return std::make_unique<ScenePolygonKey>(); }

void ScenePolygon::apply_key(const SceneObjectKey& key) {
  SceneObject::apply_key(key);
  // A key of another kind leaves the corners as they were last applied.
  if (const auto* polygon = dynamic_cast<const ScenePolygonKey*>(&key)) {
    std::memcpy(quad_, polygon->quad, sizeof quad_);
  }
}

void ScenePolygon::reset() {
  SceneObject::reset();
  for (s_point_f& p : quad_) p = {0, 0};
}

}  // namespace e_slide_show
