// The silent sound kind and its key.
#include "slide_show/scene_sound.h"

#include <cstring>

#include "slide_show/scene_values.h"

namespace e_slide_show {

namespace {

// Both pointers must be non-null; every caller checks name and value before calling it.
bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

}  // namespace

void SceneSoundKey::set_defaults() {
  SceneObjectKey::set_defaults();
  // These defaults match the object's own values after reset.
  command = 0;
  volume = 1.0f;
  pan = 0.0f;
}

bool SceneSoundKey::copy(const SceneObjectKey* other) {
  if (!SceneObjectKey::copy(other)) return false;
  // Fields are copied only from another sound key; the base's fields are copied either way.
  if (const auto* sound = dynamic_cast<const SceneSoundKey*>(other)) {
    command = sound->command;
    volume = sound->volume;
    pan = sound->pan;
  }
  return true;
}

void SceneSoundKey::interpolate(const SceneObjectKey& a, const SceneObjectKey& b, float t) {
  SceneObjectKey::interpolate(a, b, t);
  const auto* sa = dynamic_cast<const SceneSoundKey*>(&a);
  const auto* sb = dynamic_cast<const SceneSoundKey*>(&b);
  if (sa == nullptr || sb == nullptr) return;
  // The command is a code, not a level, so it holds a's value across the whole span rather than
  // being blended.
  command = sa->command;
  volume = sa->volume + (sb->volume - sa->volume) * t;
  pan = sa->pan + (sb->pan - sa->pan) * t;
}

bool SceneSoundKey::read_attribute(const char* name, const char* value) {
  if (SceneObjectKey::read_attribute(name, value)) return true;
  if (name == nullptr || value == nullptr) return false;
  // Both names set the same command, and the attribute counts as handled whatever the value holds.
  if (is(name, "sound_start") || is(name, "sound_cmd")) {
    command = read_unsigned_value(value);
    return true;
  }
  // Volume and pan report whether the number could be read, and on a miss read_attribute returns
  // false.
  if (is(name, "sound_volume")) return read_float_value(value, volume);
  if (is(name, "sound_pan")) return read_float_value(value, pan);
  return false;
}

SceneSound::SceneSound() {
  SceneSound::reset();
  bind_player();
}

SceneSound::~SceneSound() = default;

void SceneSound::on_player_event(SceneObjectPlayer& player, int code) {
  SceneObject::on_player_event(player, code);
  // With a handle, a stop (or a key with command 2) would end the playing
  // flag; the kind never opens one.
  if (sound_handle_ >= 0 && (code == player_stopped || (code == player_key_reached && command_ == 2))) {
    playing_ = false;
  }
}

std::unique_ptr<SceneObjectKey> SceneSound::create_key() { return std::make_unique<SceneSoundKey>(); }

void SceneSound::apply_key(const SceneObjectKey& key) {
  SceneObject::apply_key(key);
  // Only a sound key carries command, volume and pan; a key of another kind leaves the last ones
  // applied.
  if (const auto* sound = dynamic_cast<const SceneSoundKey*>(&key)) {
    command_ = sound->command;
    volume_ = sound->volume;
    pan_ = sound->pan;
  }
}

void SceneSound::reset() {
  SceneObject::reset();
  playing_ = false;
  sound_file_.clear();
  // -1 is the value the event check reads as no handle.
  sound_handle_ = -1;
  command_ = 0;
  volume_ = 1.0f;
  pan_ = 0.0f;
}

bool SceneSound::read_attribute(const char* name, const char* value) {
  if (SceneObject::read_attribute(name, value)) return true;
  if (name != nullptr && value != nullptr && is(name, "sound")) {
    // Only the name is kept; no file is opened.
    sound_file_ = value;
    return true;
  }
  return false;
}

// Nothing of its own to finish, so only the base's step runs.
void SceneSound::finish_load() { SceneObject::finish_load(); }

}  // namespace e_slide_show
