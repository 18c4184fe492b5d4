// The committed demo content for end-to-end tests: its folder in the source
// tree, a file's bytes, and the whole data folder written into a test game.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_env.h"

namespace velmora_test {

inline const std::filesystem::path k_demo_data = std::filesystem::path(VELMORA_SOURCE_DIR) / "demo" / "data";

inline std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The whole demo data folder, as the game ships it.
inline void write_demo_data(const test_env& env) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(k_demo_data)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = std::filesystem::relative(entry.path(), k_demo_data).generic_string();
    env.write("data/" + relative, file_bytes(entry.path()));
  }
}

}  // namespace velmora_test
