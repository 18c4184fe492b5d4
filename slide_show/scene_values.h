// Attribute value formats of the slide files, shared by every object and key
// kind: integers as atoi reads them, floats as atof (an empty value fails),
// lists of tokens split by runs of ';' and ' ', colours by runs of ',' and ' '.
// Pure functions over text; locale-independent (engine_library/formats/number_text.h).
#pragma once

#include <cstdint>

namespace e_slide_show {

// atoi's rules: never fails (text of another form reads 0). Unsigned fields
// take the result modulo 2^32, so "-1" reads 4294967295.
int read_int_value(const char* value);
uint32_t read_unsigned_value(const char* value);

// A float cut toward zero into an int, saturated at the int range (the 64-bit
// one at +-2^62, so a 32-bit value can still be added); NaN gives 0. Slide
// values may be any float ("1e30", "nan"), and converting those is undefined.
int truncate_to_int(double value);
int64_t truncate_to_int64(double value);

// atof's rules; false (out unchanged) only for an empty value.
bool read_float_value(const char* value, float& out);

// `count` tokens split by runs of ';' and ' ' ("10;20", "10; 20" and "10 20" alike),
// each read as a float or as an integer. Every token is required: with fewer,
// the values before the missing one are stored, the rest stay unchanged, false.
bool read_float_list(const char* value, float* out, int count);
bool read_int_list(const char* value, int* out, int count);
// read_int_list that tells how many leading tokens were stored (count when all).
int read_int_tokens(const char* value, int* out, int count);

// Four integers split by runs of ',' and ' ', each kept as its low byte; the
// same rule for missing tokens.
bool read_color_value(const char* value, uint8_t out[4]);

}  // namespace e_slide_show
