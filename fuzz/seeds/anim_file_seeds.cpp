// Writes the seed corpus of the animations-file fuzz target into the folder
// given as the first argument: small animations files, valid and broken.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

int main(int argc, char** argv) {
  // Six seeds, in order: a one-track fade; a file with an XML header, every frame attribute and a
  // second sequence reusing the name "move"; counts that disagree with the children (a root of 1
  // holding 2 sequences, a track of 2 frames holding 1 empty frame); a negative sequence count; a
  // zero duration with a negative row and colour values out of range, NaN or past float; and an
  // empty root.
  const std::vector<std::string> seeds = {
      "<animations cnt=\"1\"><sequence name=\"fade\" cnt=\"1\"><track cnt=\"2\">"
      "<f t=\"0\" c=\"0,255,255,255\" type=\"1\"/><f t=\"1\" c=\"255,255,255,255\"/></track></sequence>"
      "</animations>",
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<animations cnt=\"2\">\n"
      " <sequence name=\"move\" cnt=\"2\">\n"
      "  <track cnt=\"3\"><f t=\"0\" tr=\"0,0\" s=\"1,1\" pp=\"5,5\" a=\"0\"/><f t=\"0.5\" tr=\"10,-4\" a=\"1.57\""
      " rc_dt=\"1,2,3,4,5,6,7,8\"/><f t=\"1\" v=\"0\"/></track>\n"
      "  <track cnt=\"1\" d=\"0.1\" bfa=\"1\"><f t=\"0\" col=\"8\" row=\"2\"/></track>\n"
      " </sequence>\n <sequence name=\"move\" cnt=\"0\"/>\n</animations>\n",
      "<animations cnt=\"1\"><sequence name=\"a\" cnt=\"0\"/><sequence name=\"b\" cnt=\"2\"><track cnt=\"1\">"
      "<f/></track></sequence></animations>",
      "<animations cnt=\"1\"><sequence name=\"n\" cnt=\"-1\"/></animations>",
      "<animations cnt=\"1\"><sequence name=\"z\" cnt=\"1\"><track cnt=\"1\" d=\"0\" bfa=\"1\">"
      "<f t=\"0.5\" col=\"0\" row=\"-2\" c=\"999,-5,nan,1e39\"/></track></sequence></animations>",
      "<animations/>",
  };
  // The writer's result becomes the exit status; no file extension is passed here, unlike the map
  // and image seed programs.
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
