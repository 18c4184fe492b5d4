// e_gui::t_s_quad: reads its blend mode and fills its screen rectangle through
// the renderer. Touches only the renderer's blend mode and colour.
#include "engine_library/widgets/quad.h"

#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"

namespace e_gui {

t_s_quad::t_s_quad() : t_s_obj(type_quad) {}

void t_s_quad::load(const s_xml_node& attributes) {
  attributes.attribute_int("mode", &blend_mode);
  load_common_attributes(attributes);
}

void t_s_quad::draw() {
  e_engine::s_graph* graph = g_graph;
  if (!graph) return;
  switch (blend_mode) {
    case quad_blend_alpha:
      graph->set_blend_alpha();
      break;
    case quad_blend_add:
      graph->set_blend_add();
      break;
    case quad_blend_multiply:
      graph->set_blend_multiply();
      break;
    default:
      // Deliberately leaves whatever mode the previous draw selected.
      break;
  }
  graph->colour = colour_word();
  const s_corner_quad& q = current_frame.quad;
  // Top-left corner (x1, y1) and bottom-right corner (x2, y2), logical pixels.
  graph->fill_rect(e_engine::s_rect_f{q.x1, q.y1, q.x2, q.y2});
}

}  // namespace e_gui
