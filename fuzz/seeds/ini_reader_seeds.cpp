// Writes the seed corpus of the INI reader fuzz target into the folder given as
// the first argument: small settings texts, valid and broken.
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A literal with its embedded 0 bytes, without the terminator.
template <size_t N>
std::string bytes(const char (&text)[N]) {
  return std::string(text, N - 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::vector<std::string> seeds = {
      "[main]\r\nlanguage=russian\r\n",
      "[s]\r\nk=  ab  \r\nb = x\r\n[a]\r\nk=1\r\n",
      "[s]\na=b=c\nk=\n\n  later line\n",
      "[ main]\nlanguage=no\n[main\nk=[s]\n",
      "[a]\nb=12345678901\nk=-42\n[s]\nk=0.25",
      bytes("[s]\nk=a\0b\n[\0]\n="),
      "[][]=\r\r\n=\n[s]k=v",
  };
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(folder / ("seed_" + std::to_string(i)), std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    if (!out) return 1;
  }
  return 0;
}
