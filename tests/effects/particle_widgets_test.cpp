// The particle widgets built from menu XML (each start tag on one line: the
// reader's attribute names run to the "=", line breaks included): attribute defaults and flags, the
// domains from the rectangle, binding on the first visible step, pausing under
// a hidden ancestor, the parent's colour as tint, and what an emitter node
// takes with it when it is destroyed.
#include "effects/particle_widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/gui_resource.h"
#include "engine_library/render/texture.h"

namespace {

class ParticleWidgets : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(register_particle_widgets()); }
  void TearDown() override {
    if (screen != nullptr) manager.delete_tree(screen);
  }

  // Builds the menu document's children into a fresh screen node.
  void build(const std::string& children) {
    const std::string xml = "<menu>" + children + "</menu>";
    ASSERT_TRUE(document.load_from_memory(xml.data(), xml.size(), "utf-8", "widgets.xml"));
    screen = new e_gui::t_s_obj();
    ASSERT_TRUE(resource.load_menu_document(document, "widgets.xml", &manager, screen));
  }
  s_particle_layer* layer(const char* name) {
    return dynamic_cast<s_particle_layer*>(e_gui::t_s_obj::find_child(screen, name));
  }
  s_particle_emitter* emitter(e_gui::t_s_obj* parent, const char* name) {
    return dynamic_cast<s_particle_emitter*>(e_gui::t_s_obj::find_child(parent, name));
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) e_gui::update_children(screen, 10);
  }

  s_xml_document document;
  s_gui_manager manager;
  e_gui::t_s_gui_resource resource;
  e_gui::t_s_obj* screen = nullptr;
};

// A second registration still returns true, and the tags build the same widgets. With no max_part
// attribute the layer's system has one particle slot.
TEST_F(ParticleWidgets, TagsMakeTheWidgetsAndALayerDefaultsToOneSlot) {
  EXPECT_TRUE(register_particle_widgets());  // a second call changes nothing
  // part_min_time is large enough that the one particle outlives the whole test, so the slot stays
  // full.
  build(R"(<part_layer>snow<part_emitter part_rate="1000" part_min_time="100000">flake</part_emitter></part_layer>)");
  s_particle_layer* snow = layer("snow");
  ASSERT_NE(snow, nullptr);
  EXPECT_EQ(snow->type_code, 35);
  EXPECT_EQ(s_gui_manager::find_child_layer(screen, "snow"), snow);
  ASSERT_NE(snow->system(), nullptr);
  EXPECT_EQ(snow->system()->max_particles(), 1);
  EXPECT_EQ(snow->system()->emitter_count(), 1);
  s_particle_emitter* flake = emitter(snow, "flake");
  ASSERT_NE(flake, nullptr);
  EXPECT_EQ(flake->type_code, e_gui::type_sprite);
  // At 1000 per second, twenty 10 ms steps would emit far more than one particle. The single slot
  // caps the live count at 1.
  steps(20);
  EXPECT_EQ(snow->system()->live_count(), 1);  // 1000 per second, one slot
}

