// FreeType rendering and packing for the bitmap-font maker. Every glyph gets a
// cell of one height with the baseline on the same row, because the engine's
// layout centres each quad vertically on the line position: ascent = descent =
// half the cell height then puts the line's top on the cells' top edge. A halo
// adds the same margin on every side of each cell, so it stays centred too.
#include "tools/lib/font_maker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_library/formats/file.h"
#include "platform/log.h"
#include "tools/lib/canvas.h"
#include "tools/lib/tga_writer.h"

namespace tools {

const char* const k_dejavu_folder = "/usr/share/fonts/truetype/dejavu/";

namespace {

struct rendered_glyph {
  int code = 0;
  int width = 0;  // bitmap pixels
  int rows = 0;
  int left = 0;     // pen to the bitmap's left edge, pixels
  int top = 0;      // baseline to the bitmap's top row, pixels (up)
  int advance = 0;  // pen movement, whole pixels
  std::vector<uint8_t> coverage;  // width * rows, rows from the top
  int x = 0;  // cell position in the image
  int y = 0;
};

// FreeType handles released on every path out.
struct face_holder {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~face_holder() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

int ceil_26_6(long value) { return static_cast<int>((value + 63) >> 6); }

// Half of a whole number of pixels, written without a trailing ".0".
std::string half_text(int pixels) {
  std::string text = std::to_string(pixels / 2);
  if (pixels % 2 != 0) text += ".5";
  return text;
}

bool render_glyphs(FT_Face face, const std::string& face_path, std::vector<rendered_glyph>* glyphs) {
  for (int code : font_maker_codes()) {
    if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0) {
      platform::log_line("TOOLS", "%s: no glyph for U+%04X", face_path.c_str(), code);
      return false;
    }
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
      platform::log_line("TOOLS", "%s: U+%04X does not render", face_path.c_str(), code);
      return false;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) {
      platform::log_line("TOOLS", "%s: U+%04X is not an 8-bit coverage bitmap", face_path.c_str(), code);
      return false;
    }
    rendered_glyph g;
    g.code = code;
    g.width = static_cast<int>(bitmap.width);
    g.rows = static_cast<int>(bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    const int pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    for (int row = 0; row < g.rows; ++row) {
      // A negative pitch stores the rows from the bottom.
      const int source_row = bitmap.pitch < 0 ? g.rows - 1 - row : row;
      const uint8_t* source = bitmap.buffer + static_cast<size_t>(source_row) * pitch;
      std::copy(source, source + g.width, g.coverage.begin() + static_cast<size_t>(row) * g.width);
    }
    glyphs->push_back(std::move(g));
  }
  return true;
}

}  // namespace

std::vector<int> font_maker_codes() {
  std::vector<int> codes;
  for (int c = 32; c <= 126; ++c) codes.push_back(c);
  codes.push_back(0x401);
  for (int c = 0x410; c <= 0x44F; ++c) codes.push_back(c);
  codes.push_back(0x451);
  return codes;
}

bool make_font(const font_maker_options& options, made_font* out) {
  face_holder ft;
  if (FT_Init_FreeType(&ft.library) != 0 || FT_New_Face(ft.library, options.face_path.c_str(), 0, &ft.face) != 0) {
    platform::log_line("TOOLS", "%s: cannot open the outline font", options.face_path.c_str());
    return false;
  }
  if (options.pixel_size < 4 || options.pixel_size > 256 ||
      FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(options.pixel_size)) != 0) {
    platform::log_line("TOOLS", "%s: cannot set %d pixels", options.face_path.c_str(), options.pixel_size);
    return false;
  }
  std::vector<rendered_glyph> glyphs;
  if (!render_glyphs(ft.face, options.face_path, &glyphs)) return false;

  // The cell holds the face's ascender and descender and every glyph's ink.
  const FT_Size_Metrics& metrics = ft.face->size->metrics;
  int above = ceil_26_6(metrics.ascender);
  int below = ceil_26_6(-metrics.descender);
  int widest = 0;
  for (const rendered_glyph& g : glyphs) {
    above = std::max(above, g.top);
    below = std::max(below, g.rows - g.top);
    widest = std::max(widest, g.width);
  }
  const int cell = above + below;
  const int leading = std::max(0, ceil_26_6(metrics.height) - cell);
  const int h = std::max(0, options.halo);
  if (widest + 2 + 2 * h > options.image_width) {
    platform::log_line("TOOLS", "%s: a glyph is wider than the %d-pixel image", options.face_path.c_str(),
                       options.image_width);
    return false;
  }

  // Every glyph's box: its bitmap with the halo on each side.
  const int box_h = cell + 2 * h;
  // Rows of cells with one transparent pixel around each, starting at (1, 1)
  // so that texel (0, 0), which the space and newline glyphs sample, stays clear.
  int x = 1;
  int y = 1;
  for (rendered_glyph& g : glyphs) {
    const int box_w = g.width + 2 * h;
    if (x + box_w + 1 > options.image_width) {
      x = 1;
      y += box_h + 1;
    }
    g.x = x;
    g.y = y;
    x += box_w + 1;
  }
  int height = 1;
  while (height < y + box_h + 1) height *= 2;
  if (height > 4096) {
    platform::log_line("TOOLS", "%s: the glyphs need more than 4096 rows", options.face_path.c_str());
    return false;
  }

