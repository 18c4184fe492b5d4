// The mixer core: summing channels, volume slides in frames, loop wrap, the
// blocks that source channels decode as they play, and the slide-end syncs.
// Runs under the audio layer's lock; owns the PCM and the sources of every
// stream. Logs nothing itself from mix (it runs on the device thread).
#include "platform/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/log.h"

namespace platform {
namespace {

float clamp_volume(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

std::vector<int16_t> pcm16_from_float(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = pcm16_from_float(samples[i]);
  return out;
}

// [streams]

audio_mixer::handle audio_mixer::add_stream(std::vector<int16_t> samples) {
  const int64_t frames = static_cast<int64_t>(samples.size() / 2);
  if (frames == 0) {
    log_line("AUDIO", "add_stream: a stream needs at least one frame");
    return 0;
  }
  const handle h = m_next++;
  channel& c = m_channels[h];
  c.held = std::move(samples);
  c.frames = frames;
  return h;
}

audio_mixer::handle audio_mixer::add_source(std::unique_ptr<audio_source> source) {
  if (!source) {
    log_line("AUDIO", "add_source: no source");
    return 0;
  }
  const handle h = m_next++;
  channel& c = m_channels[h];
  c.source = std::move(source);
  // The block is made here, on the caller's thread: the mix only fills it.
  c.samples.assign(static_cast<size_t>(source_block_frames) * 2, 0.0f);
  return h;
}

bool audio_mixer::remove_stream(handle h) {
  if (!find(h, "remove_stream")) return false;
  m_channels.erase(h);
  return true;
}

// [channel controls]

audio_mixer::channel* audio_mixer::find(handle h, const char* call) {
  auto it = m_channels.find(h);
  if (it == m_channels.end()) {
    log_line("AUDIO", "%s: unknown stream handle %u", call, static_cast<unsigned>(h));
    return nullptr;
  }
  return &it->second;
}

const audio_mixer::channel* audio_mixer::find(handle h, const char* call) const {
  auto it = m_channels.find(h);
  if (it == m_channels.end()) {
    log_line("AUDIO", "%s: unknown stream handle %u", call, static_cast<unsigned>(h));
    return nullptr;
  }
  return &it->second;
}

bool audio_mixer::play(handle h, bool restart) {
  channel* c = find(h, "play");
  if (!c) return false;
  if (restart) {
    // A source that has given frames goes back at its next read, on the mixing
    // thread; one still at its start is left as it is.
    if (c->source && (c->pos != 0 || c->frames != 0)) {
      c->rewind_due = true;
      c->frames = c->block_pos = 0;
    }
    c->pos = 0;
  }
  c->playing = true;
  return true;
}

bool audio_mixer::stop(handle h) {
  channel* c = find(h, "stop");
  if (!c) return false;
  c->playing = false;
  return true;
}

bool audio_mixer::set_loop(handle h, bool loop) {
  channel* c = find(h, "set_loop");
  if (!c) return false;
  c->loop = loop;
  return true;
}

bool audio_mixer::is_active(handle h) const {
  const channel* c = find(h, "is_active");
  return c && c->playing;
}

void audio_mixer::drop_slide(channel& c) {
  c.slide = slide_state{};
  c.sync = nullptr;
  c.sync_user = nullptr;
  c.sync_due = false;
}

bool audio_mixer::set_volume(handle h, float volume) {
  channel* c = find(h, "set_volume");
  if (!c) return false;
  drop_slide(*c);
  c->volume = clamp_volume(volume);
  return true;
}

float audio_mixer::get_volume(handle h) const {
  const channel* c = find(h, "get_volume");
  return c ? c->volume : 0.0f;
}

bool audio_mixer::slide_volume(handle h, float target, int ms) {
  channel* c = find(h, "slide_volume");
  if (!c) return false;
  drop_slide(*c);
  c->slide.active = true;
  c->slide.from = c->volume;
  c->slide.target = clamp_volume(target);
  c->slide.total = std::max<int64_t>(1, static_cast<int64_t>(std::max(ms, 0)) * sample_rate / 1000);
  return true;
}

bool audio_mixer::set_slide_sync(handle h, sync_proc proc, void* user) {
  channel* c = find(h, "set_slide_sync");
  if (!c) return false;
  if (!proc) {
    log_line("AUDIO", "set_slide_sync: no procedure for stream %u", static_cast<unsigned>(h));
    return false;
  }
  if (!c->slide.active && !c->slide.just_ended) {
    log_line("AUDIO", "set_slide_sync: stream %u has no slide", static_cast<unsigned>(h));
    return false;
  }
  c->sync = proc;
  c->sync_user = user;
  c->sync_due = !c->slide.active;
  return true;
}

int64_t audio_mixer::position(handle h) const {
  const channel* c = find(h, "position");
  return c ? c->pos : 0;
}

// [mixing]

float audio_mixer::step_volume(channel& c) {
  slide_state& s = c.slide;
  if (!s.active) return c.volume;
  ++s.done;
  if (s.done >= s.total) {
    // The last frame lands exactly on the target, free of rounding.
    c.volume = s.target;
    s.active = false;
    s.just_ended = true;
    if (c.sync) c.sync_due = true;
  } else {
    c.volume = s.from + (s.target - s.from) * static_cast<float>(static_cast<double>(s.done) / s.total);
  }
  return c.volume;
}

bool audio_mixer::feed(channel& c) {
  if (c.rewind_due) {
    c.rewind_due = false;
    c.pos = 0;
    if (!c.source->rewind()) {
      c.frames = c.block_pos = 0;
      return false;
    }
  }
  const int n = c.source->read(c.samples.data(), source_block_frames);
  c.block_pos = 0;
  c.frames = std::clamp(n, 0, source_block_frames);
  return c.frames > 0;
}

void audio_mixer::end_of_sound(channel& c) {
  c.pos = 0;
  c.rewind_due = true;
  // A loop reads its first block at once, so it wraps without a gap; a source
  // that cannot go back, or has nothing from its start, stops the channel.
  if (c.loop && feed(c)) return;
  c.playing = false;
  c.frames = c.block_pos = 0;
  c.rewind_due = true;
}

bool audio_mixer::refill(channel& c) {
  if (c.block_pos < c.frames) return true;
  if (feed(c)) return true;
  end_of_sound(c);
  return c.playing;
}

void audio_mixer::mix_held(channel& c, float* out, int frames) {
  for (int f = 0; f < frames; ++f) {
    const float v = step_volume(c);
    if (!c.playing) {
      // A stopped channel only advances its slide; skip the rest once it is done.
      if (!c.slide.active) break;
      continue;
    }
    // s * 2^-15 * v, as (s / 32768) * v: scaling by a power of two is exact.
    const float g = v * pcm16_unit;
    const int16_t* s = c.held.data() + c.pos * 2;
    out[2 * f] += static_cast<float>(s[0]) * g;
    out[2 * f + 1] += static_cast<float>(s[1]) * g;
    if (++c.pos == c.frames) {
      // Wrapping inside the same frame loop keeps a loop free of gaps.
      c.pos = 0;
      if (!c.loop) c.playing = false;
    }
  }
}

void audio_mixer::mix_source(channel& c, float* out, int frames) {
  for (int f = 0; f < frames; ++f) {
    const float v = step_volume(c);
    if (!c.playing) {
      if (!c.slide.active) break;
      continue;
    }
    // A source channel started (or restarted) since the last mix reads its first block here.
    if (!refill(c)) continue;
    const float* s = c.samples.data() + c.block_pos * 2;
    out[2 * f] += s[0] * v;
    out[2 * f + 1] += s[1] * v;
    ++c.pos;
    ++c.block_pos;
    // The next block now, so a sound that ends with this frame stops (or
    // wraps) at this frame, as a decoded one does.
    refill(c);
  }
}

void audio_mixer::mix(float* out, int frames) {
  if (frames <= 0) return;
  const size_t count = static_cast<size_t>(frames) * 2;
  std::fill(out, out + count, 0.0f);
  for (auto& [h, c] : m_channels) {
    if (c.source) mix_source(c, out, frames);
    else mix_held(c, out, frames);
  }
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  run_due_syncs();
}

void audio_mixer::run_due_syncs() {
  m_due.clear();
  for (const auto& [h, c] : m_channels) {
    if (c.sync_due) m_due.push_back(h);
  }
  for (handle h : m_due) {
    // A sync called earlier in this pass may have freed this channel or given it
    // a new slide (which dropped the old sync): look it up again each time.
    auto it = m_channels.find(h);
    if (it == m_channels.end() || !it->second.sync_due) continue;
    channel& c = it->second;
    const sync_proc proc = c.sync;
    void* user = c.sync_user;
    c.sync = nullptr;
    c.sync_user = nullptr;
    c.sync_due = false;
    proc(h, user);
  }
}

}  // namespace platform
