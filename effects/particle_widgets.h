// The particle widgets: s_particle_layer (tag "part_layer", type code 35) owns
// a cParticleSystem and draws it in GUI space; s_particle_emitter (tag
// "part_emitter"), a direct child of a layer, runs one endless emitter into the
// layer's system, configured by its part_* attributes. The layer owns its
// system; an emitter owns its emitter record and effect, never the system.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "effects/particle_lib.h"
#include "effects/particle_system.h"
#include "engine_library/widgets/sprite.h"

class s_particle_layer : public e_gui::t_s_obj {
 public:
  s_particle_layer();
  ~s_particle_layer() override;

  // "max_emitter" and "max_part" (integers, 1 when absent).
  void load(const s_xml_node& attributes) override;
  // The node's own on_built, then the system: init(max_part, max_emitter),
  // each cut to a layer's cap; the system draws on the game's pool by the
  // particles and emitter records it holds alive.
  void on_built() override;
  // GUI space on the application's renderer, then the system's draw: the
  // particles lie under every child of the layer.
  void draw() override;
  // The node's own step; the parent's colour as the tint; one system step.
  void step(int dt_ms) override;

  cParticleSystem* system() const { return m_system.get(); }
  // What every layer alive holds of the game's pool: live particles, emitter records.
  static uint64_t particles_in_game();
  static uint64_t emitters_in_game();

  int max_emitters = 1;
  int max_particles = 1;

 private:
  // The file's one line when the game's pool refused this layer a particle or an emitter.
  void report_cuts();

  std::unique_ptr<cParticleSystem> m_system;
  std::string m_file;  // the file the layer was read from, named when it is cut
};

class s_particle_emitter : public e_gui::t_s_sprite {
 public:
  s_particle_emitter();
  // Frees the layer's live particles made from this node's effect first.
  ~s_particle_emitter() override;

  // The sprite's attributes, then part_*; builds the effect and the domains
  // from the rectangle (GUI space, no transform) and starts the emitter.
  void load(const s_xml_node& attributes) override;
  // The node's own on_built, then binds to the parent layer's system (which
  // does not exist yet when the builder runs this: see step).
  void on_built() override;
  // Draws nothing: the sprite only supplies the image, colour and rectangle.
  void draw() override;
  // While the node and its parent chain are visible: one emitter step, or,
  // without a system yet, the binding (emission starts the step after).
  void step(int dt_ms) override;
  // Frees the particles before the sprite drops its image.
  void release() override;

  // The parent's system when the parent is a particle layer, else null.
  cParticleSystem* find_layer_system() const;

  s_emitter_record emitter;
  s_particle_effect effect;

 private:
  void drop_particles();
};

// Registers "part_layer" and "part_emitter" with the GUI resource's tag table.
// Call once at start-up, before any menu is built; later calls return true.
bool register_particle_widgets();
