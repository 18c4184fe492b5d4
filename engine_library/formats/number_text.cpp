// Number conversions: hand-written integer scanners and std::from_chars for
// floating point, so results never depend on the process locale.
#include "engine_library/formats/number_text.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

namespace {

// The six characters isspace accepts in the C locale, tested directly so that skipping never
// depends on the process locale.
bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Letters map to 10 to 35 and anything else to 99, so one "< base" test rejects a character for
// any base up to 36: '7' gives 7, 'f' gives 15, and '8' fails in base 8.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

size_t skip_space(std::string_view text, size_t i) {
  while (i < text.size() && is_c_space(text[i])) ++i;
  return i;
}

// Magnitude of a base-0 (or base-10 when decimal_only) unsigned number, saturated
// at limit. Returns the index after the last character used, or 0 when no digit.
size_t scan_magnitude(std::string_view text, size_t i, bool decimal_only, uint64_t limit,
                      uint64_t* value, bool* overflow) {
  // A leading 0 picks octal, and that 0 is then scanned as the first digit. "0x" switches to
  // hexadecimal only when a hexadecimal digit follows, so "0xg" reads as 0 with one character
  // used.
  int base = 10;
  if (!decimal_only && i < text.size() && text[i] == '0') {
    if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        digit_value(text[i + 2]) < 16) {
      base = 16;
      i += 2;
    } else {
      base = 8;
    }
  }
  size_t start = i;
  uint64_t v = 0;
  *overflow = false;
  while (i < text.size() && digit_value(text[i]) < base) {
    // After an overflow the remaining digits are still consumed but v stays put. Before each step
    // v is at most limit, which is at most UINT32_MAX, so v * 16 + 15 cannot wrap uint64_t.
    if (!*overflow) {
      v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit_value(text[i]));
      if (v > limit) *overflow = true;
    }
    ++i;
  }
  *value = *overflow ? limit : v;
  // A 0 here means no digit. Callers then report 0 consumed even when they skipped white space or
  // a sign.
  return i == start ? 0 : i;
}

// Whether an out-of-range decimal or hexadecimal text overflowed (true) or
// underflowed (false): the sign of its binary or decimal exponent decides.
bool out_of_range_is_overflow(std::string_view number, bool hex) {
  size_t i = 0;
  // The count is the significant integer digits, or minus the zeros just after the point for a
  // value below 1. Adding the exponent gives the rough decimal order: "1e999" gives 1 + 999 > 0,
  // so overflow, and "0.001e-400" gives -2 - 400, so underflow.
  long magnitude = 0;  // digits before the point, or minus the zeros after it
  bool seen_nonzero = false;
  for (; i < number.size() && digit_value(number[i]) < (hex ? 16 : 10); ++i) {
    if (number[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++magnitude;
  }
  if (i < number.size() && number[i] == '.') {
    for (++i; i < number.size() && digit_value(number[i]) < (hex ? 16 : 10); ++i) {
      if (seen_nonzero) continue;
      if (number[i] != '0') {
        seen_nonzero = true;
      } else {
        --magnitude;
      }
    }
  }
  long exponent = 0;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E' || number[i] == 'p' || number[i] == 'P')) {
    ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
      // The exponent stops growing at about 10^6, so a long run of digits cannot overflow long.
      if (exponent < 100000) exponent = exponent * 10 + (number[i] - '0');
    }
    if (negative) exponent = -exponent;
  }
  // A hexadecimal "p" exponent counts powers of two, so dividing it by 4 turns it into hexadecimal
  // digits.
  return magnitude + (hex ? exponent / 4 : exponent) > 0;
}

}  // namespace

int text_to_int(std::string_view text, size_t* consumed) {
  size_t i = skip_space(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  bool overflow = false;
  // The negative limit is 2^31, so "-2147483648" reaches INT_MIN. Anything longer saturates:
  // "-99999999999" gives INT_MIN.
  const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{INT_MAX};
  size_t end = scan_magnitude(text, i, true, limit, &magnitude, &overflow);
  if (consumed) *consumed = end;
  if (end == 0) return 0;
  // The negation is done in 64 bits because 2^31 has no int form.
  return negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
}

double text_to_double(std::string_view text, size_t* consumed) {
  size_t i = skip_space(text, 0);
  bool negative = false;
  // The sign is taken here because from_chars never accepts a leading "+".
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string_view rest = text.substr(i);
  // from_chars takes a minus sign of its own: a second sign is no number ("--3" gives 0).
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '+')) {
    if (consumed) *consumed = 0;
    return 0.0;
  }
  bool hex = false;
  // from_chars in hex format expects no "0x", so the prefix is stripped here. It must be followed
  // by a digit or by a point and a digit.
  if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
      (digit_value(rest[2]) < 16 || (rest[2] == '.' && rest.size() > 3 && digit_value(rest[3]) < 16))) {
    hex = true;
    rest.remove_prefix(2);
  }
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value,
                                   hex ? std::chars_format::hex : std::chars_format::general);
  if (ptr == rest.data()) {
    // No number; a hexadecimal prefix without digits still reads as the "0".
    if (consumed) *consumed = 0;
    return 0.0;
  }
  // On result_out_of_range, from_chars leaves value unchanged. The exponent's sign then picks
  // infinity or 0.
  if (ec == std::errc::result_out_of_range) {
    std::string_view matched(rest.data(), static_cast<size_t>(ptr - rest.data()));
    value = out_of_range_is_overflow(matched, hex) ? HUGE_VAL : 0.0;
  }
  // The count is measured from the start of text, so it includes the skipped white space and the
  // sign.
  if (consumed) *consumed = static_cast<size_t>(ptr - text.data());
  return negative ? -value : value;
}

// NaN and infinities pass through unchanged. A finite double beyond float range clamps to FLT_MAX
// instead of becoming infinite.
float double_to_float_saturated(double value) {
  if (std::isnan(value) || std::isinf(value)) return static_cast<float>(value);
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

float text_to_float(std::string_view text, size_t* consumed) {
  return double_to_float_saturated(text_to_double(text, consumed));
}

uint32_t text_to_u32_base0(std::string_view text, size_t* consumed) {
  size_t i = skip_space(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  bool overflow = false;
  size_t end = scan_magnitude(text, i, false, UINT32_MAX, &magnitude, &overflow);
  if (consumed) *consumed = end;
  if (end == 0) return 0;
  if (overflow) return UINT32_MAX;
  uint32_t v = static_cast<uint32_t>(magnitude);
  // A minus sign wraps modulo 2^32 the way strtoul does, so "-1" gives 4294967295. An overflow
  // saturates to UINT32_MAX even when negative.
  return negative ? 0u - v : v;
}

int32_t text_to_s32_base0(std::string_view text, size_t* consumed) {
  size_t i = skip_space(text, 0);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint64_t magnitude = 0;
  bool overflow = false;
  // This follows text_to_int, except the scan is base 0.
  const uint64_t limit = negative ? uint64_t{1} << 31 : uint64_t{INT32_MAX};
  size_t end = scan_magnitude(text, i, false, limit, &magnitude, &overflow);
  if (consumed) *consumed = end;
  if (end == 0) return 0;
  return negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
}
