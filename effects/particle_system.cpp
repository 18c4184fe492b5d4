// The particle engine: domains, emitters, the pool and its live list, the
// 10 ms step and the drawing through the drawing services. Random fractions
// come from the xorshift generator; choices among n things from the shared
// congruential state g_lcg_state (so they interleave with the arcade units').
//
// Index: [SECTION] helpers, [SECTION] domains, [SECTION] emitters,
// [SECTION] look, [SECTION] system.
#include "effects/particle_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "effects/draw_services.h"
#include "effects/particle_lib.h"
#include "engine_library/maths/random.h"
#include "engine_library/render/texture.h"
#include "platform/log.h"

// [SECTION] helpers

namespace {

// Records this many places ahead in m_order are fetched while the current one
// is worked on: a step spends a few ns on a particle, a memory access about
// 100, so a dozen or more must be on their way at once.
constexpr int k_fetch_ahead = 16;

// A record spans two cache lines at most (72 bytes at any 8-byte alignment).
void fetch_record(const s_particle_record* record) {
  __builtin_prefetch(record);
  __builtin_prefetch(reinterpret_cast<const char*>(record) + sizeof(s_particle_record) - 1);
}

// n * value / 32768 with one step of the congruential generator: 0..n-1.
int64_t lcg_choice(int64_t n) { return n * static_cast<int64_t>(lcg_rand()) / 32768; }

// A colour channel rounded to the nearest (halves to even, as std::rint), with
// NaN and negatives giving 0 and 255 or more 255: a channel never wraps. Clamped
// first, so that one conversion under the default rounding does the rounding.
uint8_t round_channel(double value) {
  if (!(value > 0.0)) return 0;
  if (value >= 255.0) return 255;
#if defined(__SSE2__)
  return static_cast<uint8_t>(_mm_cvtsd_si32(_mm_set_sd(value)));
#else
  return static_cast<uint8_t>(std::rint(value));
#endif
}

}  // namespace

float particle_fraction() { return static_cast<float>(rand_u32() % 10000u) * 0.0001f; }

// [SECTION] domains

void s_particle_domain::set_point(float x, float y) {
  kind = kind_point;
  std::fill(std::begin(p), std::end(p), 0.0f);
  p[0] = x;
  p[1] = y;
}

void s_particle_domain::set_line(float x0, float y0, float x1, float y1) {
  kind = kind_line;
  std::fill(std::begin(p), std::end(p), 0.0f);
  p[0] = x0;
  p[1] = y0;
  p[2] = x1 - x0;
  p[3] = y1 - y0;
}

void s_particle_domain::set_box(float x0, float y0, float x1, float y1) {
  kind = kind_box;
  std::fill(std::begin(p), std::end(p), 0.0f);
  p[0] = std::min(x0, x1);
  p[1] = std::min(y0, y1);
  p[2] = std::max(x0, x1);
  p[3] = std::max(y0, y1);
}

void s_particle_domain::set_sphere(float cx, float cy, float radius_a, float radius_b, float factor_x,
                                   float factor_y) {
  kind = kind_ellipse;
  std::fill(std::begin(p), std::end(p), 0.0f);
  p[0] = cx;
  p[1] = cy;
  p[4] = factor_x;
  p[5] = factor_y;
  p[8] = std::max(radius_a, radius_b);
  p[9] = std::min(radius_a, radius_b);
}

void s_particle_domain::set_sector(float cx, float cy, float radius_a, float radius_b, float speed_a, float speed_b,
                                   float angle_a, float angle_b) {
  kind = kind_sector;
  std::fill(std::begin(p), std::end(p), 0.0f);
  p[0] = cx;
  p[1] = cy;
  p[4] = std::min(angle_a, angle_b);
  p[5] = std::max(angle_a, angle_b);
  p[6] = std::min(speed_a, speed_b);
  p[7] = std::max(speed_a, speed_b);
  p[8] = std::max(radius_a, radius_b);
  p[9] = std::min(radius_a, radius_b);
}

