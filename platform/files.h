// File-system layer: data paths ("\" separators, names written on a
// case-insensitive system) turned into real paths, shared opens, and the atomic
// whole-file write that every file holding the player's data goes through.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// "\" becomes "/". When that exact path does not exist, each component is looked
// up case-insensitively (ASCII letters) in its folder; the first component that
// matches nothing is kept as written, with the rest, so the result also serves
// to create a file.
std::string native_path(std::string_view data_path);

// fopen of native_path(data_path). Linux opens never deny other readers or writers.
std::FILE* open_shared(const char* data_path, const char* mode);

// True when the path names an existing regular file or folder.
bool path_exists(const char* data_path);

// Replaces the file with exactly these bytes, or leaves the old one untouched:
// temporary file beside it, checked writes, fsync, rename, fsync of the folder.
// The file gets 0644 less the creation mask, and always its owner's read and
// write bits, whatever the mask. Logs one line and returns false on any failure.
bool write_file_atomic(const char* data_path, const void* data, size_t size);

// Keeps a copy of data beside data_path under a name of its own, so that no
// later copy replaces it: data_path + suffix, then + suffix + ".2", ".3", ...
// (up to ".999"). A copy already kept with exactly these bytes is not made
// again. kept_as (optional) receives the copy's real path. Logs one line and
// returns false when no copy could be written.
bool write_numbered_copy(const char* data_path, const char* suffix, const void* data, size_t size,
                         std::string* kept_as = nullptr);

// Moves the file itself to the first free name of that series (a file too large
// to be read whole is kept this way, without being copied). Logs one line and
// returns false when it could not be moved; the file then stays where it was.
bool move_to_numbered_name(const char* data_path, const char* suffix, std::string* kept_as = nullptr);

// Removes the temporary files that write_file_atomic leaves when its process
// dies between creating and renaming them: in data_path's folder, the names
// that start with data_path's file name and end in ".tmp.<pid>" of a process
// that no longer runs. Returns how many were removed (one log line each).
int remove_stale_temporaries(const char* data_path);

// Test hook: while bytes >= 0, write_file_atomic writes at most that many bytes
// of each file and then fails as on a full disk (ENOSPC). -1 (the start) is off.
void set_atomic_write_limit(long long bytes);

}  // namespace platform
