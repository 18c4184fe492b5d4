// GIF decoder: the first image of a GIF87a/GIF89a file, LZW-decoded straight
// into 32-bit R, G, B, A pixels (alpha always 255). All working state lives in
// one per-call struct; every read is checked against the end of the bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine_library/formats/content_origin.h"
#include "engine_library/image/image.h"
#include "engine_library/image/image_decoders.h"
#include "platform/log.h"

namespace {

constexpr int lzw_table_size = 4096;  // 12-bit codes
constexpr int lzw_max_bits = 12;

// Packed bytes of the screen and image descriptors: a colour table of
// 2 << (size bits) entries follows; the image's rows are interlaced.
constexpr uint8_t packed_has_table = 0x80;
constexpr uint8_t packed_interlaced = 0x40;
constexpr uint8_t packed_table_size_bits = 0x07;
// Block introducers, the graphic control label and its transparency bit.
constexpr uint8_t block_extension = 0x21;
constexpr uint8_t block_image = 0x2C;
constexpr uint8_t block_trailer = 0x3B;
constexpr uint8_t label_graphic_control = 0xF9;
constexpr uint8_t graphic_control_transparent = 0x01;

// The decoder's tables: prefix chains, suffix indices, string lengths and first
// indices per code, and the pixel stack for strings that do not fit the row.
struct lzw_tables {
  uint16_t prefix[lzw_table_size];
  uint16_t suffix[lzw_table_size];  // 16-bit: a minimum code size of 9 gives raw indices up to 511
  uint16_t length[lzw_table_size];
  uint16_t first[lzw_table_size];
  uint16_t stack[lzw_table_size];
};

// Where decoded pixels go: one row of the image's width at a time, in plain or
// interlaced row order. done is set once the next row would lie beyond the height.
struct row_writer {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  bool interlaced = false;
  int pass = 0;
  int row = 0;
  int column = 0;
  uint32_t* row_start = nullptr;
  bool done = false;

  void begin() { row_start = pixels; }

  void next_row() {
    // Interlaced passes: rows 0, 8, 16, ...; 4, 12, ...; 2, 6, 10, ...; 1, 3, 5, ...
    static constexpr int pass_start[4] = {0, 4, 2, 1};
    static constexpr int pass_step[4] = {8, 8, 4, 2};
    column = 0;
    if (!interlaced) {
      ++row;
    } else {
      row += pass_step[pass];
      while (row >= height && pass < 3) row = pass_start[++pass];
    }
    if (row >= height) {
      done = true;
      return;
    }
    row_start = pixels + size_t(row) * width;
  }

  void put(uint32_t colour) {
    row_start[column] = colour;
    if (++column == width) next_row();
  }
};

// Codes are packed least-significant bit first; the data sub-blocks have been
// joined into one run of bytes beforehand.
struct bit_reader {
  const uint8_t* next;
  const uint8_t* end;
  uint64_t bits = 0;
  int count = 0;

