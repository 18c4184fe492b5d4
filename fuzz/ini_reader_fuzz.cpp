// Fuzz target for the INI reader: the input is an INI text, queried for a few
// sections and keys with several sizes through the memory scan; the same
// queries through a file on disk (and the cache) must give the same answers.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine_library/formats/ini_reader.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

bool is_ini_space(char c) { return c == '\n' || c == '\t' || c == '\r' || c == ' '; }

// One file for the whole run, rewritten for every input.
const std::string& scratch_path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/velmora-ini-fuzz-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

bool write_scratch(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(scratch_path().c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

const char* const k_sections[] = {"main", "s", "a", ""};
const char* const k_keys[] = {"language", "k", "b", ""};
const int k_sizes[] = {0, 1, 10, 64};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Refused floats are logged (that code runs) but not printed.
  velmora_fuzz::silence_logs();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool on_disk = size > 0 && write_scratch(data, size);
  ini_clear_cache();

  for (const char* section : k_sections) {
    for (const char* key : k_keys) {
      for (int limit : k_sizes) {
        std::string value = "\x01unset";
        int code = ini_scan_text(text, section, key, &value, limit);
        check(code >= 0 && code <= 2);
        if (code == 0) {
          check(value.size() <= static_cast<size_t>(limit));
          check(value.find_first_of("\r\n") == std::string::npos);
          check(value.empty() || !is_ini_space(value[0]));
          check(text.find(value) != std::string_view::npos);
        } else {
          check(value == "\x01unset");
        }
        if (!on_disk) continue;

        std::string from_file;
        check(ini_read_string(scratch_path().c_str(), section, key, &from_file, limit) == code);
        if (code == 0) check(from_file == value);
      }
      if (!on_disk) continue;

      // The array form takes at most 10 characters and always ends with a 0.
      std::string ten;
      int ten_code = ini_scan_text(text, section, key, &ten, 10);
      char buffer[11];
      check(ini_read_string(scratch_path().c_str(), section, key, buffer) == ten_code);
      check(buffer[10] == '\0');
      if (ten_code == 0) check(std::string_view(buffer) == std::string_view(ten).substr(0, ten.find('\0')));
      int number = 7;
      check(ini_read_int(scratch_path().c_str(), section, key, &number) == (ten_code != 0));
      if (ten_code != 0) check(number == 7);
      // A float is a finite number or refused, and a refused one is untouched.
      float real = 7.0f;
      const bool real_failed = ini_read_float(scratch_path().c_str(), section, key, &real);
      check(real_failed ? real == 7.0f : std::isfinite(real));
      if (ten_code != 0) check(real_failed);
    }
  }
  return 0;
}
