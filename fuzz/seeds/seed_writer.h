// The common end of every seed writer's main: writes each seed to
// FOLDER/seed_<index><extension>, FOLDER being the program's first argument.
// Header only; the seeds themselves stay in each NAME_seeds.cpp.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace velmora_fuzz {

// The exit status of main: 2 without a folder, 1 when a file cannot be written, 0 otherwise.
inline int write_seeds(int argc, char** argv, const std::vector<std::string>& seeds, const char* extension = "") {
  if (argc < 2) return 2;
  const std::filesystem::path folder = argv[1];
  // A folder that cannot be made shows up below as a file that cannot be written.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(folder / ("seed_" + std::to_string(i) + extension), std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    if (!out) return 1;
  }
  return 0;
}

}  // namespace velmora_fuzz