void s_particle_domain::sample(float out[2]) const {
  switch (kind) {
    case kind_point:
      out[0] = p[0];
      out[1] = p[1];
      return;
    case kind_line:
    case kind_trail: {
      const float r = particle_fraction();
      out[0] = p[0] + r * p[2];
      out[1] = p[1] + r * p[3];
      return;
    }
    case kind_box: {
      const float r1 = particle_fraction();
      const float r2 = particle_fraction();
      out[0] = p[0] + r1 * (p[2] - p[0]);
      out[1] = p[1] + r2 * (p[3] - p[1]);
      return;
    }
    case kind_triangle: {
      // Folding the far half of the parallelogram back keeps the samples
      // inside the triangle origin, origin + A, origin + B.
      const float r1 = particle_fraction();
      const float r2 = particle_fraction();
      if (r1 + r2 < 1.0f) {
        out[0] = p[0] + r2 * p[6] + r1 * p[4];
        out[1] = p[1] + r2 * p[7] + r1 * p[5];
      } else {
        out[0] = p[0] + (1.0f - r1) * p[4] + (1.0f - r2) * p[6];
        out[1] = p[1] + (1.0f - r1) * p[5] + (1.0f - r2) * p[7];
      }
      return;
    }
    case kind_parallelogram: {
      const float r1 = particle_fraction();
      const float r2 = particle_fraction();
      out[0] = p[0] + r2 * p[6] + r1 * p[4];
      out[1] = p[1] + r2 * p[7] + r1 * p[5];
      return;
    }
    case kind_ellipse: {
      float dx = particle_fraction() - 0.5f;
      float dy = particle_fraction() - 0.5f;
      const float length = std::sqrt(dx * dx + dy * dy);
      if (length > 0.001f) {
        dx /= length;
        dy /= length;
      }
      const float radius = p[8] == p[9] ? p[8] : p[9] + particle_fraction() * (p[8] - p[9]);
      out[0] = p[0] + dx * radius * p[4];
      out[1] = p[1] + dy * radius * p[5];
      return;
    }
    default:
      out[0] = 0.0f;
      out[1] = 0.0f;
      return;
  }
}

void s_particle_domain::centre(float out[2]) const {
  if (kind == kind_box) {
    out[0] = (p[0] + p[2]) * 0.5f;
    out[1] = (p[1] + p[3]) * 0.5f;
  } else {
    out[0] = p[0];
    out[1] = p[1];
  }
}

void s_particle_domain::move_by(float dx, float dy) {
  if (kind == kind_box) {
    p[0] += dx;
    p[1] += dy;
    p[2] += dx;
    p[3] += dy;
  } else if (kind == kind_trail) {
    // The segment runs from the new origin back to the old one.
    p[0] += dx;
    p[1] += dy;
    p[2] = -dx;
    p[3] = -dy;
  } else {
    p[0] += dx;
    p[1] += dy;
  }
}

// [SECTION] emitters

int s_emitter_record::start(int duration_ms, float rate_per_s, const s_particle_effect* effect,
                            const s_particle_domain& position, const s_particle_domain& velocity, int life_min_ms,
                            int life_spread_ms, int start_delay_ms) {
  if (effect == nullptr) {
    // A template-less emitter would have nothing to make its particles from.
    flags &= static_cast<uint8_t>(~k_active);
    template_count = 0;
    platform::log_line("PARTICLES", "emitter started without an effect: left idle");
    return -1;
  }
  flags |= k_active;
  duration = duration_ms;
  rate = rate_per_s;
  templates.fill(nullptr);
  templates[0] = effect;
  template_count = 1;
  position_domain = position;
  velocity_domain = velocity;
  life_min = life_min_ms;
  life_spread = life_spread_ms;
  start_delay = start_delay_ms;
  float centre[2];
  position_domain.centre(centre);
  x = centre[0];
  y = centre[1];
  vx = 0.0f;
  vy = 0.0f;
  clock = 0;
  emitted = 0;
  own_effect = nullptr;
  force[0] = force[1] = 0.0f;
  damping = 1.0f;
  offset[0] = offset[1] = 0.0f;
  std::fill(std::begin(colour_base), std::end(colour_base), 1.0f);
  std::fill(std::begin(colour_spread), std::end(colour_spread), 0.0f);
  points.clear();
  directions.clear();
  speed_min = 0.0f;
  speed_spread = 0.0f;
  rotation_min = 0.0f;
  rotation_range = 6.2831855f;
  inherit = 0.0f;
  return 0;
}

