// The parts menu: opening and closing with its elements (resumed from the
// fraction reached), the flying icons of placed parts, the step and the
// drawing. Owns its elements and the counts of its circle and colour textures;
// changes only its own icons' visibility.
#include "mini_games/mini_game_1/menu_object.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine_library/app.h"
#include "engine_library/maths/matrix.h"
#include "engine_library/render/graph.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"
#include "mini_games/mini_game_1/menu_element.h"

namespace mini_game_1 {

namespace {

constexpr float k_half_turn = 3.1415927f;  // radians
constexpr float k_full_turn = 6.2831855f;

// Time lines, ms. The background grows in over the first 0.7 s; part i comes
// 80 ms after part i - 1, each taking 0.3 s.
constexpr int k_background_ms = 700;
constexpr int k_part_first_ms = 300;
constexpr int k_part_length_ms = 300;
constexpr int k_part_gap_ms = 80;
constexpr int k_flight_ms = 400;

// Ten thousandths of a second left after the 0.01 s steps are float noise of
// the subtraction, not time: the animation is over.
constexpr float k_phase_epsilon = 0.0001f;

void quad_corners(const s_corner_quad& q, float out[8]) {
  const float corners[8] = {q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3};
  for (int i = 0; i < 8; ++i) out[i] = corners[i];
}

cCenterElement* make_element(e_engine::s_texture* texture, e_engine::s_texture* overlay, const s_corner_quad& quad,
                             int t0, int t1, int flags, float scale_from, float rotation_from, float rotation_to,
                             const float target[2]) {
  float corners[8];
  quad_corners(quad, corners);
  auto* element = new cCenterElement(texture, overlay, corners, t0, t1);
  element->flags = flags;
  element->scale_from = scale_from;
  element->rotation_from = rotation_from;
  element->rotation_to = rotation_to;
  element->target[0] = target[0];
  element->target[1] = target[1];
  return element;
}

// Draws one texture as cell (1, 1) of itself on the quad: the element shows
// the whole image whatever sheet its node had set on the shared texture.
// Snapped where it lies over a node that draws snapped (the icons' circles).
void draw_whole(e_engine::s_graph* graph, e_engine::s_texture* texture, const s_corner_quad& quad, bool snapped) {
  if (texture == nullptr) return;
  const int saved_columns = texture->sheet_columns;
  const int saved_rows = texture->sheet_rows;
  texture->sheet_columns = 1;
  texture->sheet_rows = 1;
  if (snapped) {
    graph->draw_quad(texture, quad, 1.0f, 1.0f);
  } else {
    graph->draw_quad_smooth(texture, quad, 1.0f, 1.0f);
  }
  texture->sheet_columns = saved_columns;
  texture->sheet_rows = saved_rows;
}

}  // namespace

s_menu_object::s_menu_object() { inherit_colour = 0; }

s_menu_object::~s_menu_object() {
  delete_open_elements();
  for (cMenuElement* element : flying_elements) delete element;
  flying_elements.clear();
  e_engine::s_texture_cache* cache = application != nullptr ? application->texture_cache : nullptr;
  if (cache == nullptr) return;
  // Names are copied: the last release destroys the texture with its name.
  if (circle_texture != nullptr) {
    const std::string name = circle_texture->name;
    cache->release_texture(name.c_str());
    circle_texture = nullptr;
  }
  for (e_engine::s_texture*& colour_texture : colour_textures) {
    if (colour_texture == nullptr) continue;
    const std::string name = colour_texture->name;
    cache->release_texture(name.c_str());
    colour_texture = nullptr;
  }
}

int s_menu_object::animation_ms() const {
  int missing = 0;
  for (const e_engine::s_texture* colour_texture : colour_textures) {
    if (colour_texture != nullptr) ++missing;
  }
  const int ms = missing * 80 + 520;
  return ms > 700 ? ms : 700;
}

// [SECTION] opening and closing

namespace {

// The elements of an opening (or a closing) run, started where the opposite
// run stood; the icons are hidden while it plays.
void start_animation(s_menu_object& menu, bool closing) {
  for (cMenuElement* element : menu.open_elements) delete element;
  menu.open_elements.clear();
  const float d = static_cast<float>(menu.animation_ms());
  // The fraction of the whole way this run still has to go: all of it, or,
  // when the opposite run is under way, as much as that one has already done
  // (a closing stopped at 30 % reopens in 0.3 D, from 0.7 D on the time line).
  const int opposite = closing ? menu_opening : menu_closing;
  float f = 1.0f;
  if (menu.phase == opposite && menu.phase_total != 0.0f && menu.phase_remaining != 0.0f) {
    f = 1.0f - menu.phase_remaining / menu.phase_total;
  }
  menu.phase_total = d * f * 0.001f;
  menu.phase_remaining = menu.phase_total;
  // Opening counts up from where the closing stood; closing counts down from
  // where the opening stood.
  const int t0 = static_cast<int>(std::lround(closing ? d * f : d * (1.0f - f)));

  // Two copies of the background, folding flat along x and along y, growing
  // in from five times their size.
  const int bg_from = closing ? k_background_ms : 0;
  const int bg_to = closing ? 0 : k_background_ms;
  std::vector<cMenuElement*>& elements = menu.open_elements;
  elements.push_back(make_element(menu.texture, nullptr, menu.local_quad, bg_from, bg_to, element_squash_x, 5.0f,
                                  0.0f, k_full_turn, menu.pivot));
  elements.push_back(make_element(menu.texture, nullptr, menu.local_quad, bg_from, bg_to, element_squash_y, 5.0f,
                                  0.0f, k_full_turn, menu.pivot));
  // Only the parts still missing take part, numbered among themselves.
  int i = 0;
  for (int k = 0; k < 8; ++k) {
    e_gui::t_s_sprite* icon = menu.part_icons[k];
    if (icon == nullptr || menu.colour_textures[k] == nullptr) continue;
    const int from = k_part_first_ms + k_part_gap_ms * i;
    const int to = from + k_part_length_ms;
    elements.push_back(make_element(icon->texture, menu.circle_texture, icon->local_quad, closing ? to : from,
                                    closing ? from : to, element_rotate, 0.1f, 0.0f, k_full_turn, menu.pivot));
    ++i;
  }
  for (cMenuElement* element : elements) {
    element->time = t0;
    element->update();
  }
  for (e_gui::t_s_sprite* icon : menu.part_icons) {
    if (icon != nullptr) icon->visible = 0;
  }
}

}  // namespace

void s_menu_object::open() {
  if (phase == menu_opening) return;
  start_animation(*this, false);
  phase = menu_opening;
}

void s_menu_object::close() {
  if (phase == menu_closing) return;
  start_animation(*this, true);
  phase = menu_closing;
}

void s_menu_object::start_flying(int k) {
  if (k < 0 || k >= 8 || part_icons[k] == nullptr) return;
  e_gui::t_s_sprite* icon = part_icons[k];
  icon->visible = 0;
  // Reversed from 400 to 0: the icon turns half a turn, shrinks to a tenth and
  // fades out on its way into the centre. It never reports stopping, so it
  // stays in the list, transparent, until the menu dies.
  cCenterElement* element = make_element(icon->texture, circle_texture, icon->local_quad, k_flight_ms, 0,
                                         element_rotate, 0.1f, k_half_turn, 0.0f, pivot);
  element->rotation = k_half_turn;
  element->time = k_flight_ms;
  flying_elements.push_back(element);
}

// [SECTION] step

void s_menu_object::step(int dt_ms) {
  t_s_sprite::step(dt_ms);
  for (cMenuElement* element : open_elements) element->update();
  for (size_t i = 0; i < flying_elements.size();) {
    if (flying_elements[i]->update()) {
      ++i;
      continue;
    }
    delete flying_elements[i];
    flying_elements.erase(flying_elements.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (phase != menu_opening && phase != menu_closing) return;
  phase_remaining -= phase_step;
  if (phase_remaining > k_phase_epsilon) return;
  phase_remaining = 0.0f;
  if (phase == menu_opening) {
    phase = menu_open;
    for (int k = 0; k < 8; ++k) {
      if (part_icons[k] != nullptr) part_icons[k]->visible = placed[k] ? 0 : 1;
    }
  } else {
    phase = menu_hidden;
  }
  delete_open_elements();
}

void s_menu_object::delete_open_elements() {
  for (cMenuElement* element : open_elements) delete element;
  open_elements.clear();
}

// [SECTION] drawing

void s_menu_object::draw() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr) return;
  if (phase == menu_open) t_s_sprite::draw();
  e_gui::set_sprite_blend(graph, blend_mode);
  const uint32_t rgb = colour_word() & 0x00FFFFFFu;
  auto draw_element = [&](const cMenuElement& element) {
    // A forward element waiting for its start is not on screen yet.
    if (element.time < element.time_from) return;
    const uint32_t a = static_cast<uint32_t>(colour[3]) * static_cast<uint32_t>(element.alpha) / 256u;
    graph->colour = (a & 0xFFu) << 24 | rgb;
    s_matrix_3x3 m;
    m.set_identity();
    m.rotate(element.rotation);
    m.scale(element.scale[0], element.scale[1]);
    m.translate(element.position[0], element.position[1]);
    s_point_f corners[4];
    for (int c = 0; c < 4; ++c) {
      transform_point({element.quad[2 * c], element.quad[2 * c + 1]}, m, corners[c]);
    }
    const s_corner_quad quad{corners[0].x, corners[0].y, corners[1].x, corners[1].y,
                             corners[2].x, corners[2].y, corners[3].x, corners[3].y};
    draw_whole(graph, element.texture, quad, false);
    draw_whole(graph, element.overlay, quad, false);
  };
  for (const cMenuElement* element : open_elements) draw_element(*element);
  for (const cMenuElement* element : flying_elements) draw_element(*element);
}

void s_menu_object::draw_after_children() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr || circle_texture == nullptr) return;
  e_gui::set_sprite_blend(graph, blend_mode);
  graph->colour = colour_word();
  for (const e_gui::t_s_sprite* icon : part_icons) {
    if (icon == nullptr || !is_visible_in_tree(icon)) continue;
    draw_whole(graph, circle_texture, icon->local_quad, true);
  }
}

}  // namespace mini_game_1
