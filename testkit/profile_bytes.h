// profile.dat bytes made in code, the layout written out by hand: little-endian
// int32 and float32, names as 20 UTF-16LE units. The profile store's tests and
// its fuzz seed writer share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmora_test {

inline std::string i32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>(v >> 24)};
}

inline std::string f32(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return i32(static_cast<int32_t>(bits));
}

// The units, then zeros up to 20 units; a longer text keeps its first 20 (no terminator).
inline std::string name20(std::u16string_view units) {
  std::string out;
  for (size_t i = 0; i < 20; ++i) {
    const char16_t u = i < units.size() ? units[i] : 0;
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

inline std::string header(int32_t count, std::u16string_view current, int32_t windowed, int32_t cursor, float music,
                          float sound) {
  return i32(count) + name20(current) + i32(windowed) + i32(cursor) + f32(music) + f32(sound);
}

// A record whose saved-game length is claimed separately from the bytes that follow.
inline std::string record_claiming(std::u16string_view name, int32_t level, int32_t length, std::string_view bytes) {
  return name20(name) + i32(level) + i32(length) + std::string(bytes);
}

inline std::string record(std::u16string_view name, int32_t level, std::string_view saved) {
  return record_claiming(name, level, static_cast<int32_t>(saved.size()), saved);
}

// The header, then the body's size, then the body.
inline std::string profile(const std::string& head, const std::string& body) {
  return head + i32(static_cast<int32_t>(body.size())) + body;
}

}  // namespace velmora_test
