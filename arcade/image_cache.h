// The named image cache of an arcade game: two lists of entries (the images of
// prototypes, animations and presets; the second images of prototypes), each
// image loaded once by name and kept until the cache is emptied. A name that
// failed to load keeps an entry with a null image and is not tried again.
#pragma once

#include <cstdint>

#include "arcade/ptr_list.h"

namespace e_engine {
class s_texture;
}

struct cImageEntry {
  char name[128] = {};
  uint32_t uses = 0;
  e_engine::s_texture* image = nullptr;  // one reference, released by cache_empty
  uint32_t flags = 0;
  uint32_t stamp = 0;
};

class cImageCache {
 public:
  cImageCache();
  ~cImageCache();
  cImageCache(const cImageCache&) = delete;
  cImageCache& operator=(const cImageCache&) = delete;

  void cache_init();
  // Never null: a failed load gives an entry with a null image.
  cImageEntry* cache_get(const char* name, uint32_t flags);
  cImageEntry* cache_get_second(const char* name, uint32_t flags);
  void cache_empty();

  cPtrList<cImageEntry> first;
  cPtrList<cImageEntry> second;
  uint32_t stamp = 0;
  uint8_t default_flags = 0;
};
