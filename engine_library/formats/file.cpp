// s_file over the platform's shared open, and the path helpers.
#include "engine_library/formats/file.h"

#include <cstdlib>

#include "engine_library/formats/content_budgets.h"
#include "platform/files.h"

// Freed with free because load allocates the buffer with malloc.
s_file::~s_file() {
  std::free(m_data);
  if (m_handle) std::fclose(m_handle);
}

bool s_file::open(const char* name, int mode) {
  if (m_handle) {
    std::fclose(m_handle);
    m_handle = nullptr;
  }
  free_data();
  // Read is tested first, so mode_read | mode_write opens "rb"; a mode with none of the three
  // flags yields null and fails.
  const char* fmode = (mode & mode_read) ? "rb" : (mode & mode_write) ? "wb" : (mode & mode_update) ? "r+b" : nullptr;
  // By now the previous file is closed and its buffer and name are gone, even when this open
  // fails.
  if (!name || !fmode) return false;
  m_handle = platform::open_shared(name, fmode);
  if (!m_handle) return false;
  m_name = name;
  return true;
}

size_t s_file::size() {
  if (!m_handle) return m_size;
  // A failed seek or ftell leaves -1, reported as size 0, which load treats as an empty file.
  long end = -1;
  if (std::fseek(m_handle, 0, SEEK_END) == 0) end = std::ftell(m_handle);
  // Calling size() in the middle of reading moves the position back to the start.
  std::fseek(m_handle, 0, SEEK_SET);
  m_size = end > 0 ? static_cast<size_t>(end) : 0;
  return m_size;
}

size_t s_file::read(void* dst, size_t n) {
  if (!m_handle || !dst || n == 0) return 0;
  return std::fread(dst, 1, n, m_handle);
}

size_t s_file::write(const void* src, size_t n) {
  if (!m_handle || !src || n == 0) return 0;
  return std::fwrite(src, 1, n, m_handle);
}

bool s_file::skip(long n) { return m_handle && std::fseek(m_handle, n, SEEK_CUR) == 0; }

void s_file::close() {
  if (m_handle) std::fclose(m_handle);
  m_handle = nullptr;
}

bool s_file::load(const char* name, const s_content_budget* budget) {
  m_over_budget = false;
  auto fail = [this] {
    close();
    free_data();
    return false;
  };
  if (!open(name, mode_read)) return fail();
  size_t n = size();
  // Empty files, and files whose size could not be found, are refused without a log line.
  if (n == 0) return fail();
  // From the size alone: a file far too large is never read to be refused.
  if (!content_budget_allows("FILE", name, budget ? *budget : content_budgets::file_bytes_budget(name), n)) {
    m_over_budget = true;
    return fail();
  }
  // The buffer holds exactly n bytes with no terminating zero, so text parsers must stop by the
  // size, not at a NUL.
  m_data = static_cast<unsigned char*>(std::malloc(n));
  if (!m_data || read(m_data, n) != n) return fail();
  std::string kept = m_name;
  close();
  // After close, size() takes the no-handle path and returns this m_size, the loaded length.
  m_size = n;
  m_name = kept;
  return true;
}

void s_file::free_data() {
  std::free(m_data);
  m_data = nullptr;
  m_size = 0;
  m_name.clear();
}

std::string get_file_extension(const std::string& name) {
  size_t dot = name.rfind('.');
  // "font.xml" gives "xml"; a name ending in "." gives an empty string.
  return dot == std::string::npos ? name : name.substr(dot + 1);
}

// "..\data\font" gives "font": the last "." stands before the separator, so the
// base name runs to the end. A name without "." comes back whole, folders and all.
std::string get_file_base_name(const std::string& name) {
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return name;
  size_t sep = name.find_last_of("\\/");
  size_t start = sep == std::string::npos ? 0 : sep + 1;
  if (sep != std::string::npos && dot < sep) return name.substr(start);
  // "data\font.xml": separator at 4, dot at 9, start 5, so substr(5, 4) is "font".
  return name.substr(start, dot - start);
}

bool is_file_readable(const char* name) {
  // Uses the same shared open as s_file::open in read mode, so the answer matches what a load
  // would find.
  std::FILE* f = platform::open_shared(name, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool write_file_atomically(const char* name, const void* data, size_t size) {
  return platform::write_file_atomic(name, data, size);
}
