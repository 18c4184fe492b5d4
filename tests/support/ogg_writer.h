// An Ogg Vorbis writer over libvorbisenc, for sound fixtures in tests and fuzz
// seeds. Header-only; the including program links vorbisenc (platform_tests and
// engine_library_tests do). Vorbis is lossy: compare decoded audio with a tolerance.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace velmora_test {

// samples: interleaved, frames x channels, values in -1..1. Returns the file's
// bytes, or an empty string when the encoder refuses the layout.
inline std::string write_ogg(const std::vector<float>& samples, int channels, int rate, float quality = 0.4f) {
  std::string bytes;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return bytes;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);
  ogg_page og;
  ogg_packet op;
  auto put_page = [&bytes](const ogg_page& page) {
    bytes.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
  };
  {
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &og) != 0) put_page(og);
  }
  const long frames = static_cast<long>(samples.size()) / channels;
  const long chunk = 1024;
  for (long start = 0;; start += chunk) {
    const long n = std::min(chunk, frames - start);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (long i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[static_cast<size_t>((start + i) * channels + c)];
      }
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
    } else {
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) put_page(og);
      }
    }
    if (n <= 0) break;
  }
  while (ogg_stream_flush(&os, &og) != 0) put_page(og);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return bytes;
}

// A sine tone of the given length, the same in every channel (amplitude 0.5).
inline std::string write_ogg_tone(double seconds, int channels, int rate, double hz = 440.0) {
  const long frames = static_cast<long>(seconds * rate);
  std::vector<float> samples(static_cast<size_t>(frames * channels));
  for (long i = 0; i < frames; ++i) {
    const float v = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i * channels + c)] = v;
  }
  return write_ogg(samples, channels, rate);
}

}  // namespace velmora_test
