// The atlas store: building texture pages from atlas descriptions and image
// files (cutting images larger than the device allows), holding the decoded
// images by name while pages use them, and copying pieces to device textures.
// The device is reached only through g_graph; every failure logs one line.
#include "engine_library/render/atlas_store.h"

#include <algorithm>
#include <cstring>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/content_origin.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/file_pixels.h"
#include "engine_library/image/image.h"
#include "engine_library/render/graph.h"
#include "platform/files.h"
#include "platform/log.h"

namespace e_engine {

namespace {

bool rect_empty(const s_atlas_rect& r) { return r.x2 <= r.x1 || r.y2 <= r.y1; }

// Device textures that exist now, over every store (main thread only).
uint64_t g_live_device_bytes = 0;
uint64_t g_peak_live_device_bytes = 0;

void release_device_texture(s_texture_page* page) {
  if (page->device_texture == nullptr) return;
  const uint64_t bytes = s_atlas_store::page_device_bytes(page->width, page->height);
  g_live_device_bytes = bytes > g_live_device_bytes ? 0 : g_live_device_bytes - bytes;
  if (g_graph != nullptr) g_graph->release_texture(page->device_texture);
}

// The page edge limits of the current device (256 x 256 without a renderer).
void page_limits(int* width_limit, int* height_limit) {
  uint32_t max_w = g_graph != nullptr ? g_graph->max_texture_width : 0;
  uint32_t max_h = g_graph != nullptr ? g_graph->max_texture_height : 0;
  *width_limit = atlas_page_limit(static_cast<int>(std::min<uint32_t>(max_w, INT32_MAX)));
  *height_limit = atlas_page_limit(static_cast<int>(std::min<uint32_t>(max_h, INT32_MAX)));
}

bool page_is_image(const s_texture_page& page, const s_image_holder& holder) {
  return page.name == holder.image.name;
}

// Copies one piece (its copy region) into the page's device texture; the
// image's R, G, B, A bytes become the word A<<24 | R<<16 | G<<8 | B.
bool copy_piece(s_texture_page* page, s_page_piece* piece) {
  s_image_holder* holder = piece->image;
  // Pieces without pixels are refused when built; nothing to copy here.
  if (holder == nullptr || holder->image.pixels == nullptr) return true;
  const s_image& image = holder->image;
  s_piece_copy copy{};
  if (!piece_copy_region(*page, *piece, image.width, image.height, page_is_image(*page, *holder), &copy)) {
    return true;
  }
  const s_rect_i rect{copy.dest_x, copy.dest_y, copy.dest_x + copy.width, copy.dest_y + copy.height};
  void* bits = nullptr;
  const int pitch = g_graph->lock_texture_rect(&bits, page->device_texture, rect);
  if (pitch <= 0 || bits == nullptr) return false;
  if (pitch < copy.width * 4) {
    // A pitch shorter than a row would write past the locked rectangle.
    g_graph->unlock_texture_rect(page->device_texture, rect);
    return false;
  }
  auto* dest_row = static_cast<uint8_t*>(bits);
  for (int32_t y = 0; y < copy.height; ++y, dest_row += pitch) {
    const uint8_t* src = image.pixels + (static_cast<size_t>(copy.source_y + y) * image.width + copy.source_x) * 4;
    uint8_t* dest = dest_row;
    for (int32_t x = 0; x < copy.width; ++x, src += 4, dest += 4) {
      const uint32_t word = static_cast<uint32_t>(src[3]) << 24 | static_cast<uint32_t>(src[0]) << 16 |
                            static_cast<uint32_t>(src[1]) << 8 | src[2];
      std::memcpy(dest, &word, 4);
    }
  }
  g_graph->unlock_texture_rect(page->device_texture, rect);
  return true;
}

bool fill_page(s_texture_page* page) {
  for (s_page_piece& piece : page->pieces) {
    if (!copy_piece(page, &piece)) return false;
  }
  page->uploaded = 1;
  page->failure_logged = 0;
  return true;
}

void log_upload_failure(s_texture_page* page, const char* reason) {
  if (page->failure_logged) return;
  page->failure_logged = 1;
  platform::log_line("TEXTURE", "%s: %s; retried at the next bind", page->name.c_str(), reason);
}

}  // namespace

// [copy region]

bool piece_copy_region(const s_texture_page& page, const s_page_piece& piece, int image_width,
                       int image_height, bool page_is_image, s_piece_copy* out) {
  const s_atlas_rect& dest = piece.page_rect;
  const s_atlas_rect& from = page_is_image ? piece.page_rect : piece.source_rect;
  // 64-bit throughout: description numbers may be anywhere in the 32-bit range.
  auto axis = [](int64_t dest_1, int64_t dest_2, int64_t from_1, int64_t from_2, int64_t page_edge,
                 int64_t image_edge, int64_t* first, int64_t* last) {
    const int64_t size = from_2 - from_1;
    *first = std::max<int64_t>({0, -dest_1, -from_1});
    *last = std::min<int64_t>({size, dest_2 - dest_1, page_edge - dest_1, image_edge - from_1});
    return *first < *last;
  };
  int64_t x_first = 0, x_last = 0, y_first = 0, y_last = 0;
  if (!axis(dest.x1, dest.x2, from.x1, from.x2, page.width, image_width, &x_first, &x_last)) return false;
  if (!axis(dest.y1, dest.y2, from.y1, from.y2, page.height, image_height, &y_first, &y_last)) return false;
  out->dest_x = static_cast<int32_t>(dest.x1 + x_first);
  out->dest_y = static_cast<int32_t>(dest.y1 + y_first);
  out->source_x = static_cast<int32_t>(from.x1 + x_first);
  out->source_y = static_cast<int32_t>(from.y1 + y_first);
  out->width = static_cast<int32_t>(x_last - x_first);
  out->height = static_cast<int32_t>(y_last - y_first);
  return true;
}

// [images]

s_atlas_store::s_atlas_store()
    : m_decoded_budget(content_budgets::k_decoded_bytes_in_game.limit),
      m_page_budget(content_budgets::k_device_bytes_in_game.limit) {}

uint64_t s_atlas_store::page_device_bytes(int32_t width, int32_t height) {
  return width <= 0 || height <= 0 ? 0 : uint64_t(width) * uint64_t(height) * 4;
}

uint64_t s_atlas_store::live_device_bytes() { return g_live_device_bytes; }
uint64_t s_atlas_store::peak_live_device_bytes() { return g_peak_live_device_bytes; }

namespace {

// The refusal's subject for the whole game's budgets: the file and line that
// asked, then what it asked for.
std::string whole_game_subject(const char* what, const std::string& name) {
  const std::string asking = s_file_pixels_scope::asking_place();
  return asking.empty() ? name + content_origin_note() : asking + ", " + what + " " + name;
}

}  // namespace

// Asked by the image loader with the header's size, before the decode.
struct s_atlas_store::budget_gate final : s_image_size_gate {
  explicit budget_gate(s_atlas_store* store) : store(store) {}
  bool allow(const char* name, unsigned width, unsigned height) override {
    return store->admit(name, uint64_t(width) * height * 4);
  }
  s_atlas_store* store;
};

bool s_atlas_store::admit(const char* name, uint64_t bytes) {
  if (!s_file_pixels_scope::allows(bytes)) {
    m_refused_for_budget = true;
    return false;
  }
  if (!fits(bytes) && m_release_unused) m_release_unused(bytes, 0);
  if (fits(bytes)) return true;
  // The file that asked is named; the files open around it take no more images.
  const std::string who = whole_game_subject("image", name);
  const s_content_budget budget{content_budgets::k_decoded_bytes_in_game.what, m_decoded_budget,
                                content_budgets::k_decoded_bytes_in_game.demo_largest};
  content_budget_allows("TEXTURE", who.c_str(), budget,
                        bytes > UINT64_MAX - m_decoded_bytes ? UINT64_MAX : m_decoded_bytes + bytes);
  s_file_pixels_scope::refuse_all();
  m_refused_for_budget = true;
  return false;
}

bool s_atlas_store::admit_page(const char* page_name, uint64_t bytes) {
  // A file already refused builds nothing more, quietly.
  if (s_file_pixels_scope::exhausted() || !s_file_pixels_scope::allows_device(bytes)) {
    s_file_pixels_scope::refuse_all();
    m_refused_for_budget = true;
    return false;
  }
  if (!fits(0, bytes) && m_release_unused) m_release_unused(0, bytes);
  if (fits(0, bytes)) return true;
  const std::string who = whole_game_subject("page", page_name);
  const s_content_budget budget{content_budgets::k_device_bytes_in_game.what, m_page_budget,
                                content_budgets::k_device_bytes_in_game.demo_largest};
  content_budget_allows("TEXTURE", who.c_str(), budget,
                        bytes > UINT64_MAX - m_page_bytes ? UINT64_MAX : m_page_bytes + bytes);
  s_file_pixels_scope::refuse_all();
  m_refused_for_budget = true;
  return false;
}

void s_atlas_store::release_chain(s_texture_page* first) {
  for (s_texture_page* page = first; page != nullptr;) {
    s_texture_page* next = page->next;
    release_page(page);
    page = next;
  }
}

void s_atlas_store::keep_image(const std::string& name, s_image_holder* holder) {
  const uint64_t bytes = holder->image.byte_size();
  s_file_pixels_scope::charge(bytes);
  m_decoded_bytes += bytes;
  m_peak_decoded_bytes = std::max(m_peak_decoded_bytes, m_decoded_bytes);
  m_images.emplace(name, holder);
}

// The holder is already out of m_images.
void s_atlas_store::forget_image(s_image_holder* holder) {
  const uint64_t bytes = holder->image.byte_size();
  m_decoded_bytes = bytes > m_decoded_bytes ? 0 : m_decoded_bytes - bytes;
  delete holder;
}

s_image_holder* s_atlas_store::find_image(const char* name) const {
  auto it = m_images.find(name);
  return it == m_images.end() ? nullptr : it->second;
}

s_image_holder* s_atlas_store::image_for(const std::string& name, bool log_missing) {
  if (name.empty()) return nullptr;
  auto it = m_images.find(name);
  if (it != m_images.end()) return it->second;
  // An image this file named before and could not have: it had its line.
  if (log_missing && s_file_pixels_scope::failed_before(name)) return nullptr;
  // A file past a pixel budget: the images it still names are not read, and a
  // file opened inside it (a font of the menu) fails without a line of its own.
  if (s_file_pixels_scope::exhausted()) {
    s_file_pixels_scope::refuse_all();
    m_refused_for_budget = true;
    return nullptr;
  }
  // Page names of cut images ("...xx") and piece names are often not files:
  // test first so the decoder does not log a missing file each time.
  if (!platform::path_exists(name.c_str())) {
    if (log_missing) {
      platform::log_line("TEXTURE", "%s: the image file is missing%s", name.c_str(), content_origin_note().c_str());
      s_file_pixels_scope::note_failure(name);
    }
    return nullptr;
  }
  s_image_info info;
  info.name = name;
  const bool refused_before = m_refused_for_budget;
  m_refused_for_budget = false;
  budget_gate gate(this);
  const unsigned long long lines_before = platform::log_lines_written();
  s_image_holder* holder = load_image_file(info, this, &gate);
  const bool refused = m_refused_for_budget;
  m_refused_for_budget = refused_before || refused;
  if (holder == nullptr || holder->image.pixels == nullptr) {
    delete holder;
    // A budget's refusal has had its line, and so has a decoder that said why
    // (its line names who asked): one line for the image, not one a layer.
    if (log_missing && !refused) {
      if (platform::log_lines_written() == lines_before) {
        platform::log_line("TEXTURE", "%s: the image cannot be decoded%s", name.c_str(),
                           content_origin_note().c_str());
      }
      s_file_pixels_scope::note_failure(name);
    }
    return nullptr;
  }
  apply_alpha_mask(this, holder);
  holder->ref_count = 0;
  keep_image(name, holder);
  return holder;
}

void s_atlas_store::release_image(s_image_holder* holder) {
  if (holder == nullptr) return;
  if (--holder->ref_count > 0) return;
  auto it = m_images.find(holder->image.name);
  if (it == m_images.end() || it->second != holder) {
    it = std::find_if(m_images.begin(), m_images.end(), [&](const auto& entry) { return entry.second == holder; });
  }
  if (it != m_images.end()) m_images.erase(it);
  forget_image(holder);
}

void s_atlas_store::drop_unused_images() {
  for (auto it = m_images.begin(); it != m_images.end();) {
    if (it->second->ref_count <= 0) {
      forget_image(it->second);
      it = m_images.erase(it);
    } else {
      ++it;
    }
  }
}

// [building]

bool s_atlas_store::make_piece(const s_texture_page& page, const s_atlas_piece& source,
                               s_image_holder* page_image, const char* file_name, s_page_piece* piece) {
  if (source.name.empty()) {
    platform::log_line("TEXTURE", "%s: a piece on page '%s' has no name, skipped", file_name, page.name.c_str());
    return false;
  }
  // Empty rectangles would make zero-sized textures and parts that never draw.
  if (rect_empty(source.page) || rect_empty(source.source)) {
    platform::log_line("TEXTURE", "%s: piece '%s' has an empty rectangle, skipped", file_name,
                       source.name.c_str());
    return false;
  }
  s_image_holder* holder = page_image != nullptr ? page_image : image_for(source.name, false);
  if (holder == nullptr) {
    // A budget's refusal has had its line; the atlas is refused with it.
    if (!m_refused_for_budget) {
      platform::log_line("TEXTURE", "%s: piece '%s' has no image ('%s' does not load), skipped", file_name,
                         source.name.c_str(), page.name.c_str());
    }
    return false;
  }
  piece->name = source.name;
  piece->page_rect = source.page;
  piece->source_rect = source.source;
  piece->image = holder;
  s_piece_copy copy{};
  // A piece wholly off its page or its image would be read or written out of bounds.
  if (!piece_copy_region(page, *piece, holder->image.width, holder->image.height, page_is_image(page, *holder),
                         &copy)) {
    platform::log_line("TEXTURE", "%s: piece '%s' lies outside its page or its image, skipped", file_name,
                       source.name.c_str());
    piece->image = nullptr;
    return false;
  }
  piece->left = static_cast<float>(source.page.x1) / static_cast<float>(page.width);
  piece->top = static_cast<float>(source.page.y1) / static_cast<float>(page.height);
  piece->right = static_cast<float>(source.page.x2) / static_cast<float>(page.width);
  piece->bottom = static_cast<float>(source.page.y2) / static_cast<float>(page.height);
  ++holder->ref_count;
  return true;
}

s_texture_page* s_atlas_store::build_pages(const s_atlas_set& set, const char* file_name) {
  s_texture_page* first = nullptr;
  s_texture_page* previous = nullptr;
  // Past a pixel budget the rest of the set is not built: the caller refuses it.
  for (size_t i = set.count(); i-- > 0 && !m_refused_for_budget;) {
    const s_atlas_texture& source = set[i];
    if (source.count() == 0) continue;  // an empty slot or a page without pieces
    // Asked before anything of the page is decoded or made: its device
    // texture is what the page will cost once drawn.
    const uint64_t device_bytes = page_device_bytes(set.page_width, set.page_height);
    if (!admit_page(source.page_name.c_str(), device_bytes)) break;
    auto* page = new s_texture_page;
    page->name = source.page_name;
    page->width = set.page_width;
    page->height = set.page_height;
    s_image_holder* page_image = image_for(page->name, false);
    page->pieces.reserve(source.count());
    for (size_t j = source.count(); j-- > 0 && !m_refused_for_budget;) {
      s_page_piece piece;
      if (make_piece(*page, source[j], page_image, file_name, &piece)) page->pieces.push_back(std::move(piece));
    }
    if (page->pieces.empty()) {
      delete page;
      continue;
    }
    s_file_pixels_scope::charge_device(device_bytes);
    m_page_bytes += device_bytes;
    m_peak_page_bytes = std::max(m_peak_page_bytes, m_page_bytes);
    if (previous != nullptr) {
      previous->next = page;
    } else {
      first = page;
    }
    previous = page;
    m_pages.push_back(page);
  }
  return first;
}

s_texture_page* s_atlas_store::build_image_pages(const char* name, int width, int height) {
  int width_limit = 0;
  int height_limit = 0;
  page_limits(&width_limit, &height_limit);
  s_atlas atlas;
  atlas.name = name;
  if (!atlas.alloc(1)) return nullptr;
  s_atlas_set& set = atlas[0];
  if (width < width_limit && height < height_limit) {
    set.page_width = width;
    set.page_height = height;
    if (!set.alloc(1) || !set[0].alloc(1)) return nullptr;
    set[0].page_name = name;
    s_atlas_piece& piece = set[0][0];
    piece.name = name;
    piece.source = {0, 0, width, height};
    piece.page = piece.source;
  } else {
    const int page_width = std::min(width, width_limit);
    const int page_height = std::min(height, height_limit);
    const int columns = (width + page_width - 1) / page_width;
    const int rows = (height + page_height - 1) / page_height;
    set.page_width = page_width;
    set.page_height = page_height;
    if (!set.alloc(static_cast<size_t>(columns) * rows)) return nullptr;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        s_atlas_texture& page = set[static_cast<size_t>(row) * columns + column];
        page.page_name = std::string(name) + "xx";
        if (!page.alloc(1)) return nullptr;
        s_atlas_piece& piece = page[0];
        piece.name = name;
        // The last column and row end at the image's edge.
        piece.source = {column * page_width, row * page_height, std::min((column + 1) * page_width, width),
                        std::min((row + 1) * page_height, height)};
        piece.page = {0, 0, page_width, page_height};
      }
    }
  }
  const s_atlas_set* chosen = choose_atlas_set(atlas, width_limit, height_limit);
  return chosen != nullptr ? build_pages(*chosen, name) : nullptr;
}

