// e_gui::t_s_list: a vertical list of text rows in one bitmap font with a
// selected row, a hover row, a two-cell selector image and clipping to the
// list's rectangle; plus the row operations the user screens fill it with.
// Owns its rows (each with one font reference) and its own font reference;
// the selector is a child node, deleted by the GUI manager like any child.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine_library/gui/gui_obj.h"
#include "engine_library/widgets/font_text.h"

namespace e_gui {

class t_s_sprite;

class t_s_list : public t_s_obj {
 public:
  t_s_list();
  ~t_s_list() override;

  // [node operations]
  // The node's render state, then every row through the list's transform.
  void update_render_state() override;
  // Common attributes, "font", "height", "img_selector", "color_selected",
  // "color_hover" (alpha, red, green, blue).
  void load(const s_xml_node& attributes) override;
  // Clipped to the frame quad: the selected row's selector cell and highlight,
  // the hover row's, then every row in the list's colour.
  void draw() override;
  // Every row with its font reference, the list's font, then the node's release.
  void release() override;
  // Inside: the hover row under the point; outside: none.
  void on_mouse_move(float point[2]) override;
  // A left press over a hover row selects it and tells the parent (event 50).
  int on_mouse_down(float point[2], int button) override;
  void on_focus_lost() override;
  int can_take_focus() override { return 1; }

  // [geometry] Rows are laid out in the local quad's space; tops and y are
  // logical pixels of that space (the pointer and the frame quad are mapped
  // back into it). -1 without rows, with a row height below 1, or outside them.
  int hover_row_at(int y) const;
  // The scroll that brings row into view: negative above the list's top,
  // positive below its bottom, 0 when it shows (or for no such row).
  int get_scroll_for_row(int row) const;
  // Every row's laid-out and drawn quads move by (0, dy).
  void scroll_rows(float dy);
  // Selects the row and scrolls it into view; a row outside the list does nothing.
  void select_row(int row);

  // [rows] Texts compare unit by unit.
  int find_row(std::wstring_view text) const;
  // An empty text (or a list without a font) adds nothing. Else a centred row
  // one row height below the previous one (the first at the list's top), which
  // is then selected.
  void add_row(std::wstring_view text);
  void clear_rows();
  // The selected row's text; empty when none is selected.
  std::wstring selected_text() const;
  void select_text(std::wstring_view text);
  // Moves the rows down (up) by at most step while the first (last) row lies
  // above the top (below the bottom).
  void scroll_up(float step);
  void scroll_down(float step);

  // The top of row r as laid out (its first line's position minus the ascent).
  float row_top(int row) const;

  // [fields, in order]
  int row_height = 30;                      // "height", logical pixels
  std::vector<e_engine::t_s_font_text*> rows;  // from the top; owned
  e_engine::s_font* font = nullptr;         // one reference held
  t_s_sprite* selector = nullptr;           // child "__selector_list__"; 2 columns
  int selected_row = -1;
  int hover_row = -1;
  uint8_t selected_colour[4] = {255, 0, 255, 255};  // red, green, blue, alpha
  uint8_t hover_colour[4] = {255, 0, 0, 255};

 private:
  // The selector cell and the row's glyphs in a highlight colour.
  void draw_highlight(int row, float column, const uint8_t highlight[4]);
};

}  // namespace e_gui
