// Writes the seed corpus of the Ogg stream fuzz target into the folder given as
// the first argument: two whole files from the tools' Ogg writer (mono and
// stereo), then Ogg pages built here byte by byte (with their CRC) for what no
// encoder writes: Vorbis identification and comment headers in several layouts,
// a cut setup header, a broken checksum and a stream that is not Vorbis at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"
#include "testkit/ogg_tone.h"

namespace {

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, no reflection, start 0.
uint32_t ogg_crc(const std::string& bytes) {
  uint32_t crc = 0;
  for (unsigned char byte : bytes) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

void put_le(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One page holding the packets whole (each under 255 x 255 bytes).
std::string page(const std::vector<std::string>& packets, int flags, uint64_t granule, uint32_t sequence,
                 bool break_crc = false) {
  std::string lacing;
  std::string body;
  for (const std::string& p : packets) {
    size_t left = p.size();
    while (left >= 255) {
      lacing.push_back(static_cast<char>(255));
      left -= 255;
    }
    lacing.push_back(static_cast<char>(left));
    body += p;
  }
  std::string out = "OggS";
  out.push_back(0);  // version
  out.push_back(static_cast<char>(flags));
  put_le(&out, granule, 8);
  put_le(&out, 0x5EED, 4);  // serial
  put_le(&out, sequence, 4);
  put_le(&out, 0, 4);  // CRC, filled below
  out.push_back(static_cast<char>(lacing.size()));
  out += lacing;
  out += body;
  uint32_t crc = ogg_crc(out);
  if (break_crc) crc ^= 1;
  for (int i = 0; i < 4; ++i) out[22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  return out;
}

std::string id_header(int channels, uint32_t rate) {
  std::string p = "\x01vorbis";
  put_le(&p, 0, 4);  // version
  p.push_back(static_cast<char>(channels));
  put_le(&p, rate, 4);
  put_le(&p, 0, 4);      // maximum bit rate
  put_le(&p, 80000, 4);  // nominal
  put_le(&p, 0, 4);      // minimum
  p.push_back(static_cast<char>(0xB8));  // block sizes 2^8 and 2^11
  p.push_back(1);                        // framing
  return p;
}

std::string comment_header() {
  std::string p = "\x03vorbis";
  const std::string vendor = "velmora seeds";
  put_le(&p, vendor.size(), 4);
  p += vendor;
  put_le(&p, 1, 4);
  const std::string tag = "TITLE=tone";
  put_le(&p, tag.size(), 4);
  p += tag;
  p.push_back(1);
  return p;
}

// The start of a setup header: one codebook whose description is cut short.
std::string cut_setup_header() {
  std::string p = "\x05vorbis";
  p.push_back(0);  // one codebook
  p += "BCV";
  p.push_back(2);
  p.push_back(0);
  p.push_back(4);
  return p;
}

std::string stream(int channels, uint32_t rate, bool break_crc = false) {
  return page({id_header(channels, rate)}, 0x02, 0, 0) +
         page({comment_header(), cut_setup_header()}, 0x00, 0, 1, break_crc) +
         page({std::string("\x00\x12\x34\x56", 4)}, 0x04, 256, 2);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> seeds = {
      velmora_test::ogg_tone(0.05, 1, 22050),
      velmora_test::ogg_tone(0.05, 2, 44100),
      stream(2, 44100),
      stream(1, 22050),
      stream(3, 44100),
      stream(1, 1),
      stream(2, 48000, true),
      page({id_header(2, 44100)}, 0x06, 0, 0),
      page({std::string("not a vorbis packet")}, 0x06, 0, 0),
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
