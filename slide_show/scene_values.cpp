// Parsing of the slide files' attribute values (formats in scene_values.h).
// Tokens are handed to the engine's locale-independent number readers.
#include "slide_show/scene_values.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine_library/formats/number_text.h"
#include "platform/log.h"

namespace e_slide_show {

namespace {

bool is_separator(char c, const char* separators) { return c != '\0' && std::strchr(separators, c) != nullptr; }

// Cuts the next token out of `rest`; empty when none is left.
std::string_view next_token(std::string_view& rest, const char* separators) {
  size_t begin = 0;
  while (begin < rest.size() && is_separator(rest[begin], separators)) ++begin;
  size_t end = begin;
  while (end < rest.size() && !is_separator(rest[end], separators)) ++end;
  std::string_view token = rest.substr(begin, end - begin);
  rest.remove_prefix(end);
  return token;
}

// The number of leading tokens read and stored.
template <class T, class Read>
int read_tokens(const char* value, T* out, int count, const char* separators, Read read) {
  if (value == nullptr) return 0;
  std::string_view rest(value);
  for (int i = 0; i < count; ++i) {
    std::string_view token = next_token(rest, separators);
    if (token.empty()) return i;
    out[i] = read(token);
  }
  return count;
}

template <class T, class Read>
bool read_list(const char* value, T* out, int count, const char* separators, Read read) {
  return read_tokens(value, out, count, separators, read) == count;
}

// A float token; one that is not a finite number (nan, inf, or past the
// double range) is refused with one line and leaves its slot as it was.
bool read_finite(std::string_view token, float* out) {
  const double value = text_to_double(token);
  if (!std::isfinite(value)) {
    platform::log_line("SLIDE", "\"%.*s\" is not a finite number; the value is kept", int(std::min<size_t>(token.size(), 64)),
                       token.data());
    return false;
  }
  *out = double_to_float_saturated(value);
  return true;
}

}  // namespace

int truncate_to_int(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(value);
}

int64_t truncate_to_int64(double value) {
  if (!(value == value)) return 0;
  // 2^62: room left to add any 32-bit value without overflowing.
  constexpr double limit = 4611686018427387904.0;
  if (value >= limit) return static_cast<int64_t>(limit);
  if (value <= -limit) return -static_cast<int64_t>(limit);
  return static_cast<int64_t>(value);
}

int read_int_value(const char* value) { return value == nullptr ? 0 : text_to_int(value); }

uint32_t read_unsigned_value(const char* value) { return static_cast<uint32_t>(read_int_value(value)); }

bool read_float_value(const char* value, float& out) {
  if (value == nullptr || value[0] == '\0') return false;
  return read_finite(value, &out);
}

// Stops at the first token that is not a finite number, keeping that slot and
// the ones after it.
bool read_float_list(const char* value, float* out, int count) {
  if (value == nullptr) return false;
  std::string_view rest(value);
  for (int i = 0; i < count; ++i) {
    const std::string_view token = next_token(rest, "; ");
    if (token.empty() || !read_finite(token, &out[i])) return false;
  }
  return true;
}

bool read_int_list(const char* value, int* out, int count) {
  return read_list(value, out, count, "; ", [](std::string_view token) { return text_to_int(token); });
}

int read_int_tokens(const char* value, int* out, int count) {
  return read_tokens(value, out, count, "; ", [](std::string_view token) { return text_to_int(token); });
}

bool read_color_value(const char* value, uint8_t out[4]) {
  return read_list(value, out, 4, ", ",
                   [](std::string_view token) { return static_cast<uint8_t>(text_to_int(token) & 0xFF); });
}

}  // namespace e_slide_show
