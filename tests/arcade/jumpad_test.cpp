// The jump pad and its preset: the preset's keys and its single load, throws
// turned by the pad's angle or away from its centre, the active state, the
// wobble and breathing offsets, the way back to idle, and destruction (also
// with a wobble time that is not a multiple of 10).
#include "arcade/jumpad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "arcade/context.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "tests/arcade/preset_fixture.h"

namespace {

// A unit that records the pushes it is given, and accepts them unless told not to.
class probe final : public cUnit {
 public:
  bool push(const s_point_f& impulse, const s_point_f& second, int strength_value) override {
    ++pushes;
    w1 = impulse;
    w2 = second;
    strength = strength_value;
    return accept;
  }
  bool accept = true;
  int pushes = 0;
  s_point_f w1{}, w2{};
  int strength = 0;
};

class Jumpad : public velmora_test::preset_fixture {
 protected:
  // A preset with every key; the animations take frames and time from the
  // default section: 2 frames in 20 ms, so an animation played once ends on
  // its second step.
  std::string preset_file(const std::string& options, const std::string& extra = "") {
    const std::string idle = image("idle", 16, 32);
    const std::string active = image("active", 16, 32);
    return ini("mushroom.ini", "[default]\nframes=2\ntime=20\nbbx=-8\n"
                               "[idle]\nname=" + idle + "\n"
                               "[active]\nname=" + active + "\nframes=2\n"
                               "[options]\n" + options + "\n" + extra);
  }
  // The context's registry gets the pad's preset from file first, so the pads
  // find it by name.
  cJumpadPreset* preload(const std::string& file) {
    return context->presets.get_or_create<cJumpadPreset>(k_jumpad_preset_name, file.c_str(),
                                                         context->image_cache.get());
  }
  // A started, alive pad at (100, 100) with a 20 x 20 bounding box round it.
  std::unique_ptr<cJumpad> pad() {
    auto made = std::make_unique<cJumpad>();
    cProto proto(type_id::k_jumpad);
    made->bind(context->world.get(), &proto);
    made->x = made->y = 100;
    made->box_x = made->box_y = -10;
    made->box_w = made->box_h = 20;
    made->bbox_x = made->bbox_y = -10;
    made->bbox_w = made->bbox_h = 20;
    made->start();
    made->flags |= inst_flag::k_alive;
    return made;
  }
  // A unit whose centre is at (cx, cy).
  std::unique_ptr<probe> unit_at(float cx, float cy) {
    auto made = std::make_unique<probe>();
    cProto proto;
    made->bind(context->world.get(), &proto);
    made->x = cx;
    made->y = cy;
    made->bbox_x = made->bbox_y = -1;
    made->bbox_w = made->bbox_h = 2;
    return made;
  }

  std::unique_ptr<cContext> context = std::make_unique<cContext>();  // goes before the textures
};

// [preset]

TEST_F(Jumpad, PresetReadsEveryKeyAndIsLoadedOnceForAllPads) {
  const std::string file = preset_file("time=400\nanimate=1\nsphere=1\ndestroy=1\nsound=boing",
                                       "[offset]\nskew=1\nperiod=300\ndelta=2.5\n"
                                       "[deform]\nperiod=200\ndelta=0.25\n"
                                       "[breath]\nperiod=1500\ndelta=0.125\n");
  cJumpadPreset* p = preload(file);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->name, "j_mushroom");
  EXPECT_EQ(p->idle.frames, 2);  // from the default section
  EXPECT_EQ(p->idle.time_ticks, 2);
  EXPECT_EQ(p->idle.bbx, -8);
  EXPECT_NE(p->idle.image, nullptr);
  EXPECT_NE(p->active.image, p->idle.image);
  EXPECT_EQ(p->skew, 1);
  EXPECT_EQ(p->offset_period, 300);
  EXPECT_FLOAT_EQ(p->offset_delta, 2.5f);
  EXPECT_EQ(p->time, 400);
  EXPECT_EQ(p->deform_period, 200);
  EXPECT_FLOAT_EQ(p->deform_delta, 0.25f);
  EXPECT_EQ(p->breath_period, 1500);
  EXPECT_FLOAT_EQ(p->breath_delta, 0.125f);
  EXPECT_EQ(p->animate, 1);
  EXPECT_EQ(p->sphere, 1);
  EXPECT_EQ(p->destroy, 1);
  EXPECT_EQ(p->sound, "boing");

