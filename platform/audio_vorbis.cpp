// Ogg Vorbis decoding with libvorbisfile, and the linear resampler to 44100 Hz
// (float; a whole decode may be rounded to 16 bits as it is kept):
// one source that decodes a little at a time, over bytes in memory (effects,
// read through it whole at once so the mixer never waits on the disk for them)
// or over a file it keeps open (music, pulled on the mixer thread: a few minutes
// would be tens of megabytes decoded). The only file that includes
// libvorbisfile; touches no device or mixer state.
#include "platform/audio_vorbis.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/log.h"

namespace platform {
namespace {

constexpr int k_target_rate = 44100;
constexpr long k_min_rate = 1000;
constexpr long k_max_rate = 384000;
// libvorbisfile reads the headers of every chained part when it opens a
// seekable stream and keeps them all (about 90 KB each for our writer's
// streams): a file of a thousand tiny parts held 95 MB from 2.6 MB. A sound
// made of more parts than this is refused.
constexpr int k_max_chained_parts = 16;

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

// [source]

// Pages that may begin a chained part: "OggS", version 0, the beginning-of-stream
// flag, found over every byte from the start (a page may sit after bytes that are
// no page, as libvorbisfile allows, or inside another page). Their offsets, at
// most limit + 1 of them (more tells the caller there are too many). Leaves the
// stream at its start.
std::vector<int64_t> part_starts(void* datasource, const ov_callbacks& callbacks, int limit) {
  std::vector<int64_t> starts;
  if (callbacks.seek_func(datasource, 0, SEEK_SET) != 0) return starts;
  static constexpr size_t k_keep = 5;  // a page start split between two reads
  std::vector<unsigned char> buffer(65536 + k_keep);
  size_t held = 0;
  int64_t base = 0;  // the stream offset of buffer[0]
  for (;;) {
    const size_t got = callbacks.read_func(buffer.data() + held, 1, buffer.size() - held, datasource);
    const size_t end = held + got;
    for (size_t i = 0; i + 6 <= end && static_cast<int>(starts.size()) <= limit; ++i) {
      if (buffer[i] == 'O' && std::memcmp(buffer.data() + i, "OggS", 4) == 0 && buffer[i + 4] == 0 &&
          (buffer[i + 5] & 0x02) != 0 && (starts.empty() || starts.back() < base + static_cast<int64_t>(i))) {
        starts.push_back(base + static_cast<int64_t>(i));
      }
    }
    if (got == 0 || static_cast<int>(starts.size()) > limit) break;
    held = std::min(k_keep, end);
    std::memmove(buffer.data(), buffer.data() + end - held, held);
    base += static_cast<int64_t>(end - held);
  }
  callbacks.seek_func(datasource, 0, SEEK_SET);
  return starts;
}

// libvorbisfile 1.3.7 loses its list of a part's serial numbers (8 bytes a part)
// when, opening a seekable stream, it finds a part after the first whose header
// set then fails to read. So every page that may begin a part has its headers
// read here first, page for page as the library reads them (its page search, its
// 2 KB reads, its 64 KB bound, its rules for the pages of other streams), and a
// stream where one fails is refused before the library sees it. Stricter than
// the library, which reads only the parts its search lands on: a damaged part
// it would have stepped over refuses the stream too.
class part_header_check {
 public:
  part_header_check(void* datasource, const ov_callbacks& callbacks) : m_source(datasource), m_callbacks(callbacks) {
    ogg_sync_init(&m_sync);
    ogg_stream_init(&m_stream, -1);
    vorbis_info_init(&m_info);
    vorbis_comment_init(&m_comment);
  }
  ~part_header_check() {
    vorbis_comment_clear(&m_comment);
    vorbis_info_clear(&m_info);
    ogg_stream_clear(&m_stream);
    ogg_sync_clear(&m_sync);
  }
  part_header_check(const part_header_check&) = delete;
  part_header_check& operator=(const part_header_check&) = delete;

