// The eraser's glow (see fire.h): registration with the parent game, the
// hover test and the pulse.
#include "mini_games/mini_game_4/fire.h"

#include <algorithm>
#include <cmath>

#include "mini_games/mini_game_4/mini_game_4.h"

namespace mini_game_4 {

s_fire::s_fire() = default;

s_fire::~s_fire() {
  if (game != nullptr) game->forget(this);
}

void s_fire::load(const s_xml_node& attributes) { t_s_sprite::load(attributes); }

void s_fire::on_built() {
  // Through the parent: children build before their game publishes itself,
  // so the global names no game (or an old one) here.
  if (s_mini_game_4* inlay = as_inlay(parent)) inlay->take(this);
}

void s_fire::draw() { t_s_sprite::draw(); }

void s_fire::on_mouse_move(float point[2]) {
  const bool now = local_quad.contains(point[0], point[1]);
  peak = now ? 255.0f : 150.0f;
  if (now != hovered) phase = static_cast<float>(colour[3]) / peak;
  hovered = now;
}

void s_fire::step(int dt_ms) {
  t_s_obj::step(dt_ms);
  const float speed = hovered ? 0.02f : 0.01f;
  if (rising) {
    if (phase < 1.0f) {
      phase += speed;
    } else {
      rising = false;
    }
  } else {
    if (phase > 0.0f) {
      phase -= speed;
    } else {
      rising = true;
    }
  }
  phase = std::clamp(phase, 0.0f, 1.0f);
  const int alpha = static_cast<int>(std::sin(phase) * peak);
  colour[3] = static_cast<uint8_t>(alpha);
  current_frame.colour[0] = static_cast<float>(alpha);
}

}  // namespace mini_game_4
