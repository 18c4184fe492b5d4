// The preset base and the registry's lookups.
#include "arcade/preset.h"

#include "platform/log.h"

void cPreset::load(const char* preset_name, const char* /*file*/, cImageCache& /*images*/) {
  name = preset_name != nullptr ? preset_name : "";
}

cPreset* cPresetRegistry::find(const std::string& preset_name) const {
  for (const std::unique_ptr<cPreset>& preset : m_presets) {
    if (preset->name == preset_name) return preset.get();
  }
  return nullptr;
}

void cPresetRegistry::log_refused(const char* preset_name) {
  platform::log_line("ARCADE", "preset \"%s\" is held by another kind of preset or has no image cache to load through",
                     preset_name != nullptr ? preset_name : "");
}
