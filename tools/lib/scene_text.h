// Paths, whole numbers and rectangles as the demo's scene and level files
// write them.
#pragma once

#include <string>

namespace tools {

// A path below data/ as the content files name it: "data\\img\\...".
std::string scene_path(const std::string& data_relative);
// Rounded to the nearest whole number.
std::string scene_int(float v);
// "rect" order: bottom-left, top-left, bottom-right, top-right, in whole numbers.
std::string scene_rect(float l, float t, float r, float b);

}  // namespace tools
