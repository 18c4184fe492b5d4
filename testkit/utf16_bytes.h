// UTF-16LE bytes of a text table fixture, made in code, for tests and fuzz seed
// writers.
#pragma once

#include <string>
#include <string_view>

namespace velmora_test {

// The units as little-endian bytes, with the byte-order unit U+FEFF in front
// unless with_bom is false (for fixtures that must start with something else).
inline std::string utf16le(std::u16string_view units, bool with_bom = true) {
  std::string bytes;
  auto put = [&bytes](char16_t u) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    bytes.push_back(static_cast<char>(u >> 8));
  };
  if (with_bom) put(0xFEFF);
  for (char16_t u : units) put(u);
  return bytes;
}

}  // namespace velmora_test
