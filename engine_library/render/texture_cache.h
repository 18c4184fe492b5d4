// s_texture_cache: every image the engine draws, by name, with reference counts.
// Owns the textures and the atlas store behind them (decoded images and device
// texture pages); the application object owns the one cache. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine_library/render/texture.h"

namespace e_engine {

class s_atlas_store;

class s_texture_cache {
 public:
  s_texture_cache();
  // Destroys every texture still held, whatever its count, then the store.
  ~s_texture_cache();
  s_texture_cache(const s_texture_cache&) = delete;
  s_texture_cache& operator=(const s_texture_cache&) = delete;

  // [set-up] creates the store; false when it cannot. Loading needs it.
  bool init();

  // [lookup] name: an image file (".gif", ".tga", ".jpg") or an atlas description
  // (".xml"). The texture with its count raised by one; when absent, the file's
  // pages are built and registered (keep: each new texture starts with one count
  // of its own, so it stays resident), then looked up again. Null (one log line)
  // when nothing could be loaded or no piece bears the name. A piece given
  // back by release_unused is built again from the description that made it.
  s_texture* load_texture(const char* name, bool keep);
  // Raises the count of an existing texture; null when absent.
  s_texture* acquire_texture(const char* name);
  // No count change; null when absent.
  s_texture* find_texture(const char* name) const;
  // Lowers the count; at 0 destroys the texture and forgets the name. An unknown
  // name does nothing.
  void release_texture(const char* name);
  // Releases each part's page, frees the texture and nulls the pointer. The
  // caller has already removed it from the map (or never put it there).
  void destroy_texture(s_texture*& texture);

  // [building] registers each piece of the page under the piece's name. A page
  // that no texture took (every part refused) is released at once: the caller
  // must not use it after false.
  bool add_page(s_texture_page* page, bool keep);
  // False when the part's source rectangle strictly overlaps one the texture
  // already has; else widens width and height to it and appends it.
  static bool add_part(s_texture* texture, const s_texture_part& part);

  // [device] for each part whose page is not uploaded (every part with force):
  // s_atlas_store::upload_piece. Needs no cache instance: the renderer's
  // bind_texture calls it with only the texture at hand.
  static void upload_texture(s_texture* texture, bool force);

  s_atlas_store* store() const { return m_store.get(); }
  size_t texture_count() const { return m_textures.size(); }

  // [budget] Gives back textures whose count is 0 (built but held by no one),
  // least recently used first, until the store fits bytes more decoded and
  // page_bytes more on the device, or none is left; their pages go with them
  // (device textures and decoded images). The store calls it before it decodes
  // an image or builds a page past its budget.
  void release_unused(uint64_t bytes, uint64_t page_bytes = 0);

 private:
  std::unique_ptr<s_atlas_store> m_store;
  std::unordered_map<std::string, s_texture*> m_textures;
  uint64_t m_use_clock = 0;
  // Set while load_texture registers a load's pages.
  std::string m_loading_from;
  bool m_reloading = false;
  // Pieces given back by release_unused: their texture name -> the name that built them.
  std::unordered_map<std::string, std::string> m_released_from;
};

}  // namespace e_engine
