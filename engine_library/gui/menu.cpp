// Screens and the screen switch: t_s_menu and t_s_submenu, the GUI manager's
// switch_top_menu and the application's switch_menu (its one instantiation is
// at the end). Screens reach the animation player and the deletion queue only
// through the application; nothing here deletes a node that is in the tree.
//
// Index: [SECTION] screen, [SECTION] animations, [SECTION] submenu,
// [SECTION] switching.
#include "engine_library/gui/menu.h"

#include <string>

#include "engine_library/app.h"
#include "engine_library/gui/frame_object.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "platform/log.h"

namespace e_gui {

namespace {

// Create and delete animations run once, one frame event per 10 ms step.
constexpr float k_screen_anim_rate = 100.0f;

// The GUI root of the node's application, or null.
t_s_obj* root_of(const t_s_obj* node) {
  if (!node->application || !node->application->gui_manager) return nullptr;
  return node->application->gui_manager->root;
}

bool holds_child(const t_s_obj* parent, const t_s_obj* child) {
  for (int i = 0; i < parent->child_count; ++i) {
    if (parent->children[static_cast<size_t>(i)] == child) return true;
  }
  return false;
}

// No screen may keep handing over to one that is gone or on its way out.
void forget_as_next_screen(const t_s_obj* holder, const t_s_obj* screen) {
  if (!holder) return;
  for (int i = 0; i < holder->child_count; ++i) {
    auto* menu = dynamic_cast<t_s_menu*>(holder->children[static_cast<size_t>(i)]);
    if (menu && menu != screen && menu->next_screen == screen) menu->next_screen = nullptr;
  }
}

}  // namespace

// [SECTION] screen

t_s_menu::t_s_menu(int type_code_) : t_s_obj(type_code_) {
  visible = 0;
  const float w = application ? static_cast<float>(application->width) : 0.0f;
  const float h = application ? static_cast<float>(application->height) : 0.0f;
  // Corners bottom-left, top-left, bottom-right, top-right, y down; only the
  // screen's own pivot depends on it.
  local_quad = s_corner_quad{-w / 2, h / 2, -w / 2, -h / 2, w / 2, h / 2, w / 2, -h / 2};
}

t_s_menu::~t_s_menu() = default;

void t_s_menu::load(const s_xml_node& attributes) { load_common_attributes(attributes); }

void t_s_menu::on_built() {
  t_s_obj::on_built();
  // Only the screen's own play opens it: when children played but the screen
  // did not (no name, or no such sequence), nothing would ever end the opening.
  opening = start_create_anims(this, nullptr) ? 1 : 0;
  if (!opening) on_opened();
}

void t_s_menu::on_event(int code) {
  if (code == anim_event_frame) {
    t_s_obj::on_event(code);
    return;
  }
  if (code != anim_event_ended || state != e_engine::anim_state_stopped) return;
  if (closing) {
    closing = 0;
    if (application) application->delete_later(this);
  } else if (opening) {
    opening = 0;
    on_opened();
  }
}

void t_s_menu::release() {
  t_s_obj* root = root_of(this);
  forget_as_next_screen(root, this);
  t_s_obj* next = next_screen;
  next_screen = nullptr;
  // The next screen is handed over only while it is still one of the root's
  // screens (it may have been deleted by other code in the meantime), and
  // never while the whole tree goes: a screen made current then would be
  // shown, focused and activated by a program that is closing.
  const bool tree_going = application && application->gui_manager && application->gui_manager->is_deleting_all();
  if (next && root && !tree_going && holds_child(root, next)) {
    next->visible = 1;
    next->updating = 1;
    auto* next_menu = dynamic_cast<t_s_menu*>(next);
    // Another screen opened on top while this one was closing (the next
    // screen was shown at once, or waited) keeps the focus: the next screen
    // becomes current when that one hands back to it.
    t_s_obj* current = root->focused_child;
    const bool other_is_current = current && current != next && current != this;
    // A next screen that was itself closed meanwhile only gets its updates
    // back so that its own delete animation can finish; the screen it hands
    // over to becomes current then.
    if (!next_menu || !next_menu->is_closed()) {
      next->update(0);
      if (!other_is_current) {
        take_focus(next);
        next->on_child_event(gui_event_menu_activated, nullptr);
      }
    }
  }
  t_s_obj::release();
}

int t_s_menu::can_take_focus() { return 1; }

void t_s_menu::on_opened() {}

void t_s_menu::close(t_s_obj* next) {
  m_closed = true;
  // A screen waiting to hand over to this one hands over to nobody: this
  // screen's own hand-over to next is the one that counts.
  forget_as_next_screen(root_of(this), this);
  next_screen = next;
  closing = start_delete_anims(this, nullptr) ? 1 : 0;
  if (!closing && application) application->delete_later(this);
}

// [SECTION] animations

bool t_s_menu::start_create_anims(t_s_obj* node, int* started) { return start_anims(node, started, true); }

bool t_s_menu::start_delete_anims(t_s_obj* node, int* started) { return start_anims(node, started, false); }

bool t_s_menu::start_anims(t_s_obj* node, int* started, bool create) {
  if (!node) return false;
  // Children first, so the screen's own animation starts last (the child count
  // is read once: events raised by the plays cannot lengthen the walk).
  const int count = node->child_count;
  for (int i = 0; i < count; ++i) start_anims(node->children[static_cast<size_t>(i)], started, create);

  const std::string& own_name = create ? node->create_anim : node->delete_anim;
  if (own_name.empty()) return false;
  node->current_track = create ? node->create_track : node->delete_track;
  // One sequence, chosen by the screen, drives the whole screen for the
  // screen's duration; each node picks its own track of it.
  const std::string& sequence = create ? create_anim : delete_anim;
  const float duration = create ? create_duration : delete_duration;
  const bool played = application && application->play_anim(node, duration, sequence.c_str(),
                                                             e_engine::anim_mode_once, k_screen_anim_rate);
  if (played && started) *started = 1;
  return played;
}

// [SECTION] submenu

t_s_submenu::t_s_submenu() : t_s_menu(type_submenu) {}

void t_s_submenu::on_opened() {
  if (parent) parent->on_child_event(gui_event_submenu_opened, this);
}

}  // namespace e_gui

