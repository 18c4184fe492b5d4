// The audio layer: one output device (SDL2 audio, 44100 Hz stereo), streams
// from Ogg Vorbis files (effects decoded into memory, music decoded from its
// file as it plays), and the per-channel controls the
// sound manager uses (play, stop, loop, volume, volume slides, slide-end syncs).
// Owns the device and the one mixer behind it; callers hold small integer
// handles, never pointers. libvorbisfile and SDL stay inside this layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Stream handles are small integers from 1 up; 0 is never a stream.
using audio_handle = uint32_t;
// Called once, on the mixer thread, when the slide it was attached to ends.
// The layer's lock is held (it is recursive): the procedure may call any audio_*
// function, and the main thread waits for it, so it must be short.
using audio_sync_proc = void (*)(audio_handle channel, void* user);

// The rate every stream is resampled to and the device runs at.
constexpr int audio_sample_rate = 44100;
// Frames in one buffer the device asks the mixer for: 1024 (23 ms). What carries the
// sound while the game's threads are starved is what the sound server holds queued
// ahead of what is heard, and that is asked for on its own (audio_server_latency_ms):
// with 2048-frame buffers the same queue costs a click about 8 ms more, for no sound
// saved (bench/figures.md).
constexpr int audio_device_frames = 1024;
// What the sound server is asked to keep queued for the game, in ms: PULSE_LATENCY_MSEC,
// set by audio_init only when the user has not set it (a value of the user's is kept).
// libpulse reads it when the stream opens and sends it as the stream's target length,
// so it reaches PulseAudio and PipeWire's pipewire-pulse alike; SDL picks its
// pulseaudio driver first whenever such a server answers (its pipewire driver comes
// after ALSA), and on its own it asks for one device buffer. Measured through
// PulseAudio with 90: a median of 56 ms queued (31 with 2048-frame buffers and no
// request); stops of the whole game for 20 or 30 ms every 2 s lost no sound in four
// runs of 4 minutes (33-56 runs of silence each with 2048 frames and no request), and
// a click is heard a median of 71-80 ms after the button's release (60-69 without).
constexpr int audio_server_latency_ms = 90;
// Layer version: major in the high 16 bits, minor in the low 16.
constexpr uint32_t audio_version = 0x00010000u;

// [device]
// Opens the default output device through SDL audio (SDL_AUDIODRIVER chooses the
// driver; the dummy driver serves headless machines), after asking the sound server
// for its queue (audio_server_latency_ms). The window is not needed
// on this platform and may be null. The mixer always runs at 44100 Hz; another
// frequency is logged and SDL converts. False (logged) when SDL audio cannot
// start, the device cannot open, or it is already open.
bool audio_init(int frequency, void* window);
// Unpauses the device (the mixer starts pulling frames). False without a device.
bool audio_start();
// Pauses the device; streams keep their state.
void audio_stop();
// Closes the device. Streams stay alive (they belong to the mixer, not the
// device) until audio_stream_free.
void audio_free();
// audio_version.
uint32_t audio_get_version();
// True between a successful audio_init and audio_free.
bool audio_device_open();

// [streams] Effects are small: a stream decodes its whole file into memory at
// creation (stereo 16-bit at 44100 Hz, 176 KB a second; mixed as float), so
// mixing never touches the disk. At most audio_effect_max_frames are held so
// (30 s, 5.3 MB; the game's effects last about a second): a longer sound, or one
// whose pages claim more, is streamed from its file instead, as music is (one
// log line says so).
constexpr size_t audio_effect_max_frames = static_cast<size_t>(30) * audio_sample_rate;
// A data path ("\" separators, through native_path). 0 (logged) when the file
// cannot be read or is not an Ogg Vorbis stream with one or two channels.
audio_handle audio_stream_create_file(const char* path);
// The same from the bytes of the file at path, already read by the caller.
audio_handle audio_stream_create_effect(const void* data, size_t size, const char* path);
// From bytes in memory only; name is only used in the log line. A sound longer
// than audio_effect_max_frames has no file to stream from: refused (0, logged).
audio_handle audio_stream_create_memory(const void* data, size_t size, const char* name);
// Music: a stream that keeps its file open and decodes it as it plays, a block
// of about 93 ms at a time on the mixer thread, so it costs the same small memory
// whatever its length. The same frames as audio_stream_create_file gives (and
// no length limit); the header is checked here: 0 (logged) as there. Data found
// damaged while playing ends the sound at that point (logged once); looping,
// restarting and stopping work as for any stream.
audio_handle audio_stream_open_file(const char* path);
// False (logged) for an unknown handle.
bool audio_stream_free(audio_handle handle);

// [channels] Each stream is its own channel. Unknown handles are refused with the
// neutral value given below and one log line.
// Starts playing; restart plays from the first frame, else from where it stopped.
bool audio_channel_play(audio_handle handle, bool restart);
// Stops playing; the position, volume and any running slide are kept.
bool audio_channel_stop(audio_handle handle);
// A looping channel wraps from its last frame to its first without a gap.
bool audio_channel_set_loop(audio_handle handle, bool loop);
// True while playing (false for an unknown handle).
bool audio_channel_is_active(audio_handle handle);
// Volume 0..1 (clamped; NaN is 0). Setting the volume ends a running slide at
// once and drops its sync without calling it.
bool audio_channel_set_volume(audio_handle handle, float volume);
// The current volume, also in the middle of a slide (0 for an unknown handle).
float audio_channel_get_volume(audio_handle handle);
// Slides the volume linearly from its current value to target over ms
// milliseconds of mixed time (at least one frame). A new slide replaces a running
// one and drops its pending sync: at most one sync waits per channel.
bool audio_channel_slide_volume(audio_handle handle, float target, int ms);
// Attaches the one-time sync to the channel's current slide. When that slide
// has already ended since it was started (the mixer ran in between), the sync is
// called at the end of the next mix. False (logged) when the channel has no
// slide to attach to.
bool audio_channel_set_slide_sync(audio_handle handle, audio_sync_proc proc, void* user);

// [mixing without a device] Renders frames (interleaved stereo float) from the
// mixer as the device callback does, under the same lock. Tests and machines
// without a sound device advance the mixer through this; do not call it while
// the device is started, or both would consume frames.
void audio_mix_frames(float* out, int frames);

// [decoding] Decodes a whole Ogg Vorbis file (data path) into interleaved stereo
// at 44100 Hz; the source's own rate and channel count are reported. False
// (logged) on any failure, with the outputs cleared.
bool audio_decode_file(const char* path, std::vector<float>* interleaved_stereo_44100, int* source_rate,
                       int* source_channels);
bool audio_decode_memory(const void* data, size_t size, const char* name,
                         std::vector<float>* interleaved_stereo_44100, int* source_rate, int* source_channels);

}  // namespace platform
