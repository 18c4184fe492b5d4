// Fuzz target for the GUI builder: the input is a menu file or an object file.
// Both are built into a live tree (with and without the factory hook), the
// screen opens, runs its animations, closes and is deleted; the tree's links
// must stay consistent, and nothing may crash or outlive the tree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui/anim_player.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui/menu.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "fuzz/fuzz_support.h"

namespace {

using app_type = e_engine::t_s_app<e_engine::s_graph>;

using velmora_fuzz::check;

// Sequences the inputs may name: "in" with two tracks, "out" with one.
constexpr const char k_animations[] =
    "<animations cnt=\"2\">"
    "<sequence cnt=\"2\" name=\"in\">"
    "<track cnt=\"2\"><f t=\"0\" c=\"0,255,255,255\" /><f t=\"1\" tr=\"5,5\" /></track>"
    "<track cnt=\"1\" bfa=\"1\" d=\"0.05\"><f t=\"0\" col=\"4\" row=\"2\" /></track>"
    "</sequence>"
    "<sequence cnt=\"1\" name=\"out\"><track cnt=\"2\"><f t=\"0\" /><f t=\"1\" a=\"3\" /></track></sequence>"
    "</animations>";

// A widget-like node that reads the common attributes.
struct widget : e_gui::t_s_obj {
  void load(const s_xml_node& attributes) override { load_common_attributes(attributes); }
};

// Tags starting with 'n' are declined, with 's' make submenus, others widgets.
e_gui::t_s_obj* factory(const char* tag) {
  if (tag[0] == 'n') return nullptr;
  if (tag[0] == 's') return new e_gui::t_s_submenu();
  return new widget();
}

// Every child knows its parent and place; counts stay within the limit.
void check_links(const e_gui::t_s_obj* node) {
  check(node->child_count >= 0 && node->child_count <= e_gui::t_s_obj::k_max_children);
  for (int i = 0; i < node->child_count; ++i) {
    const e_gui::t_s_obj* child = node->children[static_cast<size_t>(i)];
    check(child != nullptr && child->parent == node && child->index == i);
    check_links(child);
  }
}

struct world {
  world() {
    velmora_fuzz::silence_logs();
    e_engine::g_app = &app;
    app.gui_manager = new s_gui_manager(&app);
    app.anim_player = new s_anim_player();
    app.gui_resource = new e_gui::t_s_gui_resource(&app);
    check(app.anim_player->load_from_memory(k_animations, sizeof k_animations - 1, "animations"));
  }
  app_type app;
};

void run_steps(s_gui_manager* manager, int n) {
  for (int i = 0; i < n; ++i) {
    manager->update(10);
    manager->flush_deleted();
    check_links(manager->root);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static world w;
  app_type& app = w.app;
  s_gui_manager* manager = app.gui_manager;
  check(manager->create_root());
  app.gui_resource->factory_hook = (size & 1) ? &factory : nullptr;

  s_xml_document document;
  if (document.load_from_memory(data, size, "", "fuzz")) {
    auto* screen = new e_gui::t_s_menu();
    if (app.gui_resource->load_menu_document(document, "fuzz", manager, screen) &&
        s_gui_manager::attach_child(manager->root, screen)) {
      manager->switch_top_menu(nullptr, screen, false);
      check(manager->current_screen() == screen);
      run_steps(manager, 3);
      // A second screen takes over; the first closes with its delete animations.
      auto* next = new e_gui::t_s_menu();
      check(s_gui_manager::attach_child(manager->root, next));
      manager->switch_top_menu(screen, next, false);
      run_steps(manager, 4);
    } else {
      manager->delete_tree(screen);
    }
    if (e_gui::t_s_obj* object = app.gui_resource->load_object_document(document, "fuzz", manager, manager->root)) {
      check(object->parent == manager->root);
      run_steps(manager, 2);
    }
  }
  manager->delete_all();
  check(manager->root == nullptr);
  return 0;
}
