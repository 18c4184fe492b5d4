// A simulated clock: time moves only when a test advances it (or sleeps on it).
#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace velmora_test {

class fake_clock final : public platform::clock_source {
 public:
  // Installs itself for its lifetime; starts at the given tick count.
  explicit fake_clock(uint32_t start_ms = 1000, bool has_counter = true)
      : m_ms(start_ms), m_has_counter(has_counter) {
    m_previous = platform::set_clock_source(this);
  }
  ~fake_clock() override { platform::set_clock_source(m_previous); }
  fake_clock(const fake_clock&) = delete;
  fake_clock& operator=(const fake_clock&) = delete;

  void advance(uint32_t ms) { m_ms += ms; }

  uint32_t tick_ms() override { return static_cast<uint32_t>(m_ms); }
  // The counter runs at 10 kHz, so tests see the count-to-ms conversion.
  bool counter(int64_t* value) override {
    if (!m_has_counter) return false;
    *value = static_cast<int64_t>(m_ms) * 10;
    return true;
  }
  bool counter_frequency(int64_t* per_second) override {
    if (!m_has_counter) return false;
    *per_second = 10000;
    return true;
  }
  void sleep(int ms) override {
    if (ms > 0) m_ms += static_cast<uint64_t>(ms);
  }

 private:
  uint64_t m_ms;
  bool m_has_counter;
  platform::clock_source* m_previous = nullptr;
};

}  // namespace velmora_test
