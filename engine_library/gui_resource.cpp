// The game-description reader of t_s_gui_resource. Reads only resource_base +
// ".xml" through the XML reader; the screens it lists are loaded elsewhere, by
// name, when the application switches to them.
#include "engine_library/gui_resource.h"

#include <string>

#include "engine_library/xml_reader.h"
#include "platform/log.h"

namespace e_gui {

t_s_gui_resource::t_s_gui_resource(app_type* owner) : app(owner) {}

t_s_gui_resource::~t_s_gui_resource() { t_s_gui_resource::free(); }

void t_s_gui_resource::free() {
  menus.clear();
  menus.shrink_to_fit();
  e_engine::t_s_storage<s_menu>::free();
}

bool t_s_gui_resource::load_game(const char* base) {
  free();
  name.clear();
  company.clear();
  product.clear();
  width = 0;
  height = 0;

  const std::string path = std::string(base ? base : "") + ".xml";
  s_xml_document doc;
  if (!doc.load(path.c_str())) {
    platform::log_line("GUI", "cannot read the game description %s", path.c_str());
    return false;
  }
  const s_xml_node* game = doc.root();
  if (!game || game->name() != "game") {
    platform::log_line("GUI", "%s: the root element is not 'game'", path.c_str());
    return false;
  }
  if (!game->attribute_int("w", &width) || !game->attribute_int("h", &height)) {
    platform::log_line("GUI", "%s: the game element needs both 'w' and 'h'", path.c_str());
    width = 0;
    height = 0;
    return false;
  }
  name = game->attribute("name");
  company = game->attribute("company");
  product = game->attribute("product");

  // Only the root's first child may be the list; anything else means no screens.
  const s_xml_node* list = doc.first_child(game);
  int count = 0;
  if (!list || list->name() != "list_menu" || !list->attribute_int("cnt", &count)) return true;
  // Entries are appended as they are found, so a huge "cnt" allocates nothing;
  // a negative one takes none.
  if (count <= 0) return true;
  for (const s_xml_node* entry = doc.first_child(list);
       entry && menus.size() < static_cast<size_t>(count); entry = doc.next_sibling(entry)) {
    if (entry->name() != "menu") continue;
    menus.push_back(s_menu{std::string(entry->text()), std::string(entry->attribute("path"))});
  }
  return true;
}

int t_s_gui_resource::find_menu(const char* screen_name) const {
  if (!screen_name) return -1;
  for (size_t i = menus.size(); i-- > 0;) {
    if (menus[i].name == screen_name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace e_gui