  auto a = pad();
  auto b = pad();
  EXPECT_EQ(a->preset, p);
  EXPECT_EQ(b->preset, p);
  EXPECT_EQ(context->presets.count(), 1u);
  EXPECT_EQ(a->group, 2);
  EXPECT_EQ(a->player.anim, &p->idle);
  EXPECT_TRUE(a->player.mode & anim_mode::k_loop);
}

TEST_F(Jumpad, KeepPresetKeepsItsOwnAndAPadWithoutOneStillTakesTheShared) {
  cJumpadPreset* shared = preload(preset_file("time=10"));
  cJumpadPreset own;
  auto keeper = std::make_unique<cJumpad>();
  cProto proto(type_id::k_jumpad);
  keeper->bind(context->world.get(), &proto);
  keeper->keep_preset = 1;
  keeper->preset = &own;
  keeper->start();
  EXPECT_EQ(keeper->preset, &own);
  keeper->preset = nullptr;
  keeper->start();
  EXPECT_EQ(keeper->preset, shared);
}

// [throws]

TEST_F(Jumpad, ThrowsAreTurnedByThePadsAngle) {
  preload(preset_file("time=100"));
  struct throw_case {
    int16_t tx, ty, t2x, t2y;
    float angle;
    s_point_f w1, w2;
  };
  const throw_case cases[] = {
      {0, -1500, 0, 0, 0, {0, -15}, {0, 0}},
      {0, -1500, 0, 0, 90, {-15, 0}, {0, 0}},  // (l sin r + h cos r, -h sin r + l cos r)
      {200, 0, 100, 300, 0, {2, 0}, {1, 3}},
      {200, 0, 100, 300, 90, {0, -2}, {3, -1}},
  };
  for (const throw_case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tx << "," << c.ty << " at " << c.angle);
    auto p = pad();
    p->throw_x = c.tx, p->throw_y = c.ty, p->throw2_x = c.t2x, p->throw2_y = c.t2y;
    p->angle = c.angle;
    p->strength = 450;
    auto u = unit_at(100, 80);
    p->on_collide(u.get());
    ASSERT_EQ(u->pushes, 1);
    EXPECT_NEAR(u->w1.x, c.w1.x, 1e-5);
    EXPECT_NEAR(u->w1.y, c.w1.y, 1e-5);
    EXPECT_NEAR(u->w2.x, c.w2.x, 1e-5);
    EXPECT_NEAR(u->w2.y, c.w2.y, 1e-5);
    EXPECT_EQ(u->strength, 450);
    EXPECT_EQ(p->state, 1);
    EXPECT_EQ(p->wobble_ms, 100);
  }
}

TEST_F(Jumpad, ASphereThrowsAwayFromItsCentreAndSquashesUnderAUnitFromBelow) {
  preload(preset_file("time=300\nsphere=1", "[deform]\nperiod=100\ndelta=1\n"));
  struct sphere_case {
    const char* name;
    float cx, cy;
    int pushes;
    s_point_f w1;
    float squash_x, squash_y;
  };
  const sphere_case cases[] = {
      {"straight above: unturned", 100, 50, 1, {0, -15}, 0, 1},
      // 50 right and 1 up: b = -pi/2 + atan(1/50) = -1.5508, just short of a quarter turn.
      {"right of it: turned by b", 150, 99, 1, {14.997f, -0.29994f}, 0.99980f, 0.019996f},
      {"below: no throw, a squash", 100, 150, 0, {0, 0}, 0, 1},
  };
  for (const sphere_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto p = pad();
    p->throw_y = -1500;
    auto u = unit_at(c.cx, c.cy);
    p->on_collide(u.get());
    EXPECT_EQ(u->pushes, c.pushes);
    EXPECT_NEAR(u->w1.x, c.w1.x, 1e-3);
    EXPECT_NEAR(u->w1.y, c.w1.y, 1e-3);
    EXPECT_NEAR(p->squash_x, c.squash_x, 1e-4);
    EXPECT_NEAR(p->squash_y, c.squash_y, 1e-4);
    EXPECT_EQ(p->wobble_ms, 300);
    EXPECT_EQ(p->state, c.pushes);
  }
}

