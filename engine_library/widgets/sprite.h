// e_gui::t_s_sprite: a GUI node that draws one cell of a sprite-sheet texture
// over its screen quad, with a blend mode, and tests hits on the texture's
// opaque texels. Holds one count of its texture (released by name when it owns
// it); the texture itself belongs to the texture cache.
#pragma once

#include "engine_library/gui/gui_obj.h"

namespace e_engine {
class s_graph;
class s_texture;
}  // namespace e_engine

namespace e_gui {

// [blend modes] of the "mode" attribute.
enum : int {
  sprite_blend_alpha = 0,
  sprite_blend_add = 1,
  sprite_blend_multiply = 2,
  sprite_blend_multiply2x = 3,
  sprite_blend_add_color = 4,
};

// Selects the renderer blend of a sprite mode (0 alpha, 1 additive, 2 multiply,
// 3 double multiply, 4 additive colour); any other value selects nothing.
void set_sprite_blend(e_engine::s_graph* graph, int mode);

class t_s_sprite : public t_s_obj {
 public:
  // Derived widgets pass their own type code.
  explicit t_s_sprite(int type_code = type_sprite);
  ~t_s_sprite() override;

  // [virtual operations] "img", "mode", "cols", "rows", then the common
  // attributes. The texture's own sheet cells are set to "cols" and "rows" too
  // (others that read them off the shared texture see the last load), but the
  // node always draws with its own columns and rows.
  void load(const s_xml_node& attributes) override;
  // The cell (floor(frame column), floor(frame row)) over the screen quad;
  // pixel-snapped while the animation is stopped and smooth is clear.
  void draw() override;
  // The texture by name when owned, then the node's release.
  void release() override;

  // [geometry] The local quad (and the frame quad) become one sheet cell of the
  // texture centred on the point: half edges (width / 2) / columns and
  // (height / 2) / rows, integer divisions. Nothing without a texture.
  void fit_rect_to_cell(float centre[2]);
  // Pixel-accurate hit on the frame quad, logical pixels: the texel of the
  // sheet's first cell under the point is opaque. False without a texture and
  // for a quad of zero width or height.
  bool is_opaque_at(float x, float y);

  // [drawing helpers] The colour word and the current frame's cell; the blend
  // mode is not touched. The texture's sheet cells are set to the node's for
  // the draw and put back after, as the texture is shared.
  void draw_cell(float column, float row);
  // As draw_cell, over each of the quads in turn instead of the frame quad
  // (logical pixels, in order), with one colour and sheet set-up for all.
  void draw_cell_over(float column, float row, const s_corner_quad* quads, int count);
  // As draw(), over each of the quads in turn: many places of one sprite (the
  // cells of a board) without placing the node for each. The frame quad stays.
  void draw_over(const s_corner_quad* quads, int count);
  // Loads name through the application's texture cache (no keep); null when
  // it does not load (the cache logs why) or there is no cache.
  e_engine::s_texture* load_texture_by_name(const char* name) const;

  // [fields, in order]
  e_engine::s_texture* texture = nullptr;  // "img"
  int blend_mode = sprite_blend_alpha;     // "mode"
  int columns = 1;                         // "cols"
  int rows = 1;                            // "rows"
  uint8_t smooth = 0;                      // draw without pixel snapping (game code)
  uint8_t owns_texture = 1;                // release the texture by name on release
};

}  // namespace e_gui
