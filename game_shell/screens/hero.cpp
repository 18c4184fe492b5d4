// The hero and the border text: loading their keys, laying a text out in the
// balloon (its height grows with the number of wrapped lines), and drawing the
// nine-part frame and the glyphs. Holds one font reference and one count of
// each balloon image; the font, the images and the text table belong to the app.
#include "game_shell/screens/hero.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_resource.h"
#include "engine_library/maths/corner_quad.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/text.h"
#include "platform/log.h"

namespace {

// The folder's spelling is the data's own.
constexpr const char* k_balloon_images[s_balloon_frame::image_count] = {
    "data\\img\\hero\\baloon\\lu.gif",  "data\\img\\hero\\baloon\\ru.gif", "data\\img\\hero\\baloon\\rd.gif",
    "data\\img\\hero\\baloon\\ld.gif",  "data\\img\\hero\\baloon\\fon.gif", "data\\img\\hero\\baloon\\hr.gif",
    "data\\img\\hero\\baloon\\vr.gif",
};

// The text sits 35 pixels in from the left and right edges and 15 below the
// top; the frame is 30 pixels higher than the text.
constexpr float k_side_margin = 35.0f;
constexpr float k_top_margin = 15.0f;
constexpr float k_height_margin = 30.0f;

e_engine::s_texture_cache* app_textures() {
  e_engine::t_s_app<e_engine::s_graph>* app = e_engine::g_app;
  return app != nullptr ? app->texture_cache : nullptr;
}

float image_width(const e_engine::s_texture* t) { return t != nullptr ? static_cast<float>(t->width) : 0.0f; }
float image_height(const e_engine::s_texture* t) { return t != nullptr ? static_cast<float>(t->height) : 0.0f; }

// The whole image over the rectangle; mirrored turns it over top to bottom
// (mirror_v) or left to right (mirror_u). Nothing for a missing image or an
// empty rectangle.
void draw_part(e_engine::s_graph& graph, e_engine::s_texture* image, float x, float y, float w, float h,
               bool mirror_u = false, bool mirror_v = false) {
  if (image == nullptr || !(w > 0.0f) || !(h > 0.0f)) return;
  const float l = mirror_u ? x + w : x;
  const float r = mirror_u ? x : x + w;
  const float t = mirror_v ? y + h : y;
  const float b = mirror_v ? y : y + h;
  // Corners bottom-left, top-left, bottom-right, top-right carry the image's
  // matching corners; swapping them on screen mirrors the image.
  const s_corner_quad quad{l, b, l, t, r, b, r, t};
  // The whole image, whatever sheet cells another user stored on it.
  const int columns = image->sheet_columns;
  const int rows = image->sheet_rows;
  image->sheet_columns = 1;
  image->sheet_rows = 1;
  graph.draw_quad(image, quad, 1.0f, 1.0f);
  image->sheet_columns = columns;
  image->sheet_rows = rows;
}

// Lines of text as t_s_font_text::layout breaks them in width, without placing
// anything: a word that ends with a space joins the line while it fits; a line
// ends at a word that does not fit (which starts the next line, unless it is
// alone and overflows), at a line break and at the end of the text.
int count_lines(const e_engine::s_font& font, const std::wstring& text, float width) {
  e_engine::glyph_list glyphs;
  glyphs.reserve(text.size());
  for (wchar_t c : text) glyphs.push_back(font.find_glyph(static_cast<int>(c)));
  const int count = static_cast<int>(text.size());
  int lines = 0;
  int line_first = 0;
  float line_width = 0.0f;
  int index = 0;
  while (index < count) {
    const int word_first = index;
    int stop = 0;
    const float candidate = line_width + e_engine::measure_word(text, glyphs, count, index, stop);
    const bool too_wide = candidate > width;
    if (!too_wide && stop == ' ') {
      line_width = candidate;
      continue;
    }
    if (too_wide && word_first > line_first) {
      index = word_first;
      line_first = word_first;
    } else {
      line_first = index;
    }
    ++lines;
    line_width = 0.0f;
  }
  if (line_first < count) ++lines;
  return lines;
}

// Lays text out in the balloon whose top-left corner is (left, top) and whose
// text width is text_width, and returns the text's height.
float layout_in_balloon(e_engine::t_s_font_text& owner, const std::wstring& text, float left, float top,
                        float text_width, float height, int align) {
  owner.layout(text.c_str(), left + k_side_margin, top + k_top_margin, text_width, height);
  owner.align_horizontal(align, left + k_side_margin, text_width);
  owner.align_vertical(-1, top + k_top_margin, height);
  return height;
}

std::wstring text_of_key(const s_xml_node& attributes) {
  if (!attributes.has_attribute("key_text")) return std::wstring();
  return get_text(std::string(attributes.attribute("key_text")).c_str());
}

// The frame, then the glyphs, both in the owner's colour; nothing without a
// renderer, a font or laid-out glyphs (an empty text shows no balloon).
void draw_balloon_and_text(const s_balloon_frame& balloon, const e_engine::t_s_font_text& text, uint32_t colour) {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr || text.font == nullptr || text.quads.empty()) return;
  graph->set_blend_alpha();
  balloon.draw(*graph, colour);
  graph->colour = colour;
  text.draw_glyphs(*graph);
}

}  // namespace

