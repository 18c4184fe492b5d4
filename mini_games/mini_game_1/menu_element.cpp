// The menu elements' time lines and the centre element's transform. An
// element holds one count of its texture, given back by name through the
// application's texture cache; it never touches the GUI tree.
#include "mini_games/mini_game_1/menu_element.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine_library/app.h"
#include "engine_library/render/texture.h"
#include "engine_library/render/texture_cache.h"

namespace mini_game_1 {

namespace {

constexpr float k_quarter_turn = 1.5707964f;  // radians
constexpr float k_full_turn = 6.2831855f;

}  // namespace

cMenuElement::cMenuElement(e_engine::s_texture* texture_in, e_engine::s_texture* overlay_in,
                           const float quad_corners[8], int t0, int t1)
    : texture(texture_in), overlay(overlay_in) {
  // The count is raised here and given back by name in the destructor, as
  // acquire_texture would: the element may outlive the node it was cut from.
  if (texture != nullptr) ++texture->ref_count;
  if (quad_corners != nullptr) {
    // The centre of the four corners (the midpoint of the edges' midpoints).
    start_point[0] = (quad_corners[0] + quad_corners[2] + quad_corners[4] + quad_corners[6]) * 0.25f;
    start_point[1] = (quad_corners[1] + quad_corners[3] + quad_corners[5] + quad_corners[7]) * 0.25f;
    for (int i = 0; i < 8; i += 2) {
      quad[i] = quad_corners[i] - start_point[0];
      quad[i + 1] = quad_corners[i + 1] - start_point[1];
    }
  }
  position[0] = start_point[0];
  position[1] = start_point[1];
  if (t1 < t0) {
    std::swap(t0, t1);
    reverse = 1;
  }
  time_from = t0;
  time_to = t1;
}

cMenuElement::~cMenuElement() {
  if (texture == nullptr) return;
  e_engine::s_texture_cache* cache = e_engine::g_app != nullptr ? e_engine::g_app->texture_cache : nullptr;
  if (cache == nullptr) {
    --texture->ref_count;
    return;
  }
  // The name is copied: the last release destroys the texture with its name.
  const std::string name = texture->name;
  cache->release_texture(name.c_str());
}

bool cMenuElement::update() {
  if (reverse) {
    time -= 10;
    if (time < time_from) {
      time = time_from;
      return false;
    }
    return true;
  }
  time += 10;
  if (time > time_to) {
    time = time_to;
    return false;
  }
  return true;
}

cCenterElement::cCenterElement(e_engine::s_texture* texture_in, e_engine::s_texture* overlay_in,
                               const float quad_corners[8], int t0, int t1)
    : cMenuElement(texture_in, overlay_in, quad_corners, t0, t1) {}

bool cCenterElement::update() {
  cMenuElement::update();
  // Outside its range (waiting to start, or a reversed element still above
  // its end) the element keeps the transform it had.
  if (time < time_from || time > time_to) return true;
  const int span = time_to - time_from;
  // l runs 0 -> 1 over the range; an empty range stands at its end.
  const float l = span != 0 ? static_cast<float>(time - time_from) / static_cast<float>(span) : 1.0f;
  const float angle = l * k_quarter_turn;
  const float s = scale_from + std::sin(angle) * (1.0f - scale_from);
  scale[0] = s;
  scale[1] = s;
  if (flags & element_rotate) rotation = rotation_from + std::cos(angle) * (rotation_to - rotation_from);
  // A full turn of |cos| folds the image flat twice on its way in.
  const float squash = std::fabs(std::cos(l * k_full_turn));
  if (flags & element_squash_x) scale[0] = s * squash;
  if (flags & element_squash_y) scale[1] = s * squash;
  alpha = static_cast<int>(std::lround(l * 255.0f));
  // cos(angle) goes 1 -> 0: from the target (l = 0) to the element's own place.
  const float towards = std::cos(angle);
  position[0] = start_point[0] + towards * (target[0] - start_point[0]);
  position[1] = start_point[1] + towards * (target[1] - start_point[1]);
  return true;
}

}  // namespace mini_game_1
