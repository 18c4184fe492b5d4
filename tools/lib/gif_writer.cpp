// The encoder grows its code width with the same rule as a reader that adds a
// table entry for every code after the first: the width goes up once the next
// entry to be defined no longer fits. The reader's table lags one entry behind
// ours, which the end code accounts for.
#include "tools/lib/gif_writer.h"

#include <algorithm>
#include <cstddef>

namespace tools {

namespace {

// The GIF limit of 4096 codes: define stops handing out codes here, so codes and the code width
// never pass 12 bits.
constexpr int lzw_table_size = 4096;

// Packs codes least-significant bit first; after each put fewer than 8 bits wait in acc, so a
// 12-bit code never overflows the 32-bit accumulator.
struct bit_writer {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  void put(int code, int width) {
    acc |= uint32_t(code) << bits;
    bits += width;
    while (bits >= 8) {
      out.push_back(uint8_t(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  }
  // Emits the last partial byte with its unused high bits zero.
  void flush() {
    if (bits > 0) out.push_back(uint8_t(acc & 0xFF));
    acc = 0;
    bits = 0;
  }
};

void put16(std::string* out, int v) {
  out->push_back(char(v & 0xFF));
  out->push_back(char((v >> 8) & 0xFF));
}

// Integer mean of red, green and blue, scaled by alpha: white at alpha 128 gives 255 × 128 / 255 =
// 128, always within 0..255.
uint8_t brightness(s_rgba c) { return uint8_t((c.r + c.g + c.b) / 3 * c.a / 255); }

}  // namespace

// Greedy LZW: prefix holds the code of the longest string matched so far; on a miss it emits that
// code, defines prefix plus the new index as the next code and starts over from the index.
std::vector<uint8_t> lzw_encode(const std::vector<uint16_t>& indices, int min_code_size, int reset_every,
                                bool reset_when_full) {
  const int clear = 1 << min_code_size;
  const int end_code = clear + 1;
  // (prefix code, next index) -> code; 0 means none (no real code is 0 here
  // because codes below clear + 2 are never stored). Used slots are remembered
  // so a reset clears only them.
  std::vector<uint16_t> table(size_t(lzw_table_size) * clear, 0);
  std::vector<size_t> used;
  bit_writer w;
  // One bit wider than the indices, because the clear and end codes sit just above them.
  int width = min_code_size + 1;
  int next = clear + 2;
  int codes_since_reset = 0;
  auto reset = [&] {
    w.put(clear, width);
    for (size_t slot : used) table[slot] = 0;
    used.clear();
    width = min_code_size + 1;
    next = clear + 2;
    codes_since_reset = 0;
  };
  auto define = [&](size_t slot) {
    if (next >= lzw_table_size) return;
    if (slot != size_t(-1)) {
      table[slot] = uint16_t(next);
      used.push_back(slot);
    }
    ++next;
    // With min_code_size 2, codes start at 6 in 3 bits; defining code 8 makes next 9 > 8, so later
    // codes go out in 4 bits.
    if (next > (1 << width) && width < 12) ++width;
  };

  // The stream opens with a clear code at the starting width.
  reset();
  int prefix = -1;
  for (uint16_t index : indices) {
    if (prefix < 0) {
      prefix = index;
      continue;
    }
    const size_t slot = size_t(prefix) * clear + index;
    if (table[slot] != 0) {
      prefix = table[slot];
      continue;
    }
    w.put(prefix, width);
    ++codes_since_reset;
    define(slot);
    prefix = index;
    // The reset check comes after define, so the clear code goes out at the possibly widened
    // width.
    if ((reset_every > 0 && codes_since_reset >= reset_every) || (reset_when_full && next >= lzw_table_size)) reset();
  }
  // Empty input writes only the clear and end codes.
  if (prefix >= 0) {
    w.put(prefix, width);
    // The reader defines an entry for this last code too and may widen before the end code.
    define(size_t(-1));
  }
  w.put(end_code, width);
  w.flush();
  return w.out;
}

// Height 5 gives 0, 4, 2, 1, 3: pass 1 every 8th row from 0, then from 4, every 4th from 2, every
// 2nd from 1.
std::vector<int> interlaced_rows(int height) {
  std::vector<int> rows;
  const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int row = start[pass]; row < height; row += step[pass]) rows.push_back(row);
  return rows;
}

std::string encode_gif(const s_indexed_image& image, const s_gif_settings& settings) {
  const int w = image.width, h = image.height;
  if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || image.indices.size() != size_t(w) * h) return {};
  if (image.palette.empty() || image.palette.size() > 256) return {};
  if (settings.min_code_size != 0 && (settings.min_code_size < 2 || settings.min_code_size > 11)) return {};

