// Wall contacts of a kinematic unit and the unit-against-unit pass. Stages run
// in this order each world step: the pass (once, over the active list), then
// each unit's contact_step (walls, earliest contact first), then post_step.
// Responses are handed to the unit through on_contact; positions and
// velocities are world units and world units per 10 ms step.
#include "arcade/contact.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "arcade/contact_geometry.h"
#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "arcade/wall_grid.h"
#include "arcade/world.h"

namespace {

// [SECTION] helpers

constexpr uint16_t k_mask_solid_walls = 0x20;
constexpr uint16_t k_mask_one_way_walls = 0x40;
// A unit rising faster than this is not caught by floors or by other units' tops.
constexpr float k_rising = -0.0001f;
// Below this a velocity along the normal counts as standing still (two-body).
constexpr float k_parting = 0.001f;
constexpr float k_feet_height = 8.0f;

s_point_f add(s_point_f a, s_point_f b) { return {a.x + b.x, a.y + b.y}; }
s_point_f sub(s_point_f a, s_point_f b) { return {a.x - b.x, a.y - b.y}; }
s_point_f scale(s_point_f a, float s) { return {a.x * s, a.y * s}; }
float dot(s_point_f a, s_point_f b) { return a.x * b.x + a.y * b.y; }

// The overlap rule of the view: min..max against other_min..other_max.
bool boxes_overlap(s_point_f min, s_point_f max, s_point_f other_min, s_point_f other_max) {
  const bool in_x = min.x >= other_min.x ? min.x < other_max.x : max.x > other_min.x;
  const bool in_y = min.y >= other_min.y ? min.y < other_max.y : max.y > other_min.y;
  return in_x && in_y;
}

// The box an instance sweeps this step: its box at the position, stretched by
// the velocity on the side it moves to.
void swept_box(const cInstance& instance, s_point_f position, s_point_f velocity, s_point_f& min, s_point_f& max) {
  s_point_f offset, size;
  instance.get_box(offset, size);
  min = add(position, offset);
  max = add(min, size);
  if (velocity.x > 0.0f) {
    max.x += velocity.x;
  } else {
    min.x += velocity.x;
  }
  if (velocity.y > 0.0f) {
    max.y += velocity.y;
  } else {
    min.y += velocity.y;
  }
}

// The four corners the collision code uses, the feet quad and the top edge.
struct s_body {
  s_point_f points[4];
  s_point_f feet[4];
  s_point_f top[2];
};

s_body body_of(const cInstance& instance) {
  s_point_f shape[5];
  instance.get_shape(shape);
  s_body body;
  for (int i = 0; i < 4; ++i) body.points[i] = shape[i];
  body.feet[0] = {shape[1].x, shape[1].y - k_feet_height};
  body.feet[1] = shape[1];
  body.feet[2] = shape[2];
  body.feet[3] = {shape[2].x, shape[2].y - k_feet_height};
  body.top[0] = shape[0];
  body.top[1] = shape[3];
  return body;
}

bool is_solid(const cInstance& instance) { return instance.proto_has(proto_flag::k_solid); }

bool is_running(const cInstance& instance) {
  const uint16_t both = inst_flag::k_alive | inst_flag::k_awake;
  return (instance.flags & both) == both;
}

// [SECTION] responses

// One unit R responds to a resting or moving obstacle. The reflection is of
// R's velocity relative to the obstacle (pushed out of an overlap first), and
// the change goes onto R's own velocity: on a resting obstacle the usual
// bounce, on a moving one R leaves with the obstacle's motion added.
void one_body(s_point_f& v, s_point_f other_v, s_point_f n, float t, const cKinematic& r) {
  s_point_f pushed = v;
  if (t < 0.0f) pushed = add(pushed, scale(n, -t));
  v = add(v, reflect(n, sub(pushed, other_v), r.restitution, r.friction));
}

// Both respond; n points towards m. The change of the relative velocity is
// shared by mass: the lighter unit takes the larger part.
void two_body(s_point_f& v_m, s_point_f& v_f, s_point_f w, s_point_f n, float t, const cKinematic& m,
              const cKinematic& f) {
  if (t < 0.0f) {
    const s_point_f half = scale(n, -t * 0.5f);
    v_m = add(v_m, half);
    v_f = sub(v_f, half);
  }
  if (dot(v_m, n) > k_parting && -dot(v_f, n) > k_parting) return;  // already parting
  const s_point_f d =
      reflect(n, w, (m.restitution + f.restitution) * 0.5f, (m.friction + f.friction) * 0.5f);
  if (m.mass > k_parting && f.mass > k_parting) {
    const float s = 1.0f / (m.mass + f.mass);
    v_m = add(v_m, scale(d, 1.0f - m.mass * s));
    v_f = sub(v_f, scale(d, 1.0f - f.mass * s));
  } else {
    v_m = add(v_m, scale(d, 0.5f));
    v_f = sub(v_f, scale(d, 0.5f));
  }
}

}  // namespace

