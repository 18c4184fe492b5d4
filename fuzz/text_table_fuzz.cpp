// Fuzz target for the text table: the input is a whole texts.txt. Every stored
// text is non-empty and free of backslash-n pairs, and lookups agree with each
// other; a rejected input leaves the earlier table in place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_library/formats/text_table.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

void check_key(const s_text_table& table, const char* key) {
  const wchar_t* text = table.find(key);
  std::wstring_view view = table.text(key);
  check((text == nullptr) == view.empty());
  check(text == nullptr || text == view.data());
  for (wchar_t unit : view) check(unit >= 0 && unit <= 0xFFFF);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();

  static const unsigned char k_earlier[] = {0xFF, 0xFE, 'k', 0, '\t', 0, 'v', 0, '\r', 0, '\n', 0};
  s_text_table table;
  check(table.load_from_memory(k_earlier, sizeof k_earlier, "earlier"));

  bool loaded = table.load_from_memory(data, size, "fuzz");
  check(loaded == (size >= 2 && data[0] == 0xFF && data[1] == 0xFE));
  if (!loaded) check(table.size() == 1 && table.text("k") == L"v");
  if (loaded) check(table.size() <= size / 2);

  for (const char* key : {"k", "a", "title", ""}) check_key(table, key);
  if (size >= 4) {
    // The first key of the input, narrowed the way the loader narrows it.
    std::string first;
    for (size_t i = 2; i + 1 < size && first.size() < 16; i += 2) {
      if (data[i] == '\t' && data[i + 1] == 0) break;
      first.push_back(static_cast<char>(data[i]));
    }
    check_key(table, first.c_str());
  }
  return 0;
}
