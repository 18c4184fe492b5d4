// Writes the seed corpus of the stream game's fuzz target into the folder
// given as the first argument: maps built from text sources as the demo's
// are: a path from the ball to the button, the same without a button, a path
// of zero length, a folder without way points, and an empty file.
#include <string>
#include <vector>

#include "arcade/map_source.h"
#include "arcade/stream_units.h"
#include "fuzz/seeds/seed_writer.h"

namespace {

const char* const k_head =
    "map 2400 1200\n"
    "proto 100 2=1\n"
    "proto 208 1=1\n"
    "proto 1031 2=1 3=1 4=1\n"
    "proto 1030 3=1\n"
    "proto 200\n";

std::string build(const std::string& body) {
  s_map_build out;
  if (!build_map_source(std::string(k_head) + body, "seed", out)) return {};
  return out.map;
}

}  // namespace

int main(int argc, char** argv) {
  register_stream_types();
  const std::string path =
      "inst 0 59=3\n"
      "inst 1 parent=1 39=-600 40=-100 41=-4 42=-4 43=8 44=8 60=1\n"
      "inst 1 parent=1 39=0 40=100 41=-4 42=-4 43=8 44=8 60=2\n"
      "inst 1 parent=1 39=600 40=-100 41=-4 42=-4 43=8 44=8 60=3\n";
  const std::string ball = "inst 2 39=-600 40=-100 41=-16 42=-16 43=32 44=32\n";
  const std::string button = "inst 3 39=700 40=-80 41=-80 42=-6 43=160 44=16\n";
  const std::vector<std::string> seeds = {
      build(path + ball + button + "layer player members=1-6\nwall -1200 -80 1200 -80\n"),
      build(path + ball + "layer player members=1-5\n"),
      build("inst 0 59=3\ninst 1 parent=1 39=5 40=5 60=1\ninst 1 parent=1 39=5 40=5 60=2\n" + ball + button +
            "layer player members=1-5\n"),
      build("inst 0\ninst 4 parent=1 39=0 40=0\n" + ball + button + "layer player members=1-4\n"),
      std::string(),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds, ".map");
}