  // True unless the page at `offset` begins a part whose Vorbis headers do not
  // read whole; called in stream order.
  bool headers_read(int64_t offset) {
    if (m_callbacks.seek_func(m_source, offset, SEEK_SET) != 0) return false;
    ogg_sync_reset(&m_sync);
    m_offset = offset;
    ogg_page page;
    if (next_page(&page) < 0) return true;  // no page: the library gives up before it keeps anything
    if (!ogg_page_bos(&page)) return true;  // nor does it keep anything for a page that begins no part
    // A later page of the run of beginning pages just read (streams multiplexed
    // beside the Vorbis one): the library reads that run from its first page.
    if (std::find(m_run.begin(), m_run.end(), ogg_page_serialno(&page)) != m_run.end()) return true;
    vorbis_comment_clear(&m_comment);
    vorbis_info_clear(&m_info);
    vorbis_info_init(&m_info);
    vorbis_comment_init(&m_comment);
    std::vector<long> serials;
    bool vorbis = false;
    ogg_packet packet;
    // The beginning-of-stream pages, up to the first Vorbis stream's second page.
    while (ogg_page_bos(&page)) {
      const long serial = ogg_page_serialno(&page);
      if (std::find(serials.begin(), serials.end(), serial) != serials.end()) return false;
      serials.push_back(serial);
      if (!vorbis) {
        ogg_stream_reset_serialno(&m_stream, serial);
        ogg_stream_pagein(&m_stream, &page);
        if (ogg_stream_packetout(&m_stream, &packet) > 0 && vorbis_synthesis_idheader(&packet)) {
          vorbis = true;
          if (vorbis_synthesis_headerin(&m_info, &m_comment, &packet) != 0) return false;
        }
      }
      if (next_page(&page) < 0) return false;
      if (vorbis && m_stream.serialno == ogg_page_serialno(&page)) {
        ogg_stream_pagein(&m_stream, &page);
        break;
      }
    }
    if (!vorbis) return false;
    // The comment and setup headers, from this stream's pages; a second run of
    // beginning-of-stream pages before them ends the part.
    int headers = 0;
    bool other_part = false;
    while (headers < 2) {
      while (headers < 2) {
        const int got = ogg_stream_packetout(&m_stream, &packet);
        if (got == 0) break;
        if (got < 0 || vorbis_synthesis_headerin(&m_info, &m_comment, &packet) != 0) return false;
        ++headers;
      }
      while (headers < 2) {
        if (next_page(&page) < 0) return false;
        if (m_stream.serialno == ogg_page_serialno(&page)) {
          ogg_stream_pagein(&m_stream, &page);
          break;
        }
        if (ogg_page_bos(&page)) {
          if (other_part) return false;
          other_part = true;
        }
      }
    }
    m_run = std::move(serials);
    return true;
  }

 private:
  static constexpr int64_t k_search = 65536;  // how far the library looks for a page
  static constexpr long k_read = 2048;        // and how much it reads at a time

  // The next page within k_search bytes of the current offset: its offset, or -1.
  int64_t next_page(ogg_page* page) {
    const int64_t bound = m_offset + k_search;
    for (;;) {
      if (m_offset >= bound) return -1;
      const long more = ogg_sync_pageseek(&m_sync, page);
      if (more < 0) {
        m_offset -= more;
      } else if (more == 0) {
        char* buffer = ogg_sync_buffer(&m_sync, k_read);
        if (!buffer) return -1;
        const size_t got = m_callbacks.read_func(buffer, 1, static_cast<size_t>(k_read), m_source);
        if (got == 0) return -1;
        ogg_sync_wrote(&m_sync, static_cast<long>(got));
      } else {
        const int64_t at = m_offset;
        m_offset += more;
        return at;
      }
    }
  }

