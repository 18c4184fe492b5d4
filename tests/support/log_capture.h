// Collects the log lines written while it lives (instead of stderr).
#pragma once

#include <string>
#include <vector>

#include "platform/log.h"

namespace velmora_test {

class log_capture {
 public:
  log_capture() {
    m_previous = platform::set_log_sink([this](const std::string& line) { m_lines.push_back(line); });
  }
  ~log_capture() { platform::set_log_sink(std::move(m_previous)); }
  log_capture(const log_capture&) = delete;
  log_capture& operator=(const log_capture&) = delete;

  const std::vector<std::string>& lines() const { return m_lines; }
  // True when some line contains the text.
  bool contains(const std::string& text) const {
    for (const std::string& line : m_lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::vector<std::string> m_lines;
  platform::log_sink m_previous;
};

}  // namespace velmora_test
