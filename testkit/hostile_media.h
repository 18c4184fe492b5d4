// Byte builders for image and sound files that claim more than they hold,
// made from files the tools' writers wrote by changing the fields the formats'
// layouts give: the sizes in a GIF's image descriptor, a TGA's header and a
// JPEG's frame header, a JPEG scan repeated, a Vorbis stream's sample rate.
// Also a complete run-length TGA of one grey, any size, without a pixel buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora_test {

// [images] Each returns the bytes unchanged when the field is not found.

// The first image descriptor's width and height (and the logical screen's).
inline std::string gif_with_size(std::string gif, unsigned width, unsigned height) {
  auto put16 = [&](size_t at, unsigned v) {
    gif[at] = char(v & 0xFF);
    gif[at + 1] = char(v >> 8);
  };
  if (gif.size() < 13) return gif;
  put16(6, width);
  put16(8, height);
  size_t pos = 13;
  const uint8_t packed = uint8_t(gif[10]);
  if (packed & 0x80) pos += size_t(3) << ((packed & 7) + 1);
  while (pos < gif.size() && uint8_t(gif[pos]) == 0x21) {  // extensions: label, then sub-blocks
    pos += 2;
    while (pos < gif.size() && gif[pos] != 0) pos += 1 + uint8_t(gif[pos]);
    ++pos;
  }
  if (pos + 9 > gif.size() || uint8_t(gif[pos]) != 0x2C) return gif;
  put16(pos + 5, width);
  put16(pos + 7, height);
  return gif;
}

inline std::string tga_with_size(std::string tga, unsigned width, unsigned height) {
  if (tga.size() < 18) return tga;
  tga[12] = char(width & 0xFF);
  tga[13] = char(width >> 8);
  tga[14] = char(height & 0xFF);
  tga[15] = char(height >> 8);
  return tga;
}

// Where the frame header (SOF0, SOF1 or SOF2) starts, or npos.
inline size_t jpeg_frame_header(const std::string& jpeg) {
  size_t pos = 2;
  while (pos + 4 <= jpeg.size() && uint8_t(jpeg[pos]) == 0xFF) {
    const uint8_t marker = uint8_t(jpeg[pos + 1]);
    if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2) return pos;
    if (marker == 0xDA) break;
    pos += 2 + (size_t(uint8_t(jpeg[pos + 2])) << 8 | uint8_t(jpeg[pos + 3]));
  }
  return std::string::npos;
}

// The frame header's height and width (big-endian, after the sample precision).
inline std::string jpeg_with_size(std::string jpeg, unsigned width, unsigned height) {
  const size_t sof = jpeg_frame_header(jpeg);
  if (sof == std::string::npos || sof + 9 > jpeg.size()) return jpeg;
  jpeg[sof + 5] = char(height >> 8);
  jpeg[sof + 6] = char(height & 0xFF);
  jpeg[sof + 7] = char(width >> 8);
  jpeg[sof + 8] = char(width & 0xFF);
  return jpeg;
}

// The last scan (its start-of-scan segment and its coded data) written `times`
// times over in place of once. Coded data never holds FF but before 00 or a
// restart marker, so a scan ends at the first other marker.
inline std::string jpeg_with_last_scan_repeated(const std::string& jpeg, int times) {
  const size_t sos = jpeg.rfind("\xFF\xDA");
  if (sos == std::string::npos || sos + 4 > jpeg.size()) return jpeg;
  // The coded data starts after the segment, whose length counts its own two bytes.
  size_t end = sos + 2 + (size_t(uint8_t(jpeg[sos + 2])) << 8 | uint8_t(jpeg[sos + 3]));
  while (end + 1 < jpeg.size()) {
    const uint8_t next = uint8_t(jpeg[end + 1]);
    if (uint8_t(jpeg[end]) == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7)) break;
    ++end;
  }
  if (end + 1 >= jpeg.size()) return jpeg;
  std::string out = jpeg.substr(0, sos);
  const std::string scan = jpeg.substr(sos, end - sos);
  for (int i = 0; i < times; ++i) out += scan;
  return out + jpeg.substr(end);
}

// A complete run-length 8-bit greyscale TGA (type 11) of one value: a packet of
// 128 repeats is two bytes, so 16384 x 16384 takes 4 MB.
inline std::string grey_rle_tga(unsigned width, unsigned height, uint8_t grey) {
  std::string out(18, '\0');
  out[2] = 11;
  out[12] = char(width & 0xFF);
  out[13] = char(width >> 8);
  out[14] = char(height & 0xFF);
  out[15] = char(height >> 8);
  out[16] = 8;
  uint64_t left = uint64_t(width) * height;
  out.reserve(out.size() + size_t(left / 128 + 1) * 2);
  while (left > 0) {
    const unsigned run = left < 128 ? unsigned(left) : 128u;
    out += char(0x80 | (run - 1));
    out += char(grey);
    left -= run;
  }
  return out;
}

// [sound]

// Ogg's page checksum: CRC-32 with the polynomial 04C11DB7, no reflection, no
// final inversion, over the page with its own checksum field as zeros.
inline uint32_t ogg_page_crc(const std::string& page) {
  uint32_t crc = 0;
  for (unsigned char byte : page) {
    crc ^= uint32_t(byte) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The identification header's sample rate changed (it only labels the samples:
// the same packets then last rate_before / rate times as long), and the first
// page's checksum made again.
inline std::string ogg_with_rate(std::string ogg, uint32_t rate) {
  const size_t id = ogg.find("\x01vorbis");
  if (ogg.compare(0, 4, "OggS") != 0 || id == std::string::npos || id + 16 > ogg.size() || ogg.size() < 27) return ogg;
  for (int i = 0; i < 4; ++i) ogg[id + 12 + i] = char((rate >> (8 * i)) & 0xFF);
  // The first page: 27 header bytes, the segment table, then its segments.
  const size_t segments = uint8_t(ogg[26]);
  size_t length = 27 + segments;
  for (size_t i = 0; i < segments; ++i) length += uint8_t(ogg[27 + i]);
  if (length > ogg.size()) return ogg;
  std::string page = ogg.substr(0, length);
  page.replace(22, 4, 4, '\0');
  const uint32_t crc = ogg_page_crc(page);
  for (int i = 0; i < 4; ++i) ogg[22 + i] = char((crc >> (8 * i)) & 0xFF);
  return ogg;
}

}  // namespace velmora_test
