// The named image cache of an arcade game: two lists of entries (map images
// and presets' animations in the first, overlay images in the second), each
// image loaded once by name and kept until the cache is emptied. Owns its
// entries and one texture reference per loaded entry; the textures themselves
// belong to the texture cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace e_engine {
class s_texture;
}

// [entry] name: at most 128 characters (longer names are cut, so two names
// that agree in their first 128 characters share an entry).
struct cImageEntry {
  std::string name;
  uint32_t uses = 0;  // never lowered: the image stays loaded until cache_empty
  e_engine::s_texture* image = nullptr;  // null when the image did not load
  uint32_t flags = 0;
  uint32_t stamp = 0;
};

class cImageCache {
 public:
  static constexpr size_t k_name_length = 128;
  static constexpr size_t k_first_capacity = 1000;
  static constexpr size_t k_second_capacity = 10;

  cImageCache() { cache_init(); }
  ~cImageCache() { cache_empty(); }
  cImageCache(const cImageCache&) = delete;
  cImageCache& operator=(const cImageCache&) = delete;

  // [lifecycle] Empties both lists and starts again with stamp 0, flags 0.
  void cache_init();
  // Releases every entry's image and deletes the entries of both lists.
  void cache_empty();

  // [lookup] Never null (a null name counts as the empty one). A name that
  // failed to load keeps its entry with a null image, so it is never tried
  // again. The second list loads through the secondary loader; the lists are
  // independent (one name may be in both).
  cImageEntry* cache_get(const char* name, uint32_t flags);
  cImageEntry* cache_get_second(const char* name, uint32_t flags);
  size_t first_count() const { return m_first.size(); }
  size_t second_count() const { return m_second.size(); }

  // [fields] stamp is copied into every entry on each use; default_flags is
  // added (or-ed) to an entry's flags on each use.
  uint32_t stamp = 0;
  uint8_t default_flags = 0;

 private:
  using list = std::vector<std::unique_ptr<cImageEntry>>;
  using loader = e_engine::s_texture* (*)(const char*);
  cImageEntry* get(list& entries, const char* name, uint32_t flags, loader load);

  list m_first;
  list m_second;
};
