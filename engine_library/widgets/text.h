// e_gui::t_s_text: a static text in a bitmap font, taken from the text table by
// key and aligned in the node's local quad. Also the two helpers by which the
// text widgets take and give back their font reference in the font cache.
// Owns one font reference from load to release; never owns the font itself.
#pragma once

#include <string_view>

#include "engine_library/gui/gui_obj.h"
#include "engine_library/widgets/font_text.h"

namespace e_gui {

// [font references] The font of that name with one more reference, or null
// (no application, no font cache or no such font).
e_engine::s_font* acquire_font(t_s_obj::app_type* application, std::string_view name);
// One reference of font given back by name; font becomes null.
void release_font_reference(t_s_obj::app_type* application, e_engine::s_font*& font);

class t_s_text : public t_s_obj, public e_engine::t_s_font_text {
 public:
  t_s_text();
  ~t_s_text() override;

  // [node operations]
  // The node's render state, then the glyphs through the node's transform.
  void update_render_state() override;
  // Common attributes, then "font", "mode", "key_text", "align", "valign".
  void load(const s_xml_node& attributes) override;
  void draw() override;
  // The font reference, then the node's release.
  void release() override;

  // [text] Lays the text out in the local quad and aligns it; without a font
  // nothing happens. The glyphs take the node's current transform at once.
  void set_text(const wchar_t* new_text);

  // [fields, in order]
  int blend = 0;    // "mode": 0 alpha, 1 additive, 2 multiply
  int align = -1;   // "align": -1 left, 0 centre, 1 right
  int valign = 0;   // "valign": -1 top, 0 centre, 1 bottom
};

}  // namespace e_gui
