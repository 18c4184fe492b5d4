// e_gui::t_s_gui_resource: the game description read from resource_base + ".xml"
// (logical size, game name, company and product of the save folder, the list of
// named screens and their menu files). Owns those strings and the menu list;
// it builds no widgets and touches neither the GUI tree nor the renderer.
#pragma once

#include <string>
#include <vector>

#include "engine_library/storage.h"

namespace e_engine {
class s_graph;
template <class T>
class t_s_app;
}  // namespace e_engine

namespace e_gui {

// One named screen of the game description.
struct s_menu {
  std::string name;  // the `menu` element's text
  std::string path;  // data path of its menu file, without ".xml"
};

// The base's own array is not used: the menu list below holds the entries, and
// free() empties that list.
class t_s_gui_resource : public e_engine::t_s_storage<s_menu> {
 public:
  using app_type = e_engine::t_s_app<e_engine::s_graph>;

  explicit t_s_gui_resource(app_type* owner = nullptr);
  ~t_s_gui_resource() override;
  t_s_gui_resource(const t_s_gui_resource&) = delete;
  t_s_gui_resource& operator=(const t_s_gui_resource&) = delete;

  // [storage] empties the menu list.
  void free() override;

  // [game description] Reads base + ".xml" (a data path). False, with one log
  // line, when the file cannot be read, its root is not `game`, or "w" or "h"
  // is missing. A missing `list_menu` (or one without "cnt") leaves the menu
  // list empty and still succeeds. Replaces what an earlier load read.
  bool load_game(const char* base);

  // Index in menus of the last entry with that name (later entries win), or -1.
  int find_menu(const char* screen_name) const;

  // [description] in the order of the format.
  std::string name;  // "name"
  int width = 0;     // "w": logical width and window client width
  int height = 0;    // "h": logical height
  std::string company;  // "company": first folder below the common data folder
  std::string product;  // "product": second folder
  std::vector<s_menu> menus;  // at most "cnt" entries, in file order
  app_type* app;  // not owned
};

}  // namespace e_gui
