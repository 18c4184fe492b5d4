// The key of a plain scene object and the base of every key kind: the values
// an object shows at one frame of its animation, and the linear blend of two
// keys that the player eases. Times are frames here; angles radians; colours
// red, green, blue, alpha bytes; positions logical 800 x 600 pixels, y down.
#pragma once

#include <cstdint>

namespace e_slide_show {

class SceneObjectKey {
 public:
  // A key as constructed has no frame yet: 4294967295 sorts after every numbered key.
  static constexpr uint32_t no_frame = 0xFFFFFFFFu;
  static constexpr unsigned interpolate_mode = 1;  // any other mode holds the key's values

  SceneObjectKey() { SceneObjectKey::set_defaults(); }
  SceneObjectKey(const SceneObjectKey&) = delete;
  SceneObjectKey& operator=(const SceneObjectKey&) = delete;

  // [virtual operations, in slot order] Kinds override each, calling the base first.
  // Every field but the frame back to its default.
  virtual void set_defaults();
  // Every field but the frame from `other`; false (nothing changes) for null.
  virtual bool copy(const SceneObjectKey* other);
  // This key := a blended toward b at t (0..1, already eased by the caller). The
  // frame moves too; inherit colour and visible come from a; mode and acc stay.
  virtual void interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t);
  // One attribute of a `key` element; true when recognised and parsed.
  virtual bool read_attribute(const char* name, const char* value);
  virtual ~SceneObjectKey() = default;

  // [fields]
  float position_x = 0, position_y = 0;
  float center_x = 0, center_y = 0;  // the pivot, in the object's own coordinates
  float scale_x = 1, scale_y = 1;
  float angle = 0;
  uint8_t color[4] = {255, 255, 255, 255};  // red, green, blue, alpha
  bool inherit_color = false;
  bool visible = true;
  uint32_t frame = no_frame;
  unsigned interpolation = interpolate_mode;
  float acc = 0.5f;  // easing factor: 0 slow start, 0.5 linear, 1 slow end
};

// The player's easing of a segment fraction t: t * (t + (1 - t) * 2 * acc).
// Passes through 0 and 1 for every acc.
inline float ease_fraction(float t, float acc) { return t * (t + (1.0f - t) * 2.0f * acc); }

}  // namespace e_slide_show
