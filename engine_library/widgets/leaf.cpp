// e_gui::t_s_leaf: the swing attributes and the cycle step. Writes only the
// node's own local quad, transform and render state.
#include "engine_library/widgets/leaf.h"

#include <cmath>
#include <string>
#include <string_view>

#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/maths/matrix.h"
#include "engine_library/maths/random.h"

namespace e_gui {

namespace {

constexpr float k_two_pi = 6.2831855f;
constexpr float k_pi = 3.1415927f;
constexpr float k_degrees_to_radians = 0.017453292f;

// The corner of the quad each "enabled" flag governs, in flag order
// (top-left, bottom-left, bottom-right, top-right) as corner indices.
constexpr int k_flag_corner[4] = {1, 0, 2, 3};

}  // namespace

t_s_leaf::t_s_leaf() : t_s_sprite(type_leaf) {
  smooth = 1;
  phase = rand_float(k_two_pi);
}

t_s_leaf::~t_s_leaf() = default;

void t_s_leaf::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  if (attributes.has_attribute("pivot")) {
    const std::string_view text = attributes.attribute("pivot");
    swing_point.parse(text.data(), text.size());
  }
  attributes.attribute_float("alt_max", &swing_max);
  attributes.attribute_float("alt_min", &swing_min);
  attributes.attribute_float("time", &cycle_length);
  attributes.attribute_float("period", &period);
  float degrees = 0.0f;
  if (attributes.attribute_float("phase", &degrees)) phase = degrees * k_degrees_to_radians;
  if (attributes.has_attribute("enabled")) {
    // Flags the text does not reach keep their value.
    int flags[4] = {corner_enabled[0], corner_enabled[1], corner_enabled[2], corner_enabled[3]};
    scan_values(std::string(attributes.attribute("enabled")), "i,i,i,i", &flags[0], &flags[1], &flags[2], &flags[3]);
    for (int i = 0; i < 4; ++i) corner_enabled[i] = flags[i] != 0 ? 1 : 0;
  }
  base_quad = local_quad;
}

void t_s_leaf::step(int dt_ms) {
  cycle_remaining = cycle_remaining - time_step > 0.0f ? cycle_remaining - time_step : 0.0f;
  if (cycle_remaining == 0.0f || cycle_total == 0.0f) {
    // A new cycle begins; the leaf stands still for this one step.
    cycle_total = cycle_length;
    cycle_remaining = cycle_length;
    return;
  }

  local_quad = base_quad;
  const float elapsed = cycle_total - cycle_remaining;
  const float u = 1.0f - cycle_remaining / cycle_total;  // 0..1 through the cycle
  // (cos(2 pi u - pi) + 1) / 2 runs 0 -> 1 -> 0 over the cycle.
  const float amplitude = swing_min + (swing_max - swing_min) * (std::cos(k_two_pi * u - k_pi) + 1.0f) * 0.5f;
  // Without a positive period there is no swing (and fmod would give NaN).
  float angle = 0.0f;
  if (period > 0.0f) angle = std::sin(k_two_pi * std::fmod(elapsed, period) / period + phase) * amplitude;
  if (!std::isfinite(angle)) angle = 0.0f;

  if (angle != 0.0f) {
    // A turn about (node pivot - swing point), local coordinates.
    const float dx = swing_point.x - pivot[0];
    const float dy = swing_point.y - pivot[1];
    s_matrix_3x3 m;
    m.set_identity();
    m.translate(dx, dy);
    m.rotate(angle);
    m.translate(-dx, -dy);
    for (int i = 0; i < 4; ++i) {
      if (!corner_enabled[i]) continue;
      float* corner = get_quad_corner(local_quad, k_flag_corner[i]);
      s_point_f p{corner[0], corner[1]};
      transform_point(p, m, p);
      corner[0] = p.x;
      corner[1] = p.y;
    }
  }
  update(dt_ms);
  update_render_state();
}

}  // namespace e_gui
