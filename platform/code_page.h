// Code-page conversion (the engine's MultiByteToWideChar / WideCharToMultiByte),
// over glibc iconv with built-in fast paths for UTF-8 and windows-1251, and the
// UTF-16 <-> UTF-8 helpers. Wide text is std::wstring holding UTF-16 code units.
// Narrow text inside the engine ("the system's code page") is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Windows code-page numbers the engine knows.
enum : unsigned {
  cp_utf8 = 65001,
  cp_utf7 = 65000,
  cp_windows_1250 = 1250,
  cp_windows_1251 = 1251,
  cp_windows_1252 = 1252,
  cp_windows_1253 = 1253,
  cp_windows_1254 = 1254,
  cp_shift_jis = 932,
  cp_iso_2022_jp = 50221,
  cp_iso_2022_kr = 50225,
};

// The code page of a declared encoding name ("utf-8", "windows-1251",
// "shift_jis", "csISO2022JP", ...), ignoring ASCII letter case; 0 when the name
// is not in the table.
unsigned code_page_from_name(std::string_view name);

// Bytes in code_page to UTF-16 units. Bytes that do not decode become U+FFFD;
// conversion never fails as a whole. An unknown code page decodes as UTF-8, and
// so does one whose converter glibc lacks (logged once per code page).
std::wstring multi_byte_to_wide(unsigned code_page, std::string_view bytes);

// UTF-16 units to code_page. Characters the code page lacks become '?', the
// default replacement character; an unpaired surrogate is such a character.
std::string wide_to_multi_byte(unsigned code_page, std::wstring_view wide);

// Bytes in code_page straight to UTF-8 (the engine's narrow text), equal to
// wide_to_multi_byte(cp_utf8, multi_byte_to_wide(code_page, bytes)) but without
// the UTF-16 step; valid UTF-8 input is copied as it stands.
std::string code_page_to_utf8(unsigned code_page, std::string_view bytes);

// UTF-8 <-> UTF-16 units. Undecodable UTF-8 and unpaired surrogates become U+FFFD.
std::wstring utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::wstring_view utf16);

}  // namespace platform
