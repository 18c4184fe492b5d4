// A fire source of the fire game (map type 1012): it burns, emitting flames,
// sparks and dust into its world's particle system through three emitters of
// its own, until a bag puts it out. Its particles already alive live on.
#pragma once

#include "arcade/unit.h"
#include "effects/particle_system.h"

class cFireSource : public cUnit {
 public:
  static constexpr uint16_t k_group = 4;

  // [replaced operations]
  // Burning, its three emitters started endless at its position, group 4.
  void start() override;
  // While burning, one step of each emitter.
  void tick() override;

  // [fields, in order after the base]
  s_emitter_record emitters[3];  // fire, sparks, dust; owned by the world's particles
  bool burning = false;
};
