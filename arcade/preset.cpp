// The preset base and the preset registry of a game.
#include "arcade/preset.h"

void cPreset::load(const char* preset_name, const char* file) {
  (void)file;
  name = preset_name ? preset_name : "";
}

cPreset* cPresetRegistry::find(const std::string& preset_name) const {
  for (const auto& preset : m_presets) {
    if (preset->name == preset_name) return preset.get();
  }
  return nullptr;
}

cPreset* cPresetRegistry::append(std::unique_ptr<cPreset> preset) {
  m_presets.push_back(std::move(preset));
  return m_presets.back().get();
}

void cPresetRegistry::clear() { m_presets.clear(); }