// [SECTION] balloon frame

void s_balloon_frame::load_images() {
  e_engine::s_texture_cache* cache = app_textures();
  if (cache == nullptr) return;
  for (int i = 0; i < image_count; ++i) {
    if (images[i] == nullptr) images[i] = cache->load_texture(k_balloon_images[i], false);
  }
}

void s_balloon_frame::release_images() {
  e_engine::s_texture_cache* cache = app_textures();
  for (e_engine::s_texture*& image : images) {
    if (image == nullptr) continue;
    // The name is copied: the last release destroys the texture with its name.
    const std::string name = image->name;
    image = nullptr;
    if (cache != nullptr) cache->release_texture(name.c_str());
  }
}

void s_balloon_frame::draw(e_engine::s_graph& graph, uint32_t colour) const {
  const float x = std::round(left);
  const float y = std::round(top);
  // The frame never gets smaller than its corners.
  const float w = std::max(std::round(width), image_width(images[lu]) + image_width(images[ru]));
  const float h = std::max(std::round(height), image_height(images[lu]) + image_height(images[ld]));
  const float corner_w = image_width(images[lu]);
  const float corner_h = image_height(images[lu]);
  const float middle_w = std::max(w - corner_w - image_width(images[ru]), 0.0f);
  const float middle_h = std::max(h - corner_h - image_height(images[ld]), 0.0f);
  graph.colour = colour;

  draw_part(graph, images[fon], x + corner_w, y + corner_h, middle_w, middle_h);
  const float edge_h = image_height(images[hr]);
  draw_part(graph, images[hr], x + corner_w, y, middle_w, edge_h);
  draw_part(graph, images[hr], x + corner_w, y + h - edge_h, middle_w, edge_h, false, true);
  const float edge_w = image_width(images[vr]);
  draw_part(graph, images[vr], x, y + corner_h, edge_w, middle_h);
  draw_part(graph, images[vr], x + w - edge_w, y + corner_h, edge_w, middle_h, true, false);

  draw_part(graph, images[lu], x, y, image_width(images[lu]), image_height(images[lu]));
  draw_part(graph, images[ru], x + w - image_width(images[ru]), y, image_width(images[ru]), image_height(images[ru]));
  draw_part(graph, images[rd], x + w - image_width(images[rd]), y + h - image_height(images[rd]),
            image_width(images[rd]), image_height(images[rd]));
  draw_part(graph, images[ld], x, y + h - image_height(images[ld]), image_width(images[ld]), image_height(images[ld]));
}

float balloon_text_width(float balloon_width) {
  // A balloon narrower than its two margins has no room for text: each word
  // then takes a line of its own.
  return std::max(balloon_width - 2.0f * k_side_margin, 0.0f);
}

float balloon_text_height(const e_engine::s_font* font, const std::wstring& text, float width) {
  if (font == nullptr) return 0.0f;
  const float line_height = font->ascent + font->descent + font->leading;
  return font->ascent + static_cast<float>(count_lines(*font, text, width)) * line_height;
}

