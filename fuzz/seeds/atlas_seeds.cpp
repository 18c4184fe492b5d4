// Writes the seed corpus of the atlas description fuzz target into the folder
// given as the first argument: well-formed descriptions with several sets,
// pages and shared texture names, and broken ones (no root, cnt 0, huge
// counts, pieces off their page, odd number texts).
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writer.h"

namespace {

std::string set(int size, const std::string& pages, int count) {
  return "<atlas_set w=\"" + std::to_string(size) + "\" h=\"" + std::to_string(size) + "\" cnt=\"" +
         std::to_string(count) + "\">" + pages + "</atlas_set>";
}

std::string page(const std::string& bmp, const std::string& pieces, int count) {
  return "<atlas bmp=\"" + bmp + "\" cnt=\"" + std::to_string(count) + "\">" + pieces + "</atlas>";
}

std::string tex(const std::string& img, const std::string& atl, const std::string& name) {
  return "<tex img=\"" + img + "\" atl=\"" + atl + "\" name=\"" + name + "\"/>";
}

}  // namespace

int main(int argc, char** argv) {
  const std::string door = tex("0,0,64,32", "0,0,64,32", "door") + tex("64,0,100,32", "64,0,100,32", "door");
  const std::vector<std::string> seeds = {
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<a cnt=\"2\">\r\n" +
          set(512, page("data\\img\\a512.tga", door, 2), 1) + "\r\n" +
          set(1024, page("data\\img\\a1024.tga", door, 2) + page("data\\img\\b1024.tga", tex("0,0,8,8", "8,8,16,16", "dot"), 1), 2) +
          "\r\n</a>",
      "<a cnt=\"3\"><other />" + set(256, page("p.gif", tex("1,2,3", "4,5,6,7,8", "x"), 1), 1) + "<atlas_set /></a>",
      "<b cnt=\"1\">" + set(256, "", 0) + "</b>",
      "<a cnt=\"0\">" + set(256, "", 0) + "</a>",
      "<a cnt=\"2000000000\">" + set(512, page("p.tga", tex("0,0,8,8", "500,500,600,600", "off"), 99999), -4) + "</a>",
      "<a cnt=\"1\">" + set(64, page("p.tga", tex("-9, 2.5 ,x30,4e1", "2147483647,-2147483648,99999999999,-1", "odd"), 1), 1) + "</a>",
      "10, 20 , 30,40",
      "1,2,3,4,5",
  };
  return velmora_fuzz::write_seeds(argc, argv, seeds);
}
