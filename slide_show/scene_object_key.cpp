// Defaults, copy, blend and attribute reading of the plain object's key.
#include "slide_show/scene_object_key.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "slide_show/scene_values.h"

namespace e_slide_show {

namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// Colour goes to opaque white (255 on each channel), unlike an object's own current colour, which
// starts at 0, 0, 0, 0 until a key is applied.
void SceneObjectKey::set_defaults() {
  position_x = position_y = 0;
  center_x = center_y = 0;
  scale_x = scale_y = 1;
  angle = 0;
  for (uint8_t& c : color) c = 255;
  inherit_color = false;
  visible = true;
  interpolation = interpolate_mode;
  acc = 0.5f;
}

bool SceneObjectKey::copy(const SceneObjectKey* other) {
  if (other == nullptr) return false;
  position_x = other->position_x;
  position_y = other->position_y;
  center_x = other->center_x;
  center_y = other->center_y;
  scale_x = other->scale_x;
  scale_y = other->scale_y;
  angle = other->angle;
  std::memcpy(color, other->color, sizeof color);
  inherit_color = other->inherit_color;
  visible = other->visible;
  interpolation = other->interpolation;
  acc = other->acc;
  return true;
}

void SceneObjectKey::interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
  // Frame distances fit a double exactly; the product is cut toward zero.
  const double frames = std::trunc(static_cast<double>(t) * (static_cast<double>(b.frame) - a.frame));
  // The frame difference is taken in double, so a `b` frame below `a` gives a negative distance
  // instead of an unsigned wrap: frames 30 to 10 at t 0.25 give 30 - 5 = 25, and 10 to 30 at t
  // 0.25 give 15.
  frame = static_cast<uint32_t>(static_cast<int64_t>(a.frame) + truncate_to_int64(frames));
  position_x = lerp(a.position_x, b.position_x, t);
  position_y = lerp(a.position_y, b.position_y, t);
  center_x = lerp(a.center_x, b.center_x, t);
  center_y = lerp(a.center_y, b.center_y, t);
  scale_x = lerp(a.scale_x, b.scale_x, t);
  scale_y = lerp(a.scale_y, b.scale_y, t);
  angle = lerp(a.angle, b.angle, t);
  // Truncating the product (not the sum) makes 0 -> 255 at 0.5 read 127 and
  // 255 -> 0 read 128: both round toward the from key. An acc outside 0..1
  // eases past the keys (t beyond 1 or below 0): channels stop at 0 and 255
  // rather than wrap around in the byte.
  for (int i = 0; i < 4; ++i) {
    // The difference is taken in float, so a falling channel stays negative, and the sum is formed
    // in int64 before clamping: 200 -> 250 at t 1.2 gives 200 + 60 = 260, stored as 255.
    const float delta = (static_cast<float>(b.color[i]) - static_cast<float>(a.color[i])) * t;
    const int64_t channel = a.color[i] + truncate_to_int64(delta);
    color[i] = static_cast<uint8_t>(std::clamp<int64_t>(channel, 0, 255));
  }
  inherit_color = a.inherit_color;
  visible = a.visible;
}

// Null name or value is false; frame, the inherit names, visible and interpolation return true
// whatever their reader makes of the text.
bool SceneObjectKey::read_attribute(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return false;
  if (is(name, "frame")) {
    frame = read_unsigned_value(value);
    return true;
  }
  if (is(name, "position")) {
    // The array is seeded with the current values and written back even when the read fails, so
    // the fields keep whatever the list reader left in it.
    float v[2] = {position_x, position_y};
    const bool ok = read_float_list(value, v, 2);
    position_x = v[0];
    position_y = v[1];
    return ok;
  }
  if (is(name, "center")) {
    float v[2] = {center_x, center_y};
    const bool ok = read_float_list(value, v, 2);
    center_x = v[0];
    center_y = v[1];
    return ok;
  }
  if (is(name, "scale")) {
    float v[2] = {scale_x, scale_y};
    const bool ok = read_float_list(value, v, 2);
    scale_x = v[0];
    scale_y = v[1];
    return ok;
  }
  if (is(name, "angle")) return read_float_value(value, angle);
  if (is(name, "color")) return read_color_value(value, color);
  // Three names set the same field; any non-zero integer turns it on.
  if (is(name, "inherit_color") || is(name, "inherit_prop") || is(name, "inherit")) {
    inherit_color = read_int_value(value) != 0;
    return true;
  }
  if (is(name, "visible")) {
    visible = read_int_value(value) != 0;
    return true;
  }
  // Any unsigned value is kept; only interpolate_mode (1) makes the player blend, other values
  // hold the from key.
  if (is(name, "interpolation") || is(name, "interp")) {
    interpolation = read_unsigned_value(value);
    return true;
  }
  // Not range-checked: an acc outside 0..1 makes the eased fraction leave 0..1.
  if (is(name, "acc")) return read_float_value(value, acc);
  return false;
}

}  // namespace e_slide_show
