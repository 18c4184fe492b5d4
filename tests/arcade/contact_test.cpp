// Collision geometry, a kinematic unit's wall contacts and the world's
// unit-against-unit pass, with a probe unit (base cKinematic never moves and
// starts with its masks at 0). Expected values are worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "arcade/contact.h"
#include "arcade/contact_geometry.h"
#include "arcade/property_ids.h"
#include "arcade/unit.h"
#include "arcade/wall_grid.h"
#include "arcade/world.h"
#include "tests/arcade/map_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr float k_eps = 1e-4f;

// A 16 x 16 box whose bottom edge is at the position's y, recording its contacts.
class probe : public cKinematic {
 public:
  struct seen {
    cContact contact;
    s_point_f position;
    s_point_f velocity;
  };
  void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) override {
    contacts.push_back({contact, position, velocity});
    cKinematic::on_contact(contact, position, velocity);
  }
  void on_collide(cInstance* other) override { collided.push_back(other); }
  std::vector<seen> contacts;
  std::vector<cInstance*> collided;
};

void set_up(probe& p, cWorld& world, bool solid, s_point_f pos, s_point_f vel, s_point_f box = {16, 16}) {
  cProto proto(200);
  proto.flags = solid ? proto_flag::k_solid : 0;
  p.bind(&world, &proto);
  p.bbox_x = -box.x / 2;
  p.bbox_y = -box.y;
  p.bbox_w = box.x;
  p.bbox_h = box.y;
  p.x = pos.x;
  p.y = pos.y;
  p.vel_x = vel.x;
  p.vel_y = vel.y;
  p.flags = inst_flag::k_alive | inst_flag::k_awake;
}

cWall wall(float x0, float y0, float x1, float y1, uint8_t flags) {
  cWall w;
  w.x0 = x0;
  w.y0 = y0;
  w.x1 = x1;
  w.y1 = y1;
  w.flags = flags;
  return w;
}

// The world's wall grid over a 1000 x 300 map holding exactly these walls.
void set_walls(cWorld& world, const std::vector<cWall>& walls) {
  lay_wall_grid(world.walls, 1000, 300, "test");
  world.walls.walls = walls;
  file_walls(world.walls, "test.wrf");
}

// [geometry]

