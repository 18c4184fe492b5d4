// The include rules between the source folders: which layer a path belongs to,
// and what one file's #include lines may name. Pure text in, findings out, so the
// rules are tested on made-up files; layer_check.cpp walks the real tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora_layers {

// One broken rule: the 1-based line of the #include and why it is refused.
struct finding {
  int line = 0;
  std::string reason;
};

// True for the files the check reads (C and C++ sources and headers).
bool is_source_file(std::string_view path);

// Checks every #include line of `text`, the contents of the file at `path`
// (repository-relative, '/' separators).
std::vector<finding> check_includes(std::string_view path, std::string_view text);

}  // namespace velmora_layers
