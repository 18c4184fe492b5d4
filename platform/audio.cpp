// The audio layer's device and public functions: an SDL2 audio device whose
// callback runs the one mixer, and the handle-based calls over it. Owns the
// device id and the mixer; every call takes the layer's recursive lock.
// Threading: the device callback mixes with the lock held and the mixer calls
// slide-end syncs inside that mix, so a sync runs atomically with respect to the
// main thread (a fade replaced on the main thread can never see its old sync run
// afterwards); the lock is recursive so a sync may call back into this layer.
#include "platform/audio.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/audio_mixer.h"
#include "platform/audio_vorbis.h"
#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace {

// g_lock guards the mixer and is taken by the device callback. The device id has
// its own lock, never held together with g_lock: SDL holds its device lock while
// the callback waits for g_lock, so pausing or closing under g_lock would deadlock.
std::recursive_mutex g_lock;
audio_mixer g_mixer;
std::mutex g_device_lock;
SDL_AudioDeviceID g_device = 0;

void SDLCALL device_callback(void*, Uint8* stream, int len) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  // The device was opened for float stereo; SDL converts to whatever it runs at.
  g_mixer.mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

bool read_whole_file(const char* path, std::vector<unsigned char>* bytes) {
  std::FILE* f = open_shared(path, "rb");
  if (!f) {
    log_line("AUDIO", "%s: cannot open the sound file", path);
    return false;
  }
  unsigned char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + n);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    log_line("AUDIO", "%s: read error", path);
    return false;
  }
  return true;
}

}  // namespace

// [device]

bool audio_init(int frequency, void* window) {
  (void)window;  // SDL needs no window for audio on this platform
  std::lock_guard<std::mutex> guard(g_device_lock);
  if (g_device != 0) {
    log_line("AUDIO", "audio_init: the device is already open");
    return false;
  }
  if (frequency != audio_sample_rate) {
    log_line("AUDIO", "audio_init: %d Hz asked; the mixer runs at %d Hz", frequency, audio_sample_rate);
  }
  // The server's queue, not the device buffer, is what outlasts a starved game (see
  // audio_server_latency_ms); read by libpulse when SDL opens its stream.
  char latency[16];
  std::snprintf(latency, sizeof latency, "%d", audio_server_latency_ms);
  setenv("PULSE_LATENCY_MSEC", latency, 0);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_line("AUDIO", "audio_init: SDL audio cannot start: %s", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = audio_sample_rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = audio_device_frames;  // 23 ms per callback: see audio.h
  want.callback = device_callback;
  SDL_AudioSpec have{};
  g_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (g_device == 0) {
    log_line("AUDIO", "audio_init: no output device: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

bool audio_start() {
  std::lock_guard<std::mutex> guard(g_device_lock);
  if (g_device == 0) {
    log_line("AUDIO", "audio_start: no device");
    return false;
  }
  SDL_PauseAudioDevice(g_device, 0);
  return true;
}

void audio_stop() {
  std::lock_guard<std::mutex> guard(g_device_lock);
  if (g_device != 0) SDL_PauseAudioDevice(g_device, 1);
}

void audio_free() {
  std::lock_guard<std::mutex> guard(g_device_lock);
  if (g_device == 0) return;
  // Closing joins the device thread; its callback takes only g_lock.
  SDL_CloseAudioDevice(g_device);
  g_device = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

uint32_t audio_get_version() { return audio_version; }

bool audio_device_open() {
  std::lock_guard<std::mutex> guard(g_device_lock);
  return g_device != 0;
}

// [streams]

namespace {

// Decoded whole into a new channel when it is at most audio_effect_max_frames
// long; 0 with *longer set when it is longer (nothing logged yet).
audio_handle create_decoded(const void* data, size_t size, const char* name, bool* longer) {
  std::vector<int16_t> pcm;
  if (!decode_vorbis(data, size, name, audio_effect_max_frames, &pcm, nullptr, nullptr, longer)) return 0;
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.add_stream(std::move(pcm));
}

}  // namespace

audio_handle audio_stream_create_memory(const void* data, size_t size, const char* name) {
  bool longer = false;
  const audio_handle h = create_decoded(data, size, name, &longer);
  if (longer) {
    log_line("AUDIO", "%s: longer than the %zu s a sound held in memory may last; not loaded",
             name ? name : "(memory)", audio_effect_max_frames / audio_sample_rate);
  }
  return h;
}

audio_handle audio_stream_create_effect(const void* data, size_t size, const char* path) {
  if (!path) {
    log_line("AUDIO", "audio_stream_create_effect: no path");
    return 0;
  }
  bool longer = false;
  const audio_handle h = create_decoded(data, size, path, &longer);
  if (!longer) return h;
  // Mended: a long effect is no longer held whole (a small file at a low rate
  // could claim hundreds of megabytes); it plays from its file as music does.
  log_line("AUDIO", "%s: longer than the %zu s an effect held in memory may last; played from its file", path,
           audio_effect_max_frames / audio_sample_rate);
  return audio_stream_open_file(path);
}

audio_handle audio_stream_create_file(const char* path) {
  if (!path) {
    log_line("AUDIO", "audio_stream_create_file: no path");
    return 0;
  }
  std::vector<unsigned char> bytes;
  if (!read_whole_file(path, &bytes)) return 0;
  return audio_stream_create_effect(bytes.data(), bytes.size(), path);
}

audio_handle audio_stream_open_file(const char* path) {
  // The file and its headers are read here, on the caller's thread; the mixer
  // only decodes.
  std::unique_ptr<audio_source> source = open_vorbis_file(path);
  if (!source) return 0;
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.add_source(std::move(source));
}

bool audio_stream_free(audio_handle handle) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.remove_stream(handle);
}

// [channels]

bool audio_channel_play(audio_handle handle, bool restart) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.play(handle, restart);
}

bool audio_channel_stop(audio_handle handle) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.stop(handle);
}

bool audio_channel_set_loop(audio_handle handle, bool loop) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.set_loop(handle, loop);
}

bool audio_channel_is_active(audio_handle handle) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.is_active(handle);
}

