// The XML reader's text buffer: a file's bytes decoded to UTF-8 in one pass,
// followed by zero bytes that let the scanning loops load 16 bytes anywhere up
// to the end without a bounds test. Owns only its bytes; decoding rules are platform/code_page.h's.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

class s_xml_text {
 public:
  // Zero bytes after the text: its own terminating 0 and at least 16 more.
  static constexpr size_t k_padding = 64;

  // [decoding] bytes in code_page to UTF-8, exactly as
  // platform::code_page_to_utf8 makes it (bad bytes become U+FFFD), cut at its
  // first 0 character. UTF-8 and windows-1251 are decoded here in one pass;
  // other code pages, and UTF-8 that needs repair, go through the platform.
  // bytes hold no 0 byte (the reader cuts the file at its first).
  void decode(unsigned code_page, std::string_view bytes);

  // [contents] writable: the reader compacts element text in place. The
  // buffer never moves once decoded, also when the object is moved.
  char* data() const { return m_bytes.get(); }
  size_t size() const { return m_size; }
  std::string_view view() const { return {m_bytes.get(), m_size}; }

 private:
  struct free_bytes {
    void operator()(char* p) const { std::free(p); }
  };

  char* allocate(size_t capacity);
  bool decode_utf8(std::string_view bytes);
  void decode_cp1251(std::string_view bytes);
  void adopt(std::string_view utf8);

  std::unique_ptr<char, free_bytes> m_bytes;
  size_t m_size = 0;
  size_t m_capacity = 0;  // bytes allocated, padding included
};
