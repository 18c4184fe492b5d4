// The swept separating-axis tests between convex polygons that walls and units
// collide with, the contact record and the sorted contact list they fill, and
// the reflection that turns a contact into a velocity change. Pure functions on
// world units (y grows downward); no world, no instance, no allocation.
#pragma once

#include <cstdint>

#include "engine_library/maths/matrix.h"

class cInstance;
struct s_wall;

// [contacts]
// normal: unit length, from the obstacle towards the unit that receives it.
// value: below 0 the overlap depth along the normal; from 0 the time of impact
// as a fraction of this step's movement.
struct s_contact {
  s_point_f normal{0.0f, 0.0f};
  float value = 0.0f;
  cInstance* other = nullptr;
  const s_wall* wall = nullptr;
};

// Up to k_capacity contacts in ascending value. A contact naming an obstacle
// already listed (the same other, or with no other the same wall) is refused.
struct s_contact_list {
  static constexpr int k_capacity = 64;
  s_contact items[k_capacity];
  int count = 0;
  // Contacts before `fixed` keep their places: a new one is sorted in among
  // the rest only, so a handled contact is never moved back under the cursor.
  bool add(const s_contact& contact, int fixed = 0);
};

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
