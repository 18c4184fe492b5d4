// s_gui_manager: the root, input routing to the current screen, the hover and
// focus chain, the typed lookups, the draw with its recompute flag and the
// deletion queue. The only place where GUI nodes are deleted.
#include "engine_library/gui_manager.h"

#include <algorithm>
#include <string>

#include "engine_library/app.h"
#include "engine_library/gui/gui_obj.h"
#include "engine_library/gui/menu.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/text.h"
#include "platform/log.h"

using e_gui::t_s_obj;

namespace {

// A counter text over logical x left..left + 100, y 0..30 (y down; corners
// bottom-left, top-left, bottom-right, top-right), outside the tree.
e_gui::t_s_text* make_counter_text(s_gui_manager::app_type* app, const char* name, float left) {
  auto* text = new e_gui::t_s_text();
  text->application = app;
  text->name = name;
  text->local_quad = s_corner_quad{left, 30.0f, left, 0.0f, left + 100.0f, 30.0f, left + 100.0f, 0.0f};
  text->current_frame.quad = text->local_quad;
  return text;
}

}  // namespace

s_gui_manager::s_gui_manager(app_type* owner) : app(owner) {}

s_gui_manager::~s_gui_manager() { delete_all(); }

bool s_gui_manager::create_root() {
  if (root) return false;
  if (!app) app = e_engine::g_app;
  const float w = app ? static_cast<float>(app->width) : 800.0f;
  const float h = app ? static_cast<float>(app->height) : 600.0f;
  root = new t_s_obj(e_gui::type_obj);
  root->application = app;
  root->name = "_root_";
  // Centre-origin rectangle, corners bottom-left, top-left, bottom-right,
  // top-right (y down); it matters only for the root's own pivot.
  root->local_quad = s_corner_quad{-w / 2, h / 2, -w / 2, -h / 2, w / 2, h / 2, w / 2, -h / 2};
  root->current_frame.quad = root->local_quad;
  if (!steps_text) steps_text = make_counter_text(app, "_steps_per_second_", 200.0f);
  if (!frames_text) frames_text = make_counter_text(app, "_frames_per_second_", 400.0f);
  return true;
}

t_s_obj* s_gui_manager::current_screen() const { return root ? root->focused_child : nullptr; }

// [tree]

bool s_gui_manager::attach_child(t_s_obj* parent, t_s_obj* child) {
  if (!parent || !child) return false;
  if (parent->child_count >= t_s_obj::k_max_children) {
    platform::log_line("GUI", "\"%s\" already holds %d children: \"%s\" is not attached", parent->name.c_str(),
                       t_s_obj::k_max_children, child->name.c_str());
    return false;
  }
  child->parent = parent;
  child->index = parent->child_count;
  parent->children[static_cast<size_t>(parent->child_count)] = child;
  ++parent->child_count;
  return true;
}

t_s_obj* s_gui_manager::find_child_sprite(t_s_obj* parent, const char* name) {
  return t_s_obj::find_child_of_type(parent, name, e_gui::type_sprite);
}
t_s_obj* s_gui_manager::find_child_button(t_s_obj* parent, const char* name) {
  return t_s_obj::find_child_of_type(parent, name, e_gui::type_button);
}
t_s_obj* s_gui_manager::find_child_text(t_s_obj* parent, const char* name) {
  return t_s_obj::find_child_of_type(parent, name, e_gui::type_text);
}
t_s_obj* s_gui_manager::find_child_progress(t_s_obj* parent, const char* name) {
  return t_s_obj::find_child_of_type(parent, name, e_gui::type_progress);
}
t_s_obj* s_gui_manager::find_child_list(t_s_obj* parent, const char* name) {
  return t_s_obj::find_child_of_type(parent, name, e_gui::type_list);
}
t_s_obj* s_gui_manager::find_child_game(t_s_obj* parent, const char* name) {
  return t_s_obj::find_child_of_type(parent, name, e_gui::type_game);
}
t_s_obj* s_gui_manager::find_child_layer(t_s_obj* parent, const char* name) {
  return t_s_obj::find_child_of_type(parent, name, e_gui::type_layer);
}

