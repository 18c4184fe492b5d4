// The stream game's ball, button and stream fields, and the ball's preset:
// the kick along the stream, the two gravities, the press from above, the
// button's slide and the fields' particle streams.
#include "arcade/stream_units.h"

#include <cmath>

#include "arcade/context.h"
#include "arcade/layer.h"
#include "arcade/property_ids.h"
#include "arcade/unit_factory.h"
#include "arcade/world.h"
#include "effects/draw_services.h"
#include "effects/ini_services.h"
#include "effects/particle_lib.h"
#include "engine_library/app.h"
#include "engine_library/sound.h"

bool register_stream_types() {
  return register_unit_type(type_id::k_stream_button, make_unit<cStreamButton>) &&
         register_unit_type(type_id::k_stream_ball, make_unit<cStreamBall>) &&
         register_unit_type(type_id::k_stream_field, make_unit<cStreamField>);
}

s_sound_mgr* stream_sounds() { return e_engine::g_app != nullptr ? e_engine::g_app->sound_mgr : nullptr; }

// [SECTION] preset

void cBallPreset::load(const char* preset_name, const char* file, cImageCache* images) {
  cPreset::load(preset_name, file, images);
  read_anim(anim, images, file, "main");
  gravity_stream = {0.0f, ini_get_float(file, "main", "gravity_stream")};
  gravity_space = {0.0f, ini_get_float(file, "main", "gravity_space")};
  damp = ini_get_float(file, "main", "damp");
  impulse = ini_get_float(file, "main", "impulse");
}

// [SECTION] ball

const cBallPreset& cStreamBall::settings() const {
  static const cBallPreset none;
  return preset != nullptr ? *preset : none;
}

void cStreamBall::bind(cWorld* target, cProto* prototype) {
  cKinematic::bind(target, prototype);
  if (world != nullptr && world->owner != nullptr) {
    preset =
        world->owner->presets.get_or_create<cBallPreset>(k_ball_preset_name, k_ball_preset_file, world->image_cache());
  }
}

void cStreamBall::start() {
  cKinematic::start();
  set_anim_set(preset != nullptr ? &preset->anim : nullptr);
  play_anim(0, true, false, true, 0);
  restitution = 0.2f;
  pressing = was_pressing = false;
  stream_x = stream_y = 0.0f;
  stream_count = 0;
  hovered = false;
  done = 0;
  pulse_ms = 0;
  group = k_group;
  collide_mask = k_collide_mask;
  response_mask = k_response_mask;
}

void cStreamBall::tick() {
  cKinematic::tick();
  pulse_ms = (pulse_ms + 10) % 500;
  if (done != 0) {
    vel_x = vel_y = 0.0f;
  } else {
    const cBallPreset& p = settings();
    // A kick needs a fresh press on the ball inside the stream: a held
    // button kicks once, a click beside the ball or outside the stream never.
    const float length = std::sqrt(stream_x * stream_x + stream_y * stream_y);
    if (pressing && !was_pressing && hovered && length > 0.01f) {
      vel_x += stream_x / length * p.impulse;
      vel_y += stream_y / length * p.impulse;
    }
    const s_point_f& g = stream_count > 0 ? p.gravity_stream : p.gravity_space;
    vel_x = (vel_x + g.x) * p.damp;
    vel_y = (vel_y + g.y) * p.damp;
  }
  stream_x = stream_y = 0.0f;
  stream_count = 0;
  was_pressing = pressing;
}

void cStreamBall::post_step() {
  x += vel_x;
  y += vel_y;
}

void cStreamBall::on_collide(cInstance* other) {
  if (other == nullptr) return;
  if (auto* field = dynamic_cast<cStreamField*>(other)) {
    stream_x += field->dir_x;
    stream_y += field->dir_y;
    ++stream_count;
    return;
  }
  auto* button = dynamic_cast<cStreamButton*>(other);
  if (button == nullptr) return;
  s_point_f offset, size;
  button->get_box(offset, size);
  const float left = x + bbox_x, right = left + bbox_w;
  const float button_left = button->x + offset.x, button_right = button_left + size.x;
  // Only a ball on top of the button presses it: a touch at its side, with
  // the two boxes merely meeting along x, does not.
  if (!(left < button_right && right > button_left)) return;
  button->press();
  done = 1;
  if (s_sound_mgr* sounds = stream_sounds()) sounds->play_sound(k_stream_press_sound, false);
}

void cStreamBall::on_input(int code, int down, uint32_t clock_ms) {
  (void)clock_ms;
  if (done == 0 && code == 7) pressing = down != 0;
}

