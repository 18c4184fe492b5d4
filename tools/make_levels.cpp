// make_levels DATA_FOLDER: paints the twenty jigsaw pictures, cuts them into
// pieces, writes the pieces, the boards, the table and the level files
// menu/levels/loc_N_1.xml below the data folder, then reads every image back
// with the engine's image loader and every level file with its XML reader.
#include <memory>
#include <string>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/image/image.h"
#include "platform/log.h"
#include "tools/lib/demo_levels.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::log_line("TOOLS", "usage: make_levels DATA_FOLDER");
    return 2;
  }
  tools::generated_files files;
  if (!tools::make_level_content(&files) || !tools::write_generated_files(argv[1], files)) return 1;
  for (const tools::s_generated_file& file : files) {
    const std::string path = std::string(argv[1]) + "/" + file.path;
    if (file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".xml") == 0) {
      s_xml_document document;
      if (!document.load(path.c_str())) {
        platform::log_line("TOOLS", "%s: the engine cannot read what was written", path.c_str());
        return 1;
      }
      continue;
    }
    s_image_info info;
    info.name = path;
    std::unique_ptr<s_image_holder> check(load_image_file(info, nullptr));
    if (!check) {
      platform::log_line("TOOLS", "%s: the engine cannot read what was written", path.c_str());
      return 1;
    }
  }
  platform::write_stdout("make_levels: " + std::to_string(files.size()) + " files written below " + argv[1] + "\n");
  return 0;
}