// [walks]

void s_gui_manager::update(int dt_ms) {
  if (root) e_gui::update_children(root, dt_ms);
}

void s_gui_manager::draw() {
  if (!root) return;
  const uint8_t r = recompute;
  draw_screens(r != 0);
  // A flag raised during this draw (while it was clear) survives for the next frame.
  if (recompute == r) recompute = 0;
  if (show_steps_text) draw_counter(steps_text, app ? app->steps_last_second : 0);
  if (show_frames_text) draw_counter(frames_text, app ? app->frames_last_second : 0);
}

void s_gui_manager::draw_screens(bool recompute_frames) {
  // As e_gui::draw_children over the root, with each screen's draws counted
  // against what one screen may draw in a frame (the renderer cuts the rest).
  e_engine::s_graph* graph = g_graph;
  const uint64_t frame_pixels = graph ? uint64_t{graph->screen_width} * graph->screen_height : 0;
  const int count = root->child_count;
  for (int i = 0; i < count && i < root->child_count; ++i) {
    t_s_obj* child = root->children[static_cast<size_t>(i)];
    if (!child || !child->visible || !t_s_obj::is_visible_in_tree(root)) continue;
    if (graph) {
      const auto* screen = dynamic_cast<const e_gui::t_s_menu*>(child);
      const std::string& file = screen && !screen->source_file.empty() ? screen->source_file : child->name;
      graph->screen_draws.begin(file.c_str(), frame_pixels);
    }
    if (recompute_frames) child->update_render_state();
    child->draw();
    e_gui::draw_children(child, recompute_frames);
    child->draw_after_children();
    if (graph) graph->screen_draws.end();
  }
}

void s_gui_manager::draw_counter(e_gui::t_s_text* text, int value) {
  if (!text || !text->font) return;
  // Laid out again only when the number changed: once a second at most.
  const std::wstring shown = std::to_wstring(value);
  if (text->text != shown) text->set_text(shown.c_str());
  text->draw();
}

// [counter texts]

void s_gui_manager::set_counter_font(const char* name) {
  for (e_gui::t_s_text* text : {steps_text, frames_text}) {
    if (!text) continue;
    e_gui::release_font_reference(app, text->font);
    text->font = e_gui::acquire_font(app, name ? name : "");
    // The next draw lays the number out in the new font.
    text->text.clear();
  }
}

// [deletion]

void s_gui_manager::delete_later(t_s_obj* node) {
  if (!node) return;
  delete_queue.push_back(node);
  node->visible = 0;
  node->updating = 0;
}

void s_gui_manager::flush_deleted() {
  // The running flush owns what was queued before it; releases that queue more
  // nodes fill a fresh queue, carried out by the next flush.
  m_flushing.swap(delete_queue);
  delete_queue.clear();
  while (!m_flushing.empty()) {
    t_s_obj* node = m_flushing.back();
    m_flushing.pop_back();
    if (node) delete_node(node);
  }
}

void s_gui_manager::delete_node(t_s_obj* node) {
  if (!node) return;
  if (t_s_obj* p = node->parent) {
    if (p->focused_child == node) p->focused_child = nullptr;
    // Only a node that its parent really holds is taken out of the children.
    int at = node->index;
    if (at < 0 || at >= p->child_count || p->children[static_cast<size_t>(at)] != node) {
      at = -1;
      for (int i = 0; i < p->child_count; ++i) {
        if (p->children[static_cast<size_t>(i)] == node) at = i;
      }
    }
    if (at >= 0) {
      for (int i = at; i + 1 < p->child_count; ++i) {
        p->children[static_cast<size_t>(i)] = p->children[static_cast<size_t>(i + 1)];
        p->children[static_cast<size_t>(i)]->index = i;
      }
      --p->child_count;
      p->children[static_cast<size_t>(p->child_count)] = nullptr;
    }
    node->parent = nullptr;
  }
  delete_tree(node);
}

