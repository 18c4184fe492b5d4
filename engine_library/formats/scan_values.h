// scan_values: splits an attribute text such as 10,20,30,40 into ints, floats
// and quoted strings by a small format, storing through typed pointers. The
// letters and pointers are matched at compile time for literal formats.
// Owns nothing: strings it stores are malloc'ed and belong to the caller.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

// [targets]
struct scan_target {
  enum kind_t : unsigned char { kind_int, kind_float, kind_string };
  kind_t kind;
  void* pointer;  // int*, float* or char**, as kind says
};

// [format checking]
// Not constexpr on purpose: a literal format that needs it fails to compile,
// and the compiler's message names the fault.
void scan_values_format_letter_without_pointer();
void scan_values_format_letter_with_pointer_of_wrong_type();

// A runtime format, for the rare caller whose format is not a literal; it is
// checked while scanning (a mismatch ends the scan).
struct scan_runtime_format {
  const char* text;
};

template <class... Ptrs>
class scan_format {
 public:
  // Letters "i", "f", "s" each take the next pointer, which must be int*,
  // float* or char** in that order; every other character takes none.
  consteval scan_format(const char* format) : m_text(format) {
    constexpr scan_target::kind_t kinds[] = {kind_of<Ptrs>()..., scan_target::kind_int};
    size_t next = 0;
    for (const char* p = format; *p; ++p) {
      scan_target::kind_t wanted;
      if (*p == 'i') {
        wanted = scan_target::kind_int;
      } else if (*p == 'f') {
        wanted = scan_target::kind_float;
      } else if (*p == 's') {
        wanted = scan_target::kind_string;
      } else {
        continue;
      }
      if (next >= sizeof...(Ptrs)) scan_values_format_letter_without_pointer();
      if (kinds[next] != wanted) scan_values_format_letter_with_pointer_of_wrong_type();
      ++next;
    }
  }
  scan_format(scan_runtime_format format) : m_text(format.text) {}

  const char* text() const { return m_text; }

  template <class P>
  static constexpr scan_target::kind_t kind_of() {
    static_assert(std::is_same_v<P, int*> || std::is_same_v<P, float*> || std::is_same_v<P, char**>,
                  "scan_values stores only through int*, float* or char**");
    if constexpr (std::is_same_v<P, int*>) return scan_target::kind_int;
    if constexpr (std::is_same_v<P, float*>) return scan_target::kind_float;
    return scan_target::kind_string;
  }

 private:
  const char* m_text;
};

// [scanning]
// The text is used as a C string (up to its first 0 byte). For each letter, in
// order: "i" reads up to a comma or the end, "f" up to a comma, a ")" or the
// end, and an empty field ends the whole scan; "s" skips to the opening double
// quote (a comma first ends the scan) and stores a malloc'ed copy of the
// characters up to the closing quote plus a 0 (free() it). A string without its
// closing quote ends the scan and allocates nothing. After each field the scan
// moves just past the next comma and ends when there is none. A pointer of the
// wrong type for its letter, or a letter without a pointer, ends the scan.
// Variables of fields not reached keep their values; a non-number converts to 0.
void scan_values_impl(const char* text, const char* format, const scan_target* targets, size_t count);

template <class... Ptrs>
void scan_values(const std::string& text, scan_format<std::type_identity_t<Ptrs>...> format, Ptrs... pointers) {
  const scan_target targets[] = {
      {scan_format<Ptrs...>::template kind_of<Ptrs>(), static_cast<void*>(pointers)}...,
      {scan_target::kind_int, nullptr}};
  scan_values_impl(text.c_str(), format.text(), targets, sizeof...(Ptrs));
}
