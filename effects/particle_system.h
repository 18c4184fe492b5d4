// cParticleSystem: a fixed pool of particle slots, a fixed array of emitters,
// the list of live particles in emission order, and a tint; plus the emission
// domains and the emitter record. Positions are drawing-space pixels (GUI space
// for scenes and layers), velocities pixels per 10 ms step, times integer ms,
// angles radians (0 right, positive counter-clockwise on the screen).
// Owns its two arrays; effects and images are borrowed (library, texture cache).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

struct s_particle_effect;
class cParticleSystem;

// [domains] A region that positions or velocities are sampled from.
struct s_particle_domain {
  enum : int {
    kind_point = 0,
    kind_line = 1,
    kind_box = 2,
    kind_triangle = 3,
    kind_parallelogram = 4,
    kind_ellipse = 5,
    kind_sector = 6,
    kind_trail = 7,
  };

  // p1, p2 origin or centre; p3, p4 line delta or box far corner; p5, p6 edge A,
  // ellipse factors or sector angles; p7, p8 edge B or sector speeds; p9, p10
  // outer and inner radius.
  int kind = kind_point;
  float p[10] = {};

  void set_point(float x, float y);
  // delta := end - start.
  void set_line(float x0, float y0, float x1, float y1);
  // Each axis sorted, so the corners may come in any order.
  void set_box(float x0, float y0, float x1, float y1);
  // Ellipse ring; the larger radius is the outer one.
  void set_sphere(float cx, float cy, float radius_a, float radius_b, float factor_x, float factor_y);
  // Sector: radii (larger outer), speeds and angles (radians) each sorted.
  void set_sector(float cx, float cy, float radius_a, float radius_b, float speed_a, float speed_b,
                  float angle_a, float angle_b);

  // One sample; a sector (and any unknown kind) gives (0, 0) here: emitters
  // sample sectors themselves.
  void sample(float out[2]) const;
  // The box's middle; (p1, p2) for every other kind.
  void centre(float out[2]) const;
  // Moves with the emitter: a box moves both corners, a trail keeps the segment
  // from its new origin back to its old one, every other kind moves its origin.
  void move_by(float dx, float dy);
};

// A fraction 0..0.9999 in steps of 1/10000 from the xorshift generator.
float particle_fraction();

// [particles] One slot of the pool; flags 0 marks a free slot.
struct s_particle_record {
  uint16_t flags = 0;
  float x = 0.0f, y = 0.0f;
  float vx = 0.0f, vy = 0.0f;
  float rotation = 0.0f;
  float colour[3] = {1.0f, 1.0f, 1.0f};  // factors on the effect's red, green, blue
  int age = 0;   // ms
  int life = 0;  // ms
  int slot = 0;  // its own index in the pool (in what was padding)
  const s_particle_effect* effect = nullptr;
  s_particle_record* next = nullptr;      // toward newer particles
  s_particle_record* previous = nullptr;  // toward older particles
};

// [emitters]
struct s_emitter_record {
  static constexpr int k_max_templates = 5;
  static constexpr uint8_t k_active = 0x01;

  // Active with this duration (ms; below 0 endless, 0 one burst), rate (per
  // second; a burst's particle count), one template, copies of both domains,
  // life min and spread (ms) and start delay (ms); every other field back to
  // its start value (see the fields). A null effect leaves the emitter idle: -1.
  int start(int duration_ms, float rate_per_s, const s_particle_effect* effect, const s_particle_domain& position,
            const s_particle_domain& velocity, int life_min_ms, int life_spread_ms, int start_delay_ms);
  // One step: clock_ms 0 (or less) is the normal 10 ms step, a positive value
  // restarts the timing at that many ms (new particles get a random age below
  // it). Returns the duration, or -1 while the start delay runs.
  int update(int clock_ms);
  bool active() const { return (flags & k_active) != 0; }

  uint8_t flags = 0;
  float x = 0.0f, y = 0.0f;    // position, drawing space
  float vx = 0.0f, vy = 0.0f;  // per step
  float rotation = 0.0f;       // of the emitter's own image
  // 64-bit so that an endless emitter never wraps (2^31 ms is under 25 days).
  int64_t clock = 0;
  int duration = 0;
  int start_delay = 0;
  float rate = 0.0f;
  s_particle_domain position_domain;
  s_particle_domain velocity_domain;
  int life_min = 0;
  int life_spread = 0;
  std::array<const s_particle_effect*, k_max_templates> templates{};
  int template_count = 0;
  int64_t emitted = 0;  // particles placed since the clock last started
  cParticleSystem* owner = nullptr;
  float force[2] = {0.0f, 0.0f};  // emitter's own motion, per step
  float damping = 1.0f;
  float offset[2] = {0.0f, 0.0f};  // added to every new particle's position
  float colour_base[3] = {1.0f, 1.0f, 1.0f};
  float colour_spread[3] = {0.0f, 0.0f, 0.0f};
  std::vector<std::array<float, 2>> points;      // optional; one is added to each new position
  std::vector<std::array<float, 2>> directions;  // optional; added to each new velocity
  float speed_min = 0.0f;                        // of the direction list
  float speed_spread = 0.0f;
  float rotation_min = 0.0f;
  float rotation_range = 6.2831855f;
  float inherit = 0.0f;  // share of the emitter's velocity given to new particles
  const s_particle_effect* own_effect = nullptr;  // drawn at the emitter's position

 private:
  void emit_one(s_particle_record* particle, int clock_arg);
};

