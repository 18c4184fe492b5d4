// Writes the seed corpus of the profile reader fuzz target into the folder
// given as the first argument: small profile.dat files, whole and damaged.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "testkit/profile_bytes.h"

using velmora_test::header;
using velmora_test::i32;
using velmora_test::profile;
using velmora_test::record_claiming;

namespace {

// A header with the window and cursor flags both 1.
std::string head(int32_t count, std::u16string_view current, float music, float sound) {
  return header(count, current, 1, 1, music, sound);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string anna = record_claiming(u"Anna", 3, 4, "snap");
  const std::string boris = record_claiming(u"\u0411\u043E\u0440\u0438\u0441", 20, 0, "");
  const std::vector<std::string> seeds = {
      profile(head(2, u"Anna", 0.5f, 0.7f), anna + boris),
      profile(head(3, u"Anna", 0.25f, 1.0f), anna + anna + boris),
      profile(head(9, u"Nobody", 2.0f, -1.0f), anna + record_claiming(u"Clara", 1, 1000, "ab")),
      profile(head(2, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0.5f, 0.7f),
              record_claiming(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", -5, -1, "") + anna),
      head(1, u"Anna", 0.5f, 0.7f) + i32(100000) + anna,
      head(1, u"Anna", 0.5f, 0.7f).substr(0, 59),
      head(0, u"", 0.5f, 0.7f) + "\x01\x02\x03",
      // A saved-game length one byte short: Boris's record is read one byte late.
      profile(head(2, u"Anna", 0.5f, 0.7f), record_claiming(u"Anna", 3, 3, "snap") + boris),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
