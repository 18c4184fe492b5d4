// Contacts between moving units and walls or other units: the contact record
// and list, the sweep of a moving unit against the wall grid, the wall contact
// step of a kinematic unit (cKinematic::contact_step) and the world's
// unit-against-unit pass. The polygon tests themselves are contact_geometry.h.
#pragma once

#include <cstdint>

#include "engine_library/maths/matrix.h"

class cInstance;
class cKinematic;
class cWorld;
struct cWall;
struct cWallGrid;

// [contacts]
struct cContact {
  s_point_f normal{0.0f, 0.0f};  // unit length, from the obstacle towards the unit
  float value = 0.0f;            // < 0: overlap depth; >= 0: time of impact in the step
  cInstance* other = nullptr;
  cWall* wall = nullptr;
};

// Up to k_capacity contacts in ascending value. A contact naming an obstacle
// already listed (the same other, or with no other the same wall) is refused,
// and so is one past the capacity.
struct cContactList {
  static constexpr int k_capacity = 64;
  cContact items[k_capacity];
  int count = 0;
  // Contacts before `fixed` keep their places: a new one is sorted in among
  // the rest only, so a handled contact never slides back under the cursor of
  // the contact step and no wall is handled twice in one step.
  bool add(const cContact& contact, int fixed = 0);
};

// [sweep] A moving unit for one wall query, in world units.
struct cSweep {
  s_point_f points[4];  // top-left, bottom-left, bottom-right, top-right, from the position
  s_point_f feet[4];    // the bottom 8 units of the box
  s_point_f position;
  s_point_f velocity;   // per step
  float x0, y0, x1, y1; // the box swept over the step
  uint16_t collide_mask;
  cContactList* contacts;
  int fixed;            // contacts already handled this step
};

// Built from the unit's shape and box at the given position and velocity.
cSweep make_sweep(cInstance& unit, uint16_t collide_mask, s_point_f position, s_point_f velocity,
                  cContactList& contacts, int fixed);
// Every wall under the swept box, each once, through wall_test; the walk ends
// when the contact list is full, as a full list takes no more contacts.
void query_walls(cWallGrid& grid, cSweep& sweep);
// Adds the wall's contact to the sweep's list when the unit hits it this step.
void wall_test(cSweep& sweep, cWall& wall);

// [passes]
// The unit-against-unit pass over the world's active list (once per step).
void unit_pass(cWorld& world);
