// cHero ("hero"): a sprite with a text balloon, a nine-part frame of images
// drawn around a wrapped text above and beside it; the level screen shows the
// goal text in it. cBorderText ("border"): the same balloon without a sprite,
// placed by its own rectangle. Each holds its font and balloon image references.
#pragma once

#include <cstdint>
#include <string>

#include "engine_library/widgets/font_text.h"
#include "engine_library/widgets/sprite.h"

namespace e_engine {
class s_font;
class s_graph;
class s_texture;
}  // namespace e_engine

// The seven balloon images in load order and the rectangle they frame
// (logical pixels, origin top-left, y down).
struct s_balloon_frame {
  enum : int { lu = 0, ru = 1, rd = 2, ld = 3, fon = 4, hr = 5, vr = 6, image_count = 7 };

  e_engine::s_texture* images[image_count] = {};  // lu, ru, rd, ld, fon, hr, vr
  float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;

  // Each image through the application's texture cache; one that does not
  // load stays null and its part of the frame is not drawn.
  void load_images();
  // Gives back every image that loaded.
  void release_images();
  // The nine parts at the rectangle rounded to integers, in the renderer's
  // current blend mode, every vertex in colour (an ARGB word).
  void draw(e_engine::s_graph& graph, uint32_t colour) const;
};

// The balloon's space between the 35-pixel margins: width - 70, never below 0.
float balloon_text_width(float balloon_width);
// The height of text wrapped into width in font (the lines as the layout
// breaks them): ascent + lines x (ascent + descent + leading). An empty text
// has no lines; without a font the height is 0.
float balloon_text_height(const e_engine::s_font* font, const std::wstring& text, float width);

class cHero : public e_gui::t_s_sprite, public e_engine::t_s_font_text {
 public:
  // Loads the balloon images.
  cHero();
  // Gives back the balloon images and a font reference still held.
  ~cHero() override;
  // The sprite's keys, then "font", "key_text", "border_pos" (made absolute
  // by the centre of the sprite's rectangle), "border_width"; then the text.
  void load(const s_xml_node& attributes) override;
  // The sprite, then the balloon when the text has glyphs.
  void draw() override;
  void update_render_state() override;
  void release() override;

  // Lays the text out in the balloon, which grows upward from border_pos as
  // the text gets longer (an empty text: no balloon is drawn).
  void set_text(const std::wstring& text);

  float border_pos[2] = {0.0f, 0.0f};  // "border_pos", made absolute by load
  float border_width = 0.0f;           // "border_width"
  s_balloon_frame balloon;
};

class cBorderText : public e_gui::t_s_obj, public e_engine::t_s_font_text {
 public:
  cBorderText();
  ~cBorderText() override;
  // The common attributes, then "font" and "key_text"; then the text.
  void load(const s_xml_node& attributes) override;
  // The balloon when the text has glyphs.
  void draw() override;
  void update_render_state() override;
  void release() override;

  // Lays the text out in a balloon at the node's rectangle, aligned left and top.
  void set_text(const std::wstring& text);

  s_balloon_frame balloon;
};

// Registers "hero" and "border" with the GUI resource's tag table (idempotent).
void register_balloon_tags();
