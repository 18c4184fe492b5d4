// s_level_host: what the scenes ask of the screen on which a level is played, so
// that scenes/ never includes a screen. The level screen implements it and is the
// host from its on_built until it is destroyed; while there is none (scenes built
// alone, as tests and fuzz targets do) the scenes ask nothing.
#pragma once

class s_game_basis;

class s_level_host {
 public:
  // The scene the player now acts on: one just built, one opened, or the parent
  // a game closed back to. The host takes its help and skip times.
  virtual void set_active_scene(s_game_basis* scene) = 0;

 protected:
  ~s_level_host() = default;
};

// The host while one is set, else null.
s_level_host* level_host();
void set_level_host(s_level_host* host);
// Clears the host only while it is still `host`: a newer one stays.
void clear_level_host(const s_level_host* host);
