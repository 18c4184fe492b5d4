// Writes the seed corpus of the GUI builder fuzz target into the folder given as
// the first argument: menu files with animated screens and nested submenus, an
// object file, a parent with more children than it can hold, and broken markup.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

int main(int argc, char** argv) {
  std::string crowded = "<menu>";
  for (int i = 0; i < 260; ++i) crowded += "<w>c" + std::to_string(i) + "<w>below</w></w>";
  crowded += "</menu>";

  const std::vector<std::string> seeds = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<menu on_create_anim=\"in\" cdur=\"0.03\" on_del_anim=\"out\" ddur=\"0.02\" >\n"
      "  <submenu rect=\"0,100,0,0,100,100,100,0\" offset_x=\"10\" on_create_anim=\"in\" ctr=\"1\" >s\n"
      "    <w color=\"128,255,0,0\" on_del_anim=\"out\" dtr=\"3\" >w</w>\n"
      "  </submenu>\n"
      "  <nope>declined<w>under</w></nope>\n"
      "</menu>\n",
      "<menu on_create_anim=\"absent\" ><submenu on_create_anim=\"in\" cdur=\"-1\" >s</submenu></menu>",
      "<menu on_del_anim=\"in\" ddur=\"0\" ><w rect=\"1,2,3\" >bad rect</w></menu>",
      "<scene>level<sprite>a</sprite><submenu on_create_anim=\"in\" >s<w>x</w></submenu></scene>",
      crowded,
      "<menu><submenu><submenu><w>deep</submenu>",
      "<game w=\"800\" h=\"600\" />",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
