// s_particle_effect (the template a particle is made from), the named effect
// library cParticleLib with its one global instance g_particle_lib, and the
// plain entry points the game uses on it. The library owns its effect records;
// images are the texture cache's (never released here).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace e_engine {
class s_texture;
}

// [effect flags] Bit 0x0001 is in every effect and marks a taken pool slot.
enum : uint16_t {
  particle_flag_taken = 0x0001,
  particle_flag_additive = 0x0002,
  particle_flag_builder_4 = 0x0004,     // set by effect builders; no behaviour
  particle_flag_rotated = 0x0008,       // the particle starts with a rotation
  particle_flag_builder_10 = 0x0010,    // set by effect builders; no behaviour
  particle_flag_sector_angle = 0x0020,  // sector domain: rotation := emission angle
  particle_flag_bounce = 0x0040,        // bounce on the floor line
  particle_flag_sine = 0x0080,          // sine fields stored; no behaviour
  particle_flag_force = 0x0100,         // a force was given; no behaviour
  particle_flag_pivot = 0x0200,         // pivot from the pivot factors
  particle_flag_die_above = 0x0800,     // dies when y < floor y
  particle_flag_die_below = 0x1000,     // dies when y > floor y
  // What a particle widget's effect always carries: both builder bits, and
  // rotated even when the widget gives no angle.
  particle_flags_widget = particle_flag_builder_4 | particle_flag_rotated | particle_flag_builder_10,
};

// One key state of an effect: the look at the start, the centre fraction and
// the end of one cycle. Colours are 0..255 floats; rotation in radians.
struct s_particle_key_state {
  float scale = 1.0f;
  float rotation = 0.0f;
  float red = 255.0f;
  float green = 255.0f;
  float blue = 255.0f;
  float alpha = 255.0f;
};

struct s_particle_effect {
  uint16_t flags = 0;
  float damping = 1.0f;            // velocity factor per 10 ms step
  float force[2] = {0.0f, 0.0f};   // added to the velocity before damping, per step
  float centre_fraction = 0.5f;    // key fraction 0..1 at which the centre state holds
  int32_t cycles = 1;              // start -> centre -> finish runs per life
  float pivot[2] = {0.0f, 0.0f};   // fractions of the drawn size (flag 0x0200)
  s_particle_key_state start;
  s_particle_key_state centre;
  s_particle_key_state finish;
  e_engine::s_texture* image = nullptr;  // its sheet cell is the unscaled size; not owned
  float floor_y = 0.0f;            // drawing-space y of flags 0x0040, 0x0800, 0x1000
  int32_t sine_period = 0;         // stored only
  float sine_amplitude = 0.0f;     // stored only
};

// Fills every field: flags (low 16 bits), image, damping, centre fraction,
// force (null counts as 0, 0), cycles; scale 1, rotation 0, colour 255 in all
// three states; pivot 0, 0; floor 0; sine fields 0.
void init_particle_params(s_particle_effect* effect, e_engine::s_texture* image, unsigned flags, float damping,
                          float centre_fraction, const float force[2], int cycles);

// Effects by name, compared bytewise (std::string order).
class cParticleLib {
 public:
  cParticleLib() = default;
  virtual ~cParticleLib();
  cParticleLib(const cParticleLib&) = delete;
  cParticleLib& operator=(const cParticleLib&) = delete;

  // A new record (image null, flags 0) registered under name. A name already
  // held keeps its first record: the caller then gets the library's scratch
  // record, which is never registered and is reset by every such call. Null
  // for a null name.
  s_particle_effect* add_effect(const char* name);
  // Exact match of the whole name; null when absent (or for a null name).
  s_particle_effect* find_effect(const char* name) const;
  // Deletes every record; pointers handed out before are dangling afterwards,
  // so it runs only once no particle system draws any more.
  void clear();
  size_t size() const { return m_effects.size(); }

 private:
  std::map<std::string, std::unique_ptr<s_particle_effect>, std::less<>> m_effects;
  s_particle_effect m_scratch;
};

// Built before main and destroyed after it.
extern cParticleLib g_particle_lib;

// [entry points on g_particle_lib]
s_particle_effect* add_particle_effect(const char* name);
s_particle_effect* find_particle_effect(const char* name);
void clear_particle_effects();