TEST_F(ParticleWidgets, AttributesSetTheEffectAndTheEmitter) {
  build(R"(<part_layer max_part="50" max_emitter="3">
    <part_emitter color="200,10,20,30" part_start_scale="0.5" part_start_rotate="90" part_center_color="128,40,50,60" part_center_scale="2" part_finish_scale="3" part_finish_rotate="-45" part_b_add="1" part_rate="7.5" part_min_time="300" part_delta_time="40" part_damp="0.9" part_center_param="0.25" part_repeat="3" part_force_y="0.2" part_floor_y="480" part_sin_period="4" part_sin_ampl="1.5" part_delta_r="0.1" part_delta_g="0.2" part_delta_b="0.3" part_start_delay_b="150.9" part_spr_center_x="0.5" part_start_angle="10" part_delta_angle="20">full</part_emitter>
    <part_emitter>bare</part_emitter>
  </part_layer>)");
  ASSERT_EQ(screen->child_count, 1);
  auto* parent = dynamic_cast<s_particle_layer*>(screen->children[0]);
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->system()->max_particles(), 50);
  EXPECT_EQ(parent->system()->emitter_count(), 3);

  const s_particle_emitter* full = emitter(parent, "full");
  ASSERT_NE(full, nullptr);
  const s_particle_effect& e = full->effect;
  // Each listed attribute adds its own flag bit. The bits are compared as a whole value, so an
  // extra or missing bit fails here.
  EXPECT_EQ(e.flags, 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0010 | 0x0040 | 0x0080 | 0x0100 | 0x0200);
  EXPECT_FLOAT_EQ(e.start.scale, 0.5f);
  // Degrees become radians: 90 * pi / 180 = 1.5707963.
  EXPECT_NEAR(e.start.rotation, 1.5707963f, 1e-6f);
  // Start colour: the sprite's own (attribute order alpha, red, green, blue).
  EXPECT_EQ(e.start.alpha, 200.0f);
  EXPECT_EQ(e.start.red, 10.0f);
  EXPECT_EQ(e.start.green, 20.0f);
  EXPECT_EQ(e.start.blue, 30.0f);
  EXPECT_EQ(e.centre.alpha, 128.0f);
  EXPECT_EQ(e.centre.red, 40.0f);
  EXPECT_EQ(e.centre.blue, 60.0f);
  EXPECT_FLOAT_EQ(e.centre.scale, 2.0f);
  // No finish colour: the sprite's.
  EXPECT_EQ(e.finish.alpha, 200.0f);
  EXPECT_EQ(e.finish.green, 20.0f);
  // -45 degrees becomes -pi / 4 = -0.7853982.
  EXPECT_NEAR(e.finish.rotation, -0.7853982f, 1e-6f);
  EXPECT_FLOAT_EQ(e.damping, 0.9f);
  EXPECT_FLOAT_EQ(e.centre_fraction, 0.25f);
  EXPECT_EQ(e.cycles, 3);
  EXPECT_EQ(e.force[0], 0.0f);
  EXPECT_FLOAT_EQ(e.force[1], 0.2f);
  EXPECT_EQ(e.floor_y, 480.0f);
  EXPECT_EQ(e.sine_period, 4);
  EXPECT_EQ(e.sine_amplitude, 1.5f);
  // Only part_spr_center_x is given, yet both pivot components are expected to be 0.5.
  EXPECT_EQ(e.pivot[0], 0.5f);
  EXPECT_EQ(e.pivot[1], 0.5f);

  const s_emitter_record& r = full->emitter;
  EXPECT_TRUE(r.active());
  EXPECT_LT(r.duration, 0);  // endless
  EXPECT_FLOAT_EQ(r.rate, 7.5f);
  EXPECT_EQ(r.life_min, 300);
  EXPECT_EQ(r.life_spread, 40);
  EXPECT_EQ(r.start_delay, 150);  // the fraction is dropped
  // The record points at the widget's own effect object, checked by address, not at a copy.
  EXPECT_EQ(r.templates[0], &full->effect);
  EXPECT_FLOAT_EQ(r.colour_spread[0], 0.1f);
  EXPECT_FLOAT_EQ(r.colour_spread[2], 0.3f);
  EXPECT_EQ(r.colour_base[0], 1.0f);
  // part_start_angle 10 becomes 10 * pi / 180 = 0.17453292. part_delta_angle 20 becomes the range,
  // 0.34906584.
  EXPECT_NEAR(r.rotation_min, 0.17453292f, 1e-6f);
  EXPECT_NEAR(r.rotation_range, 0.34906584f, 1e-6f);

  // Defaults: only the base flags, scales 1, the sprite's white, a ring of
  // radius 0 around (0, 0) for velocities, centre fraction 1, one cycle.
  const s_particle_emitter* bare = emitter(parent, "bare");
  ASSERT_NE(bare, nullptr);
  // With no attributes, the flags hold only the base bits and no optional ones.
  EXPECT_EQ(bare->effect.flags, 0x001D);
  EXPECT_EQ(bare->effect.centre_fraction, 1.0f);
  EXPECT_EQ(bare->effect.cycles, 1);
  EXPECT_EQ(bare->effect.finish.alpha, 255.0f);
  EXPECT_EQ(bare->emitter.rate, 0.0f);
  EXPECT_EQ(bare->emitter.start_delay, 0);
  EXPECT_EQ(bare->emitter.position_domain.kind, s_particle_domain::kind_point);
  EXPECT_EQ(bare->emitter.velocity_domain.kind, s_particle_domain::kind_ellipse);
  EXPECT_EQ(bare->emitter.rotation_range, 0.0f);
}

