// The type factory's registry and the scene builder (see type_factory.h).
// Process-wide tables filled before any scene is built; main thread only.
#include "game_shell/scenes/type_factory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "effects/particle_widgets.h"
#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "game_shell/scenes/game_basis.h"
#include "game_shell/scenes/help_particles.h"
#include "game_shell/scenes/level_host.h"
#include "platform/log.h"

namespace {

// The table's keys in their fixed order; the classes come from their layers.
constexpr const char* k_table_keys[] = {
    "blick_object", "part_emitter",  "part_layer",        "puzzle_game",       "puzzle_piece",
    "q_game",       "plate_game",    "morhun_game",       "catch_game",        "catch_object",
    "cross_object", "show_catch_object", "inlay_game",    "field_inlay",       "figure_inlay",
    "conveer_inlay", "fire_inlay",   "vodrin_fire_game",  "vodrin_hook_game",  "vodrin_stream_game",
};

struct s_tag_entry {
  std::string tag;
  game_object_creator create = nullptr;
};

struct s_registry {
  s_registry() {
    for (const char* key : k_table_keys) tags.push_back(s_tag_entry{key, nullptr});
  }
  // The fixed table first (empty slots until their layer registers), then
  // the other tags in the order registered.
  std::vector<s_tag_entry> tags;
  std::vector<game_object_factory> factories;
};

// Never destroyed: scenes may be built or freed during static destruction.
s_registry& registry() {
  static s_registry* instance = new s_registry();
  return *instance;
}

template <class T>
e_gui::t_s_obj* make_object() {
  return new (std::nothrow) T();
}

}  // namespace

bool register_game_tag(const char* tag, game_object_creator create) {
  if (!tag || !*tag || !create) return false;
  s_registry& r = registry();
  for (s_tag_entry& entry : r.tags) {
    if (entry.tag != tag) continue;
    if (entry.create) return false;
    entry.create = create;
    return true;
  }
  r.tags.push_back(s_tag_entry{tag, create});
  return true;
}

void register_game_factory(game_object_factory factory) {
  if (!factory) return;
  std::vector<game_object_factory>& factories = registry().factories;
  if (std::find(factories.begin(), factories.end(), factory) == factories.end()) factories.push_back(factory);
}

void register_game_shell_tags() {
  register_game_tag("blick_object", &make_object<s_help_particles>);
  register_game_tag("part_emitter", &make_object<s_particle_emitter>);
  register_game_tag("part_layer", &make_object<s_particle_layer>);
}

e_gui::t_s_obj* create_game_object(const char* tag) {
  const char* key = tag ? tag : "";
  s_registry& r = registry();
  for (const s_tag_entry& entry : r.tags) {
    if (entry.create && entry.tag == key) return entry.create();
  }
  for (game_object_factory factory : r.factories) {
    if (e_gui::t_s_obj* object = factory(key)) return object;
  }
  return new (std::nothrow) e_gui::t_s_obj(e_gui::type_obj);
}

namespace {

e_gui::t_s_gui_resource* resource_of(e_gui::t_s_obj* parent) {
  e_engine::t_s_app<e_engine::s_graph>* app = parent && parent->application ? parent->application : e_engine::g_app;
  return app ? app->gui_resource : nullptr;
}

// Takes a freshly built root out of the tree again with its subtree.
void drop_root(e_gui::t_s_obj* node) {
  s_gui_manager* manager = node->application ? node->application->gui_manager : nullptr;
  if (manager) {
    manager->delete_node(node);
    return;
  }
  // Without a manager nothing else can know the node: detach and free it here.
  s_gui_manager scratch(node->application);
  scratch.delete_node(node);
}

// Steps 3 to 5 of building: the root must be a game.
e_gui::t_s_obj* accept_scene(e_gui::t_s_obj* node, const char* file) {
  if (!node) {
    platform::log_line("GAME", "%s: no scene could be built from the file", file);
    return nullptr;
  }
  s_game_basis* game = as_game(node);
  if (!game) {
    platform::log_line("GAME", "%s: the root element (\"%s\") is not a game scene: the file is not used", file,
                       node->name.c_str());
    drop_root(node);
    return nullptr;
  }
  game->visible = 0;
  game->updating = 0;
  game->scene_built = s_game_basis::scene_built_unopened;
  if (s_level_host* host = level_host()) host->set_active_scene(game);
  return game;
}

}  // namespace

e_gui::t_s_obj* create_scene_object(const char* name, e_gui::t_s_obj* parent) {
  const std::string file = std::string(name ? name : "") + ".xml";
  e_gui::t_s_gui_resource* resource = resource_of(parent);
  if (!resource || !parent) {
    platform::log_line("GAME", "%s: the scene cannot be built without a parent and a game description", file.c_str());
    return nullptr;
  }
  s_xml_document document;
  // The XML reader names a file it cannot read or refuses.
  if (!document.load(file.c_str())) return nullptr;
  return create_scene_from_document(document, file.c_str(), parent);
}

e_gui::t_s_obj* create_scene_from_document(const s_xml_document& document, const char* file, e_gui::t_s_obj* parent) {
  const char* where = file ? file : "scene file";
  e_gui::t_s_gui_resource* resource = resource_of(parent);
  if (!resource || !parent) {
    platform::log_line("GAME", "%s: the scene cannot be built without a parent and a game description", where);
    return nullptr;
  }
  resource->factory_hook = &create_game_object;
  s_gui_manager* manager = parent->application ? parent->application->gui_manager : nullptr;
  return accept_scene(resource->load_object_document(document, where, manager, parent), where);
}
