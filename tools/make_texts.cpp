// make_texts SOURCE OUTPUT: writes the game's text table (UTF-16LE with a
// byte-order mark, key TAB text CR LF per record) from a UTF-8 source with one
// "key TAB text" per line, then reads the result back with the engine's loader
// and checks that every record arrived.
#include <string>

#include "platform/log.h"
#include "tools/lib/texts_writer.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    platform::log_line("TOOLS", "usage: make_texts SOURCE.txt OUTPUT.txt");
    return 2;
  }
  size_t count = 0;
  if (!tools::make_text_table_file(argv[1], argv[2], &count)) return 1;
  platform::write_stdout("make_texts: " + std::to_string(count) + " texts written to " + argv[2] + "\n");
  return 0;
}
