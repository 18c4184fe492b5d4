// Small GIF and TGA writers producing file bytes in memory, for image fixtures
// in tests, fuzz seeds, benchmarks and the demo tools. Header-only so that
// programs outside the test support library can include it by path.
// They write what they are told (stream order, stored bytes), so a test can also build files a reader must reject.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora_test {

// [GIF]
struct gif_options {
  // Sets the descriptor's interlace bit only: the indices are taken in stream
  // order (see gif_interlace_order to arrange top-to-bottom rows).
  bool interlace = false;
  bool local_table = false;      // the colours go in a local table, and no global table is written
  bool no_table = false;         // no colour table at all
  int min_code_size = 0;         // 0: enough bits for the table, at least 2
  int min_code_size_byte = -1;   // written in place of the real size when >= 0 (to make broken files)
  int clear_every = 0;           // > 0: a reset code after every that many codes
  bool clear_when_full = true;   // a reset code when the table reaches 4096 entries; else it stays full
  bool graphic_control = false;  // a graphic control extension before the image
  bool transparent = false;      // its transparency flag
  uint8_t transparent_index = 0;
  std::string comment;  // non-empty: a comment extension before the image
  bool gif87 = false;
  bool trailer = true;
  bool raw_lzw = false;  // lzw_data goes in as the code stream, in place of the encoded indices
  std::vector<uint8_t> lzw_data;
};

// The indices' codes, least-significant bit first, starting with a reset code
// and ending with the end code.
inline std::vector<uint8_t> gif_lzw_encode(const std::vector<uint16_t>& indices, int min_code_size, int clear_every,
                                           bool clear_when_full) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int acc_bits = 0;
  const int clear = 1 << min_code_size;
  const int end_code = clear + 1;
  int code_size = min_code_size + 1;
  int next = clear + 2;
  // (prefix code, index) -> code, as generation << 12 | code: a reset only
  // bumps the generation instead of clearing 4096 * 2^size slots.
  std::vector<uint32_t> table(size_t(4096) << min_code_size, 0);
  uint32_t generation = 0;
  auto emit = [&](int code) {
    acc |= uint32_t(code) << acc_bits;
    acc_bits += code_size;
    while (acc_bits >= 8) {
      out.push_back(uint8_t(acc & 0xFF));
      acc >>= 8;
      acc_bits -= 8;
    }
  };
  auto reset = [&] {
    emit(clear);
    ++generation;
    code_size = min_code_size + 1;
    next = clear + 2;
  };
  reset();
  int codes_since_clear = 0;
  int current = -1;
  for (uint16_t index : indices) {
    if (current < 0) {
      current = index;
      continue;
    }
    uint32_t& slot = table[(size_t(current) << min_code_size) + (index & (clear - 1))];
    if (index < clear && slot >> 12 == generation) {
      current = int(slot & 0xFFF);
      continue;
    }
    emit(current);
    ++codes_since_clear;
    // The decoder learns each entry one code later, so the width grows once
    // the next entry to be defined no longer fits: next > 2^size.
    if (next < 4096) {
      if (index < clear) slot = generation << 12 | uint32_t(next);
      ++next;
      if (next > (1 << code_size) && code_size < 12) ++code_size;
    }
    current = index;
    if ((clear_every > 0 && codes_since_clear >= clear_every) || (clear_when_full && next >= 4096)) {
      reset();
      codes_since_clear = 0;
    }
  }
  if (current >= 0) emit(current);
  emit(end_code);
  if (acc_bits > 0) out.push_back(uint8_t(acc & 0xFF));
  return out;
}

// Rows of a top-to-bottom image rearranged into the interlaced stream order
// (0, 8, 16, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...).
inline std::vector<int> gif_interlace_order(int height) {
  std::vector<int> rows;
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int row = start[pass]; row < height; row += step[pass]) rows.push_back(row);
  return rows;
}

// palette: 3 bytes (R, G, B) per entry; the table written is padded with black
// to a power of two of at least 2 entries. indices: width * height in stream order.
inline std::string write_gif(int width, int height, const std::vector<uint16_t>& indices,
                             const std::vector<uint8_t>& palette, const gif_options& options = {}) {
  std::string out = options.gif87 ? "GIF87a" : "GIF89a";
  auto put16 = [&](int v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
  };
  int entries = int(palette.size() / 3);
  int size_bits = 1;
  while ((1 << size_bits) < entries) ++size_bits;
  std::string table(size_t(3) << size_bits, '\0');
  for (size_t i = 0; i < palette.size() && i < table.size(); ++i) table[i] = char(palette[i]);
  const uint8_t table_bits = uint8_t(0x80 | (size_bits - 1));
  const bool global = !options.no_table && !options.local_table;

  put16(width);
  put16(height);
  out.push_back(char(global ? table_bits : 0));
  out.push_back(0);  // background
  out.push_back(0);  // aspect
  if (global) out += table;
  if (!options.comment.empty()) {
    out += "\x21\xFE";
    for (size_t i = 0; i < options.comment.size(); i += 255) {
      std::string chunk = options.comment.substr(i, 255);
      out.push_back(char(chunk.size()));
      out += chunk;
    }
    out.push_back(0);
  }
  if (options.graphic_control) {
    out += "\x21\xF9\x04";
    out.push_back(char(options.transparent ? 1 : 0));
    put16(0);  // delay
    out.push_back(char(options.transparent_index));
    out.push_back(0);
  }
  out.push_back(0x2C);
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  uint8_t packed = options.interlace ? 0x40 : 0;
  if (options.local_table && !options.no_table) packed |= table_bits;
  out.push_back(char(packed));
  if (options.local_table && !options.no_table) out += table;

  int min_code_size = options.min_code_size > 0 ? options.min_code_size : (size_bits < 2 ? 2 : size_bits);
  out.push_back(char(options.min_code_size_byte >= 0 ? options.min_code_size_byte : min_code_size));
  std::vector<uint8_t> codes =
      options.raw_lzw ? options.lzw_data
                      : gif_lzw_encode(indices, min_code_size, options.clear_every, options.clear_when_full);
  for (size_t i = 0; i < codes.size(); i += 255) {
    size_t n = codes.size() - i < 255 ? codes.size() - i : 255;
    out.push_back(char(n));
    out.append(reinterpret_cast<const char*>(codes.data() + i), n);
  }
  out.push_back(0);
  if (options.trailer) out.push_back(0x3B);
  return out;
}

