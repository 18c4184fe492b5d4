// Run-length packets are cut at 128 pixels and may run across row ends (the
// reader allows it, and it keeps flat areas small); a run is taken from two equal pixels on.
#include "tools/lib/tga_writer.h"

#include <cstdint>
#include <vector>

namespace tools {

namespace {

void put16(std::string* out, int v) {
  out->push_back(char(v & 0xFF));
  out->push_back(char((v >> 8) & 0xFF));
}

}  // namespace

std::string encode_tga(const s_canvas& image, const s_tga_settings& settings) {
  const int w = image.width(), h = image.height();
  if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF || (settings.bits != 24 && settings.bits != 32)) return {};
  const size_t bpp = size_t(settings.bits) / 8;

  // Pixel values in file order: blue, green, red (, alpha).
  std::vector<uint8_t> stored;
  stored.reserve(size_t(w) * h * bpp);
  for (int row = 0; row < h; ++row) {
    const int y = settings.top_down ? row : h - 1 - row;
    for (int x = 0; x < w; ++x) {
      const s_rgba c = image.at(x, y);
      stored.push_back(c.b);
      stored.push_back(c.g);
      stored.push_back(c.r);
      if (bpp == 4) stored.push_back(c.a);
    }
  }

  std::string out;
  out.push_back(0);  // no id
  out.push_back(0);  // no colour map
  out.push_back(char(settings.run_length ? 10 : 2));
  put16(&out, 0);
  put16(&out, 0);
  out.push_back(0);
  put16(&out, 0);
  put16(&out, 0);
  put16(&out, w);
  put16(&out, h);
  out.push_back(char(settings.bits));
  out.push_back(char((bpp == 4 ? 8 : 0) | (settings.top_down ? 0x20 : 0)));

  const size_t count = size_t(w) * h;
  if (!settings.run_length) {
    out.append(reinterpret_cast<const char*>(stored.data()), stored.size());
    return out;
  }
  auto same = [&](size_t a, size_t b) {
    for (size_t k = 0; k < bpp; ++k)
      if (stored[a * bpp + k] != stored[b * bpp + k]) return false;
    return true;
  };
  size_t i = 0;
  while (i < count) {
    const size_t limit = count - i > 128 ? i + 128 : count;
    size_t run = 1;
    while (i + run < limit && same(i, i + run)) ++run;
    if (run >= 2) {
      out.push_back(char(0x80 | (run - 1)));
      out.append(reinterpret_cast<const char*>(&stored[i * bpp]), bpp);
      i += run;
      continue;
    }
    // A raw packet ends where two equal pixels start a run.
    size_t raw = 1;
    while (i + raw < limit && !(i + raw + 1 < count && same(i + raw, i + raw + 1))) ++raw;
    out.push_back(char(raw - 1));
    out.append(reinterpret_cast<const char*>(&stored[i * bpp]), raw * bpp);
    i += raw;
  }
  return out;
}

}  // namespace tools
