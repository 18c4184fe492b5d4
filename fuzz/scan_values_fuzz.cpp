// Fuzz target for scan_values: the first byte picks the format, the rest is the
// text. Variables that a scan does not reach keep their marks, and every string
// it hands over is a terminated copy of characters of the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine_library/formats/scan_values.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

constexpr int k_mark = 0x5A5A5A5A;

void check_string(char* s, const std::string& text) {
  if (!s) return;
  check(std::strlen(s) <= text.size());
  check(text.find(s) != std::string::npos);
  std::free(s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  int i[4] = {k_mark, k_mark, k_mark, k_mark};
  float f[4] = {-0.5f, -0.5f, -0.5f, -0.5f};
  char* s = nullptr;

  switch (data[0] % 6) {
    case 0:
      scan_values(text, "i,i,i,i", &i[0], &i[1], &i[2], &i[3]);
      break;
    case 1:
      scan_values(text, "f,f,f,f", &f[0], &f[1], &f[2], &f[3]);
      break;
    case 2:
      scan_values(text, "s", &s);
      break;
    case 3:
      scan_values(text, "%i,%i", &i[0], &i[1]);
      check(i[2] == k_mark && i[3] == k_mark);
      break;
    case 4:
      scan_values(text, "i,f,s", &i[0], &f[0], &s);
      break;
    default:
      // Pointers that do not match the letters: the scan ends at the first mismatch.
      scan_values(text, scan_runtime_format{"i,s,f,i"}, &i[0], &f[0], &s);
      check(f[0] == -0.5f && s == nullptr);
      break;
  }
  // Fields are filled in order: once one is left alone, so are the later ones.
  for (int k = 1; k < 4; ++k) {
    if (i[k - 1] == k_mark) check(i[k] == k_mark);
  }
  check_string(s, text);
  return 0;
}
