// The committed demo content for end-to-end tests: its folder in the source
// tree, a file's bytes, and the whole data folder written into a test game;
// and the engine's own demo screens (test fixtures drawn over the demo's art).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/test_env.h"

namespace velmora_test {

inline const std::filesystem::path k_demo_data = std::filesystem::path(VELMORA_SOURCE_DIR) / "demo" / "data";
// Menu files of the engine's demo screens: demo_menu_one (snow and sparkles),
// demo_menu_two and demo_widgets (every widget).
inline const std::filesystem::path k_engine_screens =
    std::filesystem::path(VELMORA_SOURCE_DIR) / "tests" / "e2e" / "fixtures" / "menu";
inline constexpr const char* k_engine_screen_names[] = {"demo_menu_one", "demo_menu_two", "demo_widgets"};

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

// The demo's game description with the engine's demo screens added to its list.
inline std::string engine_screens_resource_xml() {
  std::string xml = file_bytes(k_demo_data / "resource.xml");
  std::string entries;
  for (const char* name : k_engine_screen_names) {
    entries += std::string("\t\t<menu path=\"data\\menu\\") + name + "\">" + name + "</menu>\n";
  }
  const size_t end = xml.find("\t</list_menu>");
  if (end != std::string::npos) xml.insert(end, entries);
  const size_t count = xml.find("cnt=\"");
  if (count != std::string::npos) {
    const size_t close = xml.find('"', count + 5);
    const int listed = std::stoi(xml.substr(count + 5, close - count - 5));
    xml.replace(count + 5, close - count - 5, std::to_string(listed + int(std::size(k_engine_screen_names))));
  }
  return xml;
}

// Writes the engine's demo screens' menu files into the test game's data\menu,
// and the game description that lists them (over the demo's own).
inline void write_engine_screens(const test_env& env) {
  env.write("data/resource.xml", engine_screens_resource_xml());
  for (const char* name : k_engine_screen_names) {
    env.write(std::string("data/menu/") + name + ".xml", file_bytes(k_engine_screens / (std::string(name) + ".xml")));
  }
}

}  // namespace velmora_test