int s_emitter_record::update(int clock_ms) {
  if (clock_ms <= 0) {
    if (clock < 0) {
      clock = 0;
      emitted = 0;
    }
    clock += 10;
  } else {
    clock = clock_ms;
    emitted = 0;
  }
  const int64_t elapsed = clock - start_delay;
  if (elapsed < 0) return -1;

  x += vx;
  y += vy;
  position_domain.move_by(vx, vy);
  vx = vx * damping + force[0];
  vy = vy * damping + force[1];

  // In double: elapsed * rate stays exact far beyond any run of the game.
  const double due = duration != 0 ? std::rint(static_cast<double>(elapsed) * static_cast<double>(rate) * 0.001) -
                                         static_cast<double>(emitted)
                                   : std::rint(static_cast<double>(rate));
  int64_t placed = 0;
  if (owner != nullptr && template_count > 0 && due >= 1.0) {
    // Never more than the pool holds: a huge rate from data cannot loop for long.
    const int64_t wanted = due >= static_cast<double>(owner->max_particles())
                               ? owner->max_particles()
                               : static_cast<int64_t>(due);
    for (int64_t i = 0; i < wanted; ++i) {
      s_particle_record* particle = owner->take_free_slot();
      if (particle == nullptr) break;  // pool full: a timed emitter tries again next step
      emit_one(particle, clock_ms);
      ++placed;
    }
  }
  emitted += placed;
  if (duration >= 0 && elapsed >= duration) flags &= static_cast<uint8_t>(~k_active);
  return duration;
}

void s_emitter_record::emit_one(s_particle_record* particle, int clock_arg) {
  float colour[3];
  for (int i = 0; i < 3; ++i) colour[i] = colour_base[i] + particle_fraction() * colour_spread[i];
  const int64_t age = clock_arg <= 0 ? 0 : lcg_choice(clock_arg);
  const int count = std::clamp(template_count, 1, k_max_templates);
  const s_particle_effect* effect = templates[static_cast<size_t>(lcg_choice(count))];
  if (effect == nullptr) effect = templates[0];

  // Lives are capped a step short of INT_MAX so that age += 10 never overflows.
  int64_t life = life_min;
  if (life_spread > 0) life += lcg_choice(life_spread);
  life = std::min<int64_t>(life, std::numeric_limits<int>::max() - 10);

  particle->effect = effect;
  // The taken bit is forced: a slot on the live list must never look free.
  particle->flags = static_cast<uint16_t>((effect != nullptr ? effect->flags : 0) | particle_flag_taken);
  particle->age = static_cast<int>(age);
  particle->life = static_cast<int>(life);
  std::copy(std::begin(colour), std::end(colour), particle->colour);

  float velocity[2];
  velocity_domain.sample(velocity);
  particle->vx = velocity[0];
  particle->vy = velocity[1];

  if (position_domain.kind == s_particle_domain::kind_sector) {
    const float* d = position_domain.p;
    const float r1 = particle_fraction();
    const float r2 = particle_fraction();
    const float r3 = particle_fraction();
    const float angle = d[4] + r1 * (d[5] - d[4]);
    const float radius = d[8] + r3 * (d[9] - d[8]);
    const float speed = d[6] + r2 * (d[7] - d[6]);
    // y is down on the screen, so a counter-clockwise angle subtracts its sine.
    const float cx = std::cos(angle);
    const float sy = -std::sin(angle);
    particle->x = d[0] + radius * cx;
    particle->y = d[1] + radius * sy;
    particle->vx += speed * cx;
    particle->vy += speed * sy;
    particle->rotation = (effect != nullptr && (effect->flags & particle_flag_sector_angle) != 0)
                             ? angle
                             : rotation_min + particle_fraction() * rotation_range;
  } else {
    float position[2];
    position_domain.sample(position);
    particle->x = position[0];
    particle->y = position[1];
    particle->rotation = rotation_min + particle_fraction() * rotation_range;
  }
  if (particle->rotation != 0.0f) particle->flags |= particle_flag_rotated;

  int64_t point_index = -1;
  if (!points.empty()) {
    point_index = lcg_choice(static_cast<int64_t>(points.size()));
    particle->x += points[static_cast<size_t>(point_index)][0];
    particle->y += points[static_cast<size_t>(point_index)][1];
  }
  if (!directions.empty()) {
    const int64_t index = (point_index >= 0 && points.size() == directions.size())
                              ? point_index
                              : lcg_choice(static_cast<int64_t>(directions.size()));
    const float speed = speed_min + particle_fraction() * speed_spread;
    particle->vx += directions[static_cast<size_t>(index)][0] * speed;
    particle->vy += directions[static_cast<size_t>(index)][1] * speed;
  }
  particle->x += offset[0];
  particle->y += offset[1];
  particle->vx += inherit * vx;
  particle->vy += inherit * vy;
}