  // False when fewer than n bits remain: the data ran out.
  bool fill(int n) {
    while (count <= 56 && next < end) {
      bits |= uint64_t(*next++) << count;
      count += 8;
    }
    return count >= n;
  }
  unsigned take(int n) {
    unsigned value = unsigned(bits) & ((1u << n) - 1);
    bits >>= n;
    count -= n;
    return value;
  }
};

// A colour as four bytes R, G, B, A in memory, whatever the byte order.
uint32_t pack_rgba(uint8_t r, uint8_t g, uint8_t b) {
  const uint8_t bytes[4] = {r, g, b, 255};
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

// Decodes until the end code, the end of the data, the last row, or a code the
// table cannot explain; the rows written so far stay in every case.
void decode_lzw(int min_code_size, const uint8_t* data, size_t size, const uint32_t* palette, lzw_tables& t,
                row_writer& out) {
  const int clear = 1 << min_code_size;
  const int end_code = clear + 1;
  for (int i = 0; i < clear; ++i) {
    t.length[i] = 1;
    t.first[i] = uint16_t(i);
  }
  int avail = clear + 2;
  int code_size = min_code_size + 1;
  int old = -1;
  bit_reader in{data, data + size};
  out.begin();

  while (!out.done) {
    if (in.count < code_size && !in.fill(code_size)) break;
    const int code = int(in.take(code_size));
    if (code == clear) {
      avail = clear + 2;
      code_size = min_code_size + 1;
      old = -1;
      continue;
    }
    if (code == end_code) break;
    if (old < 0) {
      // The first code after a reset must be a raw index.
      if (code >= clear) break;
      out.put(palette[code]);
      old = code;
      continue;
    }
    // Mended: a code beyond the next free one names no string; the decode ends here.
    if (code > avail) break;
    if (avail < lzw_table_size) {
      // The new entry is the previous string plus the first index of this one;
      // when code == avail (the string being defined), that index is the previous string's own first.
      t.prefix[avail] = uint16_t(old);
      t.suffix[avail] = code == avail ? t.first[old] : t.first[code];
      t.first[avail] = t.first[old];
      t.length[avail] = uint16_t(t.length[old] + 1);
      ++avail;
      // The table is full at 4096 entries: no more entries until a reset code.
      if (avail == (1 << code_size) && code_size < lzw_max_bits) ++code_size;
    }
    old = code;

    const int length = t.length[code];
    // Mended: a chain deeper than the pixel stack ends the decode (cannot arise from a well-formed table).
    if (length > lzw_table_size) break;
    if (length <= out.width - out.column) {
      // The whole string fits the current row: write it backwards in place.
      uint32_t* p = out.row_start + out.column + length - 1;
      int c = code;
      while (c >= clear) {
        *p-- = palette[t.suffix[c]];
        c = t.prefix[c];
      }
      *p = palette[c];
      out.column += length;
      if (out.column == out.width) out.next_row();
      continue;
    }
    int depth = 0;
    int c = code;
    while (c >= clear) {
      t.stack[depth++] = t.suffix[c];
      c = t.prefix[c];
    }
    t.stack[depth++] = uint16_t(c);
    while (depth > 0 && !out.done) out.put(palette[t.stack[--depth]]);
  }
}

// The walk from the signature to the first image descriptor, shared by the
// decoder and the header read: fills the global colour table (when colours is
// given) and the transparency flag, and leaves pos just after the descriptor's
// introducer. Returns the reason the file fails, or null.
const char* find_first_image(const uint8_t* data, size_t size, size_t& pos, uint8_t* colours, int& colour_count,
                             bool& transparent) {
  if (!data || size < 13) return "shorter than a GIF header";
  if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return "not a GIF file";
  pos = 13;
  colour_count = 0;  // no table at all reads every index as black
  transparent = false;
  if (data[10] & packed_has_table) {
    const int n = 2 << (data[10] & packed_table_size_bits);
    if (size - pos < size_t(n) * 3) return "file ends inside the global colour table";
    if (colours) std::memcpy(colours, data + pos, size_t(n) * 3);
    pos += size_t(n) * 3;
    colour_count = n;
  }
  // Blocks up to the first image descriptor.
  for (;;) {
    if (pos >= size) return "no image in the file";
    uint8_t block = data[pos++];
    if (block == block_image) break;
    if (block == block_trailer) return "no image before the trailer";
    if (block != block_extension) continue;
    if (pos >= size) return "file ends inside an extension";
    uint8_t label = data[pos++];
    if (label == label_graphic_control) {
      if (pos >= size) return "file ends inside an extension";
      if (data[pos] != 4) return "graphic control block size is not 4";
      if (size - pos < 5) return "file ends inside an extension";
      transparent = (data[pos + 1] & graphic_control_transparent) != 0;
      pos += 5;
    }
    for (;;) {
      if (pos >= size) return "file ends inside an extension";
      uint8_t n = data[pos++];
      if (n == 0) break;
      if (size - pos < n) return "file ends inside an extension";
      pos += n;
    }
  }
  if (size - pos < 9) return "file ends inside the image descriptor";
  return nullptr;
}

}  // namespace

bool read_gif_size(const unsigned char* data, size_t size, unsigned* width, unsigned* height) {
  size_t pos = 0;
  int colour_count = 0;
  bool transparent = false;
  if (find_first_image(data, size, pos, nullptr, colour_count, transparent) != nullptr) return false;
  *width = data[pos + 4] | unsigned(data[pos + 5]) << 8;
  *height = data[pos + 6] | unsigned(data[pos + 7]) << 8;
  return true;
}

bool decode_gif_image(const unsigned char* data, size_t size, const char* name, s_image* image) {
  image->free();
  auto fail = [&](const char* reason) {
    // Named with who asked: the decoder's line is the image's only one.
    platform::log_line("IMAGE", "%s: %s%s", name, reason, content_origin_note().c_str());
    image->free();
    return false;
  };
  uint8_t colours[256 * 3];
  int colour_count = 0;
  bool transparent = false;
  size_t pos = 0;
  if (const char* reason = find_first_image(data, size, pos, colours, colour_count, transparent)) return fail(reason);
  auto read_table = [&](uint8_t packed) {
    int n = 2 << (packed & packed_table_size_bits);
    if (size - pos < size_t(n) * 3) return false;
    std::memcpy(colours, data + pos, size_t(n) * 3);
    pos += size_t(n) * 3;
    colour_count = n;
    return true;
  };

  const unsigned width = data[pos + 4] | unsigned(data[pos + 5]) << 8;
  const unsigned height = data[pos + 6] | unsigned(data[pos + 7]) << 8;
  const uint8_t packed = data[pos + 8];
  pos += 9;
  // Before any buffer: the size the descriptor claims is all a small file needs to ask for gigabytes.
  if (!check_image_size(name, width, height)) return false;
  if ((packed & packed_has_table) && !read_table(packed)) return fail("file ends inside the local colour table");
  if (pos >= size) return fail("file ends before the image data");
  const int min_code_size = data[pos++];
  if (min_code_size < 2 || min_code_size > 9) return fail("LZW minimum code size is not 2 to 9");

  // Mended: indices at or beyond the colour table's size (up to 511) read as black.
  uint32_t palette[512];
  for (int i = 0; i < 512; ++i)
    palette[i] =
        i < colour_count ? pack_rgba(colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]) : pack_rgba(0, 0, 0);

  // The sub-blocks joined into one run; a file that ends inside them keeps what came.
  std::unique_ptr<uint8_t[]> joined(new (std::nothrow) uint8_t[size - pos + 1]);
  std::unique_ptr<lzw_tables> tables(new (std::nothrow) lzw_tables);
  if (!joined || !tables) return fail("out of memory");
  size_t joined_size = 0;
  while (pos < size) {
    uint8_t n = data[pos++];
    if (n == 0) break;
    size_t take = size - pos < n ? size - pos : n;
    std::memcpy(joined.get() + joined_size, data + pos, take);
    joined_size += take;
    pos += take;
  }

  s_image_info info;
  info.kind = transparent ? image_kind_rgba : image_kind_mapped;
  info.flags = transparent ? image_flag_alpha : 0;
  info.width = uint16_t(width);
  info.height = uint16_t(height);
  info.name = name;
  if (!s_image::alloc(info, image)) return fail("out of memory");

  row_writer out;
  out.pixels = reinterpret_cast<uint32_t*>(image->pixels);
  out.width = int(width);
  out.height = int(height);
  out.interlaced = (packed & packed_interlaced) != 0;
  decode_lzw(min_code_size, joined.get(), joined_size, palette, *tables, out);
  return true;
}
