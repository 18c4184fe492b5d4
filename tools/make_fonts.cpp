// make_fonts OUTPUT_FOLDER [OUTLINE_FOLDER]: renders the demo's bitmap fonts
// (font file + glyph image each) from the DejaVu outlines, then loads every one
// back through the engine's font cache and checks that each covered code has
// its own glyph and that the image's first texel is transparent.
#include <string>

#include "engine_library/formats/file.h"
#include "engine_library/image/image.h"
#include "engine_library/render/texture_cache.h"
#include "engine_library/widgets/font.h"
#include "platform/log.h"
#include "tools/lib/font_maker.h"

namespace {

bool check_font(e_engine::s_font_cache* cache, const tools::demo_font& font) {
  if (!cache->load_font(font.base_name)) return false;
  const e_engine::s_font* loaded = cache->find_font(font.base_name);
  for (int code : tools::font_maker_codes()) {
    const e_engine::s_glyph* glyph = loaded->find_glyph(code);
    if (glyph == nullptr || glyph->code != code) {
      platform::log_line("TOOLS", "%s: U+%04X came back without its glyph", font.base_name, code);
      return false;
    }
  }
  s_image_info info;
  info.name = g_font_folder + font.base_name + ".tga";
  s_image_holder* image = load_image_file(info, nullptr);
  const bool clear = image != nullptr && image->image.pixels != nullptr && image->image.pixels[3] == 0;
  delete image;
  if (!clear) platform::log_line("TOOLS", "%s: the glyph image's first texel is not transparent", font.base_name);
  return clear;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    platform::log_line("TOOLS", "usage: make_fonts OUTPUT_FOLDER [OUTLINE_FOLDER]");
    return 2;
  }
  std::string folder = argv[1];
  std::string faces = argc == 3 ? argv[2] : tools::k_dejavu_folder;
  if (!faces.empty() && faces.back() != '/') faces += '/';
  if (!tools::write_demo_fonts(faces, folder)) return 1;

  g_font_folder = folder + "/";
  e_engine::s_texture_cache textures;
  if (!textures.init()) return 1;
  e_engine::s_font_cache cache(&textures);
  for (const tools::demo_font& font : tools::demo_fonts()) {
    if (!check_font(&cache, font)) return 1;
  }
  platform::log_line("TOOLS", "%zu fonts written to %s and read back", tools::demo_fonts().size(), folder.c_str());
  return 0;
}