s_texture_page* s_atlas_store::load_atlas(const char* name) {
  if (name == nullptr || *name == '\0') {
    platform::log_line("TEXTURE", "(no name): nothing to load");
    return nullptr;
  }
  if (find_page(name) != nullptr) {
    platform::log_line("TEXTURE", "%s: a page of that name is already loaded", name);
    return nullptr;
  }
  m_refused_for_budget = false;
  s_texture_page* first = nullptr;
  if (get_file_extension(name) == "xml") {
    s_atlas atlas;
    if (!load_atlas_description(name, &atlas)) return nullptr;
    // The description is the file that asks for its pages' images.
    const s_file_pixels_scope pixels("TEXTURE", name);
    int width_limit = 0;
    int height_limit = 0;
    page_limits(&width_limit, &height_limit);
    const s_atlas_set* set = choose_atlas_set(atlas, width_limit, height_limit);
    if (set == nullptr) {
      platform::log_line("TEXTURE", "%s: no atlas set fits the device's page limit %dx%d", name, width_limit,
                         height_limit);
      return nullptr;
    }
    first = build_pages(*set, name);
  } else {
    s_image_holder* holder = image_for(name, true);
    if (holder == nullptr) return nullptr;
    // Held while its pages are built: making room for a page may give back
    // textures whose pages share this image.
    ++holder->ref_count;
    first = build_image_pages(name, holder->image.width, holder->image.height);
    --holder->ref_count;
  }
  if (m_refused_for_budget) {
    // Refused whole, and nothing of it kept: a part of an atlas would draw
    // holes where its pieces should be, and a part of a cut image its edges.
    release_chain(first);
    first = nullptr;
  }
  drop_unused_images();
  if (first == nullptr && !m_refused_for_budget) platform::log_line("TEXTURE", "%s: no page could be built", name);
  return first;
}

