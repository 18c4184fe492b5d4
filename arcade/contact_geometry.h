// The swept separating-axis tests between convex polygons that walls and units
// collide with, and the reflection that turns a contact into a velocity change.
// Pure functions on world units (y grows downward); no world, no instance, no
// allocation. The contact records they feed are in contact.h.
#pragma once

#include <cmath>

#include "engine_library/maths/matrix.h"

// [polygon tests] A is taken at `offset` from B (offset = A's position - B's
// position, both polygons in their own coordinates) and moves by `velocity`
// relative to B during the step. Polygons hold at most k_max_points points.
constexpr int k_max_points = 8;

struct s_range {
  float min;
  float max;
};
inline s_range project_polygon(const s_point_f* points, int count, s_point_f axis);

// One candidate axis: the overlap (value <= 0) or the entry time; false proves
// the polygons miss each other within max_time. Inline: the wall query runs
// it on every wall whose box meets a sweep, before the whole test.
inline bool axis_test(const s_point_f* a, int count_a, const s_point_f* b, int count_b, s_point_f axis,
                      s_point_f offset, s_point_f velocity, float& value, float max_time);

// Picks the axis that explains the contact best: the latest entry time, else
// the least overlap (values and normal scaled to a unit axis).
bool choose_contact(const s_point_f* axes, const float* values, int count, s_point_f& normal, float& value);

// `value` holds the max time on entry and the contact's value on return.
bool polygon_test(const s_point_f* a, int count_a, const s_point_f* b, int count_b, s_point_f offset,
                  s_point_f velocity, s_point_f& normal, float& value);
// Box of four points against a segment; the normal points to the segment's
// left, (dy, -dx): up for a segment drawn from left to right.
bool box_segment_test(const s_point_f* box, const s_point_f* segment, s_point_f offset, s_point_f velocity,
                      s_point_f& normal, float& value);
// Segment against a box: the box-segment test seen from the box, normal turned back.
bool segment_box_test(const s_point_f* segment, const s_point_f* box, s_point_f offset, s_point_f velocity,
                      s_point_f& normal, float& value);

// [response] The change to add to v: the normal part reversed and scaled by
// (1 + restitution), the tangential part scaled by -friction.
s_point_f reflect(s_point_f normal, s_point_f v, float restitution, float friction);

// [inline bodies]
inline s_range project_polygon(const s_point_f* points, int count, s_point_f axis) {
  s_range range{0.0f, 0.0f};
  for (int i = 0; i < count; ++i) {
    const float d = points[i].x * axis.x + points[i].y * axis.y;
    if (i == 0 || d < range.min) range.min = d;
    if (i == 0 || d > range.max) range.max = d;
  }
  return range;
}

inline bool axis_test(const s_point_f* a, int count_a, const s_point_f* b, int count_b, s_point_f axis,
                      s_point_f offset, s_point_f velocity, float& value, float max_time) {
  // Velocities along an axis below this prove nothing: the gap never closes.
  constexpr float k_min_speed = 1e-7f;
  const s_range ra = project_polygon(a, count_a, axis);
  const s_range rb = project_polygon(b, count_b, axis);
  const float p = axis.x * offset.x + axis.y * offset.y;
  // d1: gap with A above B along the axis; d2: with A below. Both <= 0: overlap.
  const float d1 = ra.min + p - rb.max;
  const float d2 = rb.min - (ra.max + p);
  if (d1 <= 0.0f && d2 <= 0.0f) {
    value = d1 > d2 ? d1 : d2;
    return true;
  }
  const float v = axis.x * velocity.x + axis.y * velocity.y;
  if (std::fabs(v) < k_min_speed) return false;
  // The times at which each gap closes; the earlier positive one is the entry.
  const float t1 = -d1 / v;
  const float t2 = d2 / v;
  const float tmin = t1 < t2 ? t1 : t2;
  const float tmax = t1 < t2 ? t2 : t1;
  const float t = tmin > 0.0f ? tmin : tmax;
  value = t;
  return t >= 0.0f && t <= max_time;
}
