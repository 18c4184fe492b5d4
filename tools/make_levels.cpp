// make_levels DATA_FOLDER: paints the jigsaw pictures and cuts them into pieces
// (the pieces, the boards, the table), paints the hidden-object scenes and their
// objects, writes the level files menu/levels/loc_N_1.xml (and the child jigsaw)
// and the hidden-object table menu/levels/hidden_levels.py below the data
// folder, then reads every image back with the engine's image loader and every
// level file with its XML reader.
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
    // The level modules' table is Python, read by the scripts only.
    if (file.path.size() > 3 && file.path.compare(file.path.size() - 3, 3, ".py") == 0) continue;
    // The inlay's binary level file is read by its game only (its tests read it back).
    if (file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".lev") == 0) continue;
    // An arcade game's presets are INI files read by its units (a demo test loads them back).
    if (file.path.size() > 4 && file.path.compare(file.path.size() - 4, 4, ".ini") == 0) continue;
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
