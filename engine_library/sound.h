// The sound manager: effects and music loaded by file name, played through the
// platform audio layer, with master volumes, music fades and their end syncs.
// Owns the s_sound records and their streams; the device itself belongs to the
// audio layer (init/shutdown here only start and stop it).
#pragma once

#include <atomic>
#include <map>
#include <string>

#include "platform/audio.h"

// One loaded file. fade is written by the slide-end syncs on the mixer thread and
// read on the main thread, hence atomic; everything else is main-thread only.
struct s_sound {
  int count = 1;                      // reference count
  std::string name;                   // the file name as first given to load_sound
  platform::audio_handle stream = 0;  // never 0 while the record lives
  int music = 0;                      // non-zero: music, else an effect
  std::atomic<int> fade{0};           // 0 none, 1 fading in, -1 fading out
  float volume = 1.0f;                // 0..1, before the master volume
};

class s_sound_mgr {
 public:
  s_sound_mgr() = default;
  // Releases every sound whatever its count, so every stream is freed.
  ~s_sound_mgr();
  s_sound_mgr(const s_sound_mgr&) = delete;
  s_sound_mgr& operator=(const s_sound_mgr&) = delete;

  // [device] init checks the layer's version and opens and starts the device;
  // each failure shows its message box and returns false.
  bool init();
  // Stops and closes the device; sounds stay until destruction.
  void shutdown();

  // [sounds] Names are data paths; "\" and "/" and letter case do not make two
  // sounds of one file (the key is normalised once).
  // True when loaded, or already loaded (count unchanged).
  bool load_sound(const char* name, int music);
  s_sound* find_sound(const char* name);
  // find_sound, and the count + 1 when found.
  s_sound* acquire_sound(const char* name);
  // Count - 1; at 0 the stream is freed and the name forgotten.
  void release_sound(const char* name);

  // [playing]
  // Stops, sets the loop flag, gives an effect volume x effects master, plays
  // from the start. 1 when the channel started, else 0.
  int start_sound(s_sound* sound, bool loop);
  // start_sound's result; 0 when the name is not loaded.
  int play_sound(const char* name, bool loop);
  // Music only (an effect or an unknown name: nothing). reserved is ignored.
  void fade_sound(const char* name, bool loop, float seconds, bool fade_out, int reserved, bool play);
  void stop_sound(s_sound* sound);
  // The name of the first music sound (in key order) whose channel is active; null when none.
  const char* playing_music_name();
  void stop_effects();

  // [volumes] All values are clamped to 0..1.
  float effective_volume(s_sound* sound) const;
  void set_sound_volume(const char* name, float volume);
  void set_effects_volume(float volume);
  void set_music_volume(float volume);
  float get_effects_volume() const { return effects_master; }
  float get_music_volume() const { return music_master; }

  // [slide-end syncs] Run on the mixer thread; user is the s_sound.
  static void on_fade_out_done(platform::audio_handle channel, void* user);
  static void on_fade_in_done(platform::audio_handle channel, void* user);

  // The normalised key of a file name: "/" becomes "\", ASCII letters lower case.
  static std::string sound_key(const char* name);

 private:
  // Frees the stream and deletes the record; the caller erases the map entry.
  void free_sound(s_sound* sound);
  // Re-attaches the sync that ends the sound's current fade to its newest slide.
  void attach_fade_sync(s_sound* sound);

  std::map<std::string, s_sound*> sounds;  // by sound_key
  float effects_master = 1.0f;
  float music_master = 1.0f;
};