// [SECTION] contact list

bool cContactList::add(const cContact& contact, int fixed) {
  if (count >= k_capacity) return false;
  for (int i = 0; i < count; ++i) {
    const cContact& old = items[i];
    if (contact.other != nullptr ? old.other == contact.other : (old.other == nullptr && old.wall == contact.wall)) {
      return false;
    }
  }
  if (fixed > count) fixed = count;
  if (fixed < 0) fixed = 0;
  // After the last entry whose value is not above the new one: contacts of
  // equal value keep the order in which they were found.
  int at = count;
  while (at > fixed && items[at - 1].value > contact.value) {
    items[at] = items[at - 1];
    --at;
  }
  items[at] = contact;
  ++count;
  return true;
}

// [SECTION] walls

cSweep make_sweep(cInstance& unit, uint16_t collide_mask, s_point_f position, s_point_f velocity,
                  cContactList& contacts, int fixed) {
  const s_body body = body_of(unit);
  cSweep sweep{};
  for (int i = 0; i < 4; ++i) {
    sweep.points[i] = body.points[i];
    sweep.feet[i] = body.feet[i];
  }
  sweep.position = position;
  sweep.velocity = velocity;
  s_point_f min, max;
  swept_box(unit, position, velocity, min, max);
  sweep.x0 = min.x;
  sweep.y0 = min.y;
  sweep.x1 = max.x;
  sweep.y1 = max.y;
  sweep.collide_mask = collide_mask;
  sweep.contacts = &contacts;
  sweep.fixed = fixed;
  return sweep;
}