// [SECTION] look

namespace {

// What a look takes from its effect alone: worked out once for a run of
// particles of one effect, not once a particle (the cell size costs two
// integer divisions, the sheet's band a third).
struct s_look_setup {
  const s_particle_effect* effect = nullptr;
  double cell_w = 0.0;
  double cell_h = 0.0;
  double centre = 0.0;
  float pivot[2] = {0.5f, 0.5f};
  float v_top = 0.0f;
  float v_bottom = 1.0f;
};

// False when the effect or its image is missing.
bool make_look_setup(const s_particle_effect* effect, s_look_setup& setup) {
  setup.effect = effect;
  if (effect == nullptr || effect->image == nullptr) return false;
  const e_engine::s_texture& image = *effect->image;
  setup.cell_w = image.width / std::max(1, image.sheet_columns);
  setup.cell_h = image.height / std::max(1, image.sheet_rows);
  // A centre fraction of 0 (or below, or NaN) runs centre -> finish only, so
  // neither side divides by zero; at 1 or above f never passes it.
  double c = effect->centre_fraction;
  if (!(c > 0.0)) c = 0.0;
  setup.centre = c;
  if ((effect->flags & particle_flag_pivot) != 0) {
    setup.pivot[0] = effect->pivot[0];
    setup.pivot[1] = effect->pivot[1];
  } else {
    setup.pivot[0] = 0.5f;
    setup.pivot[1] = 0.5f;
  }
  sprite_frame_band(image, 0, setup.v_top, setup.v_bottom);
  return true;
}

void look_of(const s_look_setup& setup, int64_t age, int64_t life, float rotation, const float colour_factor[3],
             const float tint[4], s_particle_look* out) {
  const s_particle_effect* effect = setup.effect;
  // Key fraction within the current cycle; a life of 0 or less stays at the start.
  double f = 0.0;
  if (life > 0) {
    const double k = static_cast<double>(effect->cycles) * static_cast<double>(age) / static_cast<double>(life);
    f = k - std::floor(k);
    if (!(f >= 0.0 && f < 1.0)) f = 0.0;
  }
  const double c = setup.centre;
  const s_particle_key_state* a;
  const s_particle_key_state* b;
  double g;
  if (f > c || c == 0.0) {
    a = &effect->centre;
    b = &effect->finish;
    g = (f - c) / (1.0 - c);
  } else {
    a = &effect->start;
    b = &effect->centre;
    g = f / c;
  }
  auto mix = [g](float from, float to) { return static_cast<double>(from) + g * (static_cast<double>(to) - from); };
  const double scale = mix(a->scale, b->scale);
  const double turn = mix(a->rotation, b->rotation);
  const double red = mix(a->red, b->red);
  const double green = mix(a->green, b->green);
  const double blue = mix(a->blue, b->blue);
  const double alpha = mix(a->alpha, b->alpha);

  out->size[0] = static_cast<float>(scale * setup.cell_w);
  out->size[1] = static_cast<float>(scale * setup.cell_h);
  out->offset[0] = -out->size[0] * setup.pivot[0];
  out->offset[1] = -out->size[1] * setup.pivot[1];
  out->angle_deg = static_cast<float>((static_cast<double>(rotation) + turn) * 57.295776);
  const uint8_t r = round_channel(colour_factor[0] * red * tint[0]);
  const uint8_t gr = round_channel(colour_factor[1] * green * tint[1]);
  const uint8_t bl = round_channel(colour_factor[2] * blue * tint[2]);
  const uint8_t al = round_channel(alpha * tint[3]);
  out->diffuse = static_cast<uint32_t>(al) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(gr) << 8 | bl;
}

}  // namespace

bool particle_look(const s_particle_effect* effect, int64_t age, int64_t life, float rotation,
                   const float colour_factor[3], const float tint[4], s_particle_look* out) {
  s_look_setup setup;
  if (!make_look_setup(effect, setup)) return false;
  look_of(setup, age, life, rotation, colour_factor, tint, out);
  return true;
}

// [SECTION] system

namespace {

// Particles are drawn unparallaxed (factor 1, 1), frame 0, with an opaque
// black specular colour, turning about their position.
void draw_look(float x, float y, const s_particle_look& look, const s_look_setup& setup) {
  static constexpr float k_parallax[2] = {1.0f, 1.0f};
  const float position[2] = {x, y};
  const s_particle_effect* effect = setup.effect;
  draw_sprite_band(position, look.offset, look.size, look.angle_deg, effect->image, setup.v_top, setup.v_bottom,
                   k_parallax, (effect->flags & particle_flag_additive) != 0, nullptr, look.diffuse, 0xff000000u);
}

}  // namespace

