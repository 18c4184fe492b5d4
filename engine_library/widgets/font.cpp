// The font file reader and the font cache's reference counts. Font images are
// loaded and released through the texture cache, never decoded here.
#include "engine_library/widgets/font.h"

#include <string_view>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/file_pixels.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/frame_object.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "platform/log.h"

std::string g_font_folder = "data\\fonts\\";

namespace e_engine {

// [font]

const s_glyph* s_font::find_glyph(int code) const {
  auto it = glyphs.find(code);
  if (it != glyphs.end()) return &it->second;
  return glyphs.empty() ? nullptr : &glyphs.begin()->second;
}

// [cache]

s_font_cache::s_font_cache(s_texture_cache* textures) : m_textures(textures) {}

s_font_cache::~s_font_cache() {
  while (!m_fonts.empty()) {
    auto it = m_fonts.begin();
    s_font* font = it->second;
    m_fonts.erase(it);
    destroy_font(font);
  }
}

bool s_font_cache::load_font(const char* name) {
  if (name == nullptr) return false;
  const std::string key = get_file_base_name(name);
  if (m_fonts.count(key) != 0) return true;

  const std::string path = g_font_folder + key + ".xml";
  s_xml_document document;
  if (!document.load(path.c_str())) return false;  // the reader logged the file
  const s_xml_node* root = document.root();
  if (root == nullptr || root->name() != "font") {
    platform::log_line("FONT", "%s: the root element is not \"font\"", path.c_str());
    return false;
  }
  int count = 0;
  if (!root->attribute_int("cnt", &count) || count == 0) {
    platform::log_line("FONT", "%s: \"cnt\" is missing or 0", path.c_str());
    return false;
  }
  // Counted before the image is loaded, so a refused font costs no texture.
  s_content_budget_count glyphs("FONT", path.c_str(), content_budgets::k_font_glyphs);
  for (const s_xml_node* child = document.first_child(root); child != nullptr; child = document.next_sibling(child)) {
    if (!glyphs.add()) return false;
  }
  if (m_textures == nullptr) {
    platform::log_line("FONT", "%s: no texture cache to load the image", path.c_str());
    return false;
  }
  const std::string image = g_font_folder + std::string(root->attribute("img"));
  // A font past its pixel budget (its image an atlas description of many
  // pages) is refused; the budget's line names the file that was too large.
  const s_file_pixels_scope pixels("FONT", path.c_str());
  s_texture* texture = m_textures->load_texture(image.c_str(), false);
  if (texture == nullptr || texture->width <= 0 || texture->height <= 0) {
    if (texture != nullptr) m_textures->release_texture(image.c_str());
    if (!pixels.refused()) platform::log_line("FONT", "%s: the image %s does not load", path.c_str(), image.c_str());
    return false;
  }

  s_font* font = new s_font();
  font->ref_count = 1;
  font->name = key;
  font->texture = texture;
  read_glyphs(document, static_cast<float>(texture->width), static_cast<float>(texture->height), font);
  m_fonts.emplace(key, font);
  return true;
}

s_font* s_font_cache::find_font(const char* name) const {
  if (name == nullptr) return nullptr;
  auto it = m_fonts.find(get_file_base_name(name));
  return it == m_fonts.end() ? nullptr : it->second;
}

void s_font_cache::release_font(const char* name) {
  if (name == nullptr) return;
  auto it = m_fonts.find(get_file_base_name(name));
  if (it == m_fonts.end()) return;
  s_font* font = it->second;
  if (--font->ref_count > 0) return;
  m_fonts.erase(it);
  destroy_font(font);
}

void s_font_cache::destroy_font(s_font* font) {
  if (font->texture != nullptr && m_textures != nullptr) {
    // The texture's name is the image path it was loaded by.
    const std::string image = font->texture->name;
    m_textures->release_texture(image.c_str());
  }
  delete font;
}

// [file reader]

void s_font_cache::read_glyphs(const s_xml_document& document, float image_width, float image_height,
                               s_font* font) {
  const s_xml_node* root = document.root();
  if (root == nullptr || font == nullptr) return;
  root->attribute_float("ascent", &font->ascent);
  root->attribute_float("descent", &font->descent);
  root->attribute_float("leading", &font->leading);

  // One record carries over from child to child: whatever a child lacks it
  // inherits from the one before, and the first child's gaps stay 0.
  s_glyph record;
  float widest = 0.0f;
  bool any_child = false;
  for (const s_xml_node* child = document.first_child(root); child != nullptr;
       child = document.next_sibling(child)) {
    // Parsed into scratch: a rectangle that does not parse leaves the record's
    // own rectangle (the previous child's) as it was.
    float rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    const std::string_view r = child->attribute("r");
    if (parse_float_quadruple(rect, r.data(), r.size())) {
      record.left_u = rect[0] / image_width;
      record.top_v = rect[1] / image_height;
      record.right_u = rect[2] / image_width;
      record.bottom_v = rect[3] / image_height;
      record.quad_width = rect[2] - rect[0];
      record.quad_height = rect[3] - rect[1];
    }
    child->attribute_float("w", &record.advance);
    child->attribute_float("_o", &record.left_offset);
    child->attribute_float("o_", &record.right_offset);
    child->attribute_int("code", &record.code);
    if (!any_child || record.advance > widest) widest = record.advance;
    any_child = true;
    font->glyphs[record.code] = record;
  }

  // Both keep the quad size of the last child read and sample texel (0, 0),
  // which a font image keeps transparent.
  s_glyph newline;
  newline.code = 10;
  newline.quad_width = record.quad_width;
  newline.quad_height = record.quad_height;
  font->glyphs[10] = newline;
  s_glyph space = newline;
  space.code = 32;
  space.advance = widest / 2.0f;
  font->glyphs[32] = space;
}

}  // namespace e_engine
