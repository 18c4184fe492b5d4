// The particle layer and emitter widgets and their tag registration. Attribute
// texts are read through the XML reader and scan_values only; angles are
// written in degrees and kept in radians.
#include "effects/particle_widgets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "effects/draw_services.h"
#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/graph.h"
#include "platform/log.h"

namespace {

constexpr float k_deg_to_rad = 0.017453292f;

float float_attribute(const s_xml_node& node, std::string_view name, float fallback) {
  float value = fallback;
  node.attribute_float(name, &value);
  return value;
}

int int_attribute(const s_xml_node& node, std::string_view name, int fallback) {
  int value = fallback;
  node.attribute_int(name, &value);
  return value;
}

// "a,r,g,b" onto a key state; fields not written keep the sprite's colour.
void colour_attribute(const s_xml_node& node, std::string_view name, const uint8_t sprite_rgba[4],
                      s_particle_key_state* state) {
  int a = sprite_rgba[3];
  int r = sprite_rgba[0];
  int g = sprite_rgba[1];
  int b = sprite_rgba[2];
  if (node.has_attribute(name)) scan_values(std::string(node.attribute(name)), "i,i,i,i", &a, &r, &g, &b);
  state->red = static_cast<float>(r);
  state->green = static_cast<float>(g);
  state->blue = static_cast<float>(b);
  state->alpha = static_cast<float>(a);
}

// Milliseconds with the fraction dropped; out-of-range values saturate.
int whole_ms(float ms) {
  if (!(ms == ms)) return 0;
  if (ms >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (ms <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(ms);
}

}  // namespace

// [SECTION] layer

namespace {

// The game's one pool of particles and emitter records, shared by every layer
// alive (main thread only). Layers draw on it by what they hold alive, not by
// what they may hold: a layer's own cap alone let a file of 255 layers hold 25
// million particles, and counting caps let one large layer leave every other
// one empty.
struct s_layer_pool {
  s_particle_share share{content_budgets::k_particles_in_game.limit,
                         content_budgets::k_particle_emitters_in_game.limit};
  int layers = 0;  // alive
  // The files whose layers were cut since a layer was last alive: each has had
  // its one line.
  std::vector<std::string> logged;
};

s_layer_pool& layer_pool() {
  static s_layer_pool pool;
  return pool;
}

// The file's one line, the first time one of its layers is cut.
void log_cut(const std::string& file, const s_content_budget& budget, uint64_t asked) {
  s_layer_pool& pool = layer_pool();
  if (std::find(pool.logged.begin(), pool.logged.end(), file) != pool.logged.end()) return;
  pool.logged.push_back(file);
  content_budget_allows("PARTICLES", file.c_str(), budget, asked);
}

// asked, or the layer's cap when asked is over it (the file's first cut logs).
uint64_t cut_to_cap(const std::string& file, const s_content_budget& budget, uint64_t asked) {
  if (asked <= budget.limit) return asked;
  log_cut(file, budget, asked);
  return budget.limit;
}

}  // namespace

uint64_t s_particle_layer::particles_in_game() { return layer_pool().share.particles; }
uint64_t s_particle_layer::emitters_in_game() { return layer_pool().share.emitters; }

s_particle_layer::s_particle_layer() : e_gui::t_s_obj(e_gui::type_layer) { ++layer_pool().layers; }

s_particle_layer::~s_particle_layer() {
  m_system.reset();  // gives its share back
  s_layer_pool& pool = layer_pool();
  // Once no layer is alive, a file built again has its line again.
  if (--pool.layers == 0) pool.logged.clear();
}

void s_particle_layer::load(const s_xml_node& attributes) {
  attributes.attribute_int("max_emitter", &max_emitters);
  attributes.attribute_int("max_part", &max_particles);
  m_file = attributes.file();
}

void s_particle_layer::on_built() {
  e_gui::t_s_obj::on_built();
  // A layer's own cap (counts below 1 count as 1); the game's pool is drawn on
  // as particles are born.
  const uint64_t particles =
      cut_to_cap(m_file, content_budgets::k_particles_in_layer, static_cast<uint64_t>(std::max(1, max_particles)));
  const uint64_t emitters = cut_to_cap(m_file, content_budgets::k_particle_emitters_in_layer,
                                       static_cast<uint64_t>(std::max(1, max_emitters)));
  m_system.reset();
  m_system = std::make_unique<cParticleSystem>();
  m_system->set_share(&layer_pool().share);
  m_system->init(static_cast<int>(particles), static_cast<int>(emitters));
}

void s_particle_layer::report_cuts() {
  if (m_system == nullptr) return;
  const unsigned refused = m_system->take_share_refusals();
  const s_particle_share& share = layer_pool().share;
  if ((refused & 1u) != 0) log_cut(m_file, content_budgets::k_particles_in_game, share.particles + 1);
  if ((refused & 2u) != 0) log_cut(m_file, content_budgets::k_particle_emitters_in_game, share.emitters + 1);
}

void s_particle_layer::draw() {
  if (m_system == nullptr || g_graph == nullptr) return;
  set_gui_view(g_graph);
  m_system->draw();
}

void s_particle_layer::step(int dt_ms) {
  e_gui::t_s_obj::step(dt_ms);
  if (m_system == nullptr) return;
  if (parent != nullptr) m_system->set_tint(parent->colour_word());
  // The emitters' refusals of the step before (they step after their layer) and this one's.
  report_cuts();
  m_system->update();
  report_cuts();
}

// [SECTION] emitter

s_particle_emitter::s_particle_emitter() : e_gui::t_s_sprite(e_gui::type_sprite) {}

s_particle_emitter::~s_particle_emitter() { drop_particles(); }

void s_particle_emitter::drop_particles() {
  // The layer outlives its children (they are deleted first), so its system
  // is still there; particles must not keep pointing into this node.
  if (emitter.owner != nullptr) emitter.owner->remove_particles_of(&effect);
  emitter.owner = nullptr;
}

void s_particle_emitter::release() {
  drop_particles();
  e_gui::t_s_sprite::release();
}

void s_particle_emitter::load(const s_xml_node& a) {
  e_gui::t_s_sprite::load(a);

  const float start_scale = float_attribute(a, "part_start_scale", 1.0f);
  const float start_rotate = float_attribute(a, "part_start_rotate", 0.0f) * k_deg_to_rad;
  const float centre_scale = float_attribute(a, "part_center_scale", 1.0f);
  const float centre_rotate = float_attribute(a, "part_center_rotate", 0.0f) * k_deg_to_rad;
  const float finish_scale = float_attribute(a, "part_finish_scale", 1.0f);
  const float finish_rotate = float_attribute(a, "part_finish_rotate", 0.0f) * k_deg_to_rad;
  const int additive = int_attribute(a, "part_b_add", 0);
  const float rate = float_attribute(a, "part_rate", 0.0f);
  const int life_min = int_attribute(a, "part_min_time", 0);
  const int life_spread = int_attribute(a, "part_delta_time", 0);
  const float damping = float_attribute(a, "part_damp", 1.0f);
  const float centre_fraction = float_attribute(a, "part_center_param", 1.0f);
  const std::string_view pos_type = a.attribute("part_pos_type");
  const std::string_view vel_type = a.attribute("part_vel_type");
  const float pos_radius2 = float_attribute(a, "part_pos_radius2", 0.0f);
  const float vel_x = float_attribute(a, "part_vel_x", 0.0f);
  const float vel_y = float_attribute(a, "part_vel_y", 0.0f);
  const float vel_x2 = float_attribute(a, "part_vel_x2", 0.0f);
  const float vel_y2 = float_attribute(a, "part_vel_y2", 0.0f);
  const float vel_radius1 = float_attribute(a, "part_vel_radius1", 0.0f);
  const float vel_radius2 = float_attribute(a, "part_vel_radius2", 0.0f);
  const float vel_scale = float_attribute(a, "part_vel_scale", 1.0f);
  const float vel_angle1 = float_attribute(a, "part_vel_angle1", 0.0f) * k_deg_to_rad;
  const float vel_angle2 = float_attribute(a, "part_vel_angle2", 360.0f) * k_deg_to_rad;
  const int cycles = int_attribute(a, "part_repeat", 1);
  const bool has_force = a.has_attribute("part_force_x") || a.has_attribute("part_force_y");
  const float force[2] = {float_attribute(a, "part_force_x", 0.0f), float_attribute(a, "part_force_y", 0.0f)};
  float floor_y = 0.0f;
  const bool has_floor = a.attribute_float("part_floor_y", &floor_y);
  const int sine_period = int_attribute(a, "part_sin_period", 0);
  const float sine_amplitude = float_attribute(a, "part_sin_ampl", 0.0f);
  const float delta_r = float_attribute(a, "part_delta_r", 0.0f);
  const float delta_g = float_attribute(a, "part_delta_g", 0.0f);
  const float delta_b = float_attribute(a, "part_delta_b", 0.0f);
  const int start_delay = whole_ms(float_attribute(a, "part_start_delay_b", 0.0f));
  float pivot = 0.0f;
  const bool has_pivot = a.attribute_float("part_spr_center_x", &pivot);
  const float start_angle = float_attribute(a, "part_start_angle", 0.0f) * k_deg_to_rad;
  const float delta_angle = float_attribute(a, "part_delta_angle", 0.0f) * k_deg_to_rad;

  // [effect]
  unsigned flags = particle_flag_taken;
  if (start_angle != 0.0f || delta_angle != 0.0f) flags |= particle_flag_rotated;
  if (additive != 0) flags |= particle_flag_additive;
  if (has_force) flags |= particle_flag_force;
  init_particle_params(&effect, texture, flags, damping, centre_fraction, force, cycles);
  // The start colour is always the sprite's own; there is no attribute for it.
  effect.start.scale = start_scale;
  effect.start.rotation = start_rotate;
  effect.start.red = colour[0];
  effect.start.green = colour[1];
  effect.start.blue = colour[2];
  effect.start.alpha = colour[3];
  effect.centre.scale = centre_scale;
  effect.centre.rotation = centre_rotate;
  colour_attribute(a, "part_center_color", colour, &effect.centre);
  effect.finish.scale = finish_scale;
  effect.finish.rotation = finish_rotate;
  colour_attribute(a, "part_finish_color", colour, &effect.finish);
  effect.flags |= particle_flags_widget;
  if (has_pivot) {
    effect.flags |= particle_flag_pivot;
    effect.pivot[0] = pivot;
    effect.pivot[1] = pivot;
  }
  if (sine_period > 0) {
    effect.flags |= particle_flag_sine;
    effect.sine_period = sine_period;
    effect.sine_amplitude = sine_amplitude;
  }
  if (has_floor) {
    effect.flags |= particle_flag_bounce;
    effect.floor_y = floor_y;
  }

  // [domains] The rectangle's top-left (corner 1) and bottom-right (corner 2)
  // as written: GUI space, before any transform of the node or its ancestors.
  const float x0 = local_quad.x1;
  const float y0 = local_quad.y1;
  const float x1 = local_quad.x2;
  const float y1 = local_quad.y2;
  const float half_w = std::fabs(x1 - x0) * 0.5f;
  const float half_h = std::fabs(y1 - y0) * 0.5f;
  const float cx = (x0 + x1) * 0.5f;
  const float cy = (y0 + y1) * 0.5f;
  s_particle_domain position;
  position.set_point(cx, cy);
  const bool align = pos_type == "align";
  if (pos_type == "line") {
    position.set_line(x0, y0, x1, y1);
  } else if (pos_type == "box") {
    position.set_box(x0, y0, x1, y1);
  } else if (pos_type == "sphere") {
    // A zero-width rectangle has no ellipse shape to keep: a round factor.
    position.set_sphere(cx, cy, half_w, pos_radius2, 1.0f, half_w != 0.0f ? half_h / half_w : 1.0f);
  } else if (align) {
    position.set_sector(cx, cy, half_w, pos_radius2, vel_radius1, vel_radius2, vel_angle1, vel_angle2);
  }
  s_particle_domain velocity;
  if (align || vel_type == "point") {
    // The sector already supplies the speed along the emission angle.
    velocity.set_point(vel_x, vel_y);
  } else if (vel_type == "line") {
    velocity.set_line(vel_x, vel_y, vel_x2, vel_y2);
  } else {
    velocity.set_sphere(vel_x, vel_y, vel_radius1, vel_radius2, 1.0f, vel_scale);
  }

  // [emitter] Endless; the colour base stays 1, 1, 1, so a particle's colour
  // factor lies between 1 and 1 + spread.
  cParticleSystem* owner = emitter.owner;
  emitter.start(-1, rate, &effect, position, velocity, life_min, life_spread, start_delay);
  emitter.owner = owner;
  emitter.colour_spread[0] = delta_r;
  emitter.colour_spread[1] = delta_g;
  emitter.colour_spread[2] = delta_b;
  emitter.rotation_min = start_angle;
  emitter.rotation_range = delta_angle;
}

cParticleSystem* s_particle_emitter::find_layer_system() const {
  if (parent == nullptr || parent->type_code != e_gui::type_layer) return nullptr;
  const auto* layer = dynamic_cast<const s_particle_layer*>(parent);
  return layer != nullptr ? layer->system() : nullptr;
}

void s_particle_emitter::on_built() {
  e_gui::t_s_sprite::on_built();
  emitter.owner = find_layer_system();
}

void s_particle_emitter::draw() {}

void s_particle_emitter::step(int dt_ms) {
  e_gui::t_s_sprite::step(dt_ms);
  if (visible == 0 || parent == nullptr || !e_gui::t_s_obj::is_visible_in_tree(parent)) return;
  if (emitter.owner != nullptr) {
    emitter.update(0);
  } else {
    // Binding only: the builder ran on_built before the layer made its system.
    emitter.owner = find_layer_system();
  }
}

// [SECTION] tags

bool register_particle_widgets() {
  static bool registered = false;
  if (registered) return true;
  const bool layer = e_gui::t_s_gui_resource::register_tag(
      "part_layer", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_particle_layer(); });
  const bool emitter = e_gui::t_s_gui_resource::register_tag(
      "part_emitter", []() -> e_gui::t_s_obj* { return new (std::nothrow) s_particle_emitter(); });
  registered = layer && emitter;
  if (!registered) platform::log_line("PARTICLES", "particle widget tags could not be registered");
  return registered;
}