  void* m_source;
  ov_callbacks m_callbacks;
  ogg_sync_state m_sync;
  ogg_stream_state m_stream;
  vorbis_info m_info;
  vorbis_comment m_comment;
  int64_t m_offset = 0;
  std::vector<long> m_run;  // the serial numbers of the last part's beginning pages
};

size_t file_read_cb(void* dst, size_t element, size_t count, void* user) {
  return std::fread(dst, element, count, static_cast<std::FILE*>(user));
}

int file_seek_cb(void* user, ogg_int64_t offset, int whence) {
  return fseeko(static_cast<std::FILE*>(user), static_cast<off_t>(offset), whence);
}

long file_tell_cb(void* user) { return static_cast<long>(ftello(static_cast<std::FILE*>(user))); }

// Decodes source frames into a window and resamples from it linearly: output
// frame i sits at source position p = i * rate / 44100, between frames
// j = floor(p) and j + 1 (the last frame stands in for a missing next one), and
// exists while i < in * 44100 / rate (rounded down; at least one frame) for a
// stream of `in` source frames. At 44100 Hz the frames are copied as they are.
// Only the window is held, whatever the rate: a whole decode costs its output.
class vorbis_source final : public audio_source {
 public:
  // Over a file it closes when it dies.
  vorbis_source(std::FILE* file, std::string path) : m_file(file), m_path(std::move(path)) {}
  // Over bytes that the caller keeps alive while the source lives.
  vorbis_source(const void* data, size_t size, std::string name)
      : m_memory{static_cast<const unsigned char*>(data), size, 0}, m_path(std::move(name)) {}
  ~vorbis_source() override {
    if (m_open) ov_clear(&m_vf);
    if (m_file) std::fclose(m_file);
  }
  vorbis_source(const vorbis_source&) = delete;
  vorbis_source& operator=(const vorbis_source&) = delete;

  // The header pass: false (one log line) when the bytes are not a stream we play.
  bool open() {
    const ov_callbacks callbacks = m_file ? ov_callbacks{file_read_cb, file_seek_cb, nullptr, file_tell_cb}
                                          : ov_callbacks{read_cb, seek_cb, nullptr, tell_cb};
    void* datasource = m_file ? static_cast<void*>(m_file) : static_cast<void*>(&m_memory);
    // Mended: counted before libvorbisfile reads (and keeps) every part's headers.
    const std::vector<int64_t> starts = part_starts(datasource, callbacks, k_max_chained_parts);
    if (static_cast<int>(starts.size()) > k_max_chained_parts) {
      log_line("AUDIO", "%s: more than %d chained parts", m_path.c_str(), k_max_chained_parts);
      return false;
    }
    {
      part_header_check check(datasource, callbacks);
      for (const int64_t start : starts) {
        if (!check.headers_read(start)) {
          log_line("AUDIO", "%s: damaged headers in a part that begins at byte %lld", m_path.c_str(),
                   static_cast<long long>(start));
          return false;
        }
      }
    }
    if (callbacks.seek_func(datasource, 0, SEEK_SET) != 0) {
      log_line("AUDIO", "%s: cannot go back to the start", m_path.c_str());
      return false;
    }
    if (ov_open_callbacks(datasource, &m_vf, nullptr, 0, callbacks) != 0) {
      log_line("AUDIO", "%s: not an Ogg Vorbis stream", m_path.c_str());
      return false;
    }
    m_open = true;
    const vorbis_info* vi = ov_info(&m_vf, -1);
    if (!vi || (vi->channels != 1 && vi->channels != 2) || vi->rate < k_min_rate || vi->rate > k_max_rate) {
      log_line("AUDIO", "%s: unsupported Vorbis layout (%d channels, %ld Hz)", m_path.c_str(),
               vi ? vi->channels : 0, vi ? vi->rate : 0L);
      return false;
    }
    m_channels = vi->channels;
    m_rate = vi->rate;
    m_step = static_cast<double>(m_rate) / k_target_rate;
    if (ov_seekable(&m_vf) && ov_pcm_total(&m_vf, -1) <= 0) {
      log_line("AUDIO", "%s: no audio in the stream", m_path.c_str());
      return false;
    }
    // A block's worth of source frames and one decode call more, reserved now.
    m_window.reserve(static_cast<size_t>(audio_mixer::source_block_frames * m_step + 2 * k_chunk + 8) * 2);
    return true;
  }