// [SECTION] hero

cHero::cHero() { balloon.load_images(); }

cHero::~cHero() {
  balloon.release_images();
  e_gui::release_font_reference(application, font);
}

void cHero::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  if (attributes.has_attribute("font")) {
    e_gui::release_font_reference(application, font);
    font = e_gui::acquire_font(application, attributes.attribute("font"));
  }
  const std::wstring value = text_of_key(attributes);
  if (attributes.has_attribute("border_pos")) {
    const std::string_view raw = attributes.attribute("border_pos");
    float pos[2] = {0.0f, 0.0f};
    if (parse_float_list(raw.data(), raw.size(), pos, 2)) {
      border_pos[0] = pos[0];
      border_pos[1] = pos[1];
    } else {
      platform::log_line("GUI", "hero %s: border_pos \"%.*s\" is not two numbers", name.c_str(),
                         static_cast<int>(raw.size()), raw.data());
    }
  }
  attributes.attribute_float("border_width", &border_width);
  // The anchor is given relative to the centre of the sprite's rectangle.
  float centre[2];
  local_quad.centre(centre);
  border_pos[0] += centre[0];
  border_pos[1] += centre[1];
  set_text(value);
}

void cHero::set_text(const std::wstring& new_text) {
  const float text_width = balloon_text_width(border_width);
  const float h = balloon_text_height(font, new_text, text_width);
  balloon.left = border_pos[0];
  balloon.top = border_pos[1] - h;
  // border_width itself unless it leaves no room for the margins.
  balloon.width = text_width + 2.0f * k_side_margin;
  balloon.height = h + k_height_margin;
  layout_in_balloon(*this, new_text, balloon.left, balloon.top, text_width, h, 0);
  transform_glyphs(transform);
}

void cHero::update_render_state() {
  e_gui::t_s_sprite::update_render_state();
  transform_glyphs(transform);
}

void cHero::draw() {
  e_gui::t_s_sprite::draw();
  draw_balloon_and_text(balloon, *this, colour_word());
}

void cHero::release() {
  e_gui::t_s_sprite::release();
  e_gui::release_font_reference(application, font);
}

// [SECTION] border text

cBorderText::cBorderText() { balloon.load_images(); }

cBorderText::~cBorderText() {
  balloon.release_images();
  e_gui::release_font_reference(application, font);
}

void cBorderText::load(const s_xml_node& attributes) {
  load_common_attributes(attributes);
  if (attributes.has_attribute("font")) {
    e_gui::release_font_reference(application, font);
    font = e_gui::acquire_font(application, attributes.attribute("font"));
  }
  set_text(text_of_key(attributes));
}

void cBorderText::set_text(const std::wstring& new_text) {
  const float left = local_quad.x1;
  const float top = local_quad.y1;
  const float text_width = balloon_text_width(local_quad.x3 - local_quad.x1);
  const float h = balloon_text_height(font, new_text, text_width);
  balloon.left = left;
  balloon.top = top;
  balloon.width = text_width + 2.0f * k_side_margin;
  balloon.height = h + k_height_margin;
  layout_in_balloon(*this, new_text, left, top, text_width, h, -1);
  transform_glyphs(transform);
}

void cBorderText::update_render_state() {
  e_gui::t_s_obj::update_render_state();
  transform_glyphs(transform);
}

void cBorderText::draw() { draw_balloon_and_text(balloon, *this, colour_word()); }

void cBorderText::release() {
  e_gui::t_s_obj::release();
  e_gui::release_font_reference(application, font);
}

// [SECTION] tags

void register_balloon_tags() {
  static bool registered = false;
  if (registered) return;
  const bool hero =
      e_gui::t_s_gui_resource::register_tag("hero", []() -> e_gui::t_s_obj* { return new (std::nothrow) cHero(); });
  const bool border = e_gui::t_s_gui_resource::register_tag(
      "border", []() -> e_gui::t_s_obj* { return new (std::nothrow) cBorderText(); });
  registered = hero && border;
  if (!registered) platform::log_line("GUI", "the balloon tags could not be registered");
}
