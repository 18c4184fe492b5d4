// TGA decoder: colour-mapped, greyscale, 16-, 24- and 32-bit images, raw or
// run-length encoded, with the footer's extension area (aspect, gamma). Writes
// 32-bit R, G, B, A pixels, rows from the top. State lives in one per-call struct.
#include <cstdint>
#include <cstring>

#include "engine_library/formats/content_origin.h"
#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "platform/log.h"

namespace {

constexpr size_t footer_size = 26;
constexpr size_t extension_size = 495;
constexpr size_t header_size = 18;
constexpr int max_map_entries = 256;

// Image descriptor (header byte 17): bits 0-3 alpha bits, 4 and 5 the origin.
constexpr uint8_t descriptor_right_to_left = 0x10;
constexpr uint8_t descriptor_top_to_bottom = 0x20;
// Run-length packet header: the repeat bit, and the count - 1 below it.
constexpr uint8_t packet_repeat = 0x80;
constexpr uint8_t packet_count_mask = 0x7F;

enum class pixel_format { mapped, grey, rgb16, bgr24, bgra32 };

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint32_t pack_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const uint8_t bytes[4] = {r, g, b, a};
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

// A 16-bit word of 5-5-5 bits (x, red, green, blue from the top), each widened by three zero bits.
uint32_t expand_16(uint16_t w) {
  return pack_rgba(uint8_t((w >> 7) & 0xF8), uint8_t((w >> 2) & 0xF8), uint8_t((w << 3) & 0xF8), 255);
}

struct tga_state {
  const uint8_t* data;
  size_t size;
  size_t pos;
  pixel_format format;
  int bytes_per_pixel;
  uint32_t map[max_map_entries];
  int map_count = 0;  // mended: an index at or beyond it reads as black

  // One stored pixel value at p as R, G, B, A.
  uint32_t convert(const uint8_t* p) const {
    switch (format) {
      case pixel_format::mapped:
        return p[0] < map_count ? map[p[0]] : pack_rgba(0, 0, 0, 255);
      case pixel_format::grey:
        return pack_rgba(p[0], p[0], p[0], 255);
      case pixel_format::rgb16:
        return expand_16(le16(p));
      case pixel_format::bgr24:
        return pack_rgba(p[2], p[1], p[0], 255);
      case pixel_format::bgra32:
        return pack_rgba(p[2], p[1], p[0], p[3]);
    }
    return 0;
  }

