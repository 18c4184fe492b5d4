// The swept separating-axis tests between convex polygons that walls and units
// collide with, and the reflection that turns a contact into a velocity change.
// Pure functions on world units (y grows downward); no world, no instance, no
// allocation. The contact records they feed are in contact.h.
#pragma once

#include "engine_library/maths/matrix.h"

// [polygon tests] A is taken at `offset` from B (offset = A's position - B's
// position, both polygons in their own coordinates) and moves by `velocity`
// relative to B during the step. Polygons hold at most k_max_points points.
constexpr int k_max_points = 8;

struct s_range {
  float min;
  float max;
};
s_range project_polygon(const s_point_f* points, int count, s_point_f axis);

// One candidate axis: the overlap (value <= 0) or the entry time; false proves
// the polygons miss each other within max_time.
bool axis_test(const s_point_f* a, int count_a, const s_point_f* b, int count_b, s_point_f axis, s_point_f offset,
               s_point_f velocity, float& value, float max_time);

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
