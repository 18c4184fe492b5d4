// The static text widget: load from its element, layout in the local quad
// (x = top-left x, y = top-left y, width and height from the quad's edges),
// drawing in its blend mode and colour, and the font reference helpers.
// Touches only its own glyphs and its one font reference.
#include "engine_library/widgets/text.h"

#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/font.h"

namespace e_gui {

e_engine::s_font* acquire_font(t_s_obj::app_type* application, std::string_view name) {
  if (!application || !application->font_cache || name.empty()) return nullptr;
  e_engine::s_font* font = application->font_cache->find_font(std::string(name).c_str());
  if (font) ++font->ref_count;
  return font;
}

void release_font_reference(t_s_obj::app_type* application, e_engine::s_font*& font) {
  if (!font) return;
  // The name is copied: the release may destroy the record that holds it.
  const std::string name = font->name;
  font = nullptr;
  if (application && application->font_cache) application->font_cache->release_font(name.c_str());
}

t_s_text::t_s_text() : t_s_obj(type_text) {}

t_s_text::~t_s_text() = default;

void t_s_text::update_render_state() {
  t_s_obj::update_render_state();
  transform_glyphs(transform);
}

void t_s_text::load(const s_xml_node& attributes) {
  load_common_attributes(attributes);
  if (attributes.has_attribute("font")) {
    release_font_reference(application, font);
    font = acquire_font(application, attributes.attribute("font"));
  }
  attributes.attribute_int("mode", &blend);
  attributes.attribute_int("align", &align);
  attributes.attribute_int("valign", &valign);
  if (attributes.has_attribute("key_text")) {
    // An absent key gives an empty text.
    const std::wstring value = get_text(std::string(attributes.attribute("key_text")).c_str());
    set_text(value.c_str());
  } else {
    set_text(text.c_str());
  }
}

void t_s_text::set_text(const wchar_t* new_text) {
  if (!font) return;
  const float x = local_quad.x1;
  const float y = local_quad.y1;
  const float width = local_quad.x3 - local_quad.x1;
  const float height = local_quad.y0 - local_quad.y1;
  layout(new_text, x, y, width, height);
  align_horizontal(align, x, width);
  align_vertical(valign, y, height);
  transform_glyphs(transform);
}

void t_s_text::draw() {
  if (!font || !g_graph || quads.empty()) return;
  switch (blend) {
    case 1: g_graph->set_blend_add(); break;
    case 2: g_graph->set_blend_multiply(); break;
    default: g_graph->set_blend_alpha(); break;
  }
  g_graph->colour = colour_word();
  draw_glyphs(*g_graph);
}

void t_s_text::release() {
  release_font_reference(application, font);
  t_s_obj::release();
}

}  // namespace e_gui
