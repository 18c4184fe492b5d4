// The decoded-pixel account of the content files being built: a file (menu,
// object file, slide, font, atlas description, map) opens a scope while it is
// read, and every image decoded for it is charged, from its header's size
// before it is decoded, against the file's budget and every file around it.
// Scopes nest on the stack; main thread only; owns nothing.
#pragma once

#include <cstdint>

#include "engine_library/formats/content_budgets.h"

class s_file_pixels_scope {
 public:
  // subsystem and file name the refusal line; both must outlive the scope.
  s_file_pixels_scope(const char* subsystem, const char* file,
                      uint64_t limit = content_budgets::k_decoded_bytes_in_file.limit);
  ~s_file_pixels_scope();
  s_file_pixels_scope(const s_file_pixels_scope&) = delete;
  s_file_pixels_scope& operator=(const s_file_pixels_scope&) = delete;

  // An image was refused for a pixel budget (this file's, one around it, or the
  // whole game's) while the scope was open: its line is logged, so a reader
  // that fails for it adds none of its own.
  bool refused() const { return m_refused; }
  // Decoded bytes charged to this file so far.
  uint64_t bytes() const { return m_bytes; }

  // [the image loader's side]
  // True once any open file has been refused an image: the images it still
  // names are not decoded (nor read), and nothing is logged for them.
  static bool exhausted();
  // True when every open file can take bytes more. Otherwise the first file
  // past its budget logs the one line (what it would hold with the image) and
  // every open file is marked refused.
  static bool allows(uint64_t bytes);
  // Charges bytes to every open file (after the image was decoded).
  static void charge(uint64_t bytes);
  // Marks every open file refused (the whole game's budget refused its image).
  static void refuse_all();
  // The innermost open file, or null outside every scope.
  static const char* asking_file();

 private:
  const char* m_subsystem;
  const char* m_file;
  uint64_t m_limit;
  uint64_t m_bytes = 0;
  bool m_refused = false;
  s_file_pixels_scope* m_outer;
};
