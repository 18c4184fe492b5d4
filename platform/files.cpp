// Paths and files over POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace platform {
namespace {

// stat follows symbolic links, so a link whose target is gone counts as absent.
bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Only A to Z are folded; other bytes, including those of UTF-8 names, must match exactly.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]);
    unsigned char cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

// The entry of folder whose name equals name ignoring case; the smallest such
// name when several do, so the choice does not depend on directory order.
bool find_ignoring_case(const std::string& folder, std::string_view name, std::string* found) {
  // An empty folder is the current directory, which is what native_path passes for the first
  // component of a relative path.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  bool any = false;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (equal_ignoring_ascii_case(candidate, name) && (!any || candidate < *found)) {
      found->assign(candidate);
      any = true;
    }
  }
  ::closedir(dir);
  return any;
}

// write may accept fewer bytes than asked, so the loop resumes where it stopped; EINTR is retried,
// and any other error returns false.
bool write_all(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Negative means no limit; set_atomic_write_limit stores every negative value as -1.
std::atomic<long long> g_write_limit{-1};

}  // namespace

// Backslashes become slashes; when the result does not exist as written, it is rebuilt one
// component at a time, each missing one replaced by an entry that matches it ignoring case. After
// the first component with no match, the rest are kept as written. Example: "Data\Maps\x.txt" with
// only data/maps on disk gives "data/maps/x.txt".
std::string native_path(std::string_view data_path) {
  std::string path(data_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || exists(path)) return path;

  std::vector<std::string_view> parts;
  std::string_view rest(path);
  // A leading slash leaves an empty first part, which the loop skips; result starts with "/"
  // instead.
  bool absolute = !rest.empty() && rest.front() == '/';
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    parts.push_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }

  std::string result = absolute ? "/" : "";
  bool matching = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view part = parts[i];
    if (part.empty()) continue;  // "a//b" and the root's own empty component
    std::string component(part);
    // "." and ".." are taken as written and never looked up.
    if (matching && part != "." && part != ".." && !exists(result + component)) {
      std::string found;
      if (find_ignoring_case(result, part, &found)) {
        component = found;
      } else {
        matching = false;
      }
    }
    result += component;
    // A trailing slash in the input leaves an empty last part that is skipped, so the slash added
    // here stays: "a/" stays "a/".
    if (i + 1 < parts.size()) result += '/';
  }
  return result;
}