// [look] What one particle draws as at a moment of its life: the key states
// interpolated and tinted. Exposed for the drawing and its tests.
struct s_particle_look {
  float size[2];    // drawn size, pixels
  float offset[2];  // top-left corner relative to the position
  float angle_deg;  // counter-clockwise on the screen
  uint32_t diffuse;  // ARGB
};

// False when the effect or its image is missing (nothing is drawn then).
bool particle_look(const s_particle_effect* effect, int64_t age, int64_t life, float rotation,
                   const float colour_factor[3], const float tint[4], s_particle_look* out);

// [share] Live particles and emitter records that several systems hold
// together (every particle layer of the game); each system adds what it takes
// and gives it back as its particles die and when it is freed. A system taking
// past a limit is refused the particle or the emitter, as if its own pool were
// full. Main thread only.
struct s_particle_share {
  uint64_t particle_limit = 0;
  uint64_t emitter_limit = 0;
  uint64_t particles = 0;  // alive, every sharing system together
  uint64_t emitters = 0;   // records made, every sharing system together
};

class cParticleSystem {
 public:
  // Data may ask for anything; the pool stays within these bounds.
  static constexpr int k_max_pool = 100000;
  static constexpr int k_max_emitters = 10000;

  cParticleSystem() = default;
  virtual ~cParticleSystem();
  cParticleSystem(const cParticleSystem&) = delete;
  cParticleSystem& operator=(const cParticleSystem&) = delete;

  // Sets both counts (below 1 count as 1, larger than the bounds above are cut
  // with one log line): every emitter idle and owned by this system, every
  // slot free, the live list empty, tint 1, 1, 1, 1. Returns 0. Slots and
  // emitter records are made as they are first needed (see [slots]), so a
  // system costs what it has used, never what it may hold.
  int init(int max_particles, int max_emitters);
  // Draws on the share from now on (null: on nothing); set before init.
  void set_share(s_particle_share* share) { m_share = share; }
  // What the share refused since the last call (bit 0 a particle, bit 1 an
  // emitter record); the call clears it.
  unsigned take_share_refusals() {
    const unsigned refused = m_share_refusals;
    m_share_refusals = 0;
    return refused;
  }
  // tint := (red, green, blue, alpha) / 255 of the ARGB word.
  void set_tint(uint32_t argb);
  // The first idle emitter (a new record while fewer than the count are made);
  // all active: the first one; null before init or when none can be made.
  s_emitter_record* get_free_emitter();
  // One 10 ms step of the live particles, then of every active emitter of the array.
  virtual void update();
  // Every live particle (oldest first), then the own image of every active
  // emitter that has one, through draw_sprite with the current drawing view.
  void draw();

  // [pool] The first free slot (from slot 0), appended to the live list, or
  // null when the pool (or the share) is full. Its fields are the caller's to fill.
  s_particle_record* take_free_slot();
  // Frees every live particle made from the effect (an effect about to die).
  void remove_particles_of(const s_particle_effect* effect);

  // [queries]
  int live_count() const { return m_live_count; }
  int max_particles() const { return m_max_particles; }
  int emitter_count() const { return m_emitter_count; }
  // Emitter records made so far (at most emitter_count()).
  int emitters_made() const { return static_cast<int>(m_emitters.size()); }
  // The record at index below emitter_count(), made (with those before it)
  // when it does not exist yet; null past the count or when the share refuses.
  s_emitter_record* emitter(int index);
  // The slot at index, null for one not made yet (no particle ever needed it).
  s_particle_record* particle(int index) { return index >= 0 && index < m_made ? slot_at(index) : nullptr; }
  const s_particle_record* oldest() const { return m_head; }
  const float* tint() const { return m_tint; }

 private:
  // Unlinks from the live list and frees the slot; the caller drops it from m_order.
  void kill(s_particle_record* particle);
  // Gives back to the share what this system holds, and forgets every slot and record.
  void release_all();

  // [slots] Made in chunks of 64, 128, 256, ... slots as the search for a
  // free one first reaches them: chunk c begins at slot 64 * (2^c - 1).
  // Records never move, so the live list's links and m_order stay valid.
  static constexpr int k_first_chunk = 64;
  static int chunk_of(int slot);
  static int chunk_base(int chunk) { return k_first_chunk * ((1 << chunk) - 1); }
  s_particle_record* slot_at(int slot) const {
    const int chunk = chunk_of(slot);
    return &m_chunks[static_cast<size_t>(chunk)][static_cast<size_t>(slot - chunk_base(chunk))];
  }
  // The next chunk (cut to the count); false when none can be allocated.
  bool make_chunk();
  // One more emitter record, unless the count or the share is reached.
  bool make_emitter();

  int m_max_particles = 0;
  std::vector<std::unique_ptr<s_particle_record[]>> m_chunks;
  int m_made = 0;  // slots in every chunk made
  // The live list again, as an array of its records in the same order (oldest
  // first), so that the step and the draw know the next records' addresses
  // ahead and fetch them from memory in parallel: following the list's links
  // waits for one record after the other, and a pool's records are scattered
  // over its slots (a new particle takes the first free one). Appended by
  // take_free_slot, compacted by the passes that kill.
  std::vector<s_particle_record*> m_order;  // as long as the slots made
  int m_emitter_count = 0;
  // A deque: records handed out keep their address while more are made.
  std::deque<s_emitter_record> m_emitters;
  s_particle_share* m_share = nullptr;
  unsigned m_share_refusals = 0;
  s_particle_record* m_head = nullptr;  // oldest
  s_particle_record* m_tail = nullptr;  // newest
  int m_live_count = 0;
  // No slot below this index is free: the search from slot 0 starts here.
  int m_free_hint = 0;
  float m_tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