bool audio_channel_set_volume(audio_handle handle, float volume) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.set_volume(handle, volume);
}

float audio_channel_get_volume(audio_handle handle) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.get_volume(handle);
}

bool audio_channel_slide_volume(audio_handle handle, float target, int ms) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.slide_volume(handle, target, ms);
}

bool audio_channel_set_slide_sync(audio_handle handle, audio_sync_proc proc, void* user) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  return g_mixer.set_slide_sync(handle, proc, user);
}

// [mixing without a device]

void audio_mix_frames(float* out, int frames) {
  std::lock_guard<std::recursive_mutex> guard(g_lock);
  g_mixer.mix(out, frames);
}

// [decoding]

bool audio_decode_memory(const void* data, size_t size, const char* name,
                         std::vector<float>* interleaved_stereo_44100, int* source_rate, int* source_channels) {
  return decode_vorbis(data, size, name, vorbis_default_max_frames, interleaved_stereo_44100, source_rate,
                       source_channels);
}

bool audio_decode_file(const char* path, std::vector<float>* interleaved_stereo_44100, int* source_rate,
                       int* source_channels) {
  interleaved_stereo_44100->clear();
  if (source_rate) *source_rate = 0;
  if (source_channels) *source_channels = 0;
  if (!path) {
    log_line("AUDIO", "audio_decode_file: no path");
    return false;
  }
  std::vector<unsigned char> bytes;
  if (!read_whole_file(path, &bytes)) return false;
  return decode_vorbis(bytes.data(), bytes.size(), path, vorbis_default_max_frames, interleaved_stereo_44100,
                       source_rate, source_channels);
}

}  // namespace platform