TEST(ContactGeometry, SweptTestsGiveEntryTimesOverlapsAndOrientedNormals) {
  const s_point_f box[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  const s_point_f floor_lr[2] = {{0, 0}, {100, 0}};
  const s_point_f floor_rl[2] = {{100, 0}, {0, 0}};
  struct row {
    const char* name;
    bool segment;
    const s_point_f* b;
    s_point_f offset, velocity;
    bool hit;
    s_point_f normal;
    float value;
  };
  const row rows[] = {
      // The box's bottom 5 above the segment, moving 10 down: touches halfway.
      {"box onto floor drawn left to right", true, floor_lr, {20, -15}, {0, 10}, true, {0, -1}, 0.5f},
      // One-way walls push to their left: drawn right to left, that is down.
      {"box onto floor drawn right to left", true, floor_rl, {20, -15}, {0, 10}, true, {0, 1}, 0.5f},
      {"box moving away", true, floor_lr, {20, -15}, {0, -10}, false, {0, 0}, 0},
      {"box short of the floor", true, floor_lr, {20, -25}, {0, 10}, false, {0, 0}, 0},
      {"box 2 into the floor", true, floor_lr, {20, -8}, {0, 0}, true, {0, -1}, -2},
      {"box onto box from the left", false, box, {-15, 0}, {10, 0}, true, {-1, 0}, 0.5f},
      {"box 3 into box from above", false, box, {2, -7}, {0, 0}, true, {0, -1}, -3},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    s_point_f normal{0, 0};
    float value = 1.0f;
    const bool hit = r.segment ? box_segment_test(box, r.b, r.offset, r.velocity, normal, value)
                               : polygon_test(box, 4, r.b, 4, r.offset, r.velocity, normal, value);
    ASSERT_EQ(hit, r.hit);
    if (!hit) continue;
    EXPECT_NEAR(value, r.value, k_eps);
    EXPECT_NEAR(normal.x, r.normal.x, k_eps);
    EXPECT_NEAR(normal.y, r.normal.y, k_eps);
  }
  // Seen from the segment, the normal turns round: it still points at A.
  s_point_f normal{0, 0};
  float value = 1.0f;
  ASSERT_TRUE(segment_box_test(floor_lr, box, {-20, 15}, {0, -10}, normal, value));
  EXPECT_NEAR(normal.y, 1.0f, k_eps);
  EXPECT_NEAR(value, 0.5f, k_eps);
}

TEST(ContactGeometry, ReflectWithRestitutionAndFriction) {
  // Normal up, velocity (3, 4): normal part 4 reversed and scaled, tangent 3 scaled.
  struct row {
    float e, f;
    s_point_f change;
  };
  const row rows[] = {{0, 0, {0, -4}}, {1, 0, {0, -8}}, {0.5f, 1, {-3, -6}}};
  for (const row& r : rows) {
    const s_point_f d = reflect({0, -1}, {3, 4}, r.e, r.f);
    EXPECT_NEAR(d.x, r.change.x, k_eps) << r.e << " " << r.f;
    EXPECT_NEAR(d.y, r.change.y, k_eps) << r.e << " " << r.f;
  }
}

TEST(ContactList, SortsByValueRefusesRepeatsAndKeepsTheHandledPrefix) {
  cWall a, b, c;
  cContactList list;
  EXPECT_TRUE(list.add({{0, -1}, 0.5f, nullptr, &a}));
  EXPECT_TRUE(list.add({{0, -1}, -1.0f, nullptr, &b}));
  EXPECT_FALSE(list.add({{0, -1}, 0.1f, nullptr, &a}));  // the same wall
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.items[0].wall, &b);
  // With two contacts handled, an earlier one still goes after them.
  EXPECT_TRUE(list.add({{0, -1}, -5.0f, nullptr, &c}, 2));
  EXPECT_EQ(list.items[2].wall, &c);
  cContactList full;
  std::vector<cWall> walls(cContactList::k_capacity + 1);
  for (cWall& w : walls) full.add({{0, -1}, 0.0f, nullptr, &w});
  EXPECT_EQ(full.count, cContactList::k_capacity);
}

// [contact step]