// The rect lists four x,y corners. The x values 100 and 200 give a centre of 150, and the y values
// 100 and 150 give 125.
TEST_F(ParticleWidgets, DomainsComeFromTheRectangle) {
  // rect corners: bottom-left, top-left, bottom-right, top-right.
  build(R"(<part_layer max_part="10" max_emitter="1">
    <part_emitter rect="100,150,100,100,200,150,200,100" part_pos_type="box">box</part_emitter>
    <part_emitter rect="100,150,100,100,200,150,200,100" part_pos_type="line" part_vel_type="line" part_vel_x="1" part_vel_y="2" part_vel_x2="3" part_vel_y2="6">line</part_emitter>
    <part_emitter rect="100,150,100,100,200,150,200,100" part_pos_type="sphere" part_pos_radius2="10" part_vel_type="point" part_vel_x="4" part_vel_y="-1">sphere</part_emitter>
    <part_emitter rect="50,80,50,80,50,80,50,80" part_pos_type="sphere">flat</part_emitter>
    <part_emitter rect="100,150,100,100,200,150,200,100" part_pos_type="align" part_vel_radius1="2" part_vel_radius2="5" part_vel_type="line" part_vel_x="0.5">align</part_emitter>
    <part_emitter rect="100,150,100,100,200,150,200,100" part_pos_type="blob">other</part_emitter>
  </part_layer>)");
  ASSERT_EQ(screen->child_count, 1);
  e_gui::t_s_obj* parent = screen->children[0];

  const s_emitter_record& box = emitter(parent, "box")->emitter;
  EXPECT_EQ(box.position_domain.kind, s_particle_domain::kind_box);
  EXPECT_EQ(box.x, 150.0f);
  EXPECT_EQ(box.y, 125.0f);

  const s_emitter_record& line = emitter(parent, "line")->emitter;
  EXPECT_EQ(line.position_domain.kind, s_particle_domain::kind_line);
  // The line domain keeps a start point and an offset, not two points. The offset runs from
  // top-left (100,100) to bottom-right (200,150): (200 - 100, 150 - 100) = (100, 50).
  EXPECT_EQ(line.position_domain.p[0], 100.0f);  // from the top-left corner
  EXPECT_EQ(line.position_domain.p[1], 100.0f);
  EXPECT_EQ(line.position_domain.p[2], 100.0f);  // to the bottom-right one
  EXPECT_EQ(line.position_domain.p[3], 50.0f);
  EXPECT_EQ(line.velocity_domain.kind, s_particle_domain::kind_line);
  // Velocity lines store the offset too: (vel_x2 - vel_x, vel_y2 - vel_y) = (3 - 1, 6 - 2) = (2,
  // 4).
  EXPECT_EQ(line.velocity_domain.p[2], 2.0f);
  EXPECT_EQ(line.velocity_domain.p[3], 4.0f);

  // Half width 50, half height 25: outer radius 50, inner 10, y squeezed by 0.5.
  const s_particle_domain& sphere = emitter(parent, "sphere")->emitter.position_domain;
  EXPECT_EQ(sphere.kind, s_particle_domain::kind_ellipse);
  EXPECT_EQ(sphere.p[0], 150.0f);
  EXPECT_EQ(sphere.p[1], 125.0f);
  EXPECT_EQ(sphere.p[4], 1.0f);
  EXPECT_EQ(sphere.p[5], 0.5f);
  EXPECT_EQ(sphere.p[8], 50.0f);
  EXPECT_EQ(sphere.p[9], 10.0f);
  // A point velocity type replaces the default ellipse.
  EXPECT_EQ(emitter(parent, "sphere")->emitter.velocity_domain.kind, s_particle_domain::kind_point);

  // A zero-width rectangle: factor 1, never a division by zero.
  const s_particle_domain& flat = emitter(parent, "flat")->emitter.position_domain;
  EXPECT_EQ(flat.p[5], 1.0f);

  // Align: a sector whose angle range defaults to the full circle; its
  // velocity domain is always the point (part_vel_x, part_vel_y).
  const s_emitter_record& align = emitter(parent, "align")->emitter;
  EXPECT_EQ(align.position_domain.kind, s_particle_domain::kind_sector);
  // The sector's radii come from part_vel_radius1 and part_vel_radius2, not from the rectangle.
  EXPECT_EQ(align.position_domain.p[4], 0.0f);
  EXPECT_NEAR(align.position_domain.p[5], 6.2831853f, 1e-5f);
  EXPECT_EQ(align.position_domain.p[6], 2.0f);
  EXPECT_EQ(align.position_domain.p[7], 5.0f);
  EXPECT_EQ(align.velocity_domain.kind, s_particle_domain::kind_point);
  // part_vel_type="line" is ignored here. The point takes part_vel_x.
  EXPECT_EQ(align.velocity_domain.p[0], 0.5f);

  const s_emitter_record& other = emitter(parent, "other")->emitter;
  // An unknown position type falls back to a point at the rectangle's centre.
  EXPECT_EQ(other.position_domain.kind, s_particle_domain::kind_point);
  EXPECT_EQ(other.x, 150.0f);
}

