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
    if (file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".ini") == 0) {
      if (ini_read_string(info.name.c_str(), "default", "frames", nullptr, 10) != ini_found) {
        platform::log_line("TOOLS", "%s: the engine cannot read what was written", info.name.c_str());
        return 1;
      }
      bytes += file.bytes.size();
      continue;
    }
    std::unique_ptr<s_image_holder> check(load_image_file(info, nullptr));
    if (!check) {
      platform::log_line("TOOLS", "%s: the engine cannot read what was written", info.name.c_str());
      return 1;
    }
    bytes += file.bytes.size();
  }
  platform::write_stdout("make_images: " + std::to_string(files.size()) + " images (" + std::to_string(bytes) +
                         " bytes) written below " + argv[1] + "\n");
  return 0;
}
