/*
 * Makes a unique folder under the system temporary directory, deletes it and its contents on
 * destruction, and writes files below it after creating their parent folders.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>

namespace velmora_test {

temp_dir::temp_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX inside pattern's own buffer, so pattern then names the
  // created folder.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(m_path, ignored);
}

std::string temp_dir::write(const std::string& relative, std::string_view bytes) const {
  std::filesystem::path full = m_path / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

}  // namespace velmora_test