// Emitters find their layer's system lazily, on the first update step. Emission starts only on the
// following step.
TEST_F(ParticleWidgets, EmitsFromTheSecondVisibleStepAndPausesUnderAHiddenAncestor) {
  build(R"(<part_layer max_part="100" max_emitter="1">
    <part_emitter part_rate="100" part_min_time="100000" rect="10,20,10,10,30,20,30,10" part_pos_type="box">e</part_emitter>
  </part_layer>)");
  s_particle_layer* l = dynamic_cast<s_particle_layer*>(screen->children[0]);
  ASSERT_NE(l, nullptr);
  s_particle_emitter* e = emitter(l, "e");
  EXPECT_EQ(e->emitter.owner, nullptr);  // the layer made its system after the emitter's on_built
  steps(1);  // binds only
  EXPECT_EQ(e->emitter.owner, l->system());
  EXPECT_EQ(l->system()->live_count(), 0);
  steps(1);
  // 100 per second over one 10 ms step gives exactly one particle.
  EXPECT_EQ(l->system()->live_count(), 1);
  const s_particle_record* first = l->system()->oldest();
  // The particle's x is drawn from the box's x range, 10 to 30.
  EXPECT_GE(first->x, 10.0f);
  EXPECT_LT(first->x, 30.0f);

  // Hiding an ancestor pauses emission; live particles keep living.
  screen->visible = 0;
  // Five steps of 10 ms each. The emitter emits nothing, but the particle still ages.
  steps(5);
  EXPECT_EQ(l->system()->live_count(), 1);
  EXPECT_EQ(l->system()->oldest()->age, 50);  // emitted at age 0, five steps ago
  screen->visible = 1;
  // Hiding the emitter itself pauses emission the same way a hidden ancestor does.
  e->visible = 0;
  steps(5);
  EXPECT_EQ(l->system()->live_count(), 1);
  e->visible = 1;
  steps(3);
  // Three visible steps at one particle per step: 1 + 3 = 4.
  EXPECT_EQ(l->system()->live_count(), 4);
}

