// Writes the seed corpus of the profile reader fuzz target into the folder
// given as the first argument: small profile.dat files, whole and damaged.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string i32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
          static_cast<char>(v >> 24)};
}

std::string f32(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return i32(static_cast<int32_t>(bits));
}

// 20 UTF-16LE units: the text's first 20, then zeros.
std::string name20(std::u16string_view units) {
  std::string out;
  for (size_t i = 0; i < 20; ++i) {
    const char16_t u = i < units.size() ? units[i] : 0;
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string header(int32_t count, std::u16string_view current, float music, float sound) {
  return i32(count) + name20(current) + i32(1) + i32(1) + f32(music) + f32(sound);
}

std::string record(std::u16string_view name, int32_t level, int32_t length, std::string_view bytes) {
  return name20(name) + i32(level) + i32(length) + std::string(bytes);
}

std::string profile(const std::string& head, const std::string& body) {
  return head + i32(static_cast<int32_t>(body.size())) + body;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::string anna = record(u"Anna", 3, 4, "snap");
  const std::string boris = record(u"\u0411\u043E\u0440\u0438\u0441", 20, 0, "");
  const std::vector<std::string> seeds = {
      profile(header(2, u"Anna", 0.5f, 0.7f), anna + boris),
      profile(header(3, u"Anna", 0.25f, 1.0f), anna + anna + boris),
      profile(header(9, u"Nobody", 2.0f, -1.0f), anna + record(u"Clara", 1, 1000, "ab")),
      profile(header(2, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0.5f, 0.7f),
              record(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", -5, -1, "") + anna),
      header(1, u"Anna", 0.5f, 0.7f) + i32(100000) + anna,
      header(1, u"Anna", 0.5f, 0.7f).substr(0, 59),
      header(0, u"", 0.5f, 0.7f) + "\x01\x02\x03",
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(folder / ("seed_" + std::to_string(i)), std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    if (!out) return 1;
  }
  return 0;
}
