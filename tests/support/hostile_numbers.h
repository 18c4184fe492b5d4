// Number texts that read as no usable value: NaN, or infinite as written or
// by overflow. Every reader of floats from content (scene XML, presets) and
// every script argument check refuses them; the tests of each run this table.
#pragma once

#include <string>

namespace velmora_test {

inline constexpr const char* k_hostile_numbers[] = {"nan", "inf", "-inf", "1e999", "NaN"};

// The table as a Python list of floats, for the script argument checks.
inline std::string hostile_numbers_python() {
  std::string list = "[float(t) for t in (";
  for (const char* text : k_hostile_numbers) list += std::string("'") + text + "', ";
  return list + ")]";
}

}  // namespace velmora_test
