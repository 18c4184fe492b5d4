// Ogg Vorbis decoding with libvorbisfile over memory callbacks, and the linear
// resampler to 44100 Hz. Decodes whole streams at once: the game's sounds are
// small, so a stream lives in memory and the mixer never waits on the disk.
// The only file that includes libvorbisfile; touches no device or mixer state.
#include "platform/audio_vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/log.h"

namespace platform {
namespace {

constexpr int k_target_rate = 44100;
constexpr long k_min_rate = 1000;
constexpr long k_max_rate = 384000;

struct memory_source {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

size_t read_cb(void* dst, size_t element, size_t count, void* user) {
  auto* src = static_cast<memory_source*>(user);
  if (element == 0 || count == 0) return 0;
  const size_t left = src->size - src->pos;
  const size_t n = std::min(count, left / element);
  std::memcpy(dst, src->data + src->pos, n * element);
  src->pos += n * element;
  return n;
}

int seek_cb(void* user, ogg_int64_t offset, int whence) {
  auto* src = static_cast<memory_source*>(user);
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(src->pos);
  else if (whence == SEEK_END) base = static_cast<int64_t>(src->size);
  else if (whence != SEEK_SET) return -1;
  if (offset > static_cast<int64_t>(src->size) || offset < -static_cast<int64_t>(src->size)) return -1;
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(src->size)) return -1;
  src->pos = static_cast<size_t>(target);
  return 0;
}

long tell_cb(void* user) { return static_cast<long>(static_cast<memory_source*>(user)->pos); }

// Source frames as interleaved stereo at the source rate.
bool read_all(OggVorbis_File* vf, const char* name, int channels, long rate, size_t max_source_frames,
              std::vector<float>* stereo) {
  int first_link = -1;
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const long n = ov_read_float(vf, &pcm, 4096, &link);
    if (n == 0) return true;
    if (n == OV_HOLE) continue;
    if (n < 0) {
      log_line("AUDIO", "%s: damaged Vorbis data (%ld)", name, n);
      return !stereo->empty();
    }
    if (first_link < 0) first_link = link;
    if (link != first_link) {
      const vorbis_info* vi = ov_info(vf, link);
      if (!vi || vi->channels != channels || vi->rate != rate) {
        log_line("AUDIO", "%s: a chained part changes rate or channels; decoding stops there", name);
        return true;
      }
    }
    const size_t have = stereo->size() / 2;
    const size_t take = std::min(static_cast<size_t>(n), max_source_frames - have);
    for (size_t i = 0; i < take; ++i) {
      const float l = pcm[0][i];
      const float r = channels == 2 ? pcm[1][i] : l;
      stereo->push_back(l);
      stereo->push_back(r);
    }
    if (have + take >= max_source_frames) {
      log_line("AUDIO", "%s: longer than the layer keeps; cut", name);
      return true;
    }
  }
}

// Linear interpolation between neighbouring source frames; output frame i sits at
// source position i * rate / 44100.
void resample(const std::vector<float>& src, long rate, size_t max_frames, std::vector<float>* out) {
  const size_t in_frames = src.size() / 2;
  if (rate == k_target_rate) {
    *out = src;
    return;
  }
  size_t out_frames = static_cast<size_t>(static_cast<uint64_t>(in_frames) * k_target_rate / static_cast<uint64_t>(rate));
  out_frames = std::clamp<size_t>(out_frames, 1, max_frames);
  out->resize(out_frames * 2);
  const double step = static_cast<double>(rate) / k_target_rate;
  for (size_t i = 0; i < out_frames; ++i) {
    const double p = static_cast<double>(i) * step;
    size_t j = static_cast<size_t>(p);
    if (j >= in_frames) j = in_frames - 1;
    const size_t k = std::min(j + 1, in_frames - 1);
    const float t = static_cast<float>(p - static_cast<double>(j));
    for (int ch = 0; ch < 2; ++ch) {
      const float a = src[j * 2 + ch];
      const float b = src[k * 2 + ch];
      (*out)[i * 2 + ch] = a + (b - a) * t;
    }
  }
}

}  // namespace

bool decode_vorbis(const void* data, size_t size, const char* name, size_t max_frames, std::vector<float>* out,
                   int* source_rate, int* source_channels) {
  out->clear();
  if (source_rate) *source_rate = 0;
  if (source_channels) *source_channels = 0;
  if (!name) name = "(memory)";
  if (!data || size == 0) {
    log_line("AUDIO", "%s: empty sound file", name);
    return false;
  }
  memory_source src{static_cast<const unsigned char*>(data), size, 0};
  ov_callbacks callbacks{read_cb, seek_cb, nullptr, tell_cb};
  OggVorbis_File vf;
  if (ov_open_callbacks(&src, &vf, nullptr, 0, callbacks) != 0) {
    log_line("AUDIO", "%s: not an Ogg Vorbis stream", name);
    return false;
  }
  const vorbis_info* vi = ov_info(&vf, -1);
  if (!vi || (vi->channels != 1 && vi->channels != 2) || vi->rate < k_min_rate || vi->rate > k_max_rate) {
    log_line("AUDIO", "%s: unsupported Vorbis layout (%d channels, %ld Hz)", name, vi ? vi->channels : 0,
             vi ? vi->rate : 0L);
    ov_clear(&vf);
    return false;
  }
  const int channels = vi->channels;
  const long rate = vi->rate;
  // Source frames needed for max_frames of output, plus one for interpolation.
  const size_t max_source =
      static_cast<size_t>(static_cast<uint64_t>(max_frames) * static_cast<uint64_t>(rate) / k_target_rate) + 1;
  std::vector<float> stereo;
  const bool ok = read_all(&vf, name, channels, rate, max_source, &stereo);
  ov_clear(&vf);
  if (!ok || stereo.empty()) {
    if (ok) log_line("AUDIO", "%s: no audio in the stream", name);
    return false;
  }
  resample(stereo, rate, max_frames, out);
  if (out->size() > max_frames * 2) out->resize(max_frames * 2);
  if (source_rate) *source_rate = static_cast<int>(rate);
  if (source_channels) *source_channels = channels;
  return true;
}

}  // namespace platform
