// e_gui::t_s_sprite: loading a sheet texture, drawing one cell of it through
// the renderer and the pixel-accurate hit test. Holds a count of its texture
// through the application's texture cache; never changes the GUI tree.
#include "engine_library/widgets/sprite.h"

#include <cmath>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"

namespace e_gui {

void set_sprite_blend(e_engine::s_graph* graph, int mode) {
  if (graph == nullptr) return;
  switch (mode) {
    case sprite_blend_alpha:
      graph->set_blend_alpha();
      break;
    case sprite_blend_add:
      graph->set_blend_add();
      break;
    case sprite_blend_multiply:
      graph->set_blend_multiply();
      break;
    case sprite_blend_multiply2x:
      graph->set_blend_multiply2x();
      break;
    case sprite_blend_add_color:
      graph->set_blend_add_color();
      break;
    default:
      break;
  }
}

t_s_sprite::t_s_sprite(int type_code_) : t_s_obj(type_code_) {}

t_s_sprite::~t_s_sprite() = default;

e_engine::s_texture* t_s_sprite::load_texture_by_name(const char* name) const {
  if (name == nullptr || *name == '\0' || application == nullptr || application->texture_cache == nullptr) {
    return nullptr;
  }
  return application->texture_cache->load_texture(name, false);
}

void t_s_sprite::load(const s_xml_node& attributes) {
  if (attributes.has_attribute("img")) {
    const std::string name(attributes.attribute("img"));
    texture = load_texture_by_name(name.c_str());
  }
  attributes.attribute_int("mode", &blend_mode);
  attributes.attribute_int("cols", &columns);
  attributes.attribute_int("rows", &rows);
  if (texture != nullptr) {
    texture->sheet_columns = columns;
    texture->sheet_rows = rows;
  }
  load_common_attributes(attributes);
}

void t_s_sprite::draw_cell(float column, float row) { draw_cell_over(column, row, &current_frame.quad, 1); }

void t_s_sprite::draw_cell_over(float column, float row, const s_corner_quad* quads, int count) {
  e_engine::s_graph* graph = g_graph;
  if (texture == nullptr || graph == nullptr || quads == nullptr) return;
  graph->colour = colour_word();
  // The renderer reads the sheet cells off the texture; other nodes may have
  // stored other counts on the same texture.
  const int saved_columns = texture->sheet_columns;
  const int saved_rows = texture->sheet_rows;
  texture->sheet_columns = columns;
  texture->sheet_rows = rows;
  const float cell_column = std::floor(column);
  const float cell_row = std::floor(row);
  const bool snapped = state == e_engine::anim_state_stopped && smooth == 0;
  for (int i = 0; i < count; ++i) {
    if (snapped) {
      graph->draw_quad(texture, quads[i], cell_column, cell_row);
    } else {
      graph->draw_quad_smooth(texture, quads[i], cell_column, cell_row);
    }
  }
  texture->sheet_columns = saved_columns;
  texture->sheet_rows = saved_rows;
}

void t_s_sprite::draw() {
  if (texture == nullptr) return;
  set_sprite_blend(g_graph, blend_mode);
  draw_cell(current_frame.column, current_frame.row);
}

void t_s_sprite::draw_over(const s_corner_quad* quads, int count) {
  if (texture == nullptr) return;
  set_sprite_blend(g_graph, blend_mode);
  draw_cell_over(current_frame.column, current_frame.row, quads, count);
}

void t_s_sprite::release() {
  if (owns_texture && texture != nullptr && application != nullptr && application->texture_cache != nullptr) {
    // The name is copied: the last release destroys the texture with its name.
    const std::string name = texture->name;
    application->texture_cache->release_texture(name.c_str());
  }
  texture = nullptr;
  t_s_obj::release();
}

void t_s_sprite::fit_rect_to_cell(float centre[2]) {
  if (texture == nullptr) return;
  const int safe_columns = columns > 0 ? columns : 1;
  const int safe_rows = rows > 0 ? rows : 1;
  const float half_width = static_cast<float>((texture->width / 2) / safe_columns);
  const float half_height = static_cast<float>((texture->height / 2) / safe_rows);
  const float cx = centre[0];
  const float cy = centre[1];
  local_quad = s_corner_quad{cx - half_width, cy + half_height, cx - half_width, cy - half_height,
                             cx + half_width, cy + half_height, cx + half_width, cy - half_height};
  current_frame.quad = local_quad;
}

bool t_s_sprite::is_opaque_at(float x, float y) {
  if (texture == nullptr) return false;
  const int safe_columns = columns > 0 ? columns : 1;
  const int safe_rows = rows > 0 ? rows : 1;
  const int cell_width = texture->width / safe_columns;
  const int cell_height = texture->height / safe_rows;
  if (cell_width <= 0 || cell_height <= 0) return false;
  const s_corner_quad& q = current_frame.quad;
  // Top-left corner (x1, y1) and bottom-right corner (x2, y2) of the frame quad.
  const float quad_width = std::fabs(q.x2 - q.x1);
  const float quad_height = std::fabs(q.y2 - q.y1);
  // A quad without area covers no texel (and would divide by zero).
  if (!(quad_width > 0.0f) || !(quad_height > 0.0f)) return false;
  const float texel_x = (x - q.x1) / (quad_width / static_cast<float>(cell_width));
  const float texel_y = (y - q.y1) / (quad_height / static_cast<float>(cell_height));
  // Points left of or above the quad are outside, though truncation would
  // take them to texel 0; so are values that are not numbers.
  if (!(texel_x >= 0.0f && texel_x < static_cast<float>(cell_width)) ||
      !(texel_y >= 0.0f && texel_y < static_cast<float>(cell_height))) {
    return false;
  }
  return texture->is_opaque_texel(static_cast<int>(texel_x), static_cast<int>(texel_y));
}

}  // namespace e_gui
