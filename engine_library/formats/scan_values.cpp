// The field scan behind scan_values, over a C string and tagged pointers.
// Every field is converted from a view of exactly its characters, so no
// conversion reads past a comma or the end of the text.
#include "engine_library/formats/scan_values.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine_library/formats/number_text.h"

namespace {

// The index just past the first comma at or after pos; npos when the text ends first.
size_t past_next_comma(std::string_view text, size_t pos) {
  size_t comma = text.find(',', pos);
  return comma == std::string_view::npos ? std::string_view::npos : comma + 1;
}

// Reads the field at pos for the letter and stores it; the index where the
// field ended (before its separator), or npos when the scan ends here.
size_t read_field(std::string_view text, size_t pos, char letter, const scan_target& target) {
  if (letter == 'i' || letter == 'f') {
    const char* stops = letter == 'i' ? "," : ",)";
    size_t end = text.find_first_of(stops, pos);
    if (end == std::string_view::npos) end = text.size();
    if (end == pos) return std::string_view::npos;
    std::string_view field = text.substr(pos, end - pos);
    if (letter == 'i') {
      *static_cast<int*>(target.pointer) = text_to_int(field);
    } else {
      *static_cast<float*>(target.pointer) = text_to_float(field);
    }
    return end;
  }
  size_t open = text.find_first_of(",\"", pos);
  if (open == std::string_view::npos || text[open] == ',') return std::string_view::npos;
  size_t close = text.find('"', open + 1);
  if (close == std::string_view::npos) return std::string_view::npos;
  size_t length = close - open - 1;
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return std::string_view::npos;
  std::memcpy(copy, text.data() + open + 1, length);
  copy[length] = 0;
  *static_cast<char**>(target.pointer) = copy;
  return close + 1;
}

}  // namespace

void scan_values_impl(const char* text, const char* format, const scan_target* targets, size_t count) {
  if (!text || !format) return;
  std::string_view view(text);
  size_t pos = 0;
  size_t next = 0;
  for (const char* letter = format; *letter; ++letter) {
    scan_target::kind_t wanted;
    if (*letter == 'i') {
      wanted = scan_target::kind_int;
    } else if (*letter == 'f') {
      wanted = scan_target::kind_float;
    } else if (*letter == 's') {
      wanted = scan_target::kind_string;
    } else {
      continue;
    }
    if (next >= count || !targets || targets[next].kind != wanted || !targets[next].pointer) return;
    size_t end = read_field(view, pos, *letter, targets[next]);
    ++next;
    if (end == std::string_view::npos) return;
    pos = past_next_comma(view, end);
    if (pos == std::string_view::npos) return;
  }
}
