// A minimal image cache (find by name, load once, release at the end) so that
// worlds load their images while the full cache is being built.
#include "arcade/image_cache.h"

#include <cstring>

#include "effects/image_services.h"

namespace {

cImageEntry* get_from(cPtrList<cImageEntry>& list, const char* name, uint32_t flags, uint32_t stamp,
                      e_engine::s_texture* (*load)(const char*)) {
  for (cImageEntry* entry : list) {
    if (std::strncmp(entry->name, name, sizeof(entry->name)) == 0) {
      entry->flags |= flags;
      entry->uses += 1;
      entry->stamp = stamp;
      return entry;
    }
  }
  auto* entry = new cImageEntry;
  std::strncpy(entry->name, name, sizeof(entry->name) - 1);
  entry->flags = flags;
  entry->uses = 1;
  entry->stamp = stamp;
  entry->image = load(name);
  list.append(entry);
  return entry;
}

}  // namespace

cImageCache::cImageCache() { cache_init(); }

cImageCache::~cImageCache() { cache_empty(); }

void cImageCache::cache_init() {
  default_flags = 0;
  cache_empty();
  first.reset(1000);
  second.reset(10);
  stamp = 0;
}

cImageEntry* cImageCache::cache_get(const char* name, uint32_t flags) {
  return get_from(first, name ? name : "", flags | default_flags, stamp, load_image);
}

cImageEntry* cImageCache::cache_get_second(const char* name, uint32_t flags) {
  return get_from(second, name ? name : "", flags | default_flags, stamp, load_image_secondary);
}

void cImageCache::cache_empty() {
  for (cPtrList<cImageEntry>* list : {&first, &second}) {
    for (cImageEntry* entry : *list) {
      release_image(entry->image);
      delete entry;
    }
    list->clear();
  }
}
