// e_gui::t_s_quad: an untextured rectangle in the node's colour, drawn with a
// blend mode; decoration only, it takes no input. Owns nothing beyond the
// node's own fields; never touches the tree.
#pragma once

#include "engine_library/gui/gui_obj.h"

namespace e_gui {

// [blend modes] of the quad's "mode" attribute; any other value selects none.
enum : int { quad_blend_alpha = 0, quad_blend_add = 1, quad_blend_multiply = 2 };

class t_s_quad : public t_s_obj {
 public:
  t_s_quad();

  // [virtual operations] "mode", then the common attributes.
  void load(const s_xml_node& attributes) override;
  // The frame quad's top-left to bottom-right corner filled with the colour
  // word; the quad is taken as an axis-aligned rectangle.
  void draw() override;

  // [fields]
  int blend_mode = quad_blend_alpha;  // "mode"
};

}  // namespace e_gui
