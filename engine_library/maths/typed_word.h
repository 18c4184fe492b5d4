// The typed-word buffer: screens append every character they receive and ask
// for the words they know (debug words), so a word typed anywhere in the input
// is recognised once. One program-wide buffer; main thread only.
#pragma once

#include <cstddef>
#include <string_view>

// The buffer keeps only its last characters; older ones are dropped, so it
// stays bounded however long nothing matches. Longer words never match.
inline constexpr size_t k_typed_word_capacity = 64;

// Appends the character's low byte.
void typed_word_append(int ch);
// True when the buffer is at least as long as word and ends with it; the buffer
// is then emptied, so one typing triggers once. Otherwise false, buffer
// unchanged. A null word is false.
bool typed_word_match(const char* word);
// Empties the buffer (screens that start afresh; tests).
void typed_word_clear();
// The current contents, oldest character first.
std::string_view typed_word_text();
