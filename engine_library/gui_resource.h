// e_gui::t_s_gui_resource: the game description read from resource_base + ".xml"
// (logical size, game name, company and product of the save folder, the list of
// named screens and their menu files) and the builder that turns menu files and
// object files into GUI nodes through the tag table and the factory hook. Owns
// the description's strings and the menu list; the nodes it builds belong to
// the tree they are attached to (the GUI manager deletes them).
#pragma once

#include <string>
#include <vector>

#include "engine_library/formats/storage.h"

class s_gui_manager;
class s_xml_document;
class s_xml_node;

namespace e_engine {
class s_graph;
template <class T>
class t_s_app;
}  // namespace e_engine

namespace e_gui {

class t_s_obj;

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
  // Makes the node for an element tag outside the tag table (a new object, or
  // null to skip the element with its subtree).
  using factory_fn = t_s_obj* (*)(const char* tag);
  // Makes a new node of a class from a layer above the engine (effects, game
  // shell), which the engine's own table cannot name.
  using tag_creator = t_s_obj* (*)();

  explicit t_s_gui_resource(app_type* owner = nullptr);
  ~t_s_gui_resource() override;
  t_s_gui_resource(const t_s_gui_resource&) = delete;
  t_s_gui_resource& operator=(const t_s_gui_resource&) = delete;

  // [storage] empties the menu list.
  void free() override;

  // [game description] Reads base + ".xml" (a data path). False, with one log
  // line, when the file cannot be read, its root is not `game`, or "w" or "h"
  // is missing or outside 1..content_budgets::k_frame_side. A missing
  // `list_menu` (or one without "cnt") leaves the menu list empty and still
  // succeeds. Replaces what an earlier load read.
  bool load_game(const char* base);
  // The last load_game read the file and refused what it says (its line named
  // the file and the cause): the caller adds no line of its own.
  bool description_refused() const { return m_description_refused; }

  // Index in menus of the last entry with that name (later entries win), or -1.
  int find_menu(const char* screen_name) const;

  // [building] Every function logs one line naming the file when it fails.
  // Reads path + ".xml"; its root must be `menu`. Then target's load with the
  // root's attributes, the root's children built into target, target's
  // on_built. Target is neither renamed nor attached here.
  bool load_menu_file(const char* path, s_gui_manager* manager, t_s_obj* target);
  // The same over a document already read; file names it in log lines.
  bool load_menu_document(const s_xml_document& document, const char* file, s_gui_manager* manager,
                          t_s_obj* target);
  // Names target after the screen, loads the screen's menu file (the last list
  // entry of that name) and attaches target to parent, or to the root when
  // parent is null. False when the name is not listed, the file fails, or the
  // parent is full; target is then not attached and stays the caller's.
  bool load_menu(const char* screen_name, s_gui_manager* manager, t_s_obj* target, t_s_obj* parent);
  // For each child element in order: the node its tag makes, named by the
  // element's text, loaded from its attributes, attached to parent, given its
  // own children, then on_built. An element whose node cannot be made (or that
  // a full parent refuses) is skipped with its subtree; a refused node is deleted.
  void build_children(const s_xml_document& document, const s_xml_node* element, s_gui_manager* manager,
                      t_s_obj* parent);
  // Reads name + ".xml": its root element becomes a node (tag table, hook),
  // named by its text, loaded, attached to parent, given its children, then
  // on_built. Null when the file cannot be read, has no root, the root's node
  // cannot be made, parent is null or full.
  t_s_obj* load_object_file(const char* name, s_gui_manager* manager, t_s_obj* parent);
  t_s_obj* load_object_document(const s_xml_document& document, const char* file, s_gui_manager* manager,
                                t_s_obj* parent);
  // The node for one tag: the tag table's class (exact, case-sensitive match),
  // else a registered tag's creator, else the factory hook's result when the
  // hook is set, else a plain node. Null when the hook (or a creator) declines
  // or the allocation fails.
  t_s_obj* create_node(const char* tag) const;

  // [registered tags] Adds a tag for every resource of the process; later
  // layers call it once at start-up, before any menu is built (not thread-safe).
  // False, and nothing changes, when the tag is empty, create is null, the tag
  // is one of the built-in table's (they take precedence) or already registered.
  static bool register_tag(const char* tag, tag_creator create);

  // [description] in the order of the format.
  std::string name;  // "name"
  int width = 0;     // "w": logical width and window client width
  int height = 0;    // "h": logical height
  std::string company;  // "company": first folder below the common data folder
  std::string product;  // "product": second folder
  std::vector<s_menu> menus;  // at most "cnt" entries, in file order
  // Set by the game before it loads scene objects, and left set; while it is
  // null, tags outside the table make plain nodes.
  factory_fn factory_hook = nullptr;
  app_type* app;  // not owned

 private:
  // One side of the frame: true when within its budget, else its one line.
  static bool frame_side_allowed(const std::string& path, const s_xml_node& game, const char* key, int side);
  // Recursion of build_children; file names the document in log lines.
  void build_level(const s_xml_document& document, const s_xml_node* element, s_gui_manager* manager,
                   t_s_obj* parent, const char* file);
  // Attaches a freshly made node, or deletes it when the parent refuses it.
  static bool attach_or_drop(s_gui_manager* manager, t_s_obj* parent, t_s_obj* node, const char* file);

  bool m_description_refused = false;
};

}  // namespace e_gui
