// The list of demo images and its writer. Paths are kept with "/" here and
// written through the engine's atomic file write, which takes native paths.
#include "tools/lib/demo_images.h"

#include <filesystem>
#include <system_error>

#include "engine_library/formats/file.h"
#include "platform/log.h"
#include "tools/lib/alpha_mask.h"
#include "tools/lib/gif_writer.h"
#include "tools/lib/jpeg_writer.h"
#include "tools/lib/tga_writer.h"

namespace tools {

namespace {

bool add_bytes(generated_files* out, const std::string& path, std::string bytes) {
  if (bytes.empty()) {
    platform::log_line("TOOLS", "%s: the encoder produced nothing", path.c_str());
    return false;
  }
  out->push_back({path, std::move(bytes)});
  return true;
}

}  // namespace

bool add_tga(generated_files* out, const std::string& path, const s_canvas& image, bool run_length) {
  s_tga_settings settings;
  settings.run_length = run_length;
  return add_bytes(out, path, encode_tga(image, settings));
}

bool add_gif(generated_files* out, const std::string& path, const s_canvas& image, s_rgba full, bool interlace) {
  s_gif_settings settings;
  settings.interlace = interlace;
  return add_bytes(out, path, encode_gif(to_ramp_image(image, full), settings));
}

bool add_jpeg(generated_files* out, const std::string& path, const s_canvas& image, int quality) {
  std::string bytes;
  if (!encode_jpeg(image, quality, path.c_str(), &bytes)) return false;
  return add_bytes(out, path, std::move(bytes));
}

bool add_jpeg_with_mask(generated_files* out, const std::string& path, const s_canvas& image, int quality) {
  // The JPEG takes the colour as it stands, alpha dropped: painters give the
  // transparent area a colour close to the shape's edge, so soft mask edges show no fringe.
  return add_jpeg(out, path, image, quality) && add_bytes(out, alpha_mask_path(path), encode_alpha_mask(image));
}

bool make_demo_images(generated_files* out) {
  out->clear();
  return add_menu_art(out) && add_cursor_art(out) && add_particle_art(out) && add_screen_art(out) &&
         add_arcade_art(out) && add_jumpad_art(out);
}

bool write_generated_files(const std::string& data_folder, const generated_files& files) {
  for (const s_generated_file& file : files) {
    const std::filesystem::path full = std::filesystem::path(data_folder) / file.path;
    std::error_code error;
    std::filesystem::create_directories(full.parent_path(), error);
    if (error || !write_file_atomically(full.string().c_str(), file.bytes.data(), file.bytes.size())) {
      platform::log_line("TOOLS", "%s: cannot write", full.string().c_str());
      return false;
    }
  }
  return true;
}

}  // namespace tools
