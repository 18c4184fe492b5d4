// The image accounts of the content files being built: a file (menu, object
// file, slide, font, atlas description, map) opens a scope while it is read;
// every image decoded for it is charged, from its header's size before it is
// decoded, and every texture page built for it at the bytes its device texture
// will take, against the file's budgets and every file around it. Scopes nest
// on the stack; main thread only; owns nothing.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "engine_library/formats/content_budgets.h"

class s_file_pixels_scope {
 public:
  // subsystem and file name the refusal line; both must outlive the scope.
  s_file_pixels_scope(const char* subsystem, const char* file,
                      uint64_t limit = content_budgets::k_decoded_bytes_in_file.limit,
                      uint64_t device_limit = content_budgets::k_device_bytes_in_file.limit);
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
  // The device side, for a page about to be built: the same rule as allows
  // and charge, against each file's device budget.
  static bool allows_device(uint64_t bytes);
  static void charge_device(uint64_t bytes);
  // An image the innermost file named that could not be had (missing, not
  // decodable) has had its one line: note_failure remembers it for the file,
  // and failed_before tells a later name of it, which is refused quietly.
  // Outside every scope nothing is remembered.
  static void note_failure(const std::string& image);
  static bool failed_before(const std::string& image);
  // The innermost file's name for a refusal line: "<file>:<line>" when the
  // element being built is in that file, else the file and " (asked for by
  // <file>:<line>)" of the element that asked. Empty outside every scope.
  static std::string asking_place();

 private:
  const char* m_subsystem;
  const char* m_file;
  uint64_t m_limit;
  uint64_t m_device_limit;
  uint64_t m_bytes = 0;
  uint64_t m_device_bytes = 0;
  bool m_refused = false;
  std::unordered_set<std::string> m_failed_images;  // the images that had their line
  s_file_pixels_scope* m_outer;
};