cParticleSystem::~cParticleSystem() { release_all(); }

void cParticleSystem::release_all() {
  if (m_share != nullptr) {
    m_share->particles -= static_cast<uint64_t>(m_live_count);
    m_share->emitters -= static_cast<uint64_t>(m_emitters.size());
  }
  m_chunks.clear();
  m_made = 0;
  m_order.clear();
  m_emitters.clear();
  m_head = nullptr;
  m_tail = nullptr;
  m_live_count = 0;
  m_free_hint = 0;
}

int cParticleSystem::init(int max_particles, int max_emitters) {
  int particles = std::max(1, max_particles);
  int emitters = std::max(1, max_emitters);
  if (particles > k_max_pool || emitters > k_max_emitters) {
    platform::log_line("PARTICLES", "pool of %d particles and %d emitters cut to at most %d and %d", particles,
                       emitters, k_max_pool, k_max_emitters);
    particles = std::min(particles, k_max_pool);
    emitters = std::min(emitters, k_max_emitters);
  }
  release_all();
  m_max_particles = particles;
  m_emitter_count = emitters;
  std::fill(std::begin(m_tint), std::end(m_tint), 1.0f);
  return 0;
}

// Chunk c covers slots 64 * (2^c - 1) up to 64 * (2^(c+1) - 1): c is the
// highest bit of slot / 64 + 1.
int cParticleSystem::chunk_of(int slot) {
  return std::bit_width(static_cast<unsigned>(slot / k_first_chunk + 1)) - 1;
}

bool cParticleSystem::make_chunk() {
  const int chunk = static_cast<int>(m_chunks.size());
  const int size = std::min(k_first_chunk << chunk, m_max_particles - m_made);
  if (size <= 0) return false;
  std::unique_ptr<s_particle_record[]> records(new (std::nothrow) s_particle_record[static_cast<size_t>(size)]);
  if (records == nullptr) return false;
  for (int i = 0; i < size; ++i) records[static_cast<size_t>(i)].slot = m_made + i;
  m_chunks.push_back(std::move(records));
  m_made += size;
  m_order.resize(static_cast<size_t>(m_made));
  return true;
}

bool cParticleSystem::make_emitter() {
  if (static_cast<int>(m_emitters.size()) >= m_emitter_count) return false;
  if (m_share != nullptr && m_share->emitters >= m_share->emitter_limit) {
    m_share_refusals |= 2u;
    return false;
  }
  m_emitters.emplace_back();
  m_emitters.back().owner = this;
  if (m_share != nullptr) ++m_share->emitters;
  return true;
}

void cParticleSystem::set_tint(uint32_t argb) {
  m_tint[0] = static_cast<float>((argb >> 16) & 0xffu) / 255.0f;
  m_tint[1] = static_cast<float>((argb >> 8) & 0xffu) / 255.0f;
  m_tint[2] = static_cast<float>(argb & 0xffu) / 255.0f;
  m_tint[3] = static_cast<float>((argb >> 24) & 0xffu) / 255.0f;
}

s_emitter_record* cParticleSystem::emitter(int index) {
  if (index < 0 || index >= m_emitter_count) return nullptr;
  while (static_cast<int>(m_emitters.size()) <= index) {
    if (!make_emitter()) return nullptr;
  }
  return &m_emitters[static_cast<size_t>(index)];
}

s_emitter_record* cParticleSystem::get_free_emitter() {
  if (m_emitter_count <= 0) return nullptr;
  for (s_emitter_record& e : m_emitters) {
    if (!e.active()) return &e;
  }
  if (make_emitter()) return &m_emitters.back();
  return m_emitters.empty() ? nullptr : &m_emitters.front();
}

