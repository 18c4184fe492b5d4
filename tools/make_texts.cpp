// make_texts SOURCE OUTPUT: writes the game's text table (UTF-16LE with a
// byte-order mark, key TAB text CR LF per record) from a UTF-8 source with one
// "key TAB text" per line, then reads the result back with the engine's loader
// and checks that every record arrived.
#include <string>
#include <vector>

#include "engine_library/file.h"
#include "engine_library/text_table.h"
#include "platform/code_page.h"
#include "platform/log.h"

namespace {

void put_unit(std::string* out, unsigned unit) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>((unit >> 8) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    platform::log_line("TOOLS", "usage: make_texts SOURCE.txt OUTPUT.txt");
    return 2;
  }
  s_file source;
  if (!source.load(argv[1])) {
    platform::log_line("TOOLS", "cannot read %s", argv[1]);
    return 1;
  }
  std::string text(reinterpret_cast<const char*>(source.data()), source.size());

  std::string out;
  put_unit(&out, 0xFEFF);
  std::vector<std::string> keys;
  size_t line_start = 0;
  int line_number = 0;
  while (line_start < text.size()) {
    size_t line_end = text.find('\n', line_start);
    if (line_end == std::string::npos) line_end = text.size();
    std::string line = text.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    size_t tab = line.find('\t');
    if (tab == std::string::npos || tab == 0) {
      platform::log_line("TOOLS", "%s: line %d: expected key TAB text", argv[1], line_number);
      return 1;
    }
    keys.push_back(line.substr(0, tab));
    for (wchar_t unit : platform::utf8_to_utf16(line)) put_unit(&out, static_cast<unsigned>(unit));
    put_unit(&out, '\r');
    put_unit(&out, '\n');
  }
  if (!write_file_atomically(argv[2], out.data(), out.size())) return 1;

  s_text_table check;
  if (!check.load(argv[2])) {
    platform::log_line("TOOLS", "%s: the engine cannot read what was written", argv[2]);
    return 1;
  }
  for (const std::string& key : keys) {
    if (!check.find(key.c_str())) {
      platform::log_line("TOOLS", "%s: key %s did not survive the round trip", argv[2], key.c_str());
      return 1;
    }
  }
  platform::write_stdout("make_texts: " + std::to_string(keys.size()) + " texts written to " + argv[2] + "\n");
  return 0;
}
