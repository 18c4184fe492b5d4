// Placeholder bodies: the glint is being written.
#include "game_shell/scenes/help_particles.h"

s_help_particles::s_help_particles() = default;
void s_help_particles::step(int dt_ms) { e_gui::t_s_sprite::step(dt_ms); }
void s_help_particles::draw() {}
void s_help_particles::start(e_gui::t_s_obj* target_node, float seconds) {
  if (!target_node) return;
  target = target_node;
  duration = remaining = seconds;
}
void s_help_particles::reset() { remaining = 0.0f; }