void s_gui_manager::delete_tree(t_s_obj* node) {
  if (!node) return;
  for (int i = 0; i < node->child_count; ++i) {
    t_s_obj* child = node->children[static_cast<size_t>(i)];
    node->children[static_cast<size_t>(i)] = nullptr;
    if (child) delete_tree(child);
  }
  node->child_count = 0;
  node->focused_child = nullptr;
  clear_queue_entries(node);
  if (node == root) root = nullptr;
  node->release();
  delete node;
}

void s_gui_manager::clear_queue_entries(const t_s_obj* node) {
  std::replace(delete_queue.begin(), delete_queue.end(), const_cast<t_s_obj*>(node), static_cast<t_s_obj*>(nullptr));
  std::replace(m_flushing.begin(), m_flushing.end(), const_cast<t_s_obj*>(node), static_cast<t_s_obj*>(nullptr));
}

void s_gui_manager::delete_all() {
  // Queued nodes outside the tree (refused by a full parent, say) go first;
  // whatever a release queues meanwhile is flushed too, until nothing is left.
  m_deleting_all = true;
  for (int guard = 0; guard < 64 && !delete_queue.empty(); ++guard) flush_deleted();
  if (root) delete_tree(root);
  // The counter texts give their font references back in their release.
  for (e_gui::t_s_text** text : {&steps_text, &frames_text}) {
    if (*text) delete_tree(*text);
    *text = nullptr;
  }
  for (int guard = 0; guard < 64 && !delete_queue.empty(); ++guard) flush_deleted();
  delete_queue.clear();
  m_deleting_all = false;
}

// [input]

void s_gui_manager::input_mouse_down(int x, int y, int button) {
  t_s_obj* screen = current_screen();
  if (!screen) return;
  float point[2] = {static_cast<float>(x), static_cast<float>(y)};
  screen->on_mouse_down(point, button);
}

void s_gui_manager::input_mouse_up(int x, int y, int button) {
  t_s_obj* screen = current_screen();
  if (!screen) return;
  float point[2] = {static_cast<float>(x), static_cast<float>(y)};
  screen->on_mouse_up(point, button);
}

void s_gui_manager::on_left_down(int x, int y) { input_mouse_down(x, y, e_gui::mouse_left); }
void s_gui_manager::on_right_down(int x, int y) { input_mouse_down(x, y, e_gui::mouse_right); }
void s_gui_manager::on_left_up(int x, int y) { input_mouse_up(x, y, e_gui::mouse_left); }
void s_gui_manager::on_right_up(int x, int y) { input_mouse_up(x, y, e_gui::mouse_right); }

void s_gui_manager::on_mouse_move(int x, int y) {
  t_s_obj* screen = current_screen();
  if (!screen) return;
  float point[2] = {static_cast<float>(x), static_cast<float>(y)};
  t_s_obj* f = screen->focused_child;
  if (!f || (f->can_release_focus() != 0 && !f->hit_test_xy(point[0], point[1]))) {
    e_gui::update_hover(screen, point[0], point[1]);
    if (screen->focused_child) screen->focused_child->on_mouse_move(point);
  } else {
    f->on_mouse_move(point);
  }
  // The base screen forwards to its focused child again: a focused control
  // sees each move twice unless the screen overrides on_mouse_move.
  screen->on_mouse_move(point);
}

void s_gui_manager::on_key_up(int key) {
  if (t_s_obj* screen = current_screen()) screen->on_key_up(key);
}

void s_gui_manager::on_char(int ch) {
  if (t_s_obj* screen = current_screen()) screen->on_char(ch);
}
