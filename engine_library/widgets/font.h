// Bitmap fonts: the glyph record, s_font (metrics, image and glyphs by code) and
// s_font_cache, which reads font files from g_font_folder, loads their images
// through the texture cache and counts references. Owns the font records; the
// images belong to the texture cache. Text layout lives elsewhere.
#pragma once

#include <map>
#include <string>
#include <unordered_map>

class s_xml_document;

// The folder font files are read from, "\" separated and ending in one
// ("data\fonts\" unless the game picks a language's folder).
extern std::string g_font_folder;

namespace e_engine {

class s_texture;
class s_texture_cache;

// [glyph] One character of a font. Texture coordinates are 0..1 over the font
// image; sizes and metrics are image pixels.
struct s_glyph {
  int code = 0;  // UTF-16 unit
  float left_u = 0.0f;
  float top_v = 0.0f;
  float right_u = 0.0f;
  float bottom_v = 0.0f;
  float quad_width = 0.0f;   // right - left
  float quad_height = 0.0f;  // bottom - top
  float advance = 0.0f;      // width taken on the line
  float left_offset = 0.0f;  // space before the glyph
  float right_offset = 0.0f; // space after the glyph
};

// [font]
class s_font {
 public:
  // The glyph of code; when absent the glyph with the smallest code (normally
  // the newline glyph, which takes no width); null for a font without glyphs.
  const s_glyph* find_glyph(int code) const;

  // [fields, in order]
  int ref_count = 0;
  std::string name;  // the base name, the cache's key
  float ascent = 0.0f;
  float descent = 0.0f;
  float leading = 0.0f;
  s_texture* texture = nullptr;  // one count held in the texture cache
  std::map<int, s_glyph> glyphs;
};

// [cache]
class s_font_cache {
 public:
  explicit s_font_cache(s_texture_cache* textures);
  // Releases every font until none is left, whatever its count.
  ~s_font_cache();
  s_font_cache(const s_font_cache&) = delete;
  s_font_cache& operator=(const s_font_cache&) = delete;

  // The key is the base name of name ("data\fonts\small.xml" -> "small"); the
  // file read is g_font_folder + key + ".xml". A cached key: true, count
  // unchanged. Else false (one log line naming the file) when the file cannot
  // be read, its root is not "font", "cnt" is missing or 0, or the image does
  // not load; a new font starts with count 1, the cache's own reference.
  bool load_font(const char* name);
  // By base name; count unchanged (users add their own reference).
  s_font* find_font(const char* name) const;
  // By base name; count - 1, and at 0 the image is released and the font
  // forgotten. An unknown name does nothing.
  void release_font(const char* name);

  // Reads the metrics and glyphs of a font file whose root has been checked
  // into font, dividing rectangles by the image size (pixels, both above 0).
  // Every child element is a glyph; the newline and space glyphs are set last.
  static void read_glyphs(const s_xml_document& document, float image_width, float image_height, s_font* font);

  size_t font_count() const { return m_fonts.size(); }

 private:
  void destroy_font(s_font* font);

  std::unordered_map<std::string, s_font*> m_fonts;
  s_texture_cache* m_textures = nullptr;
};

}  // namespace e_engine