s_texture_page* s_atlas_store::create_atlas(const char* name, int width, int height) {
  if (name == nullptr || *name == '\0') {
    platform::log_line("TEXTURE", "(no name): nothing to create");
    return nullptr;
  }
  if (find_page(name) != nullptr) {
    platform::log_line("TEXTURE", "%s: a page of that name is already loaded", name);
    return nullptr;
  }
  if (width <= 0 || height <= 0 || !image_size_allowed(unsigned(width), unsigned(height))) {
    platform::log_line("TEXTURE", "%s: cannot create an atlas of %dx%d", name, width, height);
    return nullptr;
  }
  m_refused_for_budget = false;
  if (image_for(name, false) == nullptr) {
    if (m_refused_for_budget || !admit(name, uint64_t(width) * height * 4)) return nullptr;
    s_image_info info;
    info.kind = image_kind_rgba;
    info.width = static_cast<uint16_t>(width);
    info.height = static_cast<uint16_t>(height);
    info.name = name;
    auto* holder = new s_image_holder;
    holder->owner = this;
    if (!s_image::alloc(info, &holder->image)) {
      delete holder;
      platform::log_line("TEXTURE", "%s: out of memory for a %dx%d image", name, width, height);
      return nullptr;
    }
    keep_image(name, holder);
  }
  s_image_holder* holder = find_image(name);
  if (holder != nullptr) ++holder->ref_count;  // held while its pages are built (see load_atlas)
  s_texture_page* first = build_image_pages(name, width, height);
  if (holder != nullptr) --holder->ref_count;
  if (m_refused_for_budget) {
    release_chain(first);
    first = nullptr;
  }
  drop_unused_images();
  if (first == nullptr && !m_refused_for_budget) platform::log_line("TEXTURE", "%s: no page could be built", name);
  return first;
}

