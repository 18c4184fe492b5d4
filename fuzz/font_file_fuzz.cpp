// Fuzz target for the font file reader: the input is a whole font file. When
// its root is "font" the glyphs are read against a 64 x 32 image; the reader
// must always leave the newline and space glyphs, every record filed under its
// own code, and a fallback for any code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/widgets/font.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  velmora_fuzz::silence_logs();

  s_xml_document document;
  if (!document.load_from_memory(data, size, "", "fuzz.xml")) return 0;
  const s_xml_node* root = document.root();
  if (root == nullptr || root->name() != "font") return 0;

  e_engine::s_font font;
  e_engine::s_font_cache::read_glyphs(document, 64.0f, 32.0f, &font);
  const e_engine::s_glyph* newline = font.find_glyph(10);
  const e_engine::s_glyph* space = font.find_glyph(32);
  check(newline != nullptr && newline->code == 10 && newline->advance == 0.0f && newline->left_u == 0.0f);
  check(space != nullptr && space->code == 32 && space->left_offset == 0.0f && space->right_offset == 0.0f);
  check(newline->quad_width == space->quad_width && newline->quad_height == space->quad_height);
  for (const auto& [code, glyph] : font.glyphs) check(glyph.code == code);
  for (int code : {0x7FFFFFFF, 65, -1, 0x44F}) {
    auto it = font.glyphs.find(code);
    const e_engine::s_glyph* want = it != font.glyphs.end() ? &it->second : &font.glyphs.begin()->second;
    check(font.find_glyph(code) == want);
  }
  check(font.glyphs.size() <= document.node_count() + 2);
  return 0;
}
