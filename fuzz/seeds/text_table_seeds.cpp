// Writes the seed corpus of the text table fuzz target into the folder given as
// the first argument: small texts.txt files in UTF-16LE, valid and broken.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "testkit/utf16_bytes.h"

using velmora_test::utf16le;

int main(int argc, char** argv) {
  const std::vector<std::string> seeds = {
      utf16le(u"title\tGame\r\nok\tOK\r\n"),
      utf16le(u"k\tfirst\r\nk\tsecond\r\nempty\t\r\nempty\tlater\r\n"),
      utf16le(u"m\tone\\ntwo\\t\\\\n\r\nhello\t\u041F\u0440\u0438\u0432\u0435\u0442\r\n"),
      utf16le(u"a\tx\r\nnotab\r\nc\ty\r\n"),
      utf16le(u"k\tv\r\nlast\tno end"),
      utf16le(u"k\tv\r\n").append("\x0D", 1),
      utf16le(u"k\tv\r\n", false),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
