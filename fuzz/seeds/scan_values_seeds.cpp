// Writes the seed corpus of the scan_values fuzz target into the folder given
// as the first argument: a format-choosing byte, then an attribute text.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

namespace {

// The first byte chooses the format (its value modulo 6).
std::string seed(char format, const std::string& text) { return std::string(1, format) + text; }

}  // namespace

int main(int argc, char** argv) {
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
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