  // The coverage in alpha over white, laid over the halo in dark; rows from
  // the top (descriptor bit 5).
  const int width = options.image_width;
  s_canvas image(width, height, {0xFF, 0xFF, 0xFF, 0});
  for (const rendered_glyph& g : glyphs) {
    const int box_w = g.width + 2 * h;
    // Coverage in box coordinates (0 outside the bitmap).
    std::vector<float> fill(static_cast<size_t>(box_w) * box_h, 0.0f);
    const int first_row = h + above - g.top;
    for (int row = 0; row < g.rows; ++row) {
      for (int col = 0; col < g.width; ++col) {
        fill[static_cast<size_t>(first_row + row) * box_w + h + col] =
            g.coverage[static_cast<size_t>(row) * g.width + col] / 255.0f;
      }
    }
    for (int by = 0; by < box_h; ++by) {
      for (int bx = 0; bx < box_w; ++bx) {
        const float a_fill = fill[static_cast<size_t>(by) * box_w + bx];
        // The halo: the coverage grown by h pixels, its edge one pixel soft,
        // a little heavier below and to the right (light from the upper left).
        float a_halo = 0.0f;
        for (int dy = -h; dy <= h; ++dy) {
          for (int dx = -h; dx <= h; ++dx) {
            const int sx = bx + dx, sy = by + dy;
            if (sx < 0 || sy < 0 || sx >= box_w || sy >= box_h) continue;
            const float reach = static_cast<float>(h) + 0.5f + 0.35f * static_cast<float>(-dx - dy) / std::max(h, 1);
            const float weight = std::clamp(reach - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
            a_halo = std::max(a_halo, fill[static_cast<size_t>(sy) * box_w + sx] * weight);
          }
        }
        a_halo *= 0.85f;
        // Straight alpha of white fill over the dark halo.
        const float alpha = a_fill + a_halo * (1.0f - a_fill);
        if (alpha <= 0.0f) continue;
        const float white = a_fill / alpha;
        const auto channel = [&](float dark) {
          return static_cast<uint8_t>(std::lround(255.0f * white + dark * (1.0f - white)));
        };
        image.set(g.x + bx, g.y + by,
                  {channel(20.0f), channel(14.0f), channel(10.0f), static_cast<uint8_t>(std::lround(alpha * 255.0f))});
      }
    }
  }
  s_tga_settings tga;
  tga.top_down = true;
  tga.packets_per_row = true;
  out->tga = encode_tga(image, tga);
  out->image_width = width;
  out->image_height = height;
  out->cell_height = cell;

  // Advance "w" is the whole pen movement; the bitmap's bearing goes into "_o"
  // and comes back out in "o_", so an edit box that sums advances alone still
  // lands its caret where the pen stands.
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  xml += "<font img=\"" + options.image_name + "\" cnt=\"" + std::to_string(glyphs.size()) + "\" ascent=\"" +
         half_text(cell) + "\" descent=\"" + half_text(cell) + "\" leading=\"" + std::to_string(leading) +
         "\" >\r\n";
  for (const rendered_glyph& g : glyphs) {
    xml += "  <glyph r=\"" + std::to_string(g.x) + "," + std::to_string(g.y) + "," +
           std::to_string(g.x + g.width + 2 * h) + "," + std::to_string(g.y + box_h) + "\" w=\"" +
           std::to_string(g.advance) + "\" _o=\"" + std::to_string(g.left - h) + "\" o_=\"" +
           std::to_string(h - g.left) + "\" code=\"" + std::to_string(g.code) + "\" />\r\n";
  }
  xml += "</font>\r\n";
  out->xml = std::move(xml);
  return true;
}

std::vector<demo_font> demo_fonts() {
  return {
      {"small", "DejaVuSans.ttf", 11, 1},
      {"timesnewromancyr14", "DejaVuSerif.ttf", 18, 2},
  };
}

bool write_demo_fonts(const std::string& face_folder, const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (const demo_font& font : demo_fonts()) {
    font_maker_options options;
    options.face_path = face_folder + font.face_file;
    options.pixel_size = font.pixel_size;
    options.image_name = std::string(font.base_name) + ".tga";
    options.halo = font.halo;
    made_font made;
    if (!make_font(options, &made)) return false;
    const std::string base = (std::filesystem::path(folder) / font.base_name).string();
    const std::string xml_path = base + ".xml";
    const std::string tga_path = base + ".tga";
    if (!write_file_atomically(xml_path.c_str(), made.xml.data(), made.xml.size()) ||
        !write_file_atomically(tga_path.c_str(), made.tga.data(), made.tga.size())) {
      platform::log_line("TOOLS", "%s: cannot write the font files", base.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace tools
