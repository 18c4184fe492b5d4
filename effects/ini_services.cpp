// INI getters with static result storage over ini_reader, and whole-file
// read and write over s_file and the atomic whole-file write.
#include "effects/ini_services.h"

#include <cstdlib>
#include <cstring>

#include "engine_library/formats/file.h"
#include "engine_library/formats/ini_reader.h"

namespace {

// Shared by every ini_get_string call; 511 characters and the terminator.
char g_ini_string[512];
int g_ini_int = 0;
float g_ini_float = 0.0f;

}  // namespace

const char* ini_get_string(const char* file, const char* section, const char* key) {
  // The array form zeroes the buffer first, so every failure leaves "".
  if (ini_read_string(file, section, key, g_ini_string) != ini_found) g_ini_string[0] = '\0';
  return g_ini_string;
}

int ini_get_int(const char* file, const char* section, const char* key) {
  // ini_read_int returns true on failure.
  if (ini_read_int(file, section, key, &g_ini_int)) g_ini_int = 0;
  return g_ini_int;
}

float ini_get_float(const char* file, const char* section, const char* key) {
  if (ini_read_float(file, section, key, &g_ini_float)) g_ini_float = 0.0f;
  return g_ini_float;
}

bool file_exists(const char* name) {
  s_file file;
  return file.open(name, s_file::mode_read);
}

size_t read_whole_file(const char* name, unsigned char** out) {
  if (out == nullptr) return 0;
  *out = nullptr;
  s_file file;
  if (!file.load(name)) return 0;
  const size_t size = file.size();
  auto* buffer = static_cast<unsigned char*>(std::malloc(size));
  if (buffer == nullptr) return 0;
  std::memcpy(buffer, file.data(), size);
  file.free_data();
  *out = buffer;
  return size;
}

size_t write_whole_file(const char* name, const void* bytes, size_t length) {
  // A plain truncating write would leave half a file on a full disk and could
  // not see a failed close; the atomic write reports both and keeps the old file.
  if (name == nullptr || (bytes == nullptr && length > 0)) return 0;
  return write_file_atomically(name, bytes, length) ? length : 0;
}
