// The texture cache: textures by name over the atlas store's pages. A texture
// holds one user count on each page it has a part on; a page lives while it
// has users, and its images while it lives.
#include "engine_library/render/texture_cache.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "engine_library/render/atlas_store.h"
#include "platform/log.h"

namespace e_engine {

s_texture_cache::s_texture_cache() = default;

s_texture_cache::~s_texture_cache() {
  for (auto& entry : m_textures) destroy_texture(entry.second);
  m_textures.clear();
  m_store.reset();
}

bool s_texture_cache::init() {
  if (!m_store) m_store.reset(new (std::nothrow) s_atlas_store);
  if (!m_store) {
    platform::log_line("TEXTURE", "(cache): out of memory for the atlas store");
    return false;
  }
  m_store->set_release_unused([this](uint64_t decoded, uint64_t pages) { release_unused(decoded, pages); });
  return true;
}

// [lookup]

s_texture* s_texture_cache::load_texture(const char* name, bool keep) {
  if (name == nullptr) return nullptr;
  if (s_texture* texture = acquire_texture(name)) return texture;
  if (!m_store) {
    platform::log_line("TEXTURE", "%s: the texture cache is not initialised", name);
    return nullptr;
  }
  // A piece given back for the pixel budget is built again from its description;
  // the pieces of it still held keep theirs, and the copies are dropped quietly.
  std::string from = name;
  if (auto released = m_released_from.find(name); released != m_released_from.end()) {
    from = released->second;
    m_released_from.erase(released);
  }
  m_loading_from = from;
  m_reloading = from != name;
  for (s_texture_page* page = m_store->load_atlas(from.c_str()); page != nullptr;) {
    // add_page may free a page that no texture took: step on first.
    s_texture_page* next = page->next;
    add_page(page, keep);
    page = next;
  }
  m_loading_from.clear();
  m_reloading = false;
  // Every failure on the way (file, description, device limits, refused parts)
  // has logged its line. A description registers its pieces under their own
  // names, so null for the description's name is the normal outcome.
  s_texture* texture = acquire_texture(name);
  // A piece whose description could not be built again is tried from it again later.
  if (texture == nullptr && from != name) m_released_from.emplace(name, from);
  return texture;
}

s_texture* s_texture_cache::acquire_texture(const char* name) {
  s_texture* texture = find_texture(name);
  if (texture != nullptr) {
    ++texture->ref_count;
    texture->last_use = ++m_use_clock;
  }
  return texture;
}

s_texture* s_texture_cache::find_texture(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = m_textures.find(name);
  return it == m_textures.end() ? nullptr : it->second;
}

void s_texture_cache::release_texture(const char* name) {
  if (name == nullptr) return;
  auto it = m_textures.find(name);
  if (it == m_textures.end()) return;
  s_texture* texture = it->second;
  // At or below 0: a texture registered without keep and never acquired has
  // count 0, and releasing it must not leave a negative count behind.
  if (--texture->ref_count > 0) return;
  m_textures.erase(it);
  destroy_texture(texture);
}

void s_texture_cache::destroy_texture(s_texture*& texture) {
  if (texture == nullptr) return;
  for (s_texture_part& part : texture->parts) {
    if (m_store) m_store->release_page(part.page);
  }
  delete texture;
  texture = nullptr;
}

// [building]

bool s_texture_cache::add_page(s_texture_page* page, bool keep) {
  if (page == nullptr) return false;
  for (s_page_piece& piece : page->pieces) {
    const s_texture_part part{page, &piece};
    auto it = m_textures.find(piece.name);
    if (it == m_textures.end()) {
      auto* texture = new s_texture;
      texture->name = piece.name;
      texture->ref_count = keep ? 1 : 0;
      texture->last_use = ++m_use_clock;
      texture->origin = m_loading_from.empty() ? piece.name : m_loading_from;
      m_released_from.erase(piece.name);
      add_part(texture, part);
      m_textures.emplace(piece.name, texture);
      ++page->user_count;
    } else if (add_part(it->second, part)) {
      ++page->user_count;
    } else if (!m_reloading) {
      platform::log_line("TEXTURE", "%s: piece '%s' overlaps a part the texture already has, skipped",
                         page->name.c_str(), piece.name.c_str());
    }
  }
  if (page->user_count > 0) return true;
  // Every part was refused: nothing would ever release this page.
  if (m_store) m_store->release_page(page);
  return false;
}

bool s_texture_cache::add_part(s_texture* texture, const s_texture_part& part) {
  if (texture == nullptr || part.page == nullptr || part.piece == nullptr) return false;
  const s_atlas_rect& add = part.piece->source_rect;
  for (const s_texture_part& other_part : texture->parts) {
    const s_atlas_rect& other = other_part.piece->source_rect;
    if (add.x1 < other.x2 && other.x1 < add.x2 && add.y1 < other.y2 && other.y1 < add.y2) return false;
  }
  if (add.x2 > texture->width) texture->width = add.x2;
  if (add.y2 > texture->height) texture->height = add.y2;
  texture->parts.push_back(part);
  return true;
}

// [budget]

void s_texture_cache::release_unused(uint64_t bytes, uint64_t page_bytes) {
  if (!m_store) return;
  // Sorted once per call: a page's bytes come back only when every texture
  // on it has gone, which can take many textures.
  std::vector<std::pair<uint64_t, std::string>> unused;
  for (const auto& [name, texture] : m_textures) {
    if (texture->ref_count <= 0) unused.emplace_back(texture->last_use, name);
  }
  std::sort(unused.begin(), unused.end());
  for (const auto& entry : unused) {
    if (m_store->fits(bytes, page_bytes)) return;
    auto it = m_textures.find(entry.second);
    if (it == m_textures.end()) continue;
    s_texture* texture = it->second;
    if (texture->origin != texture->name) m_released_from[texture->name] = texture->origin;
    m_textures.erase(it);
    destroy_texture(texture);
  }
}

// [device]

void s_texture_cache::upload_texture(s_texture* texture, bool force) {
  if (texture == nullptr) return;
  for (s_texture_part& part : texture->parts) {
    if (part.page == nullptr) continue;
    if (force || !part.page->uploaded) s_atlas_store::upload_piece(part.page, part.piece);
  }
}

}  // namespace e_engine
