// The sound kind: parsed and silent. Its file name, command, volume and pan
// are stored without effect; it never holds a sound handle, so it plays nothing.
// Deliberately so: what its commands would mean is not settled.
#pragma once

#include <memory>
#include <string>

#include "slide_show/scene_object.h"

namespace e_slide_show {

class SceneSoundKey : public SceneObjectKey {
 public:
  SceneSoundKey() { SceneSoundKey::set_defaults(); }

  void set_defaults() override;
  bool copy(const SceneObjectKey* other) override;
  // Command from a; volume and pan linear.
  void interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) override;
  // `sound_start` or `sound_cmd`, `sound_volume`, `sound_pan`.
  bool read_attribute(const char* name, const char* value) override;

  unsigned command = 0;
  float volume = 1.0f;
  float pan = 0.0f;
};

class SceneSound : public SceneObject {
 public:
  SceneSound();
  ~SceneSound() override;

  // The base's handling only: without a sound handle there is nothing to stop.
  void on_player_event(SceneObjectPlayer& player, int code) override;
  std::unique_ptr<SceneObjectKey> create_key() override;
  void apply_key(const SceneObjectKey& key) override;
  void reset() override;
  // `sound` (file name).
  bool read_attribute(const char* name, const char* value) override;
  void finish_load() override;

  // [state]
  const std::string& sound_file() const { return sound_file_; }
  unsigned command() const { return command_; }
  float volume() const { return volume_; }
  float pan() const { return pan_; }
  bool is_playing() const { return playing_; }

 private:
  bool playing_ = false;
  std::string sound_file_;
  int sound_handle_ = -1;  // always none
  unsigned command_ = 0;
  float volume_ = 1.0f;
  float pan_ = 0.0f;
};

}  // namespace e_slide_show