TEST(ContactStep, WallContactsAndResponses) {
  const cWall one_way = wall(-200, 0, 200, 0, 0);
  const cWall solid = wall(-200, 0, 200, 0, wall_flag::k_solid);
  struct row {
    const char* name;
    cWall w;
    uint16_t mask;
    float e, f;
    s_point_f pos, vel;
    int contacts;
    float value;
    s_point_f normal, pos_after, vel_after;
  };
  const row rows[] = {
      {"falling 20 from 10 above a one-way floor",
       one_way,
       0x40,
       0,
       0,
       {0, -10},
       {0, 20},
       1,
       0.5f,
       {0, -1},
       {0, 0},
       {0, 0}},
      {"rising through a one-way floor", one_way, 0x40, 0, 0, {0, 3}, {0, -5}, 0, 0, {}, {0, 3}, {0, -5}},
      {"3 into a solid floor, at rest", solid, 0x20, 0, 0, {0, 3}, {0, 0}, 1, -3, {0, -1}, {0, 0}, {0, 0}},
      {"restitution 1 and friction 1", one_way, 0x40, 1, 1, {0, -10}, {5, 20}, 1, 0.5f, {0, -1}, {2.5f, 0}, {0, -20}},
      {"one-way floor without mask bit 0x40", one_way, 0x20, 0, 0, {0, -10}, {0, 20}, 0, 0, {}, {0, -10}, {0, 20}},
      {"solid floor without mask bit 0x20", solid, 0x40, 0, 0, {0, -10}, {0, 20}, 0, 0, {}, {0, -10}, {0, 20}},
      {"disabled wall",
       wall(-200, 0, 200, 0, wall_flag::k_disabled | wall_flag::k_solid),
       0x60,
       0,
       0,
       {0, -10},
       {0, 20},
       0,
       0,
       {},
       {0, -10},
       {0, 20}},
      {"base masks 0", solid, 0, 0, 0, {0, 3}, {0, 0}, 0, 0, {}, {0, 3}, {0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    cWorld world(nullptr);
    set_walls(world, {r.w});
    probe p;
    set_up(p, world, false, r.pos, r.vel);
    p.collide_mask = r.mask;
    p.restitution = r.e;
    p.friction = r.f;
    p.contact_step();
    ASSERT_EQ(p.contacts.size(), static_cast<size_t>(r.contacts));
    if (r.contacts == 1) {
      EXPECT_NEAR(p.contacts[0].contact.value, r.value, k_eps);
      EXPECT_NEAR(p.contacts[0].contact.normal.x, r.normal.x, k_eps);
      EXPECT_NEAR(p.contacts[0].contact.normal.y, r.normal.y, k_eps);
      EXPECT_EQ(p.contacts[0].contact.wall, &world.walls.walls[0]);
    }
    EXPECT_NEAR(p.x, r.pos_after.x, k_eps);
    EXPECT_NEAR(p.y, r.pos_after.y, k_eps);
    EXPECT_NEAR(p.vel_x, r.vel_after.x, k_eps);
    EXPECT_NEAR(p.vel_y, r.vel_after.y, k_eps);
  }
}

TEST(ContactStep, EachWallOnceAndALaterEarlierContactStillHandled) {
  // Falling diagonally onto a floor that spans all four columns, then sliding
  // right into a solid wall: the wall's new contact (0.35 of the remaining
  // motion) sorts before the floor's 0.5, yet the floor is not handled again
  // and the wall is not skipped (the unit would slide into it).
  cWorld world(nullptr);
  set_walls(world, {wall(-600, 0, 600, 0, 0), wall(25, -100, 25, 100, wall_flag::k_solid)});
  probe p;
  set_up(p, world, false, {0, -10}, {20, 20});
  p.collide_mask = 0x60;
  p.contact_step();
  ASSERT_EQ(p.contacts.size(), 2u);
  EXPECT_EQ(p.contacts[0].contact.wall, &world.walls.walls[0]);
  EXPECT_EQ(p.contacts[1].contact.wall, &world.walls.walls[1]);
  EXPECT_NEAR(p.contacts[1].contact.value, 0.35f, k_eps);
  EXPECT_NEAR(p.x, 17.0f, k_eps);
  EXPECT_NEAR(p.y, 0.0f, k_eps);
  EXPECT_NEAR(p.vel_x, 0.0f, k_eps);
  EXPECT_NEAR(p.vel_y, 0.0f, k_eps);
}

TEST(ContactStep, EveryWallUnderTheSweepIsTestedHoweverManyMissFirst) {
  // More walls than a contact list holds, all meeting the unit's swept box
  // but none touching it, are filed before the one wall it hits: the unit
  // still stops there. Its 16 x 16 box has its bottom at the position.
  const auto bar = [] {  // a one-way bar at y -10 in 300 segments of 0.1, rising through it
    std::vector<cWall> walls;
    for (int i = 0; i < 300; ++i) walls.push_back(wall(-15 + 0.1f * i, -10, -15 + 0.1f * (i + 1), -10, 0));
    return walls;
  };
  const auto slants = [](uint8_t flags) {  // boxes over the unit, lines some 80 units to its right
    std::vector<cWall> walls;
    for (int i = 0; i < 100; ++i) walls.push_back(wall(-10 - 0.01f * i, -200, 200, 200, flags));
    return walls;
  };
  struct row {
    const char* name;
    std::vector<cWall> misses;
    cWall hit;
    s_point_f pos, vel;
    float value;
    s_point_f normal, pos_after;
  };
  const row rows[] = {
      // The top at -16 meets the ceiling at -30 after 14 of the 20 units.
      {"rising through a bar to a solid ceiling",
       bar(),
       wall(-200, -30, 200, -30, wall_flag::k_solid),
       {0, 0},
       {0, -20},
       0.7f,
       {0, 1},
       {0, -14}},
      {"past solid slants onto a solid floor",
       slants(wall_flag::k_solid),
       wall(-200, 0, 200, 0, wall_flag::k_solid),
       {0, -10},
       {0, 20},
       0.5f,
       {0, -1},
       {0, 0}},
      {"past one-way slants onto a one-way floor",
       slants(0),
       wall(-200, 0, 200, 0, 0),
       {0, -10},
       {0, 20},
       0.5f,
       {0, -1},
       {0, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_GT(r.misses.size(), static_cast<size_t>(cContactList::k_capacity));
    std::vector<cWall> walls = r.misses;
    walls.push_back(r.hit);
    cWorld world(nullptr);
    set_walls(world, walls);
    probe p;
    set_up(p, world, false, r.pos, r.vel);
    p.collide_mask = 0x60;
    p.contact_step();
    ASSERT_EQ(p.contacts.size(), 1u);
    EXPECT_EQ(p.contacts[0].contact.wall, &world.walls.walls.back());
    EXPECT_NEAR(p.contacts[0].contact.value, r.value, k_eps);
    EXPECT_NEAR(p.contacts[0].contact.normal.x, r.normal.x, k_eps);
    EXPECT_NEAR(p.contacts[0].contact.normal.y, r.normal.y, k_eps);
    EXPECT_NEAR(p.x, r.pos_after.x, k_eps);
    EXPECT_NEAR(p.y, r.pos_after.y, k_eps);
    EXPECT_NEAR(p.vel_y, 0.0f, k_eps);
  }
}

TEST(ContactStep, AUnitStandsOnAFloorThroughTheStampWrap) {
  // Gravity 0.5 per step, moved by its own velocity after the contact step,
  // as the game units do. The query counter passes its wrap on the way.
  class falling : public probe {
   public:
    void post_step() override {
      x += vel_x;
      y += vel_y;
      vel_y += 0.5f;
    }
  };
  cWorld world(nullptr);
  set_walls(world, {wall(-600, 0, 600, 0, 0), wall(-600, 100, 600, 100, wall_flag::k_solid)});
  world.walls.query_stamp = 0xFFFFFFFFu - 300;
  falling p;
  set_up(p, world, false, {0, -50}, {3, 0});
  p.collide_mask = 0x60;
  float lowest = p.y;
  for (int step = 0; step < 1000; ++step) {
    p.contact_step();
    p.post_step();
    if (p.x > 500 || p.x < -500) p.vel_x = -p.vel_x;
    lowest = std::max(lowest, p.y);
  }
  EXPECT_LT(world.walls.query_stamp, 2000u);
  EXPECT_NEAR(lowest, 0.0f, 1e-3f);  // landed, and never sank below the floor's line
  EXPECT_NEAR(p.y, 0.0f, 1e-3f);
}

// The contact step as its rule reads, for comparison: the list cut to the
// contacts handled so far and the walls queried again after every response.
void step_querying_every_round(cKinematic& unit) {
  s_point_f pos, vel;
  unit.get_position(pos);
  unit.get_velocity(vel);
  cContactList contacts;
  for (int i = 0; i < cContactList::k_capacity; ++i) {
    contacts.count = i;
    cSweep sweep = make_sweep(unit, unit.collide_mask, pos, vel, contacts, i);
    query_walls(unit.world->walls, sweep);
    if (contacts.count == i) break;
    const cContact c = contacts.items[i];
    if (c.value < 0.0f) pos = {pos.x - c.normal.x * c.value, pos.y - c.normal.y * c.value};
    if (vel.x * c.normal.x + vel.y * c.normal.y < 0.0f) {
      if (c.value > 0.0f) pos = {pos.x + vel.x * c.value, pos.y + vel.y * c.value};
      const s_point_f d = reflect(c.normal, vel, unit.restitution, unit.friction);
      vel = {vel.x + d.x, vel.y + d.y};
    }
    unit.on_contact(c, pos, vel);
  }
}

TEST(ContactStep, CopiesOfOneWallAreHandledAsTheRuleHandlesThem) {
  // A unit sliding down copies of one sloped floor meets each copy again at
  // its surface after handling another, often without moving: the step must
  // still hand over every contact, in order, with the values, positions and
  // velocities of a step that queries the walls after every response, also
  // when on_contact changes what the next query reads (its box or masks).
  enum class change { none, box, mask };
  class slider : public probe {
   public:
    change what = change::none;
    void on_contact(const cContact& contact, const s_point_f& position, const s_point_f& velocity) override {
      probe::on_contact(contact, position, velocity);
      if (what == change::box && contacts.size() % 5 == 0 && bbox_w > 8) bbox_w -= 1.0f;
      if (what == change::mask && contacts.size() == 3) collide_mask = 0x40;
    }
    void post_step() override {
      x += vel_x;
      y += vel_y;
      vel_y += 0.3f;
    }
  };
  const auto copies = [](int n, uint8_t flags, float apart) {
    std::vector<cWall> walls;
    for (int i = 0; i < n; ++i) {
      const float x = apart * static_cast<float>(i);
      walls.push_back(wall(-400 + x, 0 + x / 200, 400 + x, 4 + x / 200, flags));
    }
    return walls;
  };
  struct row {
    const char* name;
    std::vector<cWall> walls;
    change what;
  };
  const row rows[] = {
      {"one sloped solid floor", copies(1, wall_flag::k_solid, 0), change::none},
      {"a contact list's worth of copies of it", copies(64, wall_flag::k_solid, 0), change::none},
      {"copies of a sloped one-way floor", copies(64, 0, 0), change::none},
      {"copies slid along their line by a float step", copies(64, wall_flag::k_solid, 0.0001f), change::none},
      {"copies, the unit narrowing as it handles them", copies(64, wall_flag::k_solid, 0), change::box},
      {"copies, the unit dropping solid walls from its mask", copies(64, wall_flag::k_solid, 0), change::mask},
  };
  std::vector<s_point_f> step_ends;  // where the unit on the one floor ended
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    cWorld world_a(nullptr), world_b(nullptr);
    set_walls(world_a, r.walls);
    set_walls(world_b, r.walls);
    slider a, b;
    size_t seen_a = 0;
    for (int step = 0; step < 120; ++step) {
      for (auto [unit, world] : {std::pair{&a, &world_a}, std::pair{&b, &world_b}}) {
        if (step == 0) {
          set_up(*unit, *world, false, {-100, -20}, {1.5f, 0});
          unit->collide_mask = 0x60;
          unit->restitution = 0.3f;
        }
        unit->what = r.what;
        unit->contacts.clear();
      }
      a.contact_step();
      step_querying_every_round(b);
      ASSERT_EQ(a.contacts.size(), b.contacts.size()) << "step " << step;
      for (size_t i = 0; i < a.contacts.size(); ++i) {
        const probe::seen& x = a.contacts[i];
        const probe::seen& y = b.contacts[i];
        EXPECT_EQ(x.contact.wall - world_a.walls.walls.data(), y.contact.wall - world_b.walls.walls.data());
        EXPECT_EQ(x.contact.value, y.contact.value);
        EXPECT_EQ(x.contact.normal.x, y.contact.normal.x);
        EXPECT_EQ(x.contact.normal.y, y.contact.normal.y);
        EXPECT_EQ(x.position.x, y.position.x);
        EXPECT_EQ(x.position.y, y.position.y);
        EXPECT_EQ(x.velocity.x, y.velocity.x);
        EXPECT_EQ(x.velocity.y, y.velocity.y);
      }
      seen_a += a.contacts.size();
      a.post_step();
      b.post_step();
    }
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    if (r.what == change::mask) {
      EXPECT_EQ(seen_a, 3u);  // then it falls through the solid copies
      continue;
    }
    EXPECT_GT(seen_a, 50u);
    EXPECT_NEAR(a.y, (a.x + 400) / 200, 0.5f);  // resting on the floor's line
    if (step_ends.empty()) {
      step_ends.push_back({a.x, a.y});
    } else if (r.what == change::none) {
      // However many copies it handled, it slid as on the one floor.
      EXPECT_NEAR(a.x, step_ends[0].x, 1e-3f);
      EXPECT_NEAR(a.y, step_ends[0].y, 1e-3f);
    }
  }
}

// [unit pass]

struct pass_world {
  cWorld world{nullptr};
  probe units[2];
  void list(bool swapped) {
    world.active_list.append(&units[swapped ? 1 : 0]);
    world.active_list.append(&units[swapped ? 0 : 1]);
  }
};

TEST(UnitPass, FallingOntoARestingPadBouncesTheSameWhicheverIsFirst) {
  // A solid unit falling at (0, 5) from 2 above a resting solid pad that
  // does not respond, restitution 0.8: it leaves at (0, -4) whether it is m
  // or F of the pair.
  for (bool pad_first : {false, true}) {
    SCOPED_TRACE(pad_first ? "pad first" : "unit first");
    pass_world w;
    probe& unit = w.units[0];
    probe& pad = w.units[1];
    set_up(unit, w.world, true, {0, -12}, {0, 5});
    set_up(pad, w.world, true, {0, 0}, {0, 0}, {40, 10});
    unit.group = 2;
    unit.collide_mask = unit.response_mask = 1;
    unit.restitution = 0.8f;
    pad.group = 1;
    w.list(pad_first);
    unit_pass(w.world);
    ASSERT_EQ(unit.contacts.size(), 1u);
    EXPECT_NEAR(unit.vel_x, 0.0f, k_eps);
    EXPECT_NEAR(unit.vel_y, -4.0f, k_eps);
    EXPECT_NEAR(unit.contacts[0].contact.normal.y, -1.0f, k_eps);
    EXPECT_NEAR(unit.contacts[0].contact.value, 0.4f, k_eps);
    EXPECT_TRUE(pad.contacts.empty());
    // Told once each, about the other.
    EXPECT_EQ(unit.collided, std::vector<cInstance*>{&pad});
    EXPECT_EQ(pad.collided, std::vector<cInstance*>{&unit});
  }
}

TEST(UnitPass, AUnitOnARisingPlatformRisesWithIt) {
  // The responder reflects its velocity relative to the platform: resting on
  // one that rises at 2 per step, it leaves at (0, -2), not pressed into it.
  pass_world w;
  probe& unit = w.units[0];
  probe& platform = w.units[1];
  set_up(unit, w.world, true, {0, -10}, {0, 0});
  set_up(platform, w.world, true, {0, 0}, {0, -2}, {40, 10});
  unit.group = 2;
  unit.collide_mask = unit.response_mask = 1;
  platform.group = 1;
  w.list(false);
  unit_pass(w.world);
  ASSERT_EQ(unit.contacts.size(), 1u);
  EXPECT_NEAR(unit.contacts[0].contact.normal.y, -1.0f, k_eps);
  EXPECT_NEAR(unit.vel_x, 0.0f, k_eps);
  EXPECT_NEAR(unit.vel_y, -2.0f, k_eps);
}

TEST(UnitPass, TwoBodyResponsesPartTheUnits) {
  struct row {
    const char* name;
    bool m_solid;
    float m_mass, f_mass;
    s_point_f m_pos, m_vel, f_pos, f_vel;
    s_point_f m_after, f_after;
  };
  const row rows[] = {
      // m offers only its top edge; F lands on it feet first. Equal shares
      // of the relative velocity: both move on at 2.5, apart, not into each other.
      {"segment against box", false, 0, 0, {0, 0}, {0, 0}, {0, -18}, {0, 5}, {0, 2.5f}, {0, 2.5f}},
      // Head-on, masses 1 and 3: the lighter takes three quarters of the change
      // (5 to 1.25), the heavier a quarter (0 to 1.25).
      {"masses 1 and 3", true, 1, 3, {-20, 0}, {5, 0}, {0, 0}, {0, 0}, {1.25f, 0}, {1.25f, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pass_world w;
    probe& m = w.units[0];
    probe& f = w.units[1];
    set_up(m, w.world, r.m_solid, r.m_pos, r.m_vel);
    set_up(f, w.world, true, r.f_pos, r.f_vel);
    m.group = f.group = 1;
    m.collide_mask = m.response_mask = f.collide_mask = f.response_mask = 1;
    m.mass = r.m_mass;
    f.mass = r.f_mass;
    w.list(false);
    unit_pass(w.world);
    ASSERT_EQ(m.contacts.size(), 1u);
    ASSERT_EQ(f.contacts.size(), 1u);
    EXPECT_NEAR(m.vel_x, r.m_after.x, k_eps);
    EXPECT_NEAR(m.vel_y, r.m_after.y, k_eps);
    EXPECT_NEAR(f.vel_x, r.f_after.x, k_eps);
    EXPECT_NEAR(f.vel_y, r.f_after.y, k_eps);
    // Opposite normals, each pointing at its receiver.
    EXPECT_NEAR(m.contacts[0].contact.normal.x, -f.contacts[0].contact.normal.x, k_eps);
    EXPECT_NEAR(m.contacts[0].contact.normal.y, -f.contacts[0].contact.normal.y, k_eps);
  }
}

TEST(UnitPass, PairsNeedMasksSolidityAndLiveAwakeUnits) {
  struct row {
    const char* name;
    uint16_t m_mask;
    uint16_t f_group;
    bool f_solid;
    bool m_solid;
    uint16_t f_flags;
    bool hit;
  };
  const uint16_t live = inst_flag::k_alive | inst_flag::k_awake;
  const row rows[] = {
      {"mask meets group", 1, 1, true, true, live, true},
      {"mask misses group", 2, 1, true, true, live, false},
      {"neither solid", 1, 1, false, false, live, false},
      {"F dead", 1, 1, true, true, inst_flag::k_awake, false},
      {"F asleep", 1, 1, true, true, inst_flag::k_alive, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pass_world w;
    probe& m = w.units[0];
    probe& f = w.units[1];
    set_up(m, w.world, r.m_solid, {0, -12}, {0, 5});
    set_up(f, w.world, r.f_solid, {0, 0}, {0, 0});
    f.flags = r.f_flags;
    f.group = r.f_group;
    m.collide_mask = r.m_mask;
    w.list(false);
    unit_pass(w.world);
    EXPECT_EQ(m.collided.size(), r.hit ? 1u : 0u);
    EXPECT_EQ(f.collided.size(), r.hit ? 1u : 0u);
  }
}

// [in a world]

TEST(WallsInAWorld, AMapFindsItsWallFileAndUnitsLandOnItsFloors) {
  // Through load_map and world_step: the pass, the contact steps, then each
  // unit's own move. One unit falls onto a one-way floor, one rises through
  // it and falls back, one drops from above a solid floor's end.
  class falling : public probe {
   public:
    void post_step() override {
      x += vel_x;
      y += vel_y;
      vel_y += 0.5f;
    }
  };
  velmora_test::temp_dir dir;
  arcade_test::map_spec spec;
  spec.width = 1000;
  spec.height = 300;
  const std::string map = dir.write("level.map", arcade_test::map_bytes(spec));
  std::string wrf(1, '\x03');
  const auto put = [&wrf](const void* p, size_t n) { wrf.append(static_cast<const char*>(p), n); };
  const uint32_t count = 2;
  put(&count, 4);
  for (const cWall& w : {wall(-500, 100, 0, 100, 0), wall(0, 50, 500, 50, wall_flag::k_solid)}) {
    const uint32_t reserved = 0;
    put(&w.x0, 16);
    put(&reserved, 4);
    put(&w.flags, 1);
  }
  dir.write("level.wrf", wrf);
  cWorld world(nullptr);
  world.load_map(map.c_str());
  ASSERT_EQ(world.walls.walls.size(), 2u);
  EXPECT_EQ(world.walls.columns, 4);
  cProto proto(200);
  proto.flags = proto_flag::k_active | proto_flag::k_dynamic;
  falling units[3];
  const s_point_f starts[3] = {{-300, -100}, {-200, 140}, {495, -100}};
  const s_point_f velocities[3] = {{0, 0}, {0, -10}, {0, 0}};
  for (int i = 0; i < 3; ++i) {
    falling& u = units[i];
    u.bind(&world, &proto);
    u.bbox_x = -8, u.bbox_y = -16, u.bbox_w = 16, u.bbox_h = 16;
    u.set_position(starts[i]);
    u.start();
    u.vel_x = velocities[i].x, u.vel_y = velocities[i].y;
    u.collide_mask = 0x60;
    u.flags = inst_flag::k_alive;
    world.register_instance(&u);
  }
  world.jump_view({0, 0}, {1000, 300});
  for (int step = 0; step < 300; ++step) world.world_step();
  EXPECT_NEAR(units[0].y, 100.0f, 1e-3f);
  EXPECT_NEAR(units[1].y, 100.0f, 1e-3f);
  EXPECT_NEAR(units[2].y, 50.0f, 1e-3f);
  for (const falling& u : units) EXPECT_FALSE(u.contacts.empty());
  world.world_empty();
}

TEST(WallsInAWorld, AMapThatIsNoMapStillGetsItsWallFile) {
  velmora_test::temp_dir dir;
  const std::string map = dir.write("broken.map", "not a map at all");
  cWorld world(nullptr);
  world.load_map(map.c_str());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "broken.wrf"));
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "broken.wrf"), 5u);
  EXPECT_EQ(world.walls.cells.size(), 1u);
}

}  // namespace