s_particle_record* cParticleSystem::take_free_slot() {
  if (m_share != nullptr && m_share->particles >= m_share->particle_limit) {
    m_share_refusals |= 1u;
    return nullptr;
  }
  int i = m_free_hint;
  while (i < m_max_particles) {
    if (i >= m_made && !make_chunk()) break;
    const int chunk = chunk_of(i);
    const int base = chunk_base(chunk);
    const int end = std::min(m_made, base + (k_first_chunk << chunk));
    s_particle_record* records = m_chunks[static_cast<size_t>(chunk)].get();
    for (; i < end; ++i) {
      s_particle_record& slot = records[i - base];
      if (slot.flags != 0) continue;
      m_free_hint = i + 1;
      slot.flags = particle_flag_taken;
      slot.next = nullptr;
      slot.previous = m_tail;
      if (m_tail != nullptr) {
        m_tail->next = &slot;
      } else {
        m_head = &slot;
      }
      m_tail = &slot;
      m_order[static_cast<size_t>(m_live_count++)] = &slot;
      if (m_share != nullptr) ++m_share->particles;
      return &slot;
    }
  }
  m_free_hint = i;
  return nullptr;
}

void cParticleSystem::kill(s_particle_record* particle) {
  particle->flags = 0;
  if (particle->previous != nullptr) {
    particle->previous->next = particle->next;
  } else {
    m_head = particle->next;
  }
  if (particle->next != nullptr) {
    particle->next->previous = particle->previous;
  } else {
    m_tail = particle->previous;
  }
  particle->next = nullptr;
  particle->previous = nullptr;
  m_free_hint = std::min(m_free_hint, particle->slot);
  if (m_share != nullptr) --m_share->particles;
}

void cParticleSystem::remove_particles_of(const s_particle_effect* effect) {
  int kept = 0;
  for (int i = 0; i < m_live_count; ++i) {
    s_particle_record* p = m_order[i];
    if (p->effect == effect) {
      kill(p);
    } else {
      m_order[kept++] = p;
    }
  }
  m_live_count = kept;
}

void cParticleSystem::update() {
  // m_order is the live list: walked oldest first and compacted in place, so
  // the survivors keep their order and the emitters below append behind them.
  const int live = m_live_count;
  int kept = 0;
  for (int i = 0; i < live; ++i) {
    if (i + k_fetch_ahead < live) fetch_record(m_order[i + k_fetch_ahead]);
    s_particle_record* p = m_order[i];
    const s_particle_effect* effect = p->effect;
    p->age += 10;
    bool dies = p->age > p->life;
    if (!dies) {
      p->x += p->vx;
      p->y += p->vy;
      const float floor_y = effect != nullptr ? effect->floor_y : 0.0f;
      // Bounce before the force, so the reversed velocity is what gets damped.
      if ((p->flags & particle_flag_bounce) != 0 && p->y > floor_y) {
        p->vy = -p->vy;
        p->y = floor_y;
      }
      if ((p->flags & particle_flag_die_above) != 0) {
        dies = p->y < floor_y;
      } else if ((p->flags & particle_flag_die_below) != 0) {
        dies = p->y > floor_y;
      }
      if (!dies && effect != nullptr) {
        p->vx = (p->vx + effect->force[0]) * effect->damping;
        p->vy = (p->vy + effect->force[1]) * effect->damping;
      }
    }
    if (dies) {
      kill(p);
    } else {
      m_order[kept++] = p;
    }
  }
  m_live_count = kept;
  // By index: an emitter's step may make another record (the deque keeps
  // records where they are, not its iterators).
  for (size_t i = 0; i < m_emitters.size(); ++i) {
    if (m_emitters[i].active()) m_emitters[i].update(0);
  }
}

void cParticleSystem::draw() {
  s_particle_look look;
  // The effect's part of the look is worked out again only where the effect
  // changes along the list (a pool mostly holds runs of one effect).
  s_look_setup setup;
  bool drawable = make_look_setup(nullptr, setup);
  for (int i = 0; i < m_live_count; ++i) {
    if (i + k_fetch_ahead < m_live_count) fetch_record(m_order[i + k_fetch_ahead]);
    const s_particle_record* p = m_order[i];
    if (p->effect != setup.effect) drawable = make_look_setup(p->effect, setup);
    if (!drawable) continue;
    look_of(setup, p->age, p->life, p->rotation, p->colour, m_tint, &look);
    draw_look(p->x, p->y, look, setup);
  }
  for (const s_emitter_record& e : m_emitters) {
    if (!e.active() || e.own_effect == nullptr || e.clock < 0 || e.clock < e.start_delay) continue;
    if (!make_look_setup(e.own_effect, setup)) continue;
    look_of(setup, e.clock, e.duration, e.rotation, e.colour_base, m_tint, &look);
    draw_look(e.x, e.y, look, setup);
  }
}
