// e_gui::t_s_water: loading the second texture, the scroll step and the
// two-texture draw; also the blend and offset helpers the cloud shares.
// Touches the renderer's blend mode and colour and the texture cache only.
#include "engine_library/widgets/water.h"

#include <cmath>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"

namespace e_gui {

void set_scroll_blend(e_engine::s_graph* graph, int mode) {
  if (!graph) return;
  switch (mode) {
    case 0:
      graph->set_blend_alpha();
      break;
    case 1:
      graph->set_blend_add();
      break;
    case 2:
    case 3:
      graph->set_blend_multiply();
      break;
    default:
      break;
  }
}

float wrap_scroll_offset(float value) {
  if (!std::isfinite(value)) return 0.0f;
  const float fraction = value - std::floor(value);
  // A tiny negative value rounds up to exactly 1 after the subtraction.
  return fraction < 1.0f ? fraction : 0.0f;
}

t_s_water::t_s_water() : t_s_sprite(type_water) {}

t_s_water::~t_s_water() = default;

void t_s_water::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  if (attributes.has_attribute("tex")) {
    const std::string name(attributes.attribute("tex"));
    second_texture = load_texture_by_name(name.c_str());
  }
  if (attributes.has_attribute("scale")) {
    const std::string_view text = attributes.attribute("scale");
    scale.parse(text.data(), text.size());
  }
  if (attributes.has_attribute("vel")) {
    const std::string_view text = attributes.attribute("vel");
    velocity.parse(text.data(), text.size());
  }
}

void t_s_water::draw() {
  e_engine::s_graph* graph = g_graph;
  if (!texture || !graph) return;
  set_scroll_blend(graph, blend_mode);
  graph->colour = colour_word();
  graph->draw_quad_two_textures(texture, second_texture, current_frame.quad, offset.x, offset.y, offset.x + scale.x,
                                offset.y + scale.y, second_texture_mode);
}

void t_s_water::step(int) {
  offset.x = wrap_scroll_offset(offset.x + velocity.x);
  offset.y = wrap_scroll_offset(offset.y + velocity.y);
}

void t_s_water::release() {
  if (second_texture && application && application->texture_cache) {
    // Copied: the last release destroys the texture with its name.
    const std::string name = second_texture->name;
    application->texture_cache->release_texture(name.c_str());
  }
  second_texture = nullptr;
  t_s_sprite::release();
}

}  // namespace e_gui
