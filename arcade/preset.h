// Presets: settings of a kind of unit read from an INI file under
// data\arcade\objects\, loaded once per game by name and shared by all units
// of that kind through the game's preset registry (which owns them).
#pragma once

#include <memory>
#include <string>
#include <vector>

class cPreset {
 public:
  cPreset() = default;
  virtual ~cPreset() = default;
  // Stores the name; each preset class then reads its keys from file.
  virtual void load(const char* name, const char* file);

  std::string name;
};

// Owned presets of any class, in the order they were made; found by exact name.
class cPresetRegistry {
 public:
  cPreset* find(const std::string& name) const;
  // Takes ownership; returns the preset.
  cPreset* append(std::unique_ptr<cPreset> preset);
  // Deletes every preset.
  void clear();
  size_t count() const { return m_presets.size(); }

  // Get-or-create: the preset of that name, or a new T loaded from file. Null
  // when the name is held by a preset of another class.
  template <class T>
  T* get(const char* name, const char* file) {
    if (cPreset* found = find(name)) return dynamic_cast<T*>(found);
    auto made = std::make_unique<T>();
    made->load(name, file);
    return static_cast<T*>(append(std::move(made)));
  }

 private:
  std::vector<std::unique_ptr<cPreset>> m_presets;
};
