// Fuzz target for atlas descriptions: the bytes are read as a description from
// memory, then every piece's copy region is computed against its set's page and
// a few image sizes and must stay inside both; the same bytes also go through
// the img/atl number reader, which may store only a prefix of its four numbers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine_library/render/atlas.h"
#include "engine_library/render/atlas_store.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

// What the store would copy for this piece must lie on the page and in the image.
void check_copy(const e_engine::s_atlas_set& set, const e_engine::s_atlas_piece& source, int image_width,
                int image_height, bool page_is_image) {
  e_engine::s_texture_page page;
  page.width = set.page_width;
  page.height = set.page_height;
  e_engine::s_page_piece piece;
  piece.page_rect = source.page;
  piece.source_rect = source.source;
  e_engine::s_piece_copy copy{};
  if (!e_engine::piece_copy_region(page, piece, image_width, image_height, page_is_image, &copy)) return;
  check(copy.width > 0 && copy.height > 0);
  check(copy.dest_x >= 0 && copy.dest_y >= 0);
  check(int64_t{copy.dest_x} + copy.width <= page.width && int64_t{copy.dest_y} + copy.height <= page.height);
  check(int64_t{copy.dest_x} >= source.page.x1 && int64_t{copy.dest_x} + copy.width <= source.page.x2);
  check(int64_t{copy.dest_y} >= source.page.y1 && int64_t{copy.dest_y} + copy.height <= source.page.y2);
  check(copy.source_x >= 0 && copy.source_y >= 0);
  check(int64_t{copy.source_x} + copy.width <= image_width && int64_t{copy.source_y} + copy.height <= image_height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The reader's lines are formatted (that code runs) but not printed.
  velmora_fuzz::silence_logs();

  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int32_t numbers[4] = {0, 0, 0, 0};
  const int stored = e_engine::read_atlas_numbers(text, numbers);
  check(stored >= 0 && stored <= 4);

  e_engine::s_atlas atlas;
  if (!e_engine::read_atlas_description_from_memory(data, size, "fuzz.xml", &atlas)) {
    check(atlas.count() == 0);
    return 0;
  }
  check(atlas.count() <= static_cast<size_t>(e_engine::k_atlas_count_limit));
  for (const e_engine::s_atlas_set& set : atlas) {
    check(set.count() <= static_cast<size_t>(e_engine::k_atlas_count_limit));
    for (const e_engine::s_atlas_texture& page : set) {
      check(page.count() <= static_cast<size_t>(e_engine::k_atlas_count_limit));
      for (const e_engine::s_atlas_piece& piece : page) {
        check_copy(set, piece, 64, 64, true);
        check_copy(set, piece, 1, 300, false);
        check_copy(set, piece, 16384, 16384, false);
      }
    }
  }
  const int limits[] = {256, 512, 1024};
  for (int limit : limits) {
    const e_engine::s_atlas_set* chosen = e_engine::choose_atlas_set(atlas, limit, limit);
    if (chosen != nullptr) check(chosen->page_width > 0 && chosen->page_width <= limit && chosen->page_height <= limit);
  }
  return 0;
}
