// Writes the seed corpus of the XML reader fuzz target into the folder given as
// the first argument. Each seed is one selector byte (0: the file names its own
// encoding) and a small document: prologs, comments, nested menus, windows-1251
// text, broken markup, and an element with more attributes than are checked
// for repeats as they are read.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

namespace {

std::string menu(int depth) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<menu name=\"main\">\n";
  for (int i = 0; i < depth; ++i) text += "<submenu rect=\"0,0,0,600,800,0,800,600\" color='255,255,255,255'>sub\n";
  text += "  <button tex=\"data\\menu\\btn\" x=\"12\" y=\"-3.5\">New game</button>\n";
  for (int i = 0; i < depth; ++i) text += "</submenu>\n";
  return text + "</menu>\n";
}

// 40 names, the first ten written again with other values, then siblings.
std::string many_attributes() {
  std::string text = "<menu";
  for (int i = 0; i < 50; ++i) text += " n" + std::to_string(i % 40) + "=\"" + std::to_string(i) + "\"";
  return text + "><a x=\"1\" /><b /></menu>";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string prolog_1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
  const std::vector<std::string> documents = {
      std::string(1, '\0') + menu(0),
      std::string(1, '\0') + menu(4),
      std::string(1, '\0') + prolog_1251 + "<menu>\r\n  <text caption=\"\xCD\xEE\xE2\xE0\xFF\">\xC8\xE3\xF0\xE0</text>\r\n</menu>",
      std::string(1, '\0') + "<!-- a > b --><game w=\"800\" h=\"600\"><list_menu cnt=\"1\"><menu path=\"x\">main_menu</menu></list_menu></game>",
      std::string(1, '\0') + "<a x=\"1\">t<b/></a><c y='\"'/>\n<d\n e=\"2\" e=\"3\"/>",
      std::string(1, '\0') + "<!DOCTYPE menu><menu/>",
      std::string(1, '\0') + many_attributes(),
      std::string(1, '\0') + "<a x=\"1 <b y=' <<>> </ a  > <?",
      std::string(1, '\x05') + "<a t=\"\x82\xA0\">\x93\xFA</a>",
      std::string(1, '\x06') + "<a t=\"+BDAEMQ-\">+AAA-x</a>",
      std::string(1, '\x07') + "<a t=\"\x1B$B$\"\x1B(B\">\x1B(I1</a>",
  };
  return velmora_fuzz::write_seeds(argc, argv, documents);
}
