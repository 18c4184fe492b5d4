// e_gui::t_s_cloud: the scroll step and the wrapped draw. Touches the
// renderer's blend mode and colour only.
#include "engine_library/widgets/cloud.h"

#include <string_view>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/water.h"

namespace e_gui {

t_s_cloud::t_s_cloud() : t_s_sprite(type_cloud) {}

t_s_cloud::~t_s_cloud() = default;

void t_s_cloud::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  if (attributes.has_attribute("vel")) {
    const std::string_view text = attributes.attribute("vel");
    // Without "vel" the default of 0.1 per step on each axis stays.
    velocity.parse(text.data(), text.size());
  }
}

void t_s_cloud::draw() {
  e_engine::s_graph* graph = g_graph;
  if (!texture || !graph) return;
  // The blend comes from a helper for scrolling images, not the one sprites use.
  set_scroll_blend(graph, blend_mode);
  graph->colour = colour_word();
  graph->draw_quad_wrapped(texture, current_frame.quad, offset.x, offset.y);
}

void t_s_cloud::step(int) {
  // This moves by velocity on each call and ignores dt_ms, so the speed follows the update rate.
  // With x 0.95 and velocity 0.1, x wraps to about 0.05.
  offset.x = wrap_scroll_offset(offset.x + velocity.x);
  offset.y = wrap_scroll_offset(offset.y + velocity.y);
}

}  // namespace e_gui
