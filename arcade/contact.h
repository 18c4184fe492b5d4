// Contacts between moving units and walls or other units, the wall contact
// step of a kinematic unit and the world's unit-against-unit pass.
#pragma once

#include "engine_library/maths/matrix.h"

class cInstance;
class cWorld;
struct cWall;

struct cContact {
  s_point_f normal{0.0f, 0.0f};  // unit length, from the obstacle towards the unit
  float value = 0.0f;            // < 0: overlap depth; >= 0: time of impact in the step
  cInstance* other = nullptr;
  cWall* wall = nullptr;
};

// The unit-against-unit pass over the world's active list (once per step).
void unit_pass(cWorld& world);
