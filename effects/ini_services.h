// Plain-function services over the INI reader and s_file for the particle
// engine, the arcade games and a few screens: INI values by file, section and
// key, and whole-file read and write. Owns only the static result buffers of
// the INI getters; the INI cache itself belongs to engine_library/ini_reader.
#pragma once

#include <cstddef>

// [INI values] A missing file, section or key (or a value too long) gives the
// empty text or 0, with no log line: optional settings are normal.
// Points into one static 512-byte buffer shared by every call: the text is
// valid only until the next ini_get_string. Values of 512 characters or more
// count as too long. Never null.
const char* ini_get_string(const char* file, const char* section, const char* key);
// 0 when the value cannot be read; the last result stays in a static variable.
int ini_get_int(const char* file, const char* section, const char* key);
float ini_get_float(const char* file, const char* section, const char* key);

// [files] Names are data paths ("\" separators).
// True when the file opens for reading.
bool file_exists(const char* name);
// The file's size, and *out receives a malloc'd buffer of exactly that many
// bytes (the caller frees it with free). 0 and a null *out when the file is
// missing, empty or cannot be read.
size_t read_whole_file(const char* name, unsigned char** out);
// Replaces the file with the bytes (created when absent). Returns length when
// every byte reached the disk, else 0 with the old file (or none) left as it
// was: the write goes through a temporary file and a rename, so a full disk
// never leaves half a file.
size_t write_whole_file(const char* name, const void* bytes, size_t length);
