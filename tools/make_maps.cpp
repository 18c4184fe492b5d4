// make_maps SOURCE_FOLDER DATA_FOLDER: the demo's arcade maps from their text
// sources (SOURCE_FOLDER/arcade/NAME.txt) into DATA_FOLDER/arcade/maps/NAME.map
// with the wall file NAME.wrf beside each; then loads each map back.
#include <cstdlib>
#include <string>

#include "arcade/context.h"
#include "arcade/map_source.h"
#include "arcade/world.h"
#include "effects/ini_services.h"
#include "platform/log.h"

namespace {

// Each name maps to NAME.txt in and NAME.map plus NAME.wrf out; they are built in this order, and
// the first failure ends the run with 1.
constexpr const char* k_maps[] = {"fire", "hook", "stream"};

// Fails only when no buffer comes back; the bytes are copied into text before the buffer is
// released with std::free.
bool read_text(const std::string& path, std::string& text) {
  unsigned char* bytes = nullptr;
  const size_t size = read_whole_file(path.c_str(), &bytes);
  if (!bytes) return false;
  text.assign(reinterpret_cast<const char*>(bytes), size);
  std::free(bytes);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    platform::log_line("TOOLS", "usage: make_maps SOURCE_FOLDER DATA_FOLDER");
    return 2;
  }
  // Both folders end in a slash so names append directly, e.g. argv[2] "data" and "fire" give
  // "data/arcade/maps/fire.map".
  const std::string sources = std::string(argv[1]) + "/arcade/", maps = std::string(argv[2]) + "/arcade/maps/";
  for (const char* name : k_maps) {
    std::string text;
    s_map_build built;
    const std::string source = sources + name + ".txt", map = maps + name + ".map", walls = maps + name + ".wrf";
    if (!read_text(source, text)) {
      platform::log_line("TOOLS", "%s: cannot be read", source.c_str());
      return 1;
    }
    // No log line is written here when the build fails.
    if (!build_map_source(text, "demo/src/arcade/" + std::string(name) + ".txt", built)) return 1;
    // The same message names the map path even when it is the walls file that failed.
    if (!write_whole_file(map.c_str(), built.map.data(), built.map.size()) ||
        !write_whole_file(walls.c_str(), built.walls.data(), built.walls.size())) {
      platform::log_line("TOOLS", "%s: cannot be written", map.c_str());
      return 1;
    }
    // A new context each pass, so no world from the previous map is still loaded.
    cContext check;
    if (!check.load_world(map.c_str())) {
      platform::log_line("TOOLS", "%s: the engine cannot read what was written", map.c_str());
      return 1;
    }
    platform::write_stdout("make_maps: " + map + ": " + std::to_string(check.world->instances.count()) +
                           " instances, " + std::to_string(check.world->layers.count()) + " layers, " +
                           std::to_string(check.world->walls.walls.size()) + " walls\n");
  }
  return 0;
}