namespace {

// The box a polygon of the sweep covers over the whole step (at its start and
// moved by the velocity), in world units: the unit's points for solid walls,
// its feet for one-way walls. `size` is the sum of its coordinates' sizes,
// for the rounding margin below.
struct s_hull {
  s_point_f centre;
  s_point_f half;
  float size;
};

s_hull swept_hull(const s_point_f* polygon, s_point_f position, s_point_f velocity) {
  s_point_f min = add(polygon[0], position);
  s_point_f max = min;
  for (int i = 0; i < 4; ++i) {
    for (const s_point_f p : {add(polygon[i], position), add(add(polygon[i], position), velocity)}) {
      min = {p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y};
      max = {p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y};
    }
  }
  const s_point_f centre = scale(add(min, max), 0.5f);
  const s_point_f half = scale(sub(max, min), 0.5f);
  return {centre, half, std::fabs(centre.x) + std::fabs(centre.y) + half.x + half.y};
}

struct s_sweep_hulls {
  s_hull points;
  s_hull feet;
};

s_sweep_hulls sweep_hulls(const cSweep& sweep) {
  return {swept_hull(sweep.points, sweep.position, sweep.velocity),
          swept_hull(sweep.feet, sweep.position, sweep.velocity)};
}

// True when the hull lies wholly on one side of the wall's line, farther
// than rounding could reach: then the polygon is apart from the wall along
// the wall's normal for the whole step, which the swept test tries and
// finds false. A few products, no division: most walls of a dense cell stop
// here. The margin, 1/8 unit and 1e-5 of the coordinates' size (the hull is
// summed in world coordinates, the swept test from the wall's end point,
// and far from 0 the two round differently), leaves every case near the
// line to the exact axes that follow.
inline bool hull_beside_line(const s_hull& hull, const cWall& wall) {
  const s_point_f normal{wall.y1 - wall.y0, wall.x0 - wall.x1};
  const s_point_f centre = sub(hull.centre, {wall.x0, wall.y0});
  const float across = std::fabs(dot(normal, centre));
  const float reach = std::fabs(normal.x) * hull.half.x + std::fabs(normal.y) * hull.half.y;
  const float size = hull.size + 2.0f * (std::fabs(wall.x0) + std::fabs(wall.y0));
  return across > reach + (std::fabs(normal.x) + std::fabs(normal.y)) * (0.125f + 1e-5f * size);
}

// Past its box: the unit's hull beside the wall's line, and then the axes of
// the swept test that part a unit from a wall whose box it meets, the wall's
// normal and direction (and, for the feet of a one-way test, which are
// shorter than the box, the vertical). These go through axis_test with the
// very axes and inputs the swept test uses, so a false here is the swept
// test's own false, bit for bit.
bool wall_may_touch(const cSweep& sweep, const s_sweep_hulls& hulls, const cWall& wall, bool solid) {
  if (hull_beside_line(solid ? hulls.points : hulls.feet, wall)) return false;
  // As wall_contact lays the wall out.
  const s_point_f segment[2] = {{0.0f, 0.0f}, {wall.x1 - wall.x0, wall.y1 - wall.y0}};
  const s_point_f offset = sub(sweep.position, {wall.x0, wall.y0});
  float value = 0.0f;
  if (solid) {
    // polygon_test's axes of the segment: its edge from the last point to
    // the first, (-(0 - y1), 0 - x1), and its direction.
    const s_point_f edge{-(segment[0].y - segment[1].y), segment[0].x - segment[1].x};
    return axis_test(sweep.points, 4, segment, 2, edge, offset, sweep.velocity, value, 1.0f) &&
           axis_test(sweep.points, 4, segment, 2, segment[1], offset, sweep.velocity, value, 1.0f);
  }
  // box_segment_test's axes a4 = (-a3.y, a3.x), a3 = B0 - B1 and a1 = A0 - A1.
  const s_point_f a3 = sub(segment[0], segment[1]);
  const s_point_f a1 = sub(sweep.feet[0], sweep.feet[1]);
  return axis_test(sweep.feet, 4, segment, 2, {-a3.y, a3.x}, offset, sweep.velocity, value, 1.0f) &&
         axis_test(sweep.feet, 4, segment, 2, a3, offset, sweep.velocity, value, 1.0f) &&
         axis_test(sweep.feet, 4, segment, 2, a1, offset, sweep.velocity, value, 1.0f);
}

// Everything the wall test can rule out before its swept test, in the query
// loop: the wall's kind against the masks, a one-way wall while the unit
// rises (it is never tested then), the wall's box against the swept box, and
// wall_may_touch. What passes is in practice a hit, and a hit fills the
// contact list, which ends the query: a dense cell costs a box test and a
// few products a wall, whatever it holds.
inline bool wall_may_hit(const cSweep& sweep, const s_sweep_hulls& hulls, const cWall& wall) {
  const bool solid = (wall.flags & wall_flag::k_solid) != 0;
  if ((sweep.collide_mask & (solid ? k_mask_solid_walls : k_mask_one_way_walls)) == 0) return false;
  if (!solid && !(sweep.velocity.y > k_rising)) return false;
  const s_point_f wall_min{wall.x0 < wall.x1 ? wall.x0 : wall.x1, wall.y0 < wall.y1 ? wall.y0 : wall.y1};
  const s_point_f wall_max{wall.x0 < wall.x1 ? wall.x1 : wall.x0, wall.y0 < wall.y1 ? wall.y1 : wall.y0};
  if (!boxes_overlap(wall_min, wall_max, {sweep.x0, sweep.y0}, {sweep.x1, sweep.y1})) return false;
  return wall_may_touch(sweep, hulls, wall, solid);
}

// Steps 3 to 5: the swept test against the wall in its own coordinates.
void wall_contact(cSweep& sweep, cWall& wall) {
  const bool solid = (wall.flags & wall_flag::k_solid) != 0;
  // The wall in its own coordinates, from its first end point.
  const s_point_f segment[2] = {{0.0f, 0.0f}, {wall.x1 - wall.x0, wall.y1 - wall.y0}};
  const s_point_f offset = sub(sweep.position, {wall.x0, wall.y0});
  s_point_f normal{0.0f, 0.0f};
  float value = 1.0f;
  const bool hit = solid ? polygon_test(sweep.points, 4, segment, 2, offset, sweep.velocity, normal, value)
                         : box_segment_test(sweep.feet, segment, offset, sweep.velocity, normal, value);
  if (hit) sweep.contacts->add(cContact{normal, value, nullptr, &wall}, sweep.fixed);
}

}  // namespace

void query_walls(cWallGrid& grid, cSweep& sweep) {
  // Every wall under the swept box is tested. A full list takes no more
  // contacts, so the walk ends there: what is left could change nothing.
  cContactList& contacts = *sweep.contacts;
  const s_sweep_hulls hulls = sweep_hulls(sweep);
  grid.visit(sweep.x0, sweep.y0, sweep.x1, sweep.y1, [&sweep, &hulls, &contacts](cWall& wall) {
    if (!wall_may_hit(sweep, hulls, wall)) return true;
    wall_contact(sweep, wall);
    return contacts.count < cContactList::k_capacity;
  });
}

