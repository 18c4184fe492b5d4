// Writes the seed corpus of the memory-stream fuzz target into the folder given
// as the first argument: operation scripts over binary and text payloads.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

namespace {

// A seed is a count byte, the operation bytes, then the payload.
std::string seed(const std::vector<unsigned char>& ops, const std::string& payload) {
  std::string bytes(1, static_cast<char>(ops.size()));
  bytes.append(ops.begin(), ops.end());
  return bytes + payload;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> seeds = {
      // u8, u16, u32, cstr, string over their exact layout
      seed({0, 1, 2, 3, 4}, std::string("\xAB\x34\x12\xEF\xBE\xAD\xDE" "hi\0" "\x03\0\0\0abc", 17)),
      // text reads separated by single bytes
      seed({8, 0, 10, 0, 11, 0, 6, 0, 7, 0, 9}, "0x1F,-17,3.25,300,70000;-40000"),
      // a lying string length, then reads after the failure
      seed({4, 0, 3, 8}, std::string("\xFF\xFF\xFF\xFF" "a", 5)),
      // a cstr without its 0 byte, a seek back and raw reads
      seed({3, 0xFC, 0x35, 0x55, 0x1D, 0x45}, "abcdefgh"),
      // octal, a sign and white space
      seed({8, 0, 10, 0, 11}, "017  -5x 1.5e2"),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
