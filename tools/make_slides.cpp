// make_slides GAME_FOLDER: paints the story slides' layers and writes the 21
// scene files below the game folder (data/slide/, and the localised emblem
// below loc/), then reads each image back with the engine's image loader and
// each scene with its XML reader.
#include <memory>
#include <string>

#include "engine_library/formats/xml_reader.h"
#include "engine_library/image/image.h"
#include "platform/log.h"
#include "tools/lib/slides_writer.h"

namespace {

bool ends_with(const std::string& s, const char* tail) {
  const std::string t = tail;
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    platform::log_line("TOOLS", "usage: make_slides GAME_FOLDER");
    return 2;
  }
  tools::generated_files files;
  if (!tools::make_slide_content(&files) || !tools::write_generated_files(argv[1], files)) return 1;
  size_t bytes = 0;
  for (const tools::s_generated_file& file : files) {
    const std::string name = std::string(argv[1]) + "/" + file.path;
    if (ends_with(file.path, ".xml")) {
      s_xml_document document;
      const s_xml_node* root = document.load(name.c_str()) ? document.root() : nullptr;
      if (!root || root->name() != "body") {
        platform::log_line("TOOLS", "%s: the engine cannot read a slide from what was written", name.c_str());
        return 1;
      }
    } else {
      s_image_info info;
      info.name = name;
      std::unique_ptr<s_image_holder> check(load_image_file(info, nullptr));
      if (!check) {
        platform::log_line("TOOLS", "%s: the engine cannot read what was written", name.c_str());
        return 1;
      }
    }
    bytes += file.bytes.size();
  }
  platform::write_stdout("make_slides: " + std::to_string(files.size()) + " files (" + std::to_string(bytes) +
                         " bytes) written below " + argv[1] + "\n");
  return 0;
}
