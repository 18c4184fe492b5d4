// One animation of a scene object: its keys by frame number, frame length in
// seconds and loop flag. Keys are shared counted handles of the owner's key
// kind; dropped keys wait in a free list so rebuilding an animation reuses them.
// Looking keys up (what the player does every step) never allocates.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "slide_show/scene_object_key.h"

namespace e_slide_show {

class SceneObject;

using SceneKeyHandle = std::shared_ptr<SceneObjectKey>;

class SceneAnimation {
 public:
  explicit SceneAnimation(SceneObject& owner) : owner(&owner) {}
  SceneAnimation(const SceneAnimation&) = delete;
  SceneAnimation& operator=(const SceneAnimation&) = delete;

  // [attributes] `id`, `frame_time_length` or `ftl` (float), `loop` (integer, not 0 loops).
  bool read_attribute(const char* name, const char* value);

  // [keys]
  // The key with exactly that frame, or null.
  SceneObjectKey* key_at(uint32_t frame) const;
  // The key after the one with exactly that frame; null when that frame has no key or is the last.
  SceneObjectKey* following_key(uint32_t frame) const;
  // The key at that frame, made first (from the free list, reset to the kind's
  // defaults, else by the owner's create_key) when there is none.
  SceneObjectKey* ensure_key(uint32_t frame);
  // Every key moves to the free list.
  void drop_keys();
  size_t key_count() const { return keys.size(); }

  // [fields]
  float frame_time_length = 0.2f;  // seconds per frame
  bool loop = false;
  std::string id;
  SceneObject* owner;
  std::map<uint32_t, SceneKeyHandle> keys;
  std::vector<SceneKeyHandle> free_keys;
};

}  // namespace e_slide_show
