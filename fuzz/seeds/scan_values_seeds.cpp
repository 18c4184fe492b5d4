// Writes the seed corpus of the scan_values fuzz target into the folder given
// as the first argument: a format-choosing byte, then an attribute text.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The first byte chooses the format (its value modulo 6).
std::string seed(char format, const std::string& text) { return std::string(1, format) + text; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::vector<std::string> seeds = {
      seed(0, "10,20,30,40"),
      seed(0, ",5"),
      seed(1, "0.5,0.25),1e39,-0x1p3"),
      seed(2, "x \"ab\""),
      seed(3, "99999999999,-7"),
      seed(4, "1, 2.5 ,\"a,b\""),
      seed(5, "3,\"open"),
      seed(2, std::string("\"a\0b\"", 5)),
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(folder / ("seed_" + std::to_string(i)), std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    if (!out) return 1;
  }
  return 0;
}
