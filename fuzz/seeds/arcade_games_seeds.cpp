// Writes the seed corpus of the arcade games' fuzz target into the folder
// given as the first argument: the demo's three maps, built from their text
// sources with the game units registered, and a map cut after its head.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "arcade/map_source.h"
#include "arcade/register_arcade.h"
#include "fuzz/seeds/seed_writer.h"

int main(int argc, char** argv) {
  arcade::register_game_tags();
  std::vector<std::string> seeds;
  for (const char* name : {"fire", "hook", "stream"}) {
    const std::string source = std::string(VELMORA_SOURCE_DIR) + "/demo/src/arcade/" + name + ".txt";
    std::ifstream in(source, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    s_map_build built;
    if (!in || !build_map_source(text.str(), source, built)) return 1;
    seeds.push_back(built.map);
    if (seeds.size() == 1) seeds.push_back(built.map.substr(0, 200));
  }
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".map");
}
