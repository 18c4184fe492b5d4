// layer_check ROOT: reads every source file under ROOT's code folders and prints
// "path:line: reason" for each #include that breaks the layer rules. Exit status 1
// when anything was found (ctest fails), 2 when ROOT cannot be read.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "tests/layers/layer_rules.h"

namespace {

// Every folder that holds code; build output, demo content and docs are not read.
constexpr const char* k_code_folders[] = {"platform", "engine_library", "effects", "slide_show", "game_shell",
                                          "mini_games", "arcade", "program", "tests", "bench",
                                          "fuzz", "tools", "testkit", "game_testkit"};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::write_stdout("usage: layer_check ROOT\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root(argv[1]);
  std::error_code ec;
  if (!fs::is_directory(root, ec)) {
    platform::write_stdout("layer_check: " + root.string() + " is not a folder\n");
    return 2;
  }
  std::vector<std::string> files;
  for (const char* folder : k_code_folders) {
    if (!fs::is_directory(root / folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string rel = fs::relative(it->path(), root, ec).generic_string();
      if (velmora_layers::is_source_file(rel)) files.push_back(rel);
    }
  }
  std::sort(files.begin(), files.end());
  int found = 0;
  for (const std::string& rel : files) {
    std::ifstream in(root / rel, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    for (const velmora_layers::finding& f : velmora_layers::check_includes(rel, text.str())) {
      platform::write_stdout(rel + ":" + std::to_string(f.line) + ": " + f.reason + "\n");
      ++found;
    }
  }
  platform::write_stdout("layer_check: " + std::to_string(files.size()) + " files, " + std::to_string(found) +
                         " broken include rule(s)\n");
  return found == 0 ? 0 : 1;
}
