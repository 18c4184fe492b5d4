// Presets: settings of a kind of arcade unit read once per game from an INI
// file under "data\arcade\objects\", and the registry of a game that owns them
// and finds them by name. A preset's images come from the image cache given to
// its load; the registry owns the presets, never their images.
#pragma once

#include <memory>
#include <string>
#include <vector>

class cImageCache;

// [preset]
class cPreset {
 public:
  virtual ~cPreset() = default;
  // Stores the name; each preset class calls this first and then reads its
  // keys from file, loading its animations' images through images.
  virtual void load(const char* name, const char* file, cImageCache& images);

  std::string name;
};

// [registry] In the order the presets were made; names are exact and
// case-sensitive.
class cPresetRegistry {
 public:
  explicit cPresetRegistry(cImageCache* images = nullptr) : m_images(images) {}
  cPresetRegistry(const cPresetRegistry&) = delete;
  cPresetRegistry& operator=(const cPresetRegistry&) = delete;

  // The cache the presets made from now on load through (the owning game's).
  void set_image_cache(cImageCache* images) { m_images = images; }
  cImageCache* image_cache() const { return m_images; }

  cPreset* find(const std::string& name) const;
  // The preset of that name; made, loaded from file and appended when there is
  // none. Null (with a log line) when the name is held by a preset of another
  // class, or when there is no image cache to load through.
  template <typename T>
  T* get_or_create(const char* name, const char* file) {
    if (cPreset* found = find(name)) return checked<T>(dynamic_cast<T*>(found), name);
    if (m_images == nullptr) return checked<T>(nullptr, name);
    auto made = std::make_unique<T>();
    T* preset = made.get();
    preset->load(name, file, *m_images);
    m_presets.push_back(std::move(made));
    return preset;
  }
  // Deletes every preset (a new world, the end of a game).
  void empty() { m_presets.clear(); }
  size_t size() const { return m_presets.size(); }

 private:
  template <typename T>
  static T* checked(T* preset, const char* name) {
    if (preset == nullptr) log_refused(name);
    return preset;
  }
  static void log_refused(const char* name);

  cImageCache* m_images;
  std::vector<std::unique_ptr<cPreset>> m_presets;
};
