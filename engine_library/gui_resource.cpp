// t_s_gui_resource: the game-description reader and the builder of GUI trees
// from menu files and object files (tag table, factory hook, build order).
// Reads XML through the XML reader only; nodes it makes go into the tree it is
// given, and nodes that cannot go there are deleted here at once.
//
// Index: [SECTION] game description, [SECTION] tag table, [SECTION] menu files,
// [SECTION] object files, [SECTION] building.
#include "engine_library/gui_resource.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/content_origin.h"
#include "engine_library/formats/file_pixels.h"
#include "engine_library/formats/number_text.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "engine_library/widgets/button.h"
#include "engine_library/widgets/checkbox.h"
#include "engine_library/widgets/cloud.h"
#include "engine_library/widgets/edit.h"
#include "engine_library/widgets/leaf.h"
#include "engine_library/widgets/list.h"
#include "engine_library/widgets/progress.h"
#include "engine_library/widgets/quad.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"
#include "engine_library/widgets/water.h"
#include "platform/files.h"
#include "platform/log.h"

namespace e_gui {

t_s_gui_resource::t_s_gui_resource(app_type* owner) : app(owner) {}

t_s_gui_resource::~t_s_gui_resource() { t_s_gui_resource::free(); }

void t_s_gui_resource::free() {
  menus.clear();
  menus.shrink_to_fit();
  e_engine::t_s_storage<s_menu>::free();
}

// [SECTION] game description

bool t_s_gui_resource::load_game(const char* base) {
  free();
  name.clear();
  company.clear();
  product.clear();
  width = 0;
  height = 0;
  m_description_refused = false;

  const std::string path = std::string(base ? base : "") + ".xml";
  s_xml_document doc;
  // The XML reader names a file it cannot read or refuses.
  if (!doc.load(path.c_str())) return false;
  const s_xml_node* game = doc.root();
  if (!game || game->name() != "game") {
    platform::log_line("GUI", "%s: the root element is not 'game'", path.c_str());
    m_description_refused = true;
    return false;
  }
  if (!game->attribute_int("w", &width) || !game->attribute_int("h", &height)) {
    platform::log_line("GUI", "%s: the game element needs both 'w' and 'h'", path.c_str());
    width = 0;
    height = 0;
    m_description_refused = true;
    return false;
  }
  if (!frame_side_allowed(path, *game, "w", width) || !frame_side_allowed(path, *game, "h", height)) {
    width = 0;
    height = 0;
    m_description_refused = true;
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
  const s_xml_node* entry = doc.first_child(list);
  for (; entry && menus.size() < static_cast<size_t>(count); entry = doc.next_sibling(entry)) {
    if (entry->name() != "menu") continue;
    menus.push_back(s_menu{std::string(entry->text()), std::string(entry->attribute("path"))});
  }
  // Entries past "cnt" are not screens; an author who added one and forgot the
  // count is told which one was left out.
  for (; entry; entry = doc.next_sibling(entry)) {
    if (entry->name() != "menu") continue;
    platform::log_line("GUI", "%s: the screen \"%s\" is past list_menu's cnt=\"%d\" and is left out", path.c_str(),
                       std::string(entry->text()).c_str(), count);
  }
  return true;
}

// The side read as an integer (atoi: "1e308" reads as 1), and the text as
// written read as a number, must both lie within the frame's budget: a side
// that is not a number (NaN reads as 0), below 1 or past the bound is refused.
bool t_s_gui_resource::frame_side_allowed(const std::string& path, const s_xml_node& game, const char* key,
                                          int side) {
  const s_content_budget& budget = content_budgets::k_frame_side;
  const std::string_view text = game.attribute(key);
  const double written = text_to_double(text);
  const auto within = [&](double v) { return v >= 1.0 && v <= static_cast<double>(budget.limit); };
  if (within(side) && within(written)) return true;
  platform::log_line("GUI", "%s: %s=\"%.*s\": the game's frame may have from 1 to %llu pixels on a side",
                     platform::native_path(path).c_str(), key, static_cast<int>(std::min<size_t>(text.size(), 64)),
                     text.data(), static_cast<unsigned long long>(budget.limit));
  return false;
}

int t_s_gui_resource::find_menu(const char* screen_name) const {
  if (!screen_name) return -1;
  for (size_t i = menus.size(); i-- > 0;) {
    if (menus[i].name == screen_name) return static_cast<int>(i);
  }
  return -1;
}

// [SECTION] tag table
// Tags of the layers above the engine come through register_tag.

namespace {

struct s_tag_entry {
  const char* tag;
  t_s_obj* (*make)();
};

template <class T>
t_s_obj* make_node() {
  return new (std::nothrow) T();
}

// The engine's own widgets, in the order of the format's table.
constexpr s_tag_entry k_tag_table[] = {
    {"sprite", &make_node<t_s_sprite>},     {"button", &make_node<t_s_button>},
    {"submenu", &make_node<t_s_submenu>},   {"text", &make_node<t_s_text>},
    {"chkbox", &make_node<t_s_checkbox>},   {"progress", &make_node<t_s_progress>},
    {"list", &make_node<t_s_list>},         {"edit", &make_node<t_s_edit>},
    {"quad", &make_node<t_s_quad>},         {"water", &make_node<t_s_water>},
    {"cloud", &make_node<t_s_cloud>},       {"leaf", &make_node<t_s_leaf>},
};

const s_tag_entry* find_builtin(const char* key) {
  for (const s_tag_entry& entry : k_tag_table) {
    if (std::strcmp(entry.tag, key) == 0) return &entry;
  }
  return nullptr;
}

struct s_registered_tag {
  std::string tag;
  t_s_gui_resource::tag_creator make;
};

// Process-wide: the layers that register run before any screen is built.
std::vector<s_registered_tag>& registered_tags() {
  static std::vector<s_registered_tag> tags;
  return tags;
}

}  // namespace

bool t_s_gui_resource::register_tag(const char* tag, tag_creator create) {
  if (!tag || !*tag || !create) return false;
  if (find_builtin(tag)) return false;
  std::vector<s_registered_tag>& tags = registered_tags();
  for (const s_registered_tag& entry : tags) {
    if (entry.tag == tag) return false;
  }
  tags.push_back(s_registered_tag{std::string(tag), create});
  return true;
}

t_s_obj* t_s_gui_resource::create_node(const char* tag) const {
  const char* key = tag ? tag : "";
  if (const s_tag_entry* entry = find_builtin(key)) return entry->make();
  for (const s_registered_tag& entry : registered_tags()) {
    if (entry.tag == key) return entry.make();
  }
  if (factory_hook) return factory_hook(key);
  return new (std::nothrow) t_s_obj(type_obj);
}

// [SECTION] node budget

namespace {

// The elements of element's subtree (itself included), counted up to limit:
// the most nodes building it can make. Walked with an explicit stack (the
// document may nest as deep as the XML reader allows).
uint64_t count_elements(const s_xml_document& document, const s_xml_node* element, uint64_t limit) {
  uint64_t count = 0;
  std::vector<const s_xml_node*> pending{element};
  while (!pending.empty() && count < limit) {
    const s_xml_node* node = pending.back();
    pending.pop_back();
    ++count;
    if (const s_xml_node* sibling = node != element ? document.next_sibling(node) : nullptr) pending.push_back(sibling);
    if (const s_xml_node* child = document.first_child(node)) pending.push_back(child);
  }
  return count;
}

// Checked before anything is built, so a refused file leaves no node behind.
bool within_node_budget(const s_xml_document& document, const s_xml_node* element, const char* file) {
  const s_content_budget& budget = content_budgets::k_gui_nodes;
  return content_budget_allows("GUI", file, budget, count_elements(document, element, budget.limit + 1));
}

}  // namespace

// [SECTION] menu files

bool t_s_gui_resource::load_menu_file(const char* path, s_gui_manager* manager, t_s_obj* target) {
  const std::string file = std::string(path ? path : "") + ".xml";
  s_xml_document document;
  // The XML reader names a file it cannot read.
  if (!document.load(file.c_str())) return false;
  return load_menu_document(document, file.c_str(), manager, target);
}

bool t_s_gui_resource::load_menu_document(const s_xml_document& document, const char* file, s_gui_manager* manager,
                                          t_s_obj* target) {
  const char* where = file ? file : "menu file";
  const s_xml_node* root = document.root();
  if (!root || root->name() != "menu") {
    platform::log_line("GUI", "%s: the root element is not 'menu'", where);
    return false;
  }
  if (!target) {
    platform::log_line("GUI", "%s: there is no screen object to build into", where);
    return false;
  }
  if (!within_node_budget(document, root, where)) return false;
  if (auto* screen = dynamic_cast<e_gui::t_s_menu*>(target)) screen->source_file = where;
  // Cut past its pixel budget: the sprites whose images are refused draw
  // nothing, as with a missing image, and the screen still works.
  const s_file_pixels_scope pixels("GUI", where);
  {
    // A missing image names this file and element.
    const s_content_origin_scope origin(where, &document, root);
    target->load(*root);
  }
  build_level(document, root, manager, target, where);
  const s_content_origin_scope origin(where, &document, root);
  target->on_built();
  return true;
}

bool t_s_gui_resource::load_menu(const char* screen_name, s_gui_manager* manager, t_s_obj* target,
                                 t_s_obj* parent) {
  const int at = find_menu(screen_name);
  if (at < 0) {
    platform::log_line("GUI", "the screen \"%s\" is not in the game description's list", screen_name ? screen_name : "");
    return false;
  }
  if (!target) return false;
  target->name = screen_name;
  // Copied: the screen's on_built may run game code that reloads the list.
  const std::string path = menus[static_cast<size_t>(at)].path;
  if (!load_menu_file(path.c_str(), manager, target)) return false;
  t_s_obj* holder = parent ? parent : (manager ? manager->root : nullptr);
  if (!holder || !s_gui_manager::attach_child(holder, target)) {
    platform::log_line("GUI", "%s.xml: the screen \"%s\" has no place in the tree", path.c_str(), screen_name);
    return false;
  }
  return true;
}

// [SECTION] object files

t_s_obj* t_s_gui_resource::load_object_file(const char* name_base, s_gui_manager* manager, t_s_obj* parent) {
  const std::string file = std::string(name_base ? name_base : "") + ".xml";
  s_xml_document document;
  if (!document.load(file.c_str())) return nullptr;
  return load_object_document(document, file.c_str(), manager, parent);
}

t_s_obj* t_s_gui_resource::load_object_document(const s_xml_document& document, const char* file,
                                                s_gui_manager* manager, t_s_obj* parent) {
  const char* where = file ? file : "object file";
  const s_xml_node* root = document.root();
  if (!root) {
    platform::log_line("GUI", "%s: no root element", where);
    return nullptr;
  }
  if (!parent) {
    platform::log_line("GUI", "%s: there is no parent to attach the object to", where);
    return nullptr;
  }
  if (!within_node_budget(document, root, where)) return nullptr;
  // Cut past its pixel budget, like a menu file.
  const s_file_pixels_scope pixels("GUI", where);
  const std::string tag(root->name());
  t_s_obj* node = create_node(tag.c_str());
  if (!node) {
    platform::log_line("GUI", "%s: no object is made for the root element '%s'", where, tag.c_str());
    return nullptr;
  }
  node->name = root->text();
  {
    const s_content_origin_scope origin(where, &document, root);
    node->load(*root);
  }
  if (!attach_or_drop(manager, parent, node, where)) return nullptr;
  build_level(document, root, manager, node, where);
  const s_content_origin_scope origin(where, &document, root);
  node->on_built();
  return node;
}

// [SECTION] building

void t_s_gui_resource::build_children(const s_xml_document& document, const s_xml_node* element,
                                      s_gui_manager* manager, t_s_obj* parent) {
  if (!element) return;
  // The children only: the element itself is the parent's own.
  const s_xml_node* child = document.first_child(element);
  uint64_t count = 0;
  const uint64_t limit = content_budgets::k_gui_nodes.limit + 1;
  for (; child && count < limit; child = document.next_sibling(child)) {
    count += count_elements(document, child, limit - count);
  }
  if (!content_budget_allows("GUI", "document", content_budgets::k_gui_nodes, count)) return;
  build_level(document, element, manager, parent, "document");
}

bool t_s_gui_resource::attach_or_drop(s_gui_manager* manager, t_s_obj* parent, t_s_obj* node, const char* file) {
  // A full parent is tested first so that the tree keeps quiet about it; the
  // builder names the file instead.
  if (parent->child_count < t_s_obj::k_max_children && s_gui_manager::attach_child(parent, node)) return true;
  platform::log_line("GUI", "%s: \"%s\" holds %d children already: \"%s\" is left out with its elements", file,
                     parent->name.c_str(), t_s_obj::k_max_children, node->name.c_str());
  // Not in the tree and not queued: deleted here, before anything can point at it.
  if (manager) {
    manager->delete_tree(node);
  } else {
    delete node;
  }
  return false;
}

void t_s_gui_resource::build_level(const s_xml_document& document, const s_xml_node* element,
                                   s_gui_manager* manager, t_s_obj* parent, const char* file) {
  if (!element || !parent) return;
  bool full_reported = false;
  for (const s_xml_node* child = document.first_child(element); child; child = document.next_sibling(child)) {
    if (full_reported) continue;
    const std::string tag(child->name());
    t_s_obj* node = create_node(tag.c_str());
    if (!node) continue;
    node->name = child->text();
    {
      const s_content_origin_scope origin(file, &document, child);
      node->load(*child);
    }
    if (!attach_or_drop(manager, parent, node, file)) {
      // One line per full parent: the siblings after it are skipped quietly.
      full_reported = true;
      continue;
    }
    build_level(document, child, manager, node, file);
    const s_content_origin_scope origin(file, &document, child);
    node->on_built();
  }
}

}  // namespace e_gui
