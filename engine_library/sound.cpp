// The sound manager over the platform audio layer: loading by normalised name,
// effects and music under their masters, music fades with their end syncs.
// Owns the s_sound records; never calls SDL or the decoder (the layer does).
// The fade syncs run on the mixer thread with the layer's lock held; they touch
// only the sound's atomic fade state and its channel.
#include "engine_library/sound.h"

#include <algorithm>
#include <cmath>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "platform/log.h"
#include "platform/system.h"

namespace {

float clamp01(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

// A volume change on a fading sound is this short slide (ms) rather than a set,
// so the change is smooth and the fade still ends through its sync.
constexpr int k_volume_change_ms = 10;

}  // namespace

// [device]

s_sound_mgr::~s_sound_mgr() {
  while (!sounds.empty()) {
    // release_sound erases the entry when the count reaches 0; force it there.
    auto it = sounds.begin();
    it->second->count = 1;
    const std::string name = it->second->name;
    release_sound(name.c_str());
  }
}

bool s_sound_mgr::init() {
  if ((platform::audio_get_version() >> 16) != (platform::audio_version >> 16)) {
    platform::message_box(L"An incorrect version of the audio library was loaded", L"Error");
    return false;
  }
  if (!platform::audio_init(platform::audio_sample_rate, nullptr)) {
    platform::message_box(L"Can't initialize sound device", L"Error");
    return false;
  }
  platform::audio_start();
  return true;
}

void s_sound_mgr::shutdown() {
  platform::audio_stop();
  platform::audio_free();
}

// [sounds]

std::string s_sound_mgr::sound_key(const char* name) {
  std::string key = name ? name : "";
  for (char& c : key) {
    if (c == '/') c = '\\';
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool s_sound_mgr::load_sound(const char* name, int music) {
  if (!name) return false;
  const std::string key = sound_key(name);
  if (sounds.count(key)) return true;
  platform::audio_handle stream = 0;
  if (music) {
    // Music plays from its file, decoded as it goes: minutes of it decoded
    // whole would hold tens of megabytes.
    // The audio layer names the file and the cause of every refusal.
    stream = platform::audio_stream_open_file(name);
    if (stream == 0) return false;
  } else {
    s_file file;
    if (!file.load(name, &content_budgets::k_sound_file_bytes)) {
      // A file over its budget has had its line.
      if (!file.over_budget()) platform::log_line("SOUND", "%s: cannot read the sound file", name);
      return false;
    }
    // Decoded whole, unless it is longer than the layer holds so: then streamed as music is.
    stream = platform::audio_stream_create_effect(file.data(), file.size(), name);
  }
  if (stream == 0) return false;
  auto* sound = new s_sound();
  sound->name = name;
  sound->stream = stream;
  sound->music = music;
  sounds.emplace(key, sound);
  return true;
}

s_sound* s_sound_mgr::find_sound(const char* name) {
  if (!name) return nullptr;
  auto it = sounds.find(sound_key(name));
  return it == sounds.end() ? nullptr : it->second;
}

s_sound* s_sound_mgr::acquire_sound(const char* name) {
  s_sound* sound = find_sound(name);
  if (sound) ++sound->count;
  return sound;
}

void s_sound_mgr::release_sound(const char* name) {
  if (!name) return;
  auto it = sounds.find(sound_key(name));
  if (it == sounds.end()) return;
  if (--it->second->count > 0) return;
  free_sound(it->second);
  sounds.erase(it);
}

void s_sound_mgr::free_sound(s_sound* sound) {
  // Freeing the stream drops its pending sync under the layer's lock, so no sync
  // can reach the record once it is deleted.
  platform::audio_stream_free(sound->stream);
  delete sound;
}

// [playing]

int s_sound_mgr::start_sound(s_sound* sound, bool loop) {
  if (!sound) return 0;
  platform::audio_channel_stop(sound->stream);
  platform::audio_channel_set_loop(sound->stream, loop);
  // Music keeps the volume its fade or set_sound_volume gave it.
  if (!sound->music) platform::audio_channel_set_volume(sound->stream, sound->volume * effects_master);
  return platform::audio_channel_play(sound->stream, true) ? 1 : 0;
}

int s_sound_mgr::play_sound(const char* name, bool loop) {
  s_sound* sound = find_sound(name);
  return sound ? start_sound(sound, loop) : 0;
}

void s_sound_mgr::fade_sound(const char* name, bool loop, float seconds, bool fade_out, int reserved, bool play) {
  (void)reserved;
  s_sound* sound = find_sound(name);
  if (!sound || !sound->music) return;
  const float ms = std::isnan(seconds) ? 0.0f : std::clamp(seconds * 1000.0f, 0.0f, 2147483647.0f);
  const int time = static_cast<int>(ms);
  if (fade_out) {
    // The new slide drops any sync of an earlier fade, so only this fade's end
    // can stop the channel.
    // The state is written after the slide (no older sync can run any more) and
    // before the sync is attached (so this fade's sync always sees it).
    platform::audio_channel_slide_volume(sound->stream, 0.0f, time);
    sound->fade = -1;
    platform::audio_channel_set_slide_sync(sound->stream, on_fade_out_done, sound);
  } else {
    // Setting the volume ends an earlier fade (a fade-out too) without its sync.
    platform::audio_channel_set_volume(sound->stream, 0.0f);
    if (music_master != 0.0f) {
      platform::audio_channel_slide_volume(sound->stream, effective_volume(sound), time);
      sound->fade = 1;
      platform::audio_channel_set_slide_sync(sound->stream, on_fade_in_done, sound);
    } else {
      // Silent until the music master rises; an earlier fade has been ended above.
      sound->fade = 0;
    }
  }
  if (play) start_sound(sound, loop);
}

void s_sound_mgr::stop_sound(s_sound* sound) {
  if (sound) platform::audio_channel_stop(sound->stream);
}

const char* s_sound_mgr::playing_music_name() {
  for (const auto& [key, sound] : sounds) {
    if (sound->music && platform::audio_channel_is_active(sound->stream)) return sound->name.c_str();
  }
  return nullptr;
}

void s_sound_mgr::stop_effects() {
  for (const auto& [key, sound] : sounds) {
    if (!sound->music && platform::audio_channel_is_active(sound->stream)) platform::audio_channel_stop(sound->stream);
  }
}

// [volumes]

float s_sound_mgr::effective_volume(s_sound* sound) const {
  if (!sound) return 0.0f;
  return sound->volume * (sound->music ? music_master : effects_master);
}

void s_sound_mgr::attach_fade_sync(s_sound* sound) {
  const int fade = sound->fade.load();
  if (fade == 1) platform::audio_channel_set_slide_sync(sound->stream, on_fade_in_done, sound);
  else if (fade == -1) platform::audio_channel_set_slide_sync(sound->stream, on_fade_out_done, sound);
}

void s_sound_mgr::set_sound_volume(const char* name, float volume) {
  s_sound* sound = find_sound(name);
  if (!sound) return;
  sound->volume = clamp01(volume);
  const float target = effective_volume(sound);
  if (sound->fade.load() != 0) {
    // The short slide replaces the fade's slide; its end still ends the fade.
    platform::audio_channel_slide_volume(sound->stream, target, k_volume_change_ms);
    attach_fade_sync(sound);
  } else {
    platform::audio_channel_set_volume(sound->stream, target);
  }
}

void s_sound_mgr::set_effects_volume(float volume) {
  effects_master = clamp01(volume);
  for (const auto& [key, sound] : sounds) {
    if (!sound->music && platform::audio_channel_is_active(sound->stream)) {
      platform::audio_channel_set_volume(sound->stream, sound->volume * effects_master);
    }
  }
}

void s_sound_mgr::set_music_volume(float volume) {
  music_master = clamp01(volume);
  for (const auto& [key, sound] : sounds) {
    if (!sound->music || !platform::audio_channel_is_active(sound->stream)) continue;
    const float target = sound->volume * music_master;
    const int fade = sound->fade.load();
    if (fade == 1 && platform::audio_channel_get_volume(sound->stream) > target) {
      platform::audio_channel_slide_volume(sound->stream, target, k_volume_change_ms);
      attach_fade_sync(sound);
      continue;
    }
    platform::audio_channel_set_volume(sound->stream, target);
    // Setting at once ended the fade's slide and dropped its sync: finish the fade
    // here as its sync would have (a fade-out still ends stopped).
    if (fade == -1) platform::audio_channel_stop(sound->stream);
    if (fade != 0) sound->fade = 0;
  }
}

// [slide-end syncs]

void s_sound_mgr::on_fade_out_done(platform::audio_handle, void* user) {
  auto* sound = static_cast<s_sound*>(user);
  if (!sound) return;
  if (sound->stream != 0) platform::audio_channel_stop(sound->stream);
  sound->fade = 0;
}

void s_sound_mgr::on_fade_in_done(platform::audio_handle, void* user) {
  auto* sound = static_cast<s_sound*>(user);
  if (sound) sound->fade = 0;
}
