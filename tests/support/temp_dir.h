// A temporary folder for file fixtures, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velmora_test {

class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  // Writes bytes to a file below the folder (folders created); returns its full path.
  std::string write(const std::string& relative, std::string_view bytes) const;

 private:
  std::filesystem::path m_path;
};

}  // namespace velmora_test
