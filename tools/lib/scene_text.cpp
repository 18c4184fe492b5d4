// Paths, whole numbers and rectangles for the demo's content files.
#include "tools/lib/scene_text.h"

#include <cmath>
#include <cstdio>

namespace tools {

// Slashes in the argument become backslashes too: "img/a.png" gives "data\\img\\a.png".
std::string scene_path(const std::string& data_relative) {
  std::string p = "data\\" + data_relative;
  for (char& ch : p) {
    if (ch == '/') ch = '\\';
  }
  return p;
}

std::string scene_int(float v) {
  char buffer[32];
  // lround rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
  std::snprintf(buffer, sizeof buffer, "%d", int(std::lround(v)));
  return buffer;
}

// l 10, t 5, r 20, b 30 give "10,30,10,5,20,30,20,5".
std::string scene_rect(float l, float t, float r, float b) {
  return scene_int(l) + "," + scene_int(b) + "," + scene_int(l) + "," + scene_int(t) + "," + scene_int(r) + "," +
         scene_int(b) + "," + scene_int(r) + "," + scene_int(t);
}

}  // namespace tools
