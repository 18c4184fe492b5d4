// The named effect library and init_particle_params. The library owns its
// records; the images they point at belong to the texture cache.
#include "effects/particle_lib.h"

#include <string_view>

cParticleLib g_particle_lib;

void init_particle_params(s_particle_effect* effect, e_engine::s_texture* image, unsigned flags, float damping,
                          float centre_fraction, const float force[2], int cycles) {
  if (effect == nullptr) return;
  effect->image = image;
  // Only the low 16 bits are kept, so flags 0x10041 are stored as 0x0041; the taken bit is not
  // added here.
  effect->flags = static_cast<uint16_t>(flags & 0xffffu);
  effect->damping = damping;
  effect->centre_fraction = centre_fraction;
  effect->force[0] = force != nullptr ? force[0] : 0.0f;
  effect->force[1] = force != nullptr ? force[1] : 0.0f;
  effect->cycles = cycles;
  effect->start = s_particle_key_state{};
  effect->centre = s_particle_key_state{};
  effect->finish = s_particle_key_state{};
  effect->pivot[0] = 0.0f;
  effect->pivot[1] = 0.0f;
  effect->floor_y = 0.0f;
  effect->sine_period = 0;
  effect->sine_amplitude = 0.0f;
}

cParticleLib::~cParticleLib() { clear(); }

s_particle_effect* cParticleLib::add_effect(const char* name) {
  if (name == nullptr) return nullptr;
  // try_emplace inserts only for a new name, leaving a null unique_ptr for the lines below to
  // fill; an existing name's record is left untouched.
  auto [it, inserted] = m_effects.try_emplace(std::string(name));
  if (!inserted) {
    // The first definition stays in force; the creator fills a throw-away record.
    m_scratch = s_particle_effect{};
    m_scratch.flags = 0;
    return &m_scratch;
  }
  // A heap record keeps its address however the map changes, so pointers handed out stay valid
  // until clear.
  it->second = std::make_unique<s_particle_effect>();
  it->second->flags = 0;
  return it->second.get();
}

s_particle_effect* cParticleLib::find_effect(const char* name) const {
  if (name == nullptr) return nullptr;
  // The transparent std::less<> lets find compare the string_view with the keys directly, with no
  // std::string built per lookup.
  auto it = m_effects.find(std::string_view(name));
  return it == m_effects.end() ? nullptr : it->second.get();
}

void cParticleLib::clear() { m_effects.clear(); }

// The entry points forward to g_particle_lib, so every caller shares one set of effect names.
s_particle_effect* add_particle_effect(const char* name) { return g_particle_lib.add_effect(name); }

s_particle_effect* find_particle_effect(const char* name) { return g_particle_lib.find_effect(name); }

void clear_particle_effects() { g_particle_lib.clear(); }
