// libvorbisenc and libogg for the demo tools: headers on their own pages, then
// the audio in blocks of 1024 samples, pages appended as the stream yields them.
#include "tools/lib/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <filesystem>

#include "engine_library/formats/file.h"
#include "platform/log.h"
#include "tools/lib/synth.h"

namespace tools {

namespace {

// Every libvorbis and libogg structure, cleared in reverse order of set-up.
struct vorbis_encoder {
  // info is set up by the constructor and cleared by the destructor in every case; comment, dsp,
  // block and stream are cleared only once the flag below records that their set-up ran.
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // info_ready guards only the comment (set right after vorbis_comment_init), dsp_ready guards
  // block and dsp together, stream_ready the Ogg stream; an early return from encode_ogg_vorbis
  // leaves the later flags false, so those clears are skipped.
  bool info_ready = false, dsp_ready = false, stream_ready = false;

  vorbis_encoder() { vorbis_info_init(&info); }
  ~vorbis_encoder() {
    if (stream_ready) ogg_stream_clear(&stream);
    if (dsp_ready) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    if (info_ready) vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
  // A copy would have its destructor clear the same libvorbis and libogg state a second time.
  vorbis_encoder(const vorbis_encoder&) = delete;
  vorbis_encoder& operator=(const vorbis_encoder&) = delete;
};

// A page is its header bytes followed by its body bytes; pages written one after another make the
// stream.
void append_page(const ogg_page& page, std::string* out) {
  out->append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out->append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

// Moves every finished block through the analysis into pages.
void drain(vorbis_encoder* e, std::string* out) {
  ogg_packet packet;
  ogg_page page;
  // blockout returns 1 while a block is ready; passing no packet to vorbis_analysis leaves packet
  // output to the bitrate manager below.
  while (vorbis_analysis_blockout(&e->dsp, &e->block) == 1) {
    vorbis_analysis(&e->block, nullptr);
    vorbis_bitrate_addblock(&e->block);
    while (vorbis_bitrate_flushpacket(&e->dsp, &packet) == 1) {
      // pageout yields a page only once enough data is queued, so packets can stay buffered until
      // the final flush.
      ogg_stream_packetin(&e->stream, &packet);
      while (ogg_stream_pageout(&e->stream, &page) != 0) append_page(page, out);
    }
  }
}

}  // namespace

bool encode_ogg_vorbis(const std::vector<float>& samples, const ogg_options& options, std::string* out) {
  // Cleared first, so a failed call leaves out empty.
  out->clear();
  // For example, 3 samples with 2 channels fail here, because 3 % 2 is 1.
  if (options.channels < 1 || samples.empty() || samples.size() % static_cast<size_t>(options.channels) != 0) {
    platform::log_line("TOOLS", "%s: no whole frames of %d channels to encode", options.title.c_str(),
                       options.channels);
    return false;
  }
  vorbis_encoder e;
  // A nonzero result means this channel count, rate and quality are not supported; the destructor
  // still clears info.
  if (vorbis_encode_init_vbr(&e.info, options.channels, options.sample_rate, options.quality) != 0) {
    platform::log_line("TOOLS", "%s: the encoder refuses %d channels at %d Hz at quality %.2f", options.title.c_str(),
                       options.channels, options.sample_rate, static_cast<double>(options.quality));
    return false;
  }
  vorbis_comment_init(&e.comment);
  // From here on the destructor owes the comment a clear.
  e.info_ready = true;
  if (!options.title.empty()) vorbis_comment_add_tag(&e.comment, "TITLE", options.title.c_str());
  if (vorbis_analysis_init(&e.dsp, &e.info) != 0 || vorbis_block_init(&e.dsp, &e.block) != 0) {
    platform::log_line("TOOLS", "%s: the encoder does not start", options.title.c_str());
    return false;
  }
  e.dsp_ready = true;
  ogg_stream_init(&e.stream, options.serial);
  e.stream_ready = true;

  // The three header packets go in as identification, comments, codebooks; decoders read them in
  // that order.
  ogg_packet identification, comments, codebooks;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&e.stream, &identification);
  ogg_stream_packetin(&e.stream, &comments);
  ogg_stream_packetin(&e.stream, &codebooks);
  ogg_page page;
  // The audio starts on a fresh page, as decoders expect.
  while (ogg_stream_flush(&e.stream, &page) != 0) append_page(page, out);

  constexpr size_t k_block = 1024;  // frames
  const size_t channels = static_cast<size_t>(options.channels);
  const size_t frames = samples.size() / channels;
  for (size_t done = 0; done < frames; done += k_block) {
    // The last block may be short: 2500 frames go in as 1024, 1024 and 452.
    const size_t n = std::min(k_block, frames - done);
    // The buffer holds one array per channel, so the loop de-interleaves: in stereo, frame 1025,
    // channel 1 is read from index 1025 * 2 + 1 = 2051.
    float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < channels; ++c)
        buffer[c][i] = std::clamp(samples[(done + i) * channels + c], -1.0f, 1.0f);
    vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
    drain(&e, out);
  }
  // Writing zero frames lets drain emit the remaining blocks and the final packet.
  vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
  drain(&e, out);
  while (ogg_stream_flush(&e.stream, &page) != 0) append_page(page, out);
  return true;
}

bool write_demo_sounds(const std::string& folder) {
  // The error is not checked; a folder that cannot be made shows up as a failed write below.
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const demo_sound& sound : demo_sounds()) {
    ogg_options options;
    options.sample_rate = k_demo_sound_rate;
    options.quality = sound.quality;
    options.title = get_file_base_name(sound.file_name);
    std::string bytes;
    // Stops at the first sound that fails; files already written stay in the folder.
    if (!encode_ogg_vorbis(sound.make(), options, &bytes)) return false;
    const std::string path = (std::filesystem::path(folder) / sound.file_name).string();
    if (!write_file_atomically(path.c_str(), bytes.data(), bytes.size())) {
      platform::log_line("TOOLS", "%s: cannot write the sound", path.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace tools
