// State and steps of the xorshift-128 and linear congruential generators.
// Main thread only: both states are plain globals without locks.
#include "engine_library/maths/random.h"

#include <cmath>
#include <utility>

namespace {

// x is 12345678, not the textbook 123456789: the game's sequences depend on it.
constexpr s_rand_state k_rand_initial{12345678u, 362436069u, 521288629u, 88675123u};

// Largest step count rand_float draws from: keeps "taken as a signed integer" non-negative.
constexpr double k_rand_float_max_steps = 2147483647.0;

}  // namespace

s_rand_state g_rand_state = k_rand_initial;
int32_t g_lcg_state = k_lcg_initial_state;

void s_rand_state::reset() { *this = k_rand_initial; }

uint32_t rand_u32() {
  s_rand_state& s = g_rand_state;
  const uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  return s.w;
}

uint32_t rand_u31() { return rand_u32() & 0x7fffffffu; }

unsigned rand_below(unsigned n) {
  if (n == 0) return 0;
  return rand_u32() % n;
}

int rand_range(int lo, int hi) {
  // Reversed bounds are swapped so the result stays between them.
  if (lo > hi) std::swap(lo, hi);
  // Width in unsigned arithmetic: hi - lo + 1 would overflow int for wide ranges.
  const uint32_t span = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
  // The full int range wraps span to 0; every 32-bit value is then in range.
  const uint32_t offset = span == 0 ? rand_u32() : rand_below(span);
  return static_cast<int>(static_cast<uint32_t>(lo) + offset);
}

float rand_float(float x) {
  // Negative or NaN x: no range to draw from.
  if (!(x > 0)) return 0;
  // In double and clamped before conversion: x * 1e6 overflows a 32-bit integer above ~2147.
  const double steps = std::trunc(static_cast<double>(x) * 1000000.0);
  const unsigned n = steps >= k_rand_float_max_steps ? 2147483647u : static_cast<unsigned>(steps);
  const int drawn = static_cast<int>(rand_below(n));
  return static_cast<float>(drawn * 1e-6);
}

float rand_float_range(float a, float b) {
  if (a == b) return a;
  const float low = b < a ? b : a;
  return low + rand_float(std::fabs(b - a));
}

int lcg_rand(int32_t& state) {
  // Unsigned 32-bit step: the signed multiply would overflow (undefined behaviour).
  const uint32_t next = static_cast<uint32_t>(state) * 214013u + 2531011u;
  state = static_cast<int32_t>(next);
  return static_cast<int>((next >> 16) & 0x7fffu);
}

int lcg_rand() { return lcg_rand(g_lcg_state); }