// [TGA]
struct tga_options {
  uint8_t type = 2;        // 1, 2, 3 raw; 9, 10, 11 run-length
  uint8_t depth = 24;      // bits per stored pixel
  uint8_t descriptor = 0;  // bit 4 right-to-left, bit 5 top-to-bottom, bits 0-3 alpha bits
  std::string id;
  std::vector<uint8_t> map;  // colour map entries as stored
  uint16_t map_length = 0;
  uint16_t map_first = 0;
  uint8_t map_entry_bits = 0;
  bool footer = false;     // a TGA 2.0 footer (its extension offset 0 unless extension is set)
  bool extension = false;  // a 495-byte extension area the footer points at
  uint16_t aspect_numerator = 0, aspect_denominator = 0;
  uint16_t gamma_numerator = 0, gamma_denominator = 0;
  bool rle_per_row = false;  // run-length packets stop at row ends (else they run across them)
};

// stored: width * height pixel values of depth / 8 bytes each, in file order
// (the first stored row is the bottom row unless descriptor bit 5 is set).
inline std::string write_tga(int width, int height, const std::vector<uint8_t>& stored, const tga_options& o = {}) {
  std::string out;
  auto put16 = [&](int v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
  };
  out.push_back(char(o.id.size()));
  out.push_back(char(o.map_length > 0 ? 1 : 0));
  out.push_back(char(o.type));
  put16(o.map_first);
  put16(o.map_length);
  out.push_back(char(o.map_entry_bits));
  put16(0);
  put16(0);
  put16(width);
  put16(height);
  out.push_back(char(o.depth));
  out.push_back(char(o.descriptor));
  out += o.id;
  out.append(reinterpret_cast<const char*>(o.map.data()), o.map.size());

  const size_t bpp = (size_t(o.depth) + 7) / 8;
  const size_t count = size_t(width) * height;
  if (o.type < 9) {
    out.append(reinterpret_cast<const char*>(stored.data()), stored.size());
  } else {
    auto same = [&](size_t a, size_t b) {
      for (size_t k = 0; k < bpp; ++k)
        if (stored[a * bpp + k] != stored[b * bpp + k]) return false;
      return true;
    };
    size_t i = 0;
    while (i < count) {
      size_t limit = o.rle_per_row ? (i / width + 1) * width : count;
      if (limit - i > 128) limit = i + 128;
      size_t run = 1;
      while (i + run < limit && same(i, i + run)) ++run;
      if (run >= 2) {
        out.push_back(char(0x80 | (run - 1)));
        out.append(reinterpret_cast<const char*>(stored.data() + i * bpp), bpp);
        i += run;
        continue;
      }
      size_t raw = 1;
      while (i + raw < limit && !(i + raw + 1 < limit && same(i + raw, i + raw + 1))) ++raw;
      out.push_back(char(raw - 1));
      out.append(reinterpret_cast<const char*>(stored.data() + i * bpp), raw * bpp);
      i += raw;
    }
  }

  if (o.footer || o.extension) {
    uint32_t extension_offset = 0;
    if (o.extension) {
      extension_offset = uint32_t(out.size());
      std::string area(495, '\0');
      area[0] = char(495 & 0xFF);
      area[1] = char(495 >> 8);
      auto set16 = [&](size_t at, uint16_t v) {
        area[at] = char(v & 0xFF);
        area[at + 1] = char(v >> 8);
      };
      set16(474, o.aspect_numerator);
      set16(476, o.aspect_denominator);
      set16(478, o.gamma_numerator);
      set16(480, o.gamma_denominator);
      out += area;
    }
    for (int k = 0; k < 4; ++k) out.push_back(char((extension_offset >> (8 * k)) & 0xFF));
    for (int k = 0; k < 4; ++k) out.push_back(0);  // developer directory
    out += "TRUEVISION-XFILE.";
    out.push_back(0);
  }
  return out;
}

}  // namespace velmora_test