  int channels() const { return m_channels; }
  long rate() const { return m_rate; }
  // The output frames the stream's last granule position claims (a seekable
  // stream's length as its pages state it), -1 when unknown. Damaged or
  // hostile pages may claim more or less than decoding gives.
  int64_t claimed_frames() {
    if (!ov_seekable(&m_vf)) return -1;
    const ogg_int64_t source_frames = ov_pcm_total(&m_vf, -1);
    if (source_frames < 0) return -1;
    return static_cast<int64_t>(static_cast<double>(source_frames) * k_target_rate / static_cast<double>(m_rate));
  }

  int read(float* out, int frames) override {
    int done = 0;
    for (; done < frames; ++done) {
      const int64_t i = m_next;
      const double p = static_cast<double>(i) * m_step;
      const int64_t j = static_cast<int64_t>(p);
      // The source frames frame i needs to exist: in * 44100 >= (i + 1) * rate.
      const int64_t need = ((i + 1) * m_rate + k_target_rate - 1) / k_target_rate;
      drop_before(j);
      while (!m_ended && window_end() < std::max(need, j + 2)) decode_more();
      const int64_t in = window_end();
      if (in == 0 || (in < need && !(i == 0 && m_ended))) break;
      const int64_t jj = std::min(j, in - 1);
      const int64_t k = std::min(jj + 1, in - 1);
      const float t = static_cast<float>(p - static_cast<double>(jj));
      const float* a = m_window.data() + (jj - m_first) * 2;
      const float* b = m_window.data() + (k - m_first) * 2;
      if (m_rate == k_target_rate) {
        // Copied as they are: nothing to interpolate at this rate.
        out[2 * done] = a[0];
        out[2 * done + 1] = a[1];
      } else {
        out[2 * done] = a[0] + (b[0] - a[0]) * t;
        out[2 * done + 1] = a[1] + (b[1] - a[1]) * t;
      }
      ++m_next;
    }
    return done;
  }

  bool rewind() override {
    if (ov_raw_seek(&m_vf, 0) != 0) {
      if (!m_failure_logged) log_line("AUDIO", "%s: cannot go back to the start", m_path.c_str());
      m_failure_logged = true;
      return false;
    }
    m_window.clear();
    m_first = 0;
    m_next = 0;
    m_ended = false;
    m_first_link = -1;
    return true;
  }

 private:
  static constexpr int k_chunk = 4096;  // source frames per decode call at most

  int64_t window_end() const { return m_first + static_cast<int64_t>(m_window.size() / 2); }

  // Source frames before `frame` are no longer needed; moved out in large steps.
  void drop_before(int64_t frame) {
    const int64_t drop = std::min(frame - m_first, static_cast<int64_t>(m_window.size() / 2));
    if (drop < k_chunk) return;
    m_window.erase(m_window.begin(), m_window.begin() + drop * 2);
    m_first += drop;
  }

  // One decode call's frames onto the window, or the end of the stream.
  void decode_more() {
    float** pcm = nullptr;
    int link = 0;
    const long n = ov_read_float(&m_vf, &pcm, k_chunk, &link);
    if (n == OV_HOLE) return;
    if (n <= 0) {
      if (n < 0 && !m_failure_logged) {
        log_line("AUDIO", "%s: damaged Vorbis data (%ld); the sound ends there", m_path.c_str(), n);
        m_failure_logged = true;
      }
      m_ended = true;
      return;
    }
    if (m_first_link < 0) m_first_link = link;
    if (link != m_first_link) {
      const vorbis_info* vi = ov_info(&m_vf, link);
      if (!vi || vi->channels != m_channels || vi->rate != m_rate) {
        if (!m_failure_logged) {
          log_line("AUDIO", "%s: a chained part changes rate or channels; the sound ends there", m_path.c_str());
        }
        m_failure_logged = true;
        m_ended = true;
        return;
      }
    }
    for (long f = 0; f < n; ++f) {
      const float l = pcm[0][f];
      m_window.push_back(l);
      m_window.push_back(m_channels == 2 ? pcm[1][f] : l);
    }
  }

