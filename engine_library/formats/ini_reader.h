// The INI reader: the value of a key in a section, scanned straight from one
// program-wide cached copy of the last INI file read (no parsed form is kept).
// Owns that cache; the text is the file's bytes as they stand (no comments,
// escapes or quoting), scanned within its loaded size.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// [result codes of ini_read_string]
enum : int {
  ini_found = 0,        // the value was stored
  ini_no_section = 1,   // no "[section]" header of that exact name
  ini_no_key = 2,       // no such key in the section, or the value is longer than size
  ini_no_file = 3,      // the file is missing, empty or reads short
};

// [reading]
// Stores the value in *out (only on ini_found; out may be null) when it has at
// most size characters. The file is read again only when its name differs
// (case-sensitive) from the cached one or the cache is empty. A missing file is
// normal (optional settings), so nothing is logged: the code is the report.
int ini_read_string(const char* file, const char* section, const char* key, std::string* out, int size);

// For char arrays: the array is zeroed, the value may have at most N - 1
// characters, and the text left in the array is always terminated.
template <size_t N>
int ini_read_string(const char* file, const char* section, const char* key, char (&buffer)[N]) {
  static_assert(N >= 1, "the buffer needs room for the terminator");
  std::memset(buffer, 0, N);
  constexpr size_t limit = N - 1 < 0x7FFFFFFF ? N - 1 : 0x7FFFFFFF;
  std::string value;
  int code = ini_read_string(file, section, key, &value, static_cast<int>(limit));
  if (code == ini_found) std::memcpy(buffer, value.data(), value.size());
  return code;
}

// Inverted on purpose, and callers depend on it: these return TRUE ON FAILURE
// (out untouched) and false on success. The value is read with size 10, so a
// value of more than 10 characters fails; the conversion is atoi / atof's,
// locale-free and saturating. A float that reads as NaN or infinite fails
// too, with one log line naming the file and key.
bool ini_read_int(const char* file, const char* section, const char* key, int* out);
bool ini_read_float(const char* file, const char* section, const char* key, float* out);

// [cache]
// Drops the cached file, so the next query reads its file again.
void ini_clear_cache();

// [scanning]
// The scan behind ini_read_string over text in memory (the cache's text, or a
// fuzzer's bytes): the same codes except ini_no_file, and the same length rule.
int ini_scan_text(std::string_view text, const char* section, const char* key, std::string* out, int size);
