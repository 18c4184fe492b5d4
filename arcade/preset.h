// Presets: settings of a kind of arcade unit read once per game from an INI
// file under "data\arcade\objects\", and the registry of a game that owns them
// and finds them by name. A preset's images come from the image cache given to
// its load (its own game's); the registry owns the presets, never their images.
#pragma once

#include <memory>
#include <string>
#include <vector>

class cImageCache;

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