void wall_test(cSweep& sweep, cWall& wall) {
  if (wall_may_hit(sweep, sweep_hulls(sweep), wall)) wall_contact(sweep, wall);
}

namespace {

bool same_bits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// True when a query with `next` reads exactly what the one with `last` read:
// the same polygons, position, velocity, swept box and mask, bit for bit.
// The walls do not change inside a contact step (no unit's on_contact
// touches them), so such a query meets the same walls in the same order with
// the same results.
bool same_query(const cSweep& next, const cSweep& last) {
  return same_bits(next.points, last.points, sizeof next.points) &&
         same_bits(next.feet, last.feet, sizeof next.feet) &&
         same_bits(&next.position, &last.position, sizeof next.position) &&
         same_bits(&next.velocity, &last.velocity, sizeof next.velocity) &&
         same_bits(&next.x0, &last.x0, sizeof next.x0) && same_bits(&next.y0, &last.y0, sizeof next.y0) &&
         same_bits(&next.x1, &last.x1, sizeof next.x1) && same_bits(&next.y1, &last.y1, sizeof next.y1) &&
         next.collide_mask == last.collide_mask;
}

}  // namespace

void cKinematic::contact_step() {
  if ((collide_mask & (k_mask_solid_walls | k_mask_one_way_walls)) == 0 || world == nullptr) return;
  s_point_f pos, vel;
  get_position(pos);
  get_velocity(vel);
  cContactList contacts;
  cSweep queried{};
  bool any_query = false;
  // Contact i is the earliest one not yet handled: each round queries again
  // from where the last response left the unit; handled walls stay listed, so
  // none comes back, and at most 64 are handled in a step.
  for (int i = 0; i < cContactList::k_capacity; ++i) {
    cSweep sweep = make_sweep(*this, collide_mask, pos, vel, contacts, i);
    // A response that left the unit where it was (a copy of a wall met again
    // at its surface moves nothing) would send the same query again. It would
    // find the walls the list already holds past contact i - 1, each with the
    // same value, and sort them as they stand: the walk stops at the same
    // full list, and the contact taken out was the first of them. So the
    // list is kept as it is, and a step over many copies of one wall queries
    // the cells once per response that moved the unit, not once per copy.
    if (!any_query || !same_query(sweep, queried)) {
      contacts.count = i;
      query_walls(world->walls, sweep);
      queried = sweep;
      any_query = true;
    }
    if (contacts.count == i) break;
    const cContact contact = contacts.items[i];
    const s_point_f n = contact.normal;
    const float t = contact.value;
    if (t < 0.0f) pos = add(pos, scale(n, -t));
    if (dot(vel, n) < 0.0f) {
      if (t > 0.0f) pos = add(pos, scale(vel, t));
      vel = add(vel, reflect(n, vel, restitution, friction));
    }
    on_contact(contact, pos, vel);
  }
}

// [SECTION] unit-against-unit pass

namespace {

// What the pair filter reads of each entry of the active list, kept flat so
// the all-pairs loop walks one small array instead of 200 objects. Refreshed
// from the objects after every callback that may have changed them.
struct s_pass_entry {
  cInstance* instance;
  cKinematic* kinematic;  // as_kinematic, asked once per step (it never changes)
  uint16_t group;
  uint16_t collide_mask;  // 0 for an entry that is not kinematic
  bool running;           // alive and awake
};

void refresh(s_pass_entry& e) {
  e.group = e.instance != nullptr ? e.instance->group : 0;
  e.collide_mask = e.kinematic != nullptr ? e.kinematic->collide_mask : 0;
  e.running = e.instance != nullptr && is_running(*e.instance);
}

// The unions of every running entry's mask and group: an m whose group meets
// none of the masks and whose mask meets none of the groups pairs with nothing
// (units that only collide with walls skip the all-pairs loop).
struct s_unions {
  uint16_t masks = 0;
  uint16_t groups = 0;
};

s_unions refresh_all(s_pass_entry* entries, uint32_t n) {
  s_unions unions;
  for (uint32_t i = 0; i < n; ++i) {
    s_pass_entry& e = entries[i];
    refresh(e);
    if (!e.running) continue;
    unions.masks |= e.collide_mask;
    unions.groups |= e.group;
  }
  return unions;
}

}  // namespace

