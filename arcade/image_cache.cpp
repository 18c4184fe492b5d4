// The named image cache: linear search by name over two entry lists, loads
// through the drawing services' image loaders, one texture reference per entry.
#include "arcade/image_cache.h"

#include <cstring>

#include "effects/image_services.h"

void cImageCache::cache_init() {
  default_flags = 0;
  cache_empty();
  m_first.reserve(k_first_capacity);
  m_second.reserve(k_second_capacity);
  stamp = 0;
}

void cImageCache::cache_empty() {
  for (list* entries : {&m_first, &m_second}) {
    for (std::unique_ptr<cImageEntry>& entry : *entries) release_image(entry->image);
    entries->clear();
  }
}

cImageEntry* cImageCache::get(list& entries, const char* name, uint32_t flags, loader load) {
  if (name == nullptr) name = "";
  const std::string key(name, strnlen(name, k_name_length));
  for (std::unique_ptr<cImageEntry>& entry : entries) {
    if (entry->name != key) continue;
    entry->flags |= flags | default_flags;
    entry->uses += 1;
    entry->stamp = stamp;
    return entry.get();
  }
  auto entry = std::make_unique<cImageEntry>();
  entry->name = key;
  entry->flags = flags | default_flags;
  entry->uses = 1;
  entry->stamp = stamp;
  // The full name is loaded; only the key is cut (names that long are not data).
  entry->image = load(name);
  entries.push_back(std::move(entry));
  return entries.back().get();
}

cImageEntry* cImageCache::cache_get(const char* name, uint32_t flags) {
  return get(m_first, name, flags, load_image);
}

cImageEntry* cImageCache::cache_get_second(const char* name, uint32_t flags) {
  return get(m_second, name, flags, load_image_secondary);
}
