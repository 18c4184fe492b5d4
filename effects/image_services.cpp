// Images by base name over the texture cache (the application's, unless a
// caller set g_port_textures), and the sheet-layout accessors.
#include "effects/image_services.h"

#include <algorithm>

#include "engine_library/app.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "platform/files.h"

e_engine::s_texture_cache* g_port_textures = nullptr;

namespace {

e_engine::s_texture_cache* image_cache() {
  if (g_port_textures != nullptr) return g_port_textures;
  return e_engine::g_app != nullptr ? e_engine::g_app->texture_cache : nullptr;
}

// ASCII only: data names are plain, and UTF-8 bytes above 0x7F must stay intact.
std::string lower_ascii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

e_engine::s_texture* load_by_base_name(const char* name) {
  if (name == nullptr) return nullptr;
  e_engine::s_texture_cache* cache = image_cache();
  if (cache == nullptr) return nullptr;
  const std::string base = strip_extension(name);
  // The first form that exists is loaded, so a .jpg image logs no missing .tga;
  // when neither exists, the .tga load logs why nothing was found.
  const std::string tga = lower_ascii(base + ".tga");
  const std::string jpg = lower_ascii(base + ".jpg");
  if (!platform::path_exists(tga.c_str()) && platform::path_exists(jpg.c_str())) {
    return cache->load_texture(jpg.c_str(), false);
  }
  if (e_engine::s_texture* texture = cache->load_texture(tga.c_str(), false)) return texture;
  return cache->load_texture(jpg.c_str(), false);
}

}  // namespace

std::string strip_extension(const std::string& text) {
  const size_t dot = text.rfind('.');
  return dot == std::string::npos ? text : text.substr(0, dot);
}

e_engine::s_texture* load_image(const char* name) { return load_by_base_name(name); }

e_engine::s_texture* load_image_secondary(const char* name) { return load_by_base_name(name); }

void release_image(e_engine::s_texture* image) {
  if (image == nullptr) return;
  e_engine::s_texture_cache* cache = image_cache();
  // Copied: the release may destroy the texture that holds the name.
  const std::string name = image->name;
  if (cache != nullptr) cache->release_texture(name.c_str());
}

bool is_image_loaded(const e_engine::s_texture* image) { return image != nullptr; }

void set_image_rows(e_engine::s_texture* image, int /*columns*/, int rows) {
  if (image != nullptr) image->sheet_rows = rows;
}

int image_sheet_columns(const e_engine::s_texture* image) {
  return image != nullptr ? std::max(1, image->sheet_columns) : 1;
}

int image_sheet_rows(const e_engine::s_texture* image) { return image != nullptr ? std::max(1, image->sheet_rows) : 1; }
