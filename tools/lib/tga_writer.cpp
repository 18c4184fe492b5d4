// Run-length packets are cut at 128 pixels and may run across row ends (the
// reader allows it, and it keeps flat areas small) unless packets_per_row; a run
// is taken from two equal pixels on, and a raw packet ends where such a run starts.
#include "tools/lib/tga_writer.h"

namespace tools {

namespace {

void put16(std::string* out, int v) {
  out->push_back(char(v & 0xFF));
  out->push_back(char((v >> 8) & 0xFF));
}

void put_run_length(const std::vector<uint8_t>& stored, size_t bpp, int width, bool per_row, std::string* out) {
  const size_t count = stored.size() / bpp;
  auto same = [&](size_t a, size_t b) {
    for (size_t k = 0; k < bpp; ++k)
      if (stored[a * bpp + k] != stored[b * bpp + k]) return false;
    return true;
  };
  size_t i = 0;
  while (i < count) {
    // Where a run starting here may end at the most, and where this packet must.
    const size_t run_end = per_row ? (i / size_t(width) + 1) * size_t(width) : count;
    const size_t limit = run_end - i > 128 ? i + 128 : run_end;
    size_t run = 1;
    while (i + run < limit && same(i, i + run)) ++run;
    if (run >= 2) {
      out->push_back(char(0x80 | (run - 1)));
      out->append(reinterpret_cast<const char*>(&stored[i * bpp]), bpp);
      i += run;
      continue;
    }
    size_t raw = 1;
    while (i + raw < limit && !(i + raw + 1 < run_end && same(i + raw, i + raw + 1))) ++raw;
    out->push_back(char(raw - 1));
    out->append(reinterpret_cast<const char*>(&stored[i * bpp]), raw * bpp);
    i += raw;
  }
}

// The extension area holds only its size, the pixel aspect ratio and the gamma;
// the footer points at it.
void put_footer(const s_tga_layout& layout, std::string* out) {
  uint32_t extension_offset = 0;
  if (layout.extension) {
    extension_offset = uint32_t(out->size());
    std::string area(495, '\0');
    auto set16 = [&](size_t at, uint16_t v) {
      area[at] = char(v & 0xFF);
      area[at + 1] = char(v >> 8);
    };
    set16(0, 495);
    set16(474, layout.aspect_numerator);
    set16(476, layout.aspect_denominator);
    set16(478, layout.gamma_numerator);
    set16(480, layout.gamma_denominator);
    *out += area;
  }
  for (int k = 0; k < 4; ++k) out->push_back(char((extension_offset >> (8 * k)) & 0xFF));
  for (int k = 0; k < 4; ++k) out->push_back(0);  // no developer directory
  *out += "TRUEVISION-XFILE.";
  out->push_back(0);
}

}  // namespace

std::string encode_tga_stored(int width, int height, const std::vector<uint8_t>& stored, const s_tga_layout& layout) {
  const size_t bpp = (size_t(layout.depth) + 7) / 8;
  if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF || bpp == 0 ||
      stored.size() != size_t(width) * height * bpp)
    return {};
  std::string out;
  out.push_back(char(layout.id.size()));
  out.push_back(char(layout.map_length > 0 ? 1 : 0));
  out.push_back(char(layout.type));
  put16(&out, layout.map_first);
  put16(&out, layout.map_length);
  out.push_back(char(layout.map_entry_bits));
  put16(&out, 0);  // x origin
  put16(&out, 0);  // y origin
  put16(&out, width);
  put16(&out, height);
  out.push_back(char(layout.depth));
  out.push_back(char(layout.descriptor));
  out += layout.id;
  out.append(reinterpret_cast<const char*>(layout.map.data()), layout.map.size());
  if (layout.type >= 9)
    put_run_length(stored, bpp, width, layout.packets_per_row, &out);
  else
    out.append(reinterpret_cast<const char*>(stored.data()), stored.size());
  if (layout.footer || layout.extension) put_footer(layout, &out);
  return out;
}

std::string encode_tga(const s_canvas& image, const s_tga_settings& settings) {
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || (settings.bits != 24 && settings.bits != 32)) return {};
  const bool alpha = settings.bits == 32;

  // Pixel values in file order: blue, green, red (, alpha).
  std::vector<uint8_t> stored;
  stored.reserve(size_t(w) * h * (alpha ? 4 : 3));
  for (int row = 0; row < h; ++row) {
    const int y = settings.top_down ? row : h - 1 - row;
    for (int x = 0; x < w; ++x) {
      const s_rgba c = image.at(x, y);
      stored.push_back(c.b);
      stored.push_back(c.g);
      stored.push_back(c.r);
      if (alpha) stored.push_back(c.a);
    }
  }
  s_tga_layout layout;
  layout.type = settings.run_length ? 10 : 2;
  layout.depth = uint8_t(settings.bits);
  layout.descriptor = uint8_t((alpha ? 8 : 0) | (settings.top_down ? 0x20 : 0));
  layout.packets_per_row = settings.packets_per_row;
  // The footer makes even a 1 x 1 image as long as the reader's first check wants.
  layout.footer = true;
  return encode_tga_stored(w, h, stored, layout);
}

}  // namespace tools