std::FILE* open_shared(const char* data_path, const char* mode) {
  if (!data_path || !mode) return nullptr;
  std::FILE* f = std::fopen(native_path(data_path).c_str(), mode);
  // glibc opens a folder for reading; on the target system that open fails.
  struct stat st {};
  // A failing fstat is treated as a folder too: the stream is closed and null comes back with
  // errno set to EISDIR.
  if (f && (::fstat(::fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
    std::fclose(f);
    errno = EISDIR;
    return nullptr;
  }
  return f;
}

bool path_exists(const char* data_path) {
  return data_path && exists(native_path(data_path));
}

// Writes "<target>.tmp.<pid>" in the target's folder, syncs it and renames it over the target, so
// readers see either the old bytes or the new ones in full. The pid keeps the temporaries of two
// processes apart and lets remove_stale_temporaries tell which ones were left by a process that is
// gone.
bool write_file_atomic(const char* data_path, const void* data, size_t size) {
  if (!data_path || (!data && size > 0)) return false;
  const std::string target = native_path(data_path);
  const std::string temporary = target + ".tmp." + std::to_string(::getpid());

  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log_always("FILE", "cannot create %s: %s", temporary.c_str(), std::strerror(errno));
    return false;
  }
  // The creation mask takes from 0644 what the player asked of every file
  // (0077 keeps it private), but whatever the mask is when the save runs (a
  // script may have set 0777), the owner can always read and write it back:
  // the owner's bits are added to what the mask left.
  struct stat created {};
  if (::fstat(fd, &created) != 0 || (created.st_mode & 0600) != 0600) {
    // Example: with a mask of 0777 the file is created with mode 0, and adding 0600 gives 0600.
    // With 0022 it is 0644, which already has both owner bits, so fchmod is skipped.
    const mode_t mode = ((created.st_mode & 0777) | 0600) & 0777;
    if (::fchmod(fd, mode) != 0) {
      log_line("FILE", "cannot make %s readable by its owner: %s", temporary.c_str(), std::strerror(errno));
      ::close(fd);
      ::unlink(temporary.c_str());
      return false;
    }
  }
  const long long limit = g_write_limit.load();
  bool ok = false;
  // With a limit below size, only limit bytes are written and the save fails as ENOSPC, so the
  // temporary is removed and the target keeps its old contents.
  if (limit >= 0 && static_cast<unsigned long long>(limit) < size) {
    write_all(fd, static_cast<const unsigned char*>(data), static_cast<size_t>(limit));
    errno = ENOSPC;
  } else {
    ok = write_all(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
  }
  // errno is saved before close can overwrite it, so the log names the first failure.
  int saved_errno = errno;
  // close runs even after a failed write, and a failing close fails the save as well.
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    saved_errno = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    log_always("FILE", "cannot write %s: %s", target.c_str(), std::strerror(saved_errno));
    return false;
  }
  // The rename is durable only once the folder's entry is on disk too.
  size_t slash = target.find_last_of('/');
  // Example: "/save" gives "/", "save" gives ".", "a/b/save" gives "a/b". A folder that cannot be
  // opened or synced does not fail the save, because the rename has already happened.
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

namespace {

// One byte more than size is read, so a longer file gives n == size + 1 and does not match; memcmp
// is skipped for size 0, where data may be null.
bool same_bytes(const std::string& path, const void* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> bytes(size + 1);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return n == size && (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
}

// The folder part of a native path ("." without one) and its file name.
void split_path(const std::string& path, std::string* folder, std::string* file) {
  // Example: "/x" gives "/" and "x"; "x" gives "." and "x".
  const size_t slash = path.find_last_of('/');
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  *file = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pid of "<anything>.tmp.<digits>", or 0.
long temporary_pid(std::string_view name) {
  static constexpr std::string_view k_tag = ".tmp.";
  const size_t at = name.rfind(k_tag);
  if (at == std::string_view::npos) return 0;
  const std::string_view digits = name.substr(at + k_tag.size());
  // At most 9 digits keeps the value within a long. Example: "save.tmp.4213" gives 4213,
  // "save.tmp.42x" gives 0.
  if (digits.empty() || digits.size() > 9) return 0;
  long pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

}  // namespace

// Tries base, then base.2 up to base.999. A name already holding the same bytes counts as kept and
// nothing is written, so repeating a call with the same data adds no copy. A name with other bytes
// is passed over, and a failed write ends the search at once.
bool write_numbered_copy(const char* data_path, const char* suffix, const void* data, size_t size,
                         std::string* kept_as) {
  if (!data_path || !suffix || (!data && size > 0)) return false;
  static constexpr int k_last_number = 999;
  const std::string base = native_path(data_path) + suffix;
  for (int number = 1; number <= k_last_number; ++number) {
    const std::string name = number == 1 ? base : base + "." + std::to_string(number);
    if (exists(name)) {
      if (!same_bytes(name, data, size)) continue;
      if (kept_as) *kept_as = name;
      return true;
    }
    if (!write_file_atomic(name.c_str(), data, size)) break;
    if (kept_as) *kept_as = name;
    return true;
  }
  log_line("FILE", "no copy of %s could be kept as %s[.N]", native_path(data_path).c_str(), base.c_str());
  return false;
}

// Takes the first name from base, base.2 to base.999 that does not exist; rename would replace an
// existing file, so the exists check is what keeps earlier copies. A failing rename ends the
// search.
bool move_to_numbered_name(const char* data_path, const char* suffix, std::string* kept_as) {
  if (!data_path || !suffix) return false;
  static constexpr int k_last_number = 999;
  const std::string from = native_path(data_path);
  const std::string base = from + suffix;
  for (int number = 1; number <= k_last_number; ++number) {
    const std::string name = number == 1 ? base : base + "." + std::to_string(number);
    if (exists(name)) continue;
    if (::rename(from.c_str(), name.c_str()) != 0) break;
    if (kept_as) *kept_as = name;
    return true;
  }
  log_line("FILE", "%s could not be moved to %s[.N]", from.c_str(), base.c_str());
  return false;
}

// Looks in the folder of data_path for entries that start with its file name and carry a
// ".tmp.<pid>" tag, and removes those whose process no longer exists. Names are collected first
// and unlinked only after the directory is closed.
int remove_stale_temporaries(const char* data_path) {
  if (!data_path || !*data_path) return 0;
  std::string folder;
  std::string file;
  split_path(native_path(data_path), &folder, &file);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() <= file.size() || name.substr(0, file.size()) != file) continue;
    const long pid = temporary_pid(name);
    // This process's own temporaries may belong to a write still in progress, so they stay.
    if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
    // EPERM: the process runs under another user, so it is alive.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale) {
    const std::string path = folder + "/" + name;
    struct stat st {};
    // lstat does not follow links, so only regular files are removed, never a link or a folder.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) {
      log_line("FILE", "removed %s, left by a write that never finished", path.c_str());
      ++removed;
    } else {
      log_line("FILE", "cannot remove %s: %s", path.c_str(), std::strerror(errno));
    }
  }
  return removed;
}

// Any negative value turns the limit off.
void set_atomic_write_limit(long long bytes) { g_write_limit.store(bytes < 0 ? -1 : bytes); }

}  // namespace platform