// The layer's system takes its tint from the layer's parent colour, here the screen. particle_look
// then scales the particle colour by that tint.
TEST_F(ParticleWidgets, ParentAtHalfAlphaHalvesParticleAlpha) {
  build(R"(<part_layer max_part="10" max_emitter="1">
    <part_emitter part_rate="100" part_min_time="100000" part_center_param="1">e</part_emitter>
  </part_layer>)");
  auto* l = dynamic_cast<s_particle_layer*>(screen->children[0]);
  s_particle_emitter* e = emitter(l, "e");
  // The texture is a local variable, so the pointer to it is cleared before the test ends.
  // Otherwise the effect would still point at a destroyed texture when TearDown deletes the tree.
  e_engine::s_texture image;
  image.width = 8;
  image.height = 8;
  e->effect.image = &image;
  // Only the alpha channel is lowered. Red, green and blue stay at full scale.
  screen->colour[3] = 128;
  // The first step binds and the second emits.
  steps(2);
  ASSERT_EQ(l->system()->live_count(), 1);
  const float* tint = l->system()->tint();
  EXPECT_FLOAT_EQ(tint[0], 1.0f);
  // Alpha 128 on the 0 to 255 scale becomes the fraction 128 / 255.
  EXPECT_FLOAT_EQ(tint[3], 128.0f / 255.0f);
  const s_particle_record* p = l->system()->oldest();
  s_particle_look look{};
  // part_center_param="1" sets the centre fraction to 1. The look is computed from the particle's
  // own age, life, rotation and colour.
  ASSERT_TRUE(particle_look(p->effect, p->age, p->life, p->rotation, p->colour, tint, &look));
  EXPECT_EQ(look.diffuse >> 24, 128u);  // 255 * 128 / 255
  // The RGB tint is 1, so the default white sprite colour stays 0xFFFFFF.
  EXPECT_EQ(look.diffuse & 0xFFFFFFu, 0xFFFFFFu);
  e->effect.image = nullptr;
}

// Destroying an emitter widget removes the particles it made from the shared system. An emitter
// outside any layer never gets a system.
TEST_F(ParticleWidgets, DestroyedEmitterTakesItsParticlesAndStrayEmittersStayIdle) {
  build(R"(<part_layer max_part="100" max_emitter="1">
    <part_emitter part_rate="100" part_min_time="100000">a</part_emitter>
    <part_emitter part_rate="100" part_min_time="100000">b</part_emitter>
  </part_layer>
  <part_emitter part_rate="100" part_min_time="100000">stray</part_emitter>)");
  auto* l = dynamic_cast<s_particle_layer*>(screen->children[0]);
  s_particle_emitter* a = emitter(l, "a");
  s_particle_emitter* b = emitter(l, "b");
  steps(4);
  // The first of the four steps only binds. The other three each emit one particle per emitter: 2
  // * 3 = 6.
  ASSERT_EQ(l->system()->live_count(), 6);
  manager.delete_node(a);
  // Only a's three particles go. Every remaining record points at b's effect.
  EXPECT_EQ(l->system()->live_count(), 3);
  for (const s_particle_record* p = l->system()->oldest(); p != nullptr; p = p->next) {
    EXPECT_EQ(p->effect, &b->effect);
  }
  steps(2);
  // Only b is left, so two more steps add 2: 3 + 2 = 5.
  EXPECT_EQ(l->system()->live_count(), 5);

  s_particle_emitter* stray = emitter(screen, "stray");
  ASSERT_NE(stray, nullptr);
  // stray sits directly under the screen with no layer above it. After six steps it has neither a
  // system to find nor an owner.
  EXPECT_EQ(stray->find_layer_system(), nullptr);
  EXPECT_EQ(stray->emitter.owner, nullptr);
}

}  // namespace
