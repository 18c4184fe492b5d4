// Images by base name for the drawing services: load a ".tga" or ".jpg" of the
// texture cache whatever extension the caller wrote, release it, and read its
// sprite-sheet layout. The textures belong to the cache; these functions only
// take and drop references.
#pragma once

#include <string>

namespace e_engine {
class s_texture;
class s_texture_cache;
}  // namespace e_engine

// [cache] The cache load_image asks; null (the start) means the application's
// (g_app->texture_cache). Tests point it at a cache of their own.
extern e_engine::s_texture_cache* g_port_textures;

// [names]
// The text before its last '.'; the whole text when it has none. A dot in a
// folder name counts too ("a.b\\c" gives "a"): data relies on plain names.
std::string strip_extension(const std::string& text);

// [images] A handle is an s_texture of the cache, or null.
// Null for a null name or when neither file loads; else the texture with its
// reference count raised by one. Tries the base name + ".tga", then + ".jpg",
// each lower-cased.
e_engine::s_texture* load_image(const char* name);
// The same, for the arcade image cache's second list.
e_engine::s_texture* load_image_secondary(const char* name);
// Drops one reference; null does nothing.
void release_image(e_engine::s_texture* image);
bool is_image_loaded(const e_engine::s_texture* image);
// Stores rows as the sheet's row count (columns are not stored); null does nothing.
void set_image_rows(e_engine::s_texture* image, int columns, int rows);

// [sheet layout] The counts every division uses: a stored count below 1 counts
// as 1, so a damaged sheet never divides by zero. A null image gives 1.
int image_sheet_columns(const e_engine::s_texture* image);
int image_sheet_rows(const e_engine::s_texture* image);