TEST_F(Jumpad, WhileActiveOrRefusedNoFurtherUnitIsThrown) {
  preload(preset_file("time=100\nanimate=1"));
  auto p = pad();
  p->throw_y = -1000;
  auto refuses = unit_at(100, 80);
  refuses->accept = false;
  p->on_collide(refuses.get());
  EXPECT_EQ(p->state, 0);
  EXPECT_EQ(p->wobble_ms, 0);
  auto first = unit_at(100, 80);
  auto second = unit_at(100, 80);
  p->on_collide(first.get());
  p->on_collide(second.get());
  EXPECT_EQ(first->pushes, 1);
  EXPECT_EQ(second->pushes, 0);
  EXPECT_EQ(p->player.anim, &p->preset->active);
  EXPECT_FALSE(p->player.mode & anim_mode::k_loop);
}

// [after a throw]

TEST_F(Jumpad, TheActiveAnimationEndsBackInIdleOrWithDestroyOutOfTheWorld) {
  struct end_case {
    const char* name;
    std::string options;
    int ticks;  // until the outcome
    bool alive;
    int32_t state;
  };
  const end_case cases[] = {
      {"back to idle", "time=20\nanimate=1", 2, true, 0},
      // The wobble of 20 ms is over after two steps, as is the animation.
      {"destroyed", "time=20\nanimate=1\ndestroy=1", 2, false, 1},
      // 25 ms: 15, 5, then 0 (not -5): it ends and the pad goes.
      {"destroyed after 25 ms", "time=25\nanimate=1\ndestroy=1", 3, false, 1},
  };
  for (const end_case& c : cases) {
    SCOPED_TRACE(c.name);
    preload(preset_file(c.options));
    auto p = pad();
    auto u = unit_at(100, 80);
    p->on_collide(u.get());
    for (int i = 1; i < c.ticks; ++i) {
      p->tick();
      ASSERT_TRUE(p->has_flag(inst_flag::k_alive)) << i;
    }
    p->tick();
    EXPECT_EQ(p->has_flag(inst_flag::k_alive), c.alive);
    EXPECT_EQ(p->state, c.state);
    EXPECT_EQ(p->wobble_ms, 0);
    if (c.state == 0) {
      EXPECT_EQ(p->player.anim, &p->preset->idle);
    }
    context->presets.clear();
  }
}

TEST_F(Jumpad, TheWobbleAndTheBreathMoveTheCornersAndFadeWithTheTimeLeft) {
  preload(preset_file("time=100", "[deform]\nperiod=100\ndelta=0.5\n[breath]\nperiod=1000\ndelta=0.01\n"));
  auto p = pad();
  p->box_w = 40;
  auto u = unit_at(100, 80);
  p->on_collide(u.get());
  p->tick();
  // Wobble: e = 90, m = sin(90 pi / 100) * 0.5 * 20 * 90 = 278.115; m / 100 on the top corners.
  // Breath: 10 ms of 1000: g = 0.01 * 40 * cos(0.0628) = 0.39921, h = 0.01 * 20 * sin(0.0628) = 0.012558.
  const float g = 0.39921f, h = 0.012558f, m = 2.78115f;
  const float want[8] = {g, h + m, -g, h + m, -g, -h, g, -h};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(p->corner_offsets[i], want[i], 1e-4) << i;
  for (int i = 0; i < 9; ++i) p->tick();
  EXPECT_EQ(p->wobble_ms, 0);
  EXPECT_NEAR(p->corner_offsets[1], std::sin(100 * 6.2831855f / 1000) * 0.2f, 1e-4);  // breath alone
}