// [SECTION] switching

using e_gui::t_s_menu;
using e_gui::t_s_obj;

namespace {

// The first direct child of that name that is not a closed screen: a screen on
// its way out is never chosen again, neither to close nor to show.
t_s_obj* find_live_screen(t_s_obj* root, const char* name) {
  if (!root || !name) return nullptr;
  for (int i = 0; i < root->child_count; ++i) {
    t_s_obj* child = root->children[static_cast<size_t>(i)];
    if (!child || child->name != name) continue;
    const auto* menu = dynamic_cast<const t_s_menu*>(child);
    if (menu && menu->is_closed()) continue;
    return child;
  }
  return nullptr;
}

}  // namespace

bool s_gui_manager::switch_top_menu(t_s_obj* from, t_s_obj* to, bool show_now) {
  if (!root || (from && from == to)) return false;
  root->focused_child = nullptr;
  // A node that is no screen has no delete animations and no hand-over: it
  // goes at the end of the tick and the new screen is shown at once.
  bool hand_over = false;
  if (from) {
    if (auto* menu = dynamic_cast<t_s_menu*>(from)) {
      menu->close(to);
      hand_over = true;
    } else {
      delete_later(from);
    }
  }
  if (!to) return true;
  if (!hand_over || show_now) {
    to->updating = 1;
    to->visible = 1;
    t_s_obj::take_focus(to);
  } else {
    // Waits, hidden and still, until the closing screen is deleted.
    to->updating = 0;
    to->visible = 0;
  }
  return true;
}

namespace e_engine {

template <class T>
bool t_s_app<T>::switch_menu(const char* from, const char* to, e_gui::t_s_menu* menu, bool show_now) {
  // The screen object given is owned from here on: it joins the tree, or it
  // is deleted with whatever its load built below it.
  auto drop_menu = [this, menu] {
    // A screen object already in the tree is the tree's, never this call's.
    if (!menu || menu->parent) return;
    if (gui_manager) {
      gui_manager->delete_tree(menu);
    } else {
      delete menu;
    }
  };
  t_s_obj* root = gui_manager ? gui_manager->root : nullptr;
  if (!root) {
    platform::log_line("GUI", "cannot switch to the screen \"%s\": there is no GUI tree", to ? to : "");
    drop_menu();
    return false;
  }
  t_s_obj* f = find_live_screen(root, from);
  t_s_obj* t = find_live_screen(root, to);
  if (!t || t == f) {
    if (!menu) {
      platform::log_line("GUI", "cannot switch to the screen \"%s\": it is not open and no screen object was given",
                         to ? to : "");
      return false;
    }
    // load_menu logs why it fails; nothing of the tree has changed then.
    if (!gui_resource) platform::log_line("GUI", "cannot switch to the screen \"%s\": no game description", to ? to : "");
    if (!gui_resource || !gui_resource->load_menu(to, gui_manager, menu, nullptr)) {
      drop_menu();
      return false;
    }
    t = menu;
  } else {
    drop_menu();
  }
  gui_manager->switch_top_menu(f, t, show_now);
  return true;
}

template bool t_s_app<s_graph>::switch_menu(const char* from, const char* to, e_gui::t_s_menu* menu,
                                            bool show_now);

}  // namespace e_engine
