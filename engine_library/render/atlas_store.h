// s_atlas_store: the decoded images (by name, reference-counted) and the device
// texture pages built from atlas descriptions and image files, and the copy of
// a page's pieces to the device. Owns every page and image holder it lists;
// the texture cache counts the pages' users. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine_library/render/atlas.h"

struct s_image_holder;

namespace e_engine {

struct s_device_texture;

// [pages]
// One s_atlas_piece on a page. Rectangles in pixels; the page coordinates are
// the page rectangle divided by the page size (0..1 over the page).
struct s_page_piece {
  std::string name;
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  s_atlas_rect page_rect;
  s_atlas_rect source_rect;
  s_image_holder* image = nullptr;  // one reference held per piece
};

class s_texture_page {
 public:
  int user_count = 0;  // texture parts that use the page
  std::vector<s_page_piece> pieces;
  int format = 0;  // 1 (A8R8G8B8) once the device texture exists
  std::string name;
  int32_t width = 0;  // pixels
  int32_t height = 0;
  s_device_texture* device_texture = nullptr;
  s_texture_page* next = nullptr;  // the page built after this one by the same load
  uint8_t uploaded = 0;            // 1 once every piece is on the device
  uint8_t failure_logged = 0;      // an upload failure is logged once, not at every bind
};

class s_atlas_store {
 public:
  s_atlas_store();
  // Frees every page still listed (device textures released) and every image.
  ~s_atlas_store();
  s_atlas_store(const s_atlas_store&) = delete;
  s_atlas_store& operator=(const s_atlas_store&) = delete;

  // [building] the first page of the chain built for the file (an ".xml" atlas
  // description or an image), or null (one log line) when a page of that name
  // exists or nothing could be built. Page sizes follow g_graph's limits.
  s_texture_page* load_atlas(const char* name);
  // The same for an image of the given size: the file of that name when it
  // loads, else a new image of that size (zero pixels) kept under the name.
  s_texture_page* create_atlas(const char* name, int width, int height);

  // [release] lowers the user count; at 0 (or when it had none) releases the
  // pieces' images, the device texture, and frees and unlists the page.
  void release_page(s_texture_page* page);

  // [device] copies the piece to the device; a page without device texture (or
  // not yet uploaded) is filled whole. Only while g_graph->device_ready; on any
  // failure the page stays not uploaded, so the next bind retries. Static: the
  // renderer's bind reaches it through the texture alone.
  static bool upload_piece(s_texture_page* page, s_page_piece* piece);

  // [queries]
  s_texture_page* find_page(const char* name) const;
  s_image_holder* find_image(const char* name) const;
  size_t page_count() const { return m_pages.size(); }
  size_t image_count() const { return m_images.size(); }

  // [decoded-pixel budget] Every image the store keeps counts its decoded bytes
  // against one budget for the whole game (the table's, unless set). Before an
  // image is decoded (from its header's size) or made, the open files' budgets
  // are asked, then room is made: release_unused is called, once per image,
  // to give back textures no one holds, least recently used first, until
  // fits(bytes); when it cannot, the image is refused with one line.
  void set_decoded_bytes_budget(uint64_t bytes) { m_decoded_budget = bytes; }
  uint64_t decoded_bytes_budget() const { return m_decoded_budget; }
  uint64_t decoded_bytes() const { return m_decoded_bytes; }
  // The most held at once since the store was made.
  uint64_t peak_decoded_bytes() const { return m_peak_decoded_bytes; }
  // [device-page budget] Every page the store lists is charged what its device
  // texture takes (page_device_bytes), from the moment it is built, whether or
  // not it was drawn yet: against the open files' device budgets and one for
  // the whole game, asked the same way as for images before the page is built.
  void set_page_bytes_budget(uint64_t bytes) { m_page_budget = bytes; }
  uint64_t page_bytes() const { return m_page_bytes; }
  uint64_t peak_page_bytes() const { return m_peak_page_bytes; }
  // Both budgets: true when decoded bytes and page bytes more fit.
  bool fits(uint64_t decoded, uint64_t pages = 0) const {
    return m_decoded_bytes <= m_decoded_budget && decoded <= m_decoded_budget - m_decoded_bytes &&
           m_page_bytes <= m_page_budget && pages <= m_page_budget - m_page_bytes;
  }
  void set_release_unused(std::function<void(uint64_t decoded, uint64_t pages)> release) {
    m_release_unused = std::move(release);
  }
  // The last load_atlas or create_atlas was refused (in whole or part) for a
  // pixel budget: its line is logged, so callers add none of their own.
  bool refused_for_budget() const { return m_refused_for_budget; }
  // What a page's device texture takes: 4 bytes a texel in every format the
  // device layer stores.
  static uint64_t page_device_bytes(int32_t width, int32_t height);
  // Device textures that exist now (created and not yet released), over every
  // store, and the most that existed at once: what the device really holds.
  static uint64_t live_device_bytes();
  static uint64_t peak_live_device_bytes();

 private:
  struct budget_gate;
  // The budgets' answer for bytes more, with the refusal's line when not.
  bool admit(const char* name, uint64_t bytes);
  // The same for a page of the set about to be built for file_name.
  bool admit_page(const char* page_name, uint64_t bytes);
  void release_chain(s_texture_page* first);
  void keep_image(const std::string& name, s_image_holder* holder);
  void forget_image(s_image_holder* holder);

  // The stored image of that name, else the file loaded (with its alpha mask)
  // and stored with count 0; null when it is not there or cannot be decoded.
  s_image_holder* image_for(const std::string& name, bool log_missing);
  void release_image(s_image_holder* holder);
  // Images that no piece took (count 0) are freed at the end of every build.
  void drop_unused_images();
  s_texture_page* build_pages(const s_atlas_set& set, const char* file_name);
  s_texture_page* build_image_pages(const char* name, int width, int height);
  bool make_piece(const s_texture_page& page, const s_atlas_piece& source, s_image_holder* page_image,
                  const char* file_name, s_page_piece* piece);

  std::unordered_map<std::string, s_image_holder*> m_images;
  std::vector<s_texture_page*> m_pages;  // owned
  uint64_t m_decoded_bytes = 0;  // over m_images
  uint64_t m_peak_decoded_bytes = 0;
  uint64_t m_decoded_budget;
  uint64_t m_page_bytes = 0;  // over m_pages
  uint64_t m_peak_page_bytes = 0;
  uint64_t m_page_budget;
  std::function<void(uint64_t, uint64_t)> m_release_unused;
  bool m_refused_for_budget = false;
};

// [copy region] The part of a piece that lands both on its page and inside its
// image: destination (page pixels) and source (image pixels) origins and the
// size. False when nothing of the piece would be copied.
struct s_piece_copy {
  int32_t dest_x, dest_y;
  int32_t source_x, source_y;
  int32_t width, height;
};
bool piece_copy_region(const s_texture_page& page, const s_page_piece& piece, int image_width,
                       int image_height, bool page_is_image, s_piece_copy* out);

}  // namespace e_engine
