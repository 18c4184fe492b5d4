// The preset base, the checked readers of preset keys and the preset
// registry of a game.
#include "arcade/preset.h"

#include "arcade/image_cache.h"
#include "effects/ini_services.h"
#include "platform/log.h"

namespace {

bool has_key(const char* file, const char* section, const char* key) {
  // An empty value counts the same as a missing key.
  return ini_get_string(file, section, key)[0] != '\0';
}

template <class T>
T within(const char* file, const char* section, const char* key, T value, T lo, T hi) {
  if (value >= lo && value <= hi) return value;
  platform::log_line("ARCADE", "%s: [%s] %s = %g is outside %g..%g; the default 0 is kept", file, section, key,
                     static_cast<double>(value), static_cast<double>(lo), static_cast<double>(hi));
  return T{};
}

}  // namespace

e_engine::s_texture* preset_image(cImageCache* images, const char* file, const char* section, const char* key) {
  // Without a cache the key is not even read.
  if (images == nullptr) return nullptr;
  const char* name = ini_get_string(file, section, key);
  if (name[0] == '\0') return nullptr;
  return images->cache_get(name, 0)->image;
}

float preset_float(const char* file, const char* section, const char* key, float lo, float hi) {
  // Bounds are checked only for a present key; a missing one gives 0 silently, even when 0 lies
  // outside lo..hi.
  return has_key(file, section, key) ? within(file, section, key, ini_get_float(file, section, key), lo, hi) : 0.0f;
}

int32_t preset_int(const char* file, const char* section, const char* key, int32_t lo, int32_t hi) {
  return has_key(file, section, key) ? within(file, section, key, ini_get_int(file, section, key), lo, hi) : 0;
}

float preset_distance(const char* file, const char* section, const char* key, float lo) {
  return preset_float(file, section, key, lo, k_preset_max_distance);
}

int32_t preset_time_ms(const char* file, const char* section, const char* key) {
  return preset_int(file, section, key, 0, k_preset_max_time_ms);
}

void cPreset::load(const char* preset_name, const char* /*file*/, cImageCache* /*images*/) {
  // The base stores only the name; a null name becomes empty.
  name = preset_name != nullptr ? preset_name : "";
}

cPreset* cPresetRegistry::find(const std::string& preset_name) const {
  // Linear search in insertion order; of two presets with the same name only the first is ever
  // found.
  for (const std::unique_ptr<cPreset>& preset : m_presets) {
    if (preset->name == preset_name) return preset.get();
  }
  return nullptr;
}

cPreset* cPresetRegistry::append(std::unique_ptr<cPreset> preset) {
  m_presets.push_back(std::move(preset));
  // The pointer stays valid when the vector grows, since it points at the owned object, not at the
  // vector's slot.
  return m_presets.back().get();
}

// Pointers earlier returned by find or append dangle after this.
void cPresetRegistry::clear() { m_presets.clear(); }

void cPresetRegistry::log_other_class(const char* preset_name) {
  platform::log_line("ARCADE", "preset \"%s\" is held by another kind of preset; none is used", preset_name);
}