  // n stored pixels at p into dst; one switch per run keeps the inner loops tight.
  void convert_run(const uint8_t* p, uint32_t* dst, size_t n) const {
    switch (format) {
      case pixel_format::mapped:
        for (size_t i = 0; i < n; ++i) dst[i] = p[i] < map_count ? map[p[i]] : pack_rgba(0, 0, 0, 255);
        return;
      case pixel_format::grey:
        for (size_t i = 0; i < n; ++i) dst[i] = pack_rgba(p[i], p[i], p[i], 255);
        return;
      case pixel_format::rgb16:
        for (size_t i = 0; i < n; ++i) dst[i] = expand_16(le16(p + i * 2));
        return;
      case pixel_format::bgr24:
        for (size_t i = 0; i < n; ++i, p += 3) dst[i] = pack_rgba(p[2], p[1], p[0], 255);
        return;
      case pixel_format::bgra32:
        for (size_t i = 0; i < n; ++i, p += 4) dst[i] = pack_rgba(p[2], p[1], p[0], p[3]);
        return;
    }
  }
};

// Reads the extension area the footer points at. False when the footer names
// an area that the file does not hold.
bool read_extension(const uint8_t* data, size_t size, s_image_info& info) {
  const uint8_t* footer = data + size - footer_size;
  if (std::memcmp(footer + 8, "TRUEVISION-XFILE", 16) != 0) return true;
  uint32_t offset = le32(footer);
  if (offset == 0) return true;
  if (offset > size || size - offset < extension_size) return false;
  const uint8_t* area = data + offset;
  uint16_t aspect_num = le16(area + 474), aspect_den = le16(area + 476);
  uint16_t gamma_num = le16(area + 478), gamma_den = le16(area + 480);
  if (aspect_den != 0) {
    float aspect = float(aspect_num) / float(aspect_den);
    info.aspect = aspect < 0.2f ? 0.2f : aspect > 5.0f ? 5.0f : aspect;
  }
  if (gamma_den != 0) info.gamma = float(gamma_num) / float(gamma_den);
  return true;
}

// Fills rows in file order: the first stored row is the image's last unless
// the descriptor's bit 5 (top-to-bottom) is set; bit 4 (right-to-left) reverses
// each row afterwards. Both flips are folded into where the rows land.
uint32_t* row_for(uint32_t* pixels, int width, int height, int stored_row, bool top_down) {
  int row = top_down ? stored_row : height - 1 - stored_row;
  return pixels + size_t(row) * width;
}

void reverse_row(uint32_t* row, int width) {
  for (int a = 0, b = width - 1; a < b; ++a, --b) {
    uint32_t t = row[a];
    row[a] = row[b];
    row[b] = t;
  }
}

bool decode_raw(tga_state& s, uint32_t* pixels, int width, int height, bool top_down) {
  const size_t row_bytes = size_t(width) * s.bytes_per_pixel;
  for (int stored = 0; stored < height; ++stored) {
    if (s.size - s.pos < row_bytes) return false;
    s.convert_run(s.data + s.pos, row_for(pixels, width, height, stored, top_down), size_t(width));
    s.pos += row_bytes;
  }
  return true;
}

// Packets: header h; bit 7 set: one value repeated (h & 0x7F) + 1 times; else
// h + 1 values. Packets run on across row ends.
bool decode_rle(tga_state& s, uint32_t* pixels, int width, int height, bool top_down) {
  const size_t bpp = size_t(s.bytes_per_pixel);
  int stored = 0;
  int column = 0;
  uint32_t* row = row_for(pixels, width, height, 0, top_down);
  while (stored < height) {
    if (s.pos >= s.size) return false;
    const uint8_t h = s.data[s.pos++];
    int count = (h & packet_count_mask) + 1;
    const bool repeat = (h & packet_repeat) != 0;
    if (repeat) {
      if (s.size - s.pos < bpp) return false;
      const uint32_t value = s.convert(s.data + s.pos);
      s.pos += bpp;
      // Mended: a run is cut at the last pixel of the image.
      while (count > 0 && stored < height) {
        int n = width - column < count ? width - column : count;
        for (int i = 0; i < n; ++i) row[column + i] = value;
        column += n;
        count -= n;
        if (column == width) {
          column = 0;
          if (++stored < height) row = row_for(pixels, width, height, stored, top_down);
        }
      }
    } else {
      // Mended: a packet is cut at the last pixel; values it claims beyond it need not be present.
      const size_t left = size_t(height - stored) * width - column;
      if (size_t(count) > left) count = int(left);
      if (s.size - s.pos < bpp * size_t(count)) return false;
      while (count > 0) {
        int n = width - column < count ? width - column : count;
        s.convert_run(s.data + s.pos, row + column, size_t(n));
        s.pos += bpp * size_t(n);
        column += n;
        count -= n;
        if (column == width) {
          column = 0;
          if (++stored < height) row = row_for(pixels, width, height, stored, top_down);
        }
      }
    }
  }
  return true;
}

}  // namespace

bool read_tga_size(const unsigned char* data, size_t size, unsigned* width, unsigned* height) {
  // The decoder needs the footer too: a file shorter than it is no TGA at all.
  if (!data || size < footer_size || size < header_size) return false;
  *width = le16(data + 12);
  *height = le16(data + 14);
  return true;
}

