// The game's text table (texts.txt: UTF-16LE, U+FEFF first, records key TAB
// text CR LF) from a UTF-8 source with one "key TAB text" per line. Checks the
// source for what the reader would silently drop or misread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Source rules: blank lines are skipped; LF or CR LF line ends; a UTF-8
// byte-order mark at the start is ignored; every other line is key TAB text,
// with a non-empty plain-ASCII key seen only once and a non-empty text of valid
// UTF-8 ("\n" in the text stays as the two characters the reader turns into a
// line break). The first fault fails with one log line "TOOLS: name: line N: ...".
// On success *bytes holds the table and *keys the keys in source order.
bool build_text_table(std::string_view source, const char* source_name, std::string* bytes,
                      std::vector<std::string>* keys);

// Reads the source file, builds the table, writes it atomically, reads it back
// with the engine's reader and checks every key arrived. One log line on failure.
bool make_text_table_file(const char* source_path, const char* output_path, size_t* count = nullptr);

}  // namespace tools