  std::FILE* m_file = nullptr;
  memory_source m_memory{nullptr, 0, 0};
  std::string m_path;
  OggVorbis_File m_vf{};
  bool m_open = false;
  int m_channels = 0;
  long m_rate = 0;
  double m_step = 1.0;
  std::vector<float> m_window;  // source frames from m_first, interleaved stereo
  int64_t m_first = 0;
  int64_t m_next = 0;  // the next output frame
  int m_first_link = -1;
  bool m_ended = false;
  bool m_failure_logged = false;  // one line per source, whatever keeps failing
};

}  // namespace

std::unique_ptr<audio_source> open_vorbis_file(const char* path) {
  if (!path) {
    log_line("AUDIO", "open_vorbis_file: no path");
    return nullptr;
  }
  std::FILE* file = open_shared(path, "rb");
  if (!file) {
    log_line("AUDIO", "%s: cannot open the sound file", path);
    return nullptr;
  }
  auto source = std::make_unique<vorbis_source>(file, path);
  if (!source->open()) return nullptr;
  return source;
}

namespace {

void append(std::vector<float>* out, const float* block, size_t count) { out->insert(out->end(), block, block + count); }

void append(std::vector<int16_t>* out, const float* block, size_t count) {
  const size_t at = out->size();
  out->resize(at + count);
  int16_t* dst = out->data() + at;
  for (size_t i = 0; i < count; ++i) dst[i] = pcm16_from_float(block[i]);
}

// Both outputs come from one loop, so a held effect and a whole decode differ
// only by the 16-bit rounding.
template <typename Sample>
bool decode_whole(const void* data, size_t size, const char* name, size_t max_frames, std::vector<Sample>* out,
                  int* source_rate, int* source_channels, bool* longer) {
  out->clear();
  if (source_rate) *source_rate = 0;
  if (source_channels) *source_channels = 0;
  if (longer) *longer = false;
  if (!name) name = "(memory)";
  if (!data || size == 0) {
    log_line("AUDIO", "%s: empty sound file", name);
    return false;
  }
  vorbis_source source(data, size, name);
  if (!source.open()) return false;
  // A stream that says it is longer than the caller holds is not decoded at all.
  const int64_t claimed = source.claimed_frames();
  if (longer && claimed > static_cast<int64_t>(max_frames)) {
    *longer = true;
    return false;
  }
  if (claimed > 0) out->reserve(static_cast<size_t>(std::min<int64_t>(claimed, static_cast<int64_t>(max_frames)) + 1) * 2);
  // One frame past max_frames tells a stream that is longer from one that fits exactly.
  constexpr int k_block = 4096;
  float block[2 * k_block];
  size_t frames = 0;
  for (;;) {
    const size_t want = std::min<size_t>(k_block, max_frames + 1 - frames);
    const int n = source.read(block, static_cast<int>(want));
    const size_t kept = std::min(static_cast<size_t>(n), max_frames - frames);
    append(out, block, kept * 2);
    frames += kept;
    if (static_cast<size_t>(n) > kept) {
      if (longer) {
        *longer = true;
        out->clear();
        return false;
      }
      log_line("AUDIO", "%s: longer than the layer keeps; cut", name);
      break;
    }
    if (static_cast<size_t>(n) < want) break;
  }
  if (out->empty()) {
    log_line("AUDIO", "%s: no audio in the stream", name);
    return false;
  }
  // A stream that claimed more than it held gives back the rest (an honest one keeps its buffer).
  if (out->capacity() - out->size() > out->size() / 4) out->shrink_to_fit();
  if (source_rate) *source_rate = static_cast<int>(source.rate());
  if (source_channels) *source_channels = source.channels();
  return true;
}

}  // namespace

bool decode_vorbis(const void* data, size_t size, const char* name, size_t max_frames, std::vector<float>* out,
                   int* source_rate, int* source_channels, bool* longer) {
  return decode_whole(data, size, name, max_frames, out, source_rate, source_channels, longer);
}

bool decode_vorbis(const void* data, size_t size, const char* name, size_t max_frames, std::vector<int16_t>* out,
                   int* source_rate, int* source_channels, bool* longer) {
  return decode_whole(data, size, name, max_frames, out, source_rate, source_channels, longer);
}

}  // namespace platform