void cStreamBall::screen_rect(float out[4]) const {
  const float px = layer_parallax_x(), py = layer_parallax_y();
  const float zoom = g_view_zoom;
  const float cx = world != nullptr ? world->camera_x : 0.0f, cy = world != nullptr ? world->camera_y : 0.0f;
  const float sw = world != nullptr ? world->screen_w : 0.0f, sh = world != nullptr ? world->screen_h : 0.0f;
  out[0] = sw / 2 + (x + box_x - px * cx) * zoom;
  out[1] = sh / 2 + (y + box_y - py * cy) * zoom;
  out[2] = sw / 2 + (x + box_x + box_w - px * cx) * zoom;
  out[3] = sh / 2 + (y + box_y + box_h - py * cy) * zoom;
}

void cStreamBall::on_pointer(int mode, const s_point_f& point, uint32_t clock_ms, int flag) {
  (void)mode, (void)clock_ms, (void)flag;
  if (world != nullptr) {
    // The drawing view of the world, as its step and draw set it.
    g_view_origin_x = g_view_origin_y = 0.0f;
    g_view_x = world->camera_x;
    g_view_y = world->camera_y;
    g_view_centre_x = world->screen_w * 0.5f;
    g_view_centre_y = world->screen_h * 0.5f;
    g_view_zoom = world->zoom;
  }
  float r[4];
  screen_rect(r);
  hovered = r[0] <= point.x && point.x < r[2] && r[1] <= point.y && point.y < r[3];
}

int cStreamBall::glow_alpha() const {
  return static_cast<int>(std::rint((std::sin(static_cast<float>(pulse_ms) * k_pulse_rate) + 1.0f) * 0.5f * 128.0f));
}

void cStreamBall::draw() {
  cKinematic::draw();
  if (!hovered) return;
  e_engine::s_texture* image = player.anim != nullptr ? player.anim->image : nullptr;
  if (image == nullptr) return;
  const float position[2] = {x, y};
  const float offset[2] = {box_x, box_y};
  const float size[2] = {box_w, box_h};
  const float parallax[2] = {layer_parallax_x(), layer_parallax_y()};
  const uint32_t white = (static_cast<uint32_t>(glow_alpha()) << 24) | 0x00FFFFFFu;
  draw_sprite(position, offset, size, 0.0f, image, player.frame(), parallax, true, nullptr, white, 0);
}

// [SECTION] button

void cStreamButton::start() {
  cUnit::start();
  press_state = 0;
  press_ms = 0;
  vel_x = vel_y = 0.0f;
  group = k_group;
}

void cStreamButton::tick() {
  if (press_state != 1) return;
  press_ms += 10;
  if (press_ms >= k_slide_ms) {
    press_state = 2;
    vel_x = vel_y = 0.0f;
  }
}

void cStreamButton::post_step() {
  x += vel_x;
  y += vel_y;
}

void cStreamButton::press() {
  press_state = 1;
  press_ms = 0;
  group = 0;
  // One sprite height in the 100 steps of the slide.
  vel_y = -0.01f * box_h;
}

// [SECTION] field

void cStreamField::start() {
  cUnit::start();
  if (has_flag(inst_flag::k_owned)) {
    flags |= inst_flag::k_alive | inst_flag::k_awake;
    if (proto != nullptr) proto->flags |= 0x000f;
  }
  group = k_group;
  cParticleSystem* particles = world != nullptr ? world->particles.get() : nullptr;
  // A disc of radius 100: the sampled radius runs from 0 to bbox_x (-100),
  // so each point lies opposite its random direction.
  s_particle_domain disc;
  disc.kind = s_particle_domain::kind_ellipse;
  disc.p[0] = x;
  disc.p[1] = y;
  disc.p[4] = disc.p[5] = 1.0f;
  disc.p[8] = bbox_x;
  disc.p[9] = 0.0f;
  s_particle_domain slow, fast;
  slow.set_line(0.5f * dir_x, 0.5f * dir_y, dir_x, dir_y);
  fast.set_line(dir_x, dir_y, 2.0f * dir_x, 2.0f * dir_y);
  big.owner = small.owner = particles;
  // Without the named effects (or a particle system) the emitters stay idle.
  if (particles == nullptr) return;
  if (const s_particle_effect* effect = find_particle_effect("stream_big")) {
    big.start(-1, 5.0f, effect, disc, slow, 1000, 0, 0);
  }
  if (const s_particle_effect* effect = find_particle_effect("stream_small")) {
    small.start(-1, 50.0f, effect, disc, fast, 300, 0, 0);
  }
}

void cStreamField::tick() {
  big.update(0);
  small.update(0);
}