void unit_pass(cWorld& world) {
  cPtrList<cInstance>& list = world.active_list;
  // Main thread only, and the pass never runs inside itself: one buffer serves.
  static std::vector<s_pass_entry> buffer;
  buffer.resize(list.count());
  s_pass_entry* const entries = buffer.data();
  const uint32_t n = list.count();
  for (uint32_t i = 0; i < n; ++i) {
    cInstance* instance = list[i];
    entries[i] = s_pass_entry{instance, instance != nullptr ? instance->as_kinematic() : nullptr, 0, 0, false};
  }
  s_unions unions = refresh_all(entries, n);
  cContactList pairs;
  // The list does not change during the pass: callbacks only flag, spawn into
  // the spawn list or move units.
  for (uint32_t mi = 0; mi < n; ++mi) {
    s_pass_entry& em = entries[mi];
    // A unit taken out during the step (or asleep) collides no more: without
    // this a shot that hit something would still hit as a later pair's partner.
    if (!em.running) continue;
    if ((em.collide_mask & unions.groups) == 0 && (em.group & unions.masks) == 0) continue;
    cInstance* m = em.instance;
    cKinematic* k_m = em.kinematic;
    s_point_f pos_m, vel_m;
    bool m_ready = false;
    s_body body_m;
    pairs.count = 0;
    for (uint32_t fi = mi + 1; fi < n; ++fi) {
      s_pass_entry& ef = entries[fi];
      if (!ef.running) continue;
      if ((em.collide_mask & ef.group) == 0 && (ef.collide_mask & em.group) == 0) continue;
      cInstance* f = ef.instance;
      cKinematic* k_f = ef.kinematic;
      const bool m_solid = is_solid(*m);
      const bool f_solid = is_solid(*f);
      if (!m_solid && !f_solid) continue;
      if (!m_ready) {
        // m's copies, changed by each response and handed to its on_contact.
        m->get_position(pos_m);
        m->get_velocity(vel_m);
        body_m = body_of(*m);
        m_ready = true;
      }
      s_point_f pos_f, vel_f;
      f->get_position(pos_f);
      f->get_velocity(vel_f);
      s_point_f m_min, m_max, f_min, f_max;
      swept_box(*m, pos_m, vel_m, m_min, m_max);
      swept_box(*f, pos_f, vel_f, f_min, f_max);
      if (!boxes_overlap(m_min, m_max, f_min, f_max)) continue;
      const s_body body_f = body_of(*f);
      const s_point_f offset = sub(pos_m, pos_f);
      // m's velocity relative to F, in every case: the tests move m against F.
      const s_point_f w = sub(vel_m, vel_f);
      s_point_f n{0.0f, 0.0f};
      float t = 1.0f;
      bool hit = false;
      if (m_solid && f_solid) {
        hit = polygon_test(body_m.points, 4, body_f.points, 4, offset, w, n, t);
      } else if (m_solid) {
        // m's feet on F's top edge.
        hit = vel_m.y > k_rising && box_segment_test(body_m.feet, body_f.top, offset, w, n, t);
      } else {
        // F's feet on m's top edge.
        hit = vel_f.y > k_rising && segment_box_test(body_m.top, body_f.feet, offset, w, n, t);
      }
      if (!hit) continue;
      const bool m_responds = k_m != nullptr && (k_m->response_mask & f->group) != 0;
      const bool f_responds = k_f != nullptr && (k_f->response_mask & m->group) != 0;
      const s_point_f back{-n.x, -n.y};
      if (m_responds && f_responds) {
        two_body(vel_m, vel_f, w, n, t, *k_m, *k_f);
        k_m->on_contact(cContact{n, t, f, nullptr}, pos_m, vel_m);
        k_f->on_contact(cContact{back, t, m, nullptr}, pos_f, vel_f);
      } else if (m_responds) {
        one_body(vel_m, vel_f, n, t, *k_m);
        k_m->on_contact(cContact{n, t, f, nullptr}, pos_m, vel_m);
      } else if (f_responds) {
        one_body(vel_f, vel_m, back, t, *k_f);
        k_f->on_contact(cContact{back, t, m, nullptr}, pos_f, vel_f);
      }
      pairs.add(cContact{n, t, f, nullptr});
      if (m_responds || f_responds) {
        refresh(em);
        refresh(ef);
        if (!em.running) break;
      }
    }
    for (int i = 0; i < pairs.count; ++i) {
      cInstance* other = pairs.items[i].other;
      other->on_collide(m);
      m->on_collide(other);
    }
    if (pairs.count > 0) unions = refresh_all(entries, n);
  }
}
