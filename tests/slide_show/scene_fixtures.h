// Small builders shared by the slide-show tests: keys written straight into an
// animation, a host that records the codes it is sent, and readers of an
// object's current values.
#pragma once

#include <cstdint>
#include <vector>

#include "slide_show/scene_object.h"

namespace slide_test {

// A key at `frame` with the given position (the rest at the defaults).
inline e_slide_show::SceneObjectKey& add_key(e_slide_show::SceneAnimation& animation, uint32_t frame, float x = 0,
                                             float y = 0) {
  e_slide_show::SceneObjectKey& key = *animation.ensure_key(frame);
  key.position_x = x;
  key.position_y = y;
  return key;
}

// The values an object shows now, read through its own get_key.
struct shown_values {
  float position_x, position_y;
  uint8_t color[4];
};
inline shown_values current(const e_slide_show::SceneObject& object) {
  e_slide_show::SceneObjectKey key;
  object.get_key(key);
  return {key.position_x, key.position_y, {key.color[0], key.color[1], key.color[2], key.color[3]}};
}

struct recorded_code {
  const e_slide_show::SceneObject* object;
  int code;
  bool operator==(const recorded_code&) const = default;
};

// Records the player codes 0 to 7; the matrix code 8 only counts.
class recording_host : public e_slide_show::SceneObjectListener {
 public:
  void on_object_event(e_slide_show::SceneObject& object, int code) override {
    if (code == e_slide_show::object_matrix_changed) {
      ++matrix_codes;
      return;
    }
    codes.push_back({&object, code});
  }
  // Codes of one object, in order.
  std::vector<int> codes_of(const e_slide_show::SceneObject& object) const {
    std::vector<int> out;
    for (const recorded_code& c : codes) {
      if (c.object == &object) out.push_back(c.code);
    }
    return out;
  }
  std::vector<recorded_code> codes;
  int matrix_codes = 0;
};

}  // namespace slide_test
