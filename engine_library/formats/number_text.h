// Locale-independent number conversions with the C library's rules for valid
// text (atoi, atof, strtoul/strtol with base 0) and saturation in place of
// overflow. Every reader of data files converts numbers through these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// atoi: leading white space, an optional sign, decimal digits; 0 when there is
// no number; saturates at INT_MIN / INT_MAX. *consumed (when given) receives the
// count of characters used, 0 when there was no number.
int text_to_int(std::string_view text, size_t* consumed = nullptr);

// atof: leading white space, optional sign, decimal or "0x" hexadecimal
// mantissa and exponent, "inf", "infinity", "nan"; 0 when there is no number;
// overflow gives +-HUGE_VAL and underflow a value of at most the smallest size.
double text_to_double(std::string_view text, size_t* consumed = nullptr);

// text_to_double narrowed to float: finite values beyond the float range
// saturate at +-FLT_MAX instead of becoming infinite.
float text_to_float(std::string_view text, size_t* consumed = nullptr);
float double_to_float_saturated(double value);

// strtoul / strtol with base 0 as on the 32-bit target (unsigned long and long
// are 32 bits): "0x" hexadecimal, a leading 0 octal, else decimal; saturate at
// 0xFFFFFFFF and at INT32_MIN / INT32_MAX. A minus sign negates the unsigned
// result modulo 2^32, as strtoul does.
uint32_t text_to_u32_base0(std::string_view text, size_t* consumed = nullptr);
int32_t text_to_s32_base0(std::string_view text, size_t* consumed = nullptr);
