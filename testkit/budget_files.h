// Content files that ask a reader for exactly n of what one budget counts,
// made in code for the budget tests and benchmarks: n is the budget's limit
// (read) or the limit + 1 (refused). Each keeps every other budget clear.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "testkit/utf16_bytes.h"

namespace velmora_test {

inline std::string repeated(const std::string& part, uint64_t count) {
  std::string text;
  text.reserve(part.size() * count);
  for (uint64_t i = 0; i < count; ++i) text += part;
  return text;
}

// [XML reader] n elements: a root and n - 1 empty children.
inline std::string xml_elements(uint64_t n) { return "<r>" + repeated("<a />", n - 1) + "</r>"; }

// n attributes, eight names an element (a repeated name would not count).
inline std::string xml_attributes(uint64_t n) {
  const std::string eight = " a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\"";
  return "<r" + eight + repeated(" i=\"\"", n % 8) + ">" + repeated("<a" + eight + " />", n / 8 - 1) + "</r>";
}

// Elements nested n deep.
inline std::string xml_nesting(uint64_t n) { return repeated("<a>", n) + repeated("</a>", n); }

// [GUI resources] a root and n - 1 nodes below it, at most 255 to a parent
// (the tree's own limit is 256 children).
inline std::string gui_tree(const char* root, uint64_t n) {
  std::string text = std::string("<") + root + ">";
  for (uint64_t left = n - 1; left > 0;) {
    const uint64_t children = std::min<uint64_t>(255, left - 1);
    text += "<a>" + repeated("<b />", children) + "</a>";
    left -= children + 1;
  }
  return text + "</" + root + ">";
}

// [animations file]
inline std::string anim_sequences(uint64_t n) {
  std::string text = "<animations cnt=\"1\">";
  for (uint64_t i = 0; i < n; ++i) text += "<sequence name=\"s" + std::to_string(i) + "\" cnt=\"0\" />";
  return text + "</animations>";
}

inline std::string anim_tracks(uint64_t n) {
  return "<animations cnt=\"1\"><sequence name=\"s\" cnt=\"" + std::to_string(n) + "\">" +
         repeated("<track cnt=\"0\" />", n) + "</sequence></animations>";
}

inline std::string anim_keys(uint64_t n) {
  return "<animations cnt=\"1\"><sequence name=\"s\" cnt=\"1\"><track cnt=\"" + std::to_string(n) + "\">" +
         repeated("<f t=\"0.5\" />", n) + "</track></sequence></animations>";
}

// [text table] n records, each of a key of its own; one record of key "key"
// whose text is n units.
inline std::string text_records(uint64_t n) {
  std::u16string records;
  for (uint64_t i = 0; i < n; ++i) {
    for (char c : "k" + std::to_string(i)) records += static_cast<char16_t>(c);
    records += u"\tt\r\n";
  }
  return utf16le(records);
}

inline std::string text_length(uint64_t n) { return utf16le(u"key\t" + std::u16string(n, u'x') + u"\r\n"); }

// [font file] n glyph elements.
inline std::string font_glyphs(uint64_t n) {
  return "<font cnt=\"1\" img=\"font.tga\">" + repeated("<g code=\"65\" r=\"0,0,8,8\" w=\"8\" />", n) + "</font>";
}

// [atlas description] one set of 16 pages (1 + 16 slots), the pieces making up
// the rest, at most 4,096 to a page (the per-element cap).
inline std::string atlas_entries(uint64_t n) {
  const uint64_t pieces = n - 17;
  std::string text = "<a cnt=\"1\"><atlas_set w=\"1024\" h=\"1024\" cnt=\"16\">";
  for (int page = 0; page < 16; ++page) {
    const uint64_t here = page < 15 ? 4096 : pieces - 15 * 4096;
    text += "<atlas bmp=\"p.tga\" cnt=\"" + std::to_string(here) + "\">" + repeated("<tex />", here) + "</atlas>";
  }
  return text + "</atlas_set></a>";
}

}  // namespace velmora_test