// [release]

void s_atlas_store::release_page(s_texture_page* page) {
  if (page == nullptr) return;
  if (page->user_count > 0 && --page->user_count > 0) return;
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  if (it == m_pages.end()) return;  // not one of ours (or already freed)
  m_pages.erase(it);
  // Keep the remaining chain walkable.
  for (s_texture_page* other : m_pages) {
    if (other->next == page) other->next = page->next;
  }
  for (s_page_piece& piece : page->pieces) release_image(piece.image);
  const uint64_t bytes = page_device_bytes(page->width, page->height);
  m_page_bytes = bytes > m_page_bytes ? 0 : m_page_bytes - bytes;
  release_device_texture(page);
  delete page;
}

s_atlas_store::~s_atlas_store() {
  for (s_texture_page* page : m_pages) {
    release_device_texture(page);
    delete page;
  }
  m_pages.clear();
  for (auto& entry : m_images) delete entry.second;
  m_images.clear();
  m_decoded_bytes = 0;
  m_page_bytes = 0;
}

// [queries]

s_texture_page* s_atlas_store::find_page(const char* name) const {
  for (s_texture_page* page : m_pages) {
    if (page->name == name) return page;
  }
  return nullptr;
}

// [device]

bool s_atlas_store::upload_piece(s_texture_page* page, s_page_piece* piece) {
  if (page == nullptr || piece == nullptr) return false;
  if (g_graph == nullptr || !g_graph->device_ready) return false;
  if (page->device_texture == nullptr) {
    page->device_texture = g_graph->create_texture(page->width, page->height, k_format_a8r8g8b8);
    if (page->device_texture == nullptr) {
      log_upload_failure(page, "cannot create the device texture");
      return false;
    }
    page->format = 1;
    g_live_device_bytes += page_device_bytes(page->width, page->height);
    g_peak_live_device_bytes = std::max(g_peak_live_device_bytes, g_live_device_bytes);
  }
  // A page whose earlier fill stopped part-way is filled whole again, not just
  // this piece: else it would stay "not uploaded" and be copied at every bind.
  if (!page->uploaded) {
    if (fill_page(page)) return true;
    log_upload_failure(page, "cannot lock the device texture");
    return false;
  }
  if (copy_piece(page, piece)) return true;
  log_upload_failure(page, "cannot lock the device texture");
  return false;
}

}  // namespace e_engine