bool decode_tga_image(const unsigned char* data, size_t size, const char* name, s_image* image) {
  image->free();
  auto fail = [&](const char* reason) {
    // Named with who asked: the decoder's line is the image's only one.
    platform::log_line("IMAGE", "%s: %s%s", name, reason, content_origin_note().c_str());
    image->free();
    return false;
  };
  // The footer is read first: a file shorter than it fails, as it always has.
  if (!data || size < footer_size) return fail("shorter than a TGA footer");
  s_image_info info;
  info.name = name;
  if (!read_extension(data, size, info)) return fail("extension area lies beyond the end of the file");
  if (size < header_size) return fail("shorter than a TGA header");

  const uint8_t* h = data;
  const uint8_t id_length = h[0];
  const uint8_t image_type = h[2];
  const uint16_t map_length = le16(h + 5);
  const uint8_t map_entry_bits = h[7];
  const unsigned width = le16(h + 12);
  const unsigned height = le16(h + 14);
  const uint8_t depth = h[16];
  const uint8_t descriptor = h[17];
  // The origin bits do not decide whether a depth is supported.
  const uint8_t d = descriptor & uint8_t(~(descriptor_right_to_left | descriptor_top_to_bottom));

  tga_state s;
  s.data = data;
  s.size = size;
  s.pos = header_size;
  switch (depth) {
    case 8:
      if (d != 0 && d != 1 && d != 8) return fail("unsupported 8-bit descriptor");
      if (image_type == 1 || image_type == 9) {
        s.format = pixel_format::mapped;
        info.kind = image_kind_mapped;
      } else if (image_type == 3 || image_type == 11) {
        s.format = pixel_format::grey;
        info.kind = image_kind_grey;
      } else {
        return fail("unsupported image type for 8-bit pixels");
      }
      s.bytes_per_pixel = 1;
      break;
    case 16:
      if (d != 0 && d != 1) return fail("unsupported 16-bit descriptor");
      s.format = pixel_format::rgb16;
      s.bytes_per_pixel = 2;
      info.kind = image_kind_16bit;
      break;
    case 24:
      s.format = pixel_format::bgr24;
      s.bytes_per_pixel = 3;
      info.kind = image_kind_rgba;
      break;
    case 32:
      s.format = pixel_format::bgra32;
      s.bytes_per_pixel = 4;
      info.kind = image_kind_rgba;
      info.flags = image_flag_alpha;
      break;
    default:
      return fail("unsupported pixel depth");
  }
  // Hardening: only the raw and run-length types that the decoders know are read.
  const bool rle = image_type == 9 || image_type == 10 || image_type == 11;
  if (!rle && image_type != 1 && image_type != 2 && image_type != 3) return fail("unsupported image type");
  // Before any buffer: a run-length file of a few kilobytes can claim any size.
  if (!check_image_size(name, width, height)) return false;

  if (size - s.pos < id_length) return fail("file ends inside the image id");
  s.pos += id_length;
  const size_t entry_bytes = (size_t(map_entry_bits) + 7) / 8;
  const size_t map_bytes = size_t(map_length) * entry_bytes;
  if (size - s.pos < map_bytes) return fail("file ends inside the colour map");
  if (s.format == pixel_format::mapped) {
    if (map_entry_bits != 15 && map_entry_bits != 16 && map_entry_bits != 24 && map_entry_bits != 32)
      return fail("unsupported colour map entry size");
    // Mended: at most 256 entries are kept (8-bit indices reach no further); the rest are skipped.
    s.map_count = map_length < max_map_entries ? map_length : max_map_entries;
    const uint8_t* e = data + s.pos;
    for (int i = 0; i < s.map_count; ++i, e += entry_bytes) {
      if (entry_bytes == 2)
        s.map[i] = expand_16(le16(e));
      else
        s.map[i] = pack_rgba(e[2], e[1], e[0], 255);  // a 32-bit entry's alpha is dropped
    }
  }
  s.pos += map_bytes;

  info.width = uint16_t(width);
  info.height = uint16_t(height);
  if (!s_image::alloc(info, image)) return fail("out of memory");
  auto* pixels = reinterpret_cast<uint32_t*>(image->pixels);
  const bool top_down = (descriptor & descriptor_top_to_bottom) != 0;
  bool complete = rle ? decode_rle(s, pixels, int(width), int(height), top_down)
                      : decode_raw(s, pixels, int(width), int(height), top_down);
  if (!complete) return fail("file ends inside the pixel data");
  if (descriptor & descriptor_right_to_left)
    for (unsigned row = 0; row < height; ++row) reverse_row(pixels + size_t(row) * width, int(width));
  return true;
}
