// The engine's two program-wide random generators: xorshift-128 with its
// integer and float variants, and the linear congruential generator whose one
// state the particle engine and the arcade units share. The game never seeds
// either from a clock: every run starts from the same states.
#pragma once

#include <cstdint>

// [xorshift-128]
// The generator's four words. The game itself never reseeds it; reset() exists
// so tests (and nothing else) can start again from the initial values.
struct s_rand_state {
  uint32_t x;
  uint32_t y;
  uint32_t z;
  uint32_t w;

  void reset();
};
extern s_rand_state g_rand_state;

// Each call advances the state once unless said otherwise.
uint32_t rand_u32();                 // the new w
uint32_t rand_u31();                 // the new w & 0x7fffffff
unsigned rand_below(unsigned n);     // new value mod n; 0 for n = 0 without advancing
int rand_range(int lo, int hi);      // an integer in [min(lo, hi), max(lo, hi)]
// A value in [0, x) in steps of one millionth. x <= 0 or NaN gives 0 without
// advancing; x below 1e-6 gives 0 without advancing too (n = 0). The count of
// steps is clamped to 2^31 - 1, so x above about 2147.48 yields [0, 2147.483646].
float rand_float(float x);
// min(a, b) + rand_float(|b - a|); a == b gives a without advancing.
float rand_float_range(float a, float b);

// [linear congruential generator]
// state = state * 214013 + 2531011 (mod 2^32); value = bits 16..30 of the state.
inline constexpr int32_t k_lcg_initial_state = 125423;
extern int32_t g_lcg_state;

// One step on the shared state; 0..32767.
int lcg_rand();
// The same step on a state of the caller's own (each arcade game keeps one).
int lcg_rand(int32_t& state);
