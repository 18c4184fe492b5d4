// Writes the seed corpus of the font file fuzz target into the folder given as
// the first argument: small font files, valid and broken, made here.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> seeds = {
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<font img=\"f.tga\" cnt=\"3\" ascent=\"7\" descent=\"7\" leading=\"1\" >\r\n"
      "  <glyph r=\"1,1,6,15\" w=\"6\" _o=\"0\" o_=\"0\" code=\"65\" />\r\n"
      "  <glyph r=\"7,1,12,15\" w=\"6\" _o=\"1\" o_=\"-1\" code=\"1041\" />\r\n"
      "  <glyph r=\"13,1,13,15\" w=\"4\" _o=\"0\" o_=\"0\" code=\"32\" />\r\n"
      "</font>\r\n",
      "<font img=\"f.tga\" cnt=\"2\" ><g r=\"0,0,4,8\" code=\"65\" /><g r=\"bad\" code=\"66\" />"
      "<g r=\"1,2,3\" w=\"9\" /><g r=\"-1,0.5,2,,\" code=\"65\" /></font>",
      "<font cnt=\"1\" ><a r=\"0,0,64,32\" w=\"inf\" _o=\"-nan\" o_=\"1e39\" code=\"-5\" /></font>",
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><font img=\"\xc0.tga\" cnt=\"1\" >"
      "<g r=\"0,0,2,2\" w=\"2\" code=\"2147483647\" /><g code=\"-2147483648\" /></font>",
      "<font cnt=\"0\" />",
      "<fnt img=\"f.tga\" cnt=\"1\" ><g r=\"0,0,1,1\" code=\"65\" /></fnt>",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
