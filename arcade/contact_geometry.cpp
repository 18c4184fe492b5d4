// The swept separating-axis tests. Each candidate axis is
// an edge normal; along it the moving polygon either already overlaps (the
// larger of the two gaps, <= 0) or enters at a time t of the step. The contact
// is the latest entry among the axes (a collision needs every axis to be
// entered, so the last one decides), or with none the shallowest overlap.
#include "arcade/contact_geometry.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

float dot(s_point_f a, s_point_f b) { return a.x * b.x + a.y * b.y; }
s_point_f sub(s_point_f a, s_point_f b) { return {a.x - b.x, a.y - b.y}; }

}  // namespace

bool choose_contact(const s_point_f* axes, const float* values, int count, s_point_f& normal, float& value) {
  value = 0.0f;
  int chosen = -1;
  for (int k = 0; k < count; ++k) {
    if (values[k] > 0.0f && values[k] > value) {
      value = values[k];
      chosen = k;
    }
  }
  if (chosen >= 0) {
    // Times do not depend on the axis length; only the normal is scaled.
    const float length = std::sqrt(dot(axes[chosen], axes[chosen]));
    normal = length > 0.0f ? s_point_f{axes[chosen].x / length, axes[chosen].y / length} : axes[chosen];
    return true;
  }
  if (count <= 0) return false;
  // Overlap depths are in units of the axis length: scale each to a unit axis.
  // A later diagonal axis wins a tie, so a box resting exactly on a corner
  // prefers the slanted normal.
  int best = -1;
  float best_value = 0.0f;
  s_point_f best_axis{0.0f, 0.0f};
  for (int k = 0; k < count; ++k) {
    s_point_f axis = axes[k];
    float v = values[k];
    const float length = std::sqrt(dot(axis, axis));
    if (length > 0.0f) {
      axis = {axis.x / length, axis.y / length};
      v /= length;
    }
    if (best < 0 || v > best_value || (v == best_value && axis.x != 0.0f && axis.y != 0.0f)) {
      best = k;
      best_value = v;
      best_axis = axis;
    }
  }
  normal = best_axis;
  value = best_value;
  return true;
}

bool polygon_test(const s_point_f* a, int count_a, const s_point_f* b, int count_b, s_point_f offset,
                  s_point_f velocity, s_point_f& normal, float& value) {
  if (count_a < 2 || count_b < 2 || count_a > k_max_points || count_b > k_max_points) return false;
  const float max_time = value;
  s_point_f axes[2 * k_max_points + 2];
  float values[2 * k_max_points + 2];
  int n = 0;
  const auto test = [&](s_point_f axis) {
    axes[n] = axis;
    return axis_test(a, count_a, b, count_b, axis, offset, velocity, values[n++], max_time);
  };
  // Edge normals: from the last point to the first, then point to point.
  for (const auto& [points, count] : {std::pair{a, count_a}, std::pair{b, count_b}}) {
    for (int i = 0; i < count; ++i) {
      const s_point_f prev = points[i == 0 ? count - 1 : i - 1];
      const s_point_f cur = points[i];
      if (!test({-(cur.y - prev.y), cur.x - prev.x})) return false;
    }
  }
  // A segment's own direction separates it from a polygon past one of its ends.
  if (count_b == 2 && !test(sub(b[1], b[0]))) return false;
  if (count_a == 2 && !test(sub(a[1], a[0]))) return false;
  if (!choose_contact(axes, values, n, normal, value)) return false;
  s_point_f ca{0.0f, 0.0f};
  s_point_f cb{0.0f, 0.0f};
  for (int i = 0; i < count_a; ++i) ca = {ca.x + a[i].x, ca.y + a[i].y};
  for (int i = 0; i < count_b; ++i) cb = {cb.x + b[i].x, cb.y + b[i].y};
  ca = {ca.x / static_cast<float>(count_a) + offset.x, ca.y / static_cast<float>(count_a) + offset.y};
  cb = {cb.x / static_cast<float>(count_b), cb.y / static_cast<float>(count_b)};
  // The normal points from B towards A.
  if (dot(normal, sub(ca, cb)) < 0.0f) normal = {-normal.x, -normal.y};
  return true;
}

bool box_segment_test(const s_point_f* box, const s_point_f* segment, s_point_f offset, s_point_f velocity,
                      s_point_f& normal, float& value) {
  const float max_time = value;
  const s_point_f a1 = sub(box[0], box[1]);
  const s_point_f a3 = sub(segment[0], segment[1]);
  const s_point_f axes[4] = {a1, {-a1.y, a1.x}, a3, {-a3.y, a3.x}};
  float values[4];
  for (int k = 0; k < 4; ++k) {
    if (!axis_test(box, 4, segment, 2, axes[k], offset, velocity, values[k], max_time)) return false;
  }
  if (!choose_contact(axes, values, 4, normal, value)) return false;
  // Always the segment's left side, wherever the box is: one-way walls push
  // to their left, so a floor is drawn from left to right.
  const float dx = segment[1].x - segment[0].x;
  const float dy = segment[1].y - segment[0].y;
  if (dy * normal.x - dx * normal.y < 0.0f) normal = {-normal.x, -normal.y};
  return true;
}

bool segment_box_test(const s_point_f* segment, const s_point_f* box, s_point_f offset, s_point_f velocity,
                      s_point_f& normal, float& value) {
  if (!box_segment_test(box, segment, {-offset.x, -offset.y}, {-velocity.x, -velocity.y}, normal, value)) {
    return false;
  }
  normal = {-normal.x, -normal.y};
  return true;
}

s_point_f reflect(s_point_f normal, s_point_f v, float restitution, float friction) {
  const float vn = dot(v, normal);
  const s_point_f tangent{v.x - vn * normal.x, v.y - vn * normal.y};
  return {-friction * tangent.x - (1.0f + restitution) * vn * normal.x,
          -friction * tangent.y - (1.0f + restitution) * vn * normal.y};
}
