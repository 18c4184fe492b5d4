// s_file: every file the engine reads or writes, with the whole-file buffer
// that the loaders parse; the three path helpers of the loaders; and the atomic
// whole-file write for the player's data. Paths are data paths ("\" separators).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

struct s_content_budget;

class s_file {
 public:
  // Open modes: bit flags, the lowest set bit wins.
  enum : int { mode_read = 1, mode_write = 2, mode_update = 4 };

  s_file() = default;
  ~s_file();
  s_file(const s_file&) = delete;
  s_file& operator=(const s_file&) = delete;

  // Closes an open file and frees the buffer first; true and the name kept on success.
  bool open(const char* name, int mode);
  // With an open file: its size, and the read position goes back to the start.
  // Without one: the size kept from the last size() or load().
  size_t size();
  size_t read(void* dst, size_t n);
  size_t write(const void* src, size_t n);
  bool skip(long n);
  // Closes the file; buffer, size and name stay.
  void close();
  // Reads the whole file into the buffer and closes it. Fails (keeping nothing)
  // when the file cannot be opened, is empty, or reads short, and when its size
  // is over the bytes budget of its kind (by default the one its extension
  // names, content_budgets::file_bytes_budget): that is found from the size
  // before anything is read, and logged here in the budget's one line.
  bool load(const char* name, const s_content_budget* budget = nullptr);
  // True after a load refused for its size: the line is logged, and the caller
  // adds none of its own.
  bool over_budget() const { return m_over_budget; }
  // Frees the buffer; an open file stays open.
  void free_data();

  unsigned char* data() const { return m_data; }
  const std::string& name() const { return m_name; }
  bool is_open() const { return m_handle != nullptr; }

 private:
  unsigned char* m_data = nullptr;  // C allocator; null when none
  std::string m_name;
  size_t m_size = 0;
  std::FILE* m_handle = nullptr;
  bool m_over_budget = false;
};

// [file functions]
// The text after the last "."; a name without "." comes back whole.
std::string get_file_extension(const std::string& name);
// The file name between the last separator ("\" or "/") and the last "."; see file.cpp.
std::string get_file_base_name(const std::string& name);
// True when the file opens for reading.
bool is_file_readable(const char* name);
// The player's data is written through this: temporary file, fsync, rename.
bool write_file_atomically(const char* name, const void* data, size_t size);