TEST_F(Jumpad, SpinTurnsItEveryStepAndEnteringTheViewResetsIt) {
  preload(preset_file("time=100"));
  auto p = pad();
  p->spin = 9000;  // 90 degrees a step
  p->tick();
  EXPECT_FLOAT_EQ(p->angle, 90);
  p->tick();
  p->tick();
  p->tick();
  EXPECT_FLOAT_EQ(p->angle, 0);
  auto u = unit_at(100, 80);
  p->on_collide(u.get());
  p->x = 500;
  p->on_enter_view();
  EXPECT_EQ(p->state, 0);
  EXPECT_EQ(p->wobble_ms, 0);
  EXPECT_EQ(p->x, 100);
  EXPECT_EQ(p->player.anim, &p->preset->idle);
}

TEST_F(Jumpad, WithoutAPresetFileItStillThrowsButNeitherAnimatesNorWobbles) {
  preload((dir.path() / "absent.ini").string());
  auto p = pad();
  p->throw_y = -500;
  auto u = unit_at(100, 80);
  p->on_collide(u.get());
  EXPECT_EQ(u->pushes, 1);
  p->tick();
  for (float offset : p->corner_offsets) EXPECT_EQ(offset, 0);
  EXPECT_EQ(p->state, 0);  // nothing to play: the active state ends at once
}

}  // namespace

// [in a world] The unit pass tells the pad of a unit landing on its top edge.

namespace {

// A falling solid unit that collides with the pad's group and takes pushes.
class lander final : public cKinematic {
 public:
  bool push(const s_point_f& impulse, const s_point_f&, int) override {
    pushed = impulse;
    ++pushes;
    return true;
  }
  s_point_f pushed{};
  int pushes = 0;
};

constexpr int16_t k_lander_type = 4321;

TEST_F(Jumpad, AUnitLandingOnThePadInAWorldStepIsThrown) {
  preload(preset_file("time=100"));
  ASSERT_TRUE(register_unit_type(k_lander_type, make_unit<lander>));
  cWorld& world = *context->world;
  // The view after a reset covers 0..800 x 0..600.
  auto* pad = static_cast<cJumpad*>(world.spawn(type_id::k_jumpad));
  auto* unit = static_cast<lander*>(world.spawn(k_lander_type));
  ASSERT_NE(dynamic_cast<cJumpad*>(static_cast<cInstance*>(pad)), nullptr);
  ASSERT_NE(dynamic_cast<lander*>(static_cast<cInstance*>(unit)), nullptr);
  pad->proto->flags = proto_flag::k_active | proto_flag::k_dynamic;  // not solid: it offers its top edge
  pad->x = 400, pad->y = 300;
  pad->bbox_x = -20, pad->bbox_y = -20, pad->bbox_w = 40, pad->bbox_h = 20;  // top edge at y 280
  pad->box_x = -20, pad->box_y = -20, pad->box_w = 40, pad->box_h = 20;
  pad->throw_y = -1500;
  unit->proto->flags = proto_flag::k_active | proto_flag::k_dynamic | proto_flag::k_solid;
  unit->x = 400, unit->y = 278;  // feet 2 above the pad's top, falling 5 a step
  unit->bbox_x = -5, unit->bbox_y = -10, unit->bbox_w = 10, unit->bbox_h = 10;
  unit->box_x = -5, unit->box_y = -10, unit->box_w = 10, unit->box_h = 10;
  unit->collide_mask = cJumpad::k_group;
  unit->vel_y = 5;
  for (cInstance* i : {static_cast<cInstance*>(pad), static_cast<cInstance*>(unit)}) i->flags |= inst_flag::k_alive;
  context->step_world();  // started and registered at the end of the step
  EXPECT_EQ(pad->preset, context->presets.find(k_jumpad_preset_name));
  EXPECT_EQ(unit->pushes, 0);
  context->step_world();
  EXPECT_EQ(unit->pushes, 1);
  EXPECT_NEAR(unit->pushed.x, 0, 1e-5);
  EXPECT_NEAR(unit->pushed.y, -15, 1e-5);
  EXPECT_EQ(pad->state, 1);
  unregister_unit_type(k_lander_type);
}

}  // namespace
