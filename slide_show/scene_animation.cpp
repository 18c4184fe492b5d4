// Key storage of a scene animation: lookups by frame, creation through the
// owner's key kind, and reuse of dropped keys.
#include "slide_show/scene_animation.h"

#include <cstring>
#include <utility>

#include "slide_show/scene_object.h"
#include "slide_show/scene_values.h"

namespace e_slide_show {

bool SceneAnimation::read_attribute(const char* name, const char* value) {
  if (name == nullptr || value == nullptr) return false;
  if (std::strcmp(name, "id") == 0) {
    id = value;
    return true;
  }
  // Either name sets the frame length; the result of read_float_value is returned as it stands.
  if (std::strcmp(name, "frame_time_length") == 0 || std::strcmp(name, "ftl") == 0) {
    return read_float_value(value, frame_time_length);
  }
  if (std::strcmp(name, "loop") == 0) {
    loop = read_int_value(value) != 0;
    return true;
  }
  return false;
}

SceneObjectKey* SceneAnimation::key_at(uint32_t frame) const {
  auto found = keys.find(frame);
  return found == keys.end() ? nullptr : found->second.get();
}

// With keys at frames 0, 5 and 10, frame 5 gives the key at 10, while frame 3 (no key there) and
// frame 10 (the last) give null.
SceneObjectKey* SceneAnimation::following_key(uint32_t frame) const {
  auto found = keys.find(frame);
  if (found == keys.end()) return nullptr;
  ++found;
  return found == keys.end() ? nullptr : found->second.get();
}

SceneObjectKey* SceneAnimation::ensure_key(uint32_t frame) {
  auto found = keys.find(frame);
  if (found != keys.end()) return found->second.get();
  SceneKeyHandle key;
  // A reused key is reset to defaults before its frame is set, so nothing from its earlier use
  // survives.
  if (!free_keys.empty()) {
    key = std::move(free_keys.back());
    free_keys.pop_back();
    key->set_defaults();
  } else {
    key = SceneKeyHandle(owner->create_key());
  }
  key->frame = frame;
  SceneObjectKey* stored = key.get();
  keys.emplace(frame, std::move(key));
  return stored;
}

// Keys are moved, not destroyed, so pointers handed out earlier stay valid while the keys sit in
// the free list.
void SceneAnimation::drop_keys() {
  for (auto& entry : keys) free_keys.push_back(std::move(entry.second));
  keys.clear();
}

}  // namespace e_slide_show
