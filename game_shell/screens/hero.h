// cHero ("hero"): a sprite with a text balloon, a nine-part frame of images
// drawn around a wrapped text above and beside it; the level screen shows the
// goal text in it. cBorderText ("border"): the same balloon without a sprite,
// placed by its own rectangle. Each holds its font and balloon image references.
#pragma once

#include <string>

#include "engine_library/widgets/font_text.h"
#include "engine_library/widgets/sprite.h"

namespace e_engine {
class s_texture;
}  // namespace e_engine

// The seven balloon images in load order and the rectangle they frame.
struct s_balloon_frame {
  e_engine::s_texture* images[7] = {};  // lu, ru, rd, ld, fon, hr, vr
  float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;
};

class cHero : public e_gui::t_s_sprite, public e_engine::t_s_font_text {
 public:
  cHero();
  ~cHero() override;
  void load(const s_xml_node& attributes) override;
  void draw() override;
  void update_render_state() override;
  void release() override;

  // Lays the text out in the balloon (an empty text: no balloon is drawn).
  void set_text(const std::wstring& text);

  float border_pos[2] = {0.0f, 0.0f};  // "border_pos", made absolute by load
  float border_width = 0.0f;           // "border_width"
  s_balloon_frame balloon;
};

class cBorderText : public e_gui::t_s_obj, public e_engine::t_s_font_text {
 public:
  cBorderText();
  ~cBorderText() override;
  void load(const s_xml_node& attributes) override;
  void draw() override;
  void update_render_state() override;
  void release() override;

  void set_text(const std::wstring& text);

  s_balloon_frame balloon;
};

// Registers "hero" and "border" with the GUI resource's tag table (idempotent).
void register_balloon_tags();
