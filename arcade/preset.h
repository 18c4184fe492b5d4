// Presets: settings of a kind of arcade unit read once per game from an INI
// file under "data\arcade\objects\", and the registry of a game that owns them
// and finds them by name. A preset's images come from the image cache given to
// its load (its own game's); the registry owns the presets, never their images.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cImageCache;
namespace e_engine {
class s_texture;
}

// [preset]
class cPreset {
 public:
  cPreset() = default;
  virtual ~cPreset() = default;
  // Stores the name; each preset class calls this first and then reads its
  // keys from file, loading its animations' images through images (which may
  // be null: the animations then stay empty).
  virtual void load(const char* name, const char* file, cImageCache* images);

  std::string name;
};

// [reading keys] What the preset classes read their keys through. A missing
// key reads as 0 (no image) without a word; a value outside lo..hi is
// refused with one "ARCADE:" line naming the file, section and key, and reads
// as 0 too, the default.
// The image named by the key, through images (null without a cache or a name).
e_engine::s_texture* preset_image(cImageCache* images, const char* file, const char* section, const char* key);
float preset_float(const char* file, const char* section, const char* key, float lo, float hi);
int32_t preset_int(const char* file, const char* section, const char* key, int32_t lo, int32_t hi);
// The bounds the units' presets share: offsets and radii in world units (a
// map is at most 65535 across, a unit's parts a few hundred), times in ms
// (a game gives at most 180 s of play, no step of it lasts a minute).
inline constexpr float k_preset_max_distance = 10000.0f;
inline constexpr int32_t k_preset_max_time_ms = 60000;
// A distance in lo..k_preset_max_distance (lo: 0 for a radius, the negative
// bound for an offset).
float preset_distance(const char* file, const char* section, const char* key, float lo = -k_preset_max_distance);
// A time in 0..k_preset_max_time_ms: below 0 an unsigned timer never gets there.
int32_t preset_time_ms(const char* file, const char* section, const char* key);

// [registry] Owned presets of any class, in the order they were made; names
// are exact and case-sensitive.
class cPresetRegistry {
 public:
  cPresetRegistry() = default;
  cPresetRegistry(const cPresetRegistry&) = delete;
  cPresetRegistry& operator=(const cPresetRegistry&) = delete;

  cPreset* find(const std::string& name) const;
  // Takes ownership; returns the preset.
  cPreset* append(std::unique_ptr<cPreset> preset);
  // Deletes every preset (a new world, the end of a game).
  void clear();
  size_t count() const { return m_presets.size(); }

  // The preset of that name; when there is none a new T is made, loaded from
  // file through images and appended. Null, with a log line, when the name is
  // held by a preset of another class.
  template <class T>
  T* get_or_create(const char* name, const char* file, cImageCache* images) {
    if (cPreset* found = find(name)) {
      T* same = dynamic_cast<T*>(found);
      if (same == nullptr) log_other_class(name);
      return same;
    }
    auto made = std::make_unique<T>();
    made->load(name, file, images);
    return static_cast<T*>(append(std::move(made)));
  }

 private:
  static void log_other_class(const char* name);

  std::vector<std::unique_ptr<cPreset>> m_presets;
};
