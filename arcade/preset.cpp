// The preset base and the preset registry of a game.
#include "arcade/preset.h"

#include "platform/log.h"

void cPreset::load(const char* preset_name, const char* /*file*/, cImageCache* /*images*/) {
  name = preset_name != nullptr ? preset_name : "";
}

cPreset* cPresetRegistry::find(const std::string& preset_name) const {
  for (const std::unique_ptr<cPreset>& preset : m_presets) {
    if (preset->name == preset_name) return preset.get();
  }
  return nullptr;
}

cPreset* cPresetRegistry::append(std::unique_ptr<cPreset> preset) {
  m_presets.push_back(std::move(preset));
  return m_presets.back().get();
}

void cPresetRegistry::clear() { m_presets.clear(); }

void cPresetRegistry::log_other_class(const char* preset_name) {
  platform::log_line("ARCADE", "preset \"%s\" is held by another kind of preset; none is used", preset_name);
}
