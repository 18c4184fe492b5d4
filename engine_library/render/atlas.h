// Atlas descriptions: the s_atlas classes that a description file (or a plain
// image) is read into, the reader of the XML description, the img/atl number
// reader, and the page-size and set-choice rules. Plain data: no device or
// image state lives here (that is the atlas store's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine_library/formats/storage.h"

class s_xml_document;

namespace e_engine {

// [description classes]
// Pixels, x1/y1 inclusive, x2/y2 exclusive.
struct s_atlas_rect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;
};

struct s_atlas_piece {
  std::string name;     // the texture this piece belongs to
  s_atlas_rect source;  // where it lies in the whole logical image
  s_atlas_rect page;    // where it lies on the page
};

// One page: its image's file name and its pieces.
class s_atlas_texture : public t_s_storage<s_atlas_piece> {
 public:
  ~s_atlas_texture() override { free(); }
  std::string page_name;
};

class s_atlas_set : public t_s_storage<s_atlas_texture> {
 public:
  ~s_atlas_set() override { free(); }
  int32_t page_width = 0;  // pixels
  int32_t page_height = 0;
};

class s_atlas : public t_s_storage<s_atlas_set> {
 public:
  ~s_atlas() override { free(); }
  std::string name;  // the description's (or image's) file name
};

// [limits] larger counts in a description are capped (with a log line).
inline constexpr int k_atlas_count_limit = 4096;

// [description reader]
// Fills atlas from a parsed description. Root `a` with `cnt` above 0, else
// false with one log line naming file_name. The i-th child of an element fills
// slot i only when it bears the expected name; other slots stay empty.
bool read_atlas_description(const s_xml_document& document, const char* file_name, s_atlas* atlas);
// The same from a file, or from bytes in memory (named name in log lines).
bool load_atlas_description(const char* file_name, s_atlas* atlas);
bool read_atlas_description_from_memory(const void* bytes, size_t size, const char* name,
                                        s_atlas* atlas);

// [img/atl numbers] "x1,y1,x2,y2": only digits, "." and "-" count, every other
// character but the comma is skipped; each number is read as a decimal and
// truncated toward zero (saturated to 32 bits). The numbers ended by the first
// three commas are stored as the commas are reached; the fourth only when the
// text held exactly three commas. Returns how many leading entries were stored
// (0..4); entries not stored keep their values.
int read_atlas_numbers(std::string_view text, int32_t out[4]);
int read_atlas_rect(std::string_view text, s_atlas_rect* rect);

// [page size] the largest page edge for a device maximum: 1024 from 1024 up,
// 256 below 512, else 512.
int atlas_page_limit(int device_max);
// Scans the sets from the last to the first and returns the first whose page
// width and height are above 0 and within the limits; null when none.
const s_atlas_set* choose_atlas_set(const s_atlas& atlas, int width_limit, int height_limit);

}  // namespace e_engine
