// The one typed-word buffer and its operations.
#include "engine_library/maths/typed_word.h"

#include <string>

namespace {

std::string g_typed_word;

}  // namespace

void typed_word_append(int ch) {
  // Bounded: the buffer would otherwise grow with every key until some word matched.
  if (g_typed_word.size() >= k_typed_word_capacity) {
    g_typed_word.erase(0, g_typed_word.size() - k_typed_word_capacity + 1);
  }
  g_typed_word.push_back(static_cast<char>(static_cast<unsigned char>(ch & 0xff)));
}

bool typed_word_match(const char* word) {
  if (word == nullptr) return false;
  if (!std::string_view(g_typed_word).ends_with(word)) return false;
  g_typed_word.clear();
  return true;
}

void typed_word_clear() { g_typed_word.clear(); }

std::string_view typed_word_text() { return g_typed_word; }
