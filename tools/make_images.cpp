// make_images DATA_FOLDER: draws every demo image (backgrounds, title, widget
// sheets, cursors with masks, particle images, the jump pad's sheets) and
// writes them below the data folder, then reads each back with the engine's
// image loader (the jump pad's preset beside its sheets with the INI reader).
#include <memory>
#include <string>

#include "engine_library/formats/ini_reader.h"
#include "engine_library/image/image.h"
#include "platform/log.h"
#include "tools/lib/demo_images.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::log_line("TOOLS", "usage: make_images DATA_FOLDER");
    return 2;
  }
  tools::generated_files files;
  if (!tools::make_demo_images(&files) || !tools::write_generated_files(argv[1], files)) return 1;
  size_t bytes = 0;
  for (const tools::s_generated_file& file : files) {
    s_image_info info;
    info.name = std::string(argv[1]) + "/" + file.path;
    std::unique_ptr<s_image_holder> check(load_image_file(info, nullptr));
    if (!check) {
      platform::log_line("TOOLS", "%s: the engine cannot read what was written", info.name.c_str());
      return 1;
    }
    bytes += file.bytes.size();
  }
  // The jump pad's preset, read back as the pad reads it.
  const tools::s_generated_file preset = tools::jumpad_preset_file();
  if (!tools::write_generated_files(argv[1], {preset})) return 1;
  const std::string preset_path = std::string(argv[1]) + "/" + preset.path;
  if (ini_read_string(preset_path.c_str(), "idle", "name", nullptr, 127) != ini_found) {
    platform::log_line("TOOLS", "%s: the engine cannot read what was written", preset_path.c_str());
    return 1;
  }
  platform::write_stdout("make_images: " + std::to_string(files.size()) + " images (" + std::to_string(bytes) +
                         " bytes) and the jump pad's preset written below " + argv[1] + "\n");
  return 0;
}