  // The smallest power of two that holds the palette: 5 colours take 3 bits, and entries 5..7 are
  // padded with black.
  int table_bits = 1;
  while ((size_t(1) << table_bits) < image.palette.size()) ++table_bits;
  // At least 2, so a two-colour palette (1 table bit) still codes with min code size 2.
  const int min_code_size = settings.min_code_size > 0 ? settings.min_code_size : std::max(table_bits, 2);
  const size_t index_limit = settings.min_code_size > 0 ? size_t(1) << min_code_size : image.palette.size();
  for (uint16_t index : image.indices)
    if (index >= index_limit) return {};

  using table_kind = s_gif_settings::table_kind;
  // GIF stores a table of 2^(field + 1) entries, so 8 entries give field 2.
  const int size_field = table_bits - 1;
  std::string table;
  for (size_t i = 0; i < (size_t(1) << table_bits); ++i) {
    const s_rgba c = i < image.palette.size() ? image.palette[i] : s_rgba{0, 0, 0, 255};
    table.push_back(char(c.r));
    table.push_back(char(c.g));
    table.push_back(char(c.b));
  }

  std::string out = settings.gif87 ? "GIF87a" : "GIF89a";
  put16(&out, w);
  put16(&out, h);
  // A global table's flags also give the colour resolution (bits 4-6).
  out.push_back(char(settings.table == table_kind::global ? 0x80 | size_field << 4 | size_field : 0));
  out.push_back(0);  // background index
  out.push_back(0);  // square pixels
  if (settings.table == table_kind::global) out += table;
  if (!settings.comment.empty()) {
    out += "\x21\xFE";
    for (size_t i = 0; i < settings.comment.size(); i += 255) {
      const std::string chunk = settings.comment.substr(i, 255);
      out.push_back(char(chunk.size()));
      out += chunk;
    }
    out.push_back(0);
  }
  // Block size 4, a flags byte whose bit 0 marks transparency, a zero delay, the index (0 without
  // one), then the terminator.
  if (settings.transparent_index >= 0 || settings.graphic_control) {
    out += "\x21\xF9\x04";
    out.push_back(char(settings.transparent_index >= 0 ? 1 : 0));
    put16(&out, 0);  // no delay
    out.push_back(char(std::max(settings.transparent_index, 0) & 0xFF));
    out.push_back(0);
  }
  out.push_back(0x2C);
  put16(&out, 0);
  put16(&out, 0);
  put16(&out, w);
  put16(&out, h);
  out.push_back(char((settings.interlace ? 0x40 : 0) | (settings.table == table_kind::local ? 0x80 | size_field : 0)));
  if (settings.table == table_kind::local) out += table;

  std::vector<uint16_t> stream;
  stream.reserve(image.indices.size());
  // Rows are reordered before coding, so the code stream follows the file's row order.
  if (settings.interlace) {
    for (int row : interlaced_rows(h))
      stream.insert(stream.end(), image.indices.begin() + std::ptrdiff_t(row) * w,
                    image.indices.begin() + std::ptrdiff_t(row + 1) * w);
  } else {
    stream = image.indices;
  }
  out.push_back(char(settings.min_code_size_byte >= 0 ? settings.min_code_size_byte : min_code_size));
  const std::vector<uint8_t> codes = lzw_encode(stream, min_code_size, settings.reset_every, settings.reset_when_full);
  // Data sub-blocks of at most 255 bytes: 600 code bytes go out as 255, 255 and 90, then the zero
  // block and the 0x3B trailer.
  for (size_t i = 0; i < codes.size(); i += 255) {
    const size_t n = std::min<size_t>(255, codes.size() - i);
    out.push_back(char(n));
    out.append(reinterpret_cast<const char*>(codes.data() + i), n);
  }
  out.push_back(0);
  out.push_back(0x3B);
  return out;
}

s_indexed_image to_ramp_image(const s_canvas& image, s_rgba full) {
  s_indexed_image out;
  out.width = image.width();
  out.height = image.height();
  for (int i = 0; i < 256; ++i)
    out.palette.push_back(mix({0, 0, 0, 255}, {full.r, full.g, full.b, 255}, float(i) / 255.0f));
  for (const s_rgba& c : image.pixels()) out.indices.push_back(brightness(c));
  return out;
}

s_indexed_image alpha_to_grey_image(const s_canvas& image) {
  s_indexed_image out;
  out.width = image.width();
  out.height = image.height();
  for (int i = 0; i < 256; ++i) out.palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 255});
  for (const s_rgba& c : image.pixels()) out.indices.push_back(c.a);
  return out;
}

}  // namespace tools
