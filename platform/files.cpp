// Paths and files over POSIX.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/log.h"

namespace platform {
namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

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

std::atomic<long long> g_write_limit{-1};

}  // namespace

std::string native_path(std::string_view data_path) {
  std::string path(data_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.empty() || exists(path)) return path;

  std::vector<std::string_view> parts;
  std::string_view rest(path);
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
    if (matching && part != "." && part != ".." && !exists(result + component)) {
      std::string found;
      if (find_ignoring_case(result, part, &found)) {
        component = found;
      } else {
        matching = false;
      }
    }
    result += component;
    if (i + 1 < parts.size()) result += '/';
  }
  return result;
}

std::FILE* open_shared(const char* data_path, const char* mode) {
  if (!data_path || !mode) return nullptr;
  std::FILE* f = std::fopen(native_path(data_path).c_str(), mode);
  // glibc opens a folder for reading; on the target system that open fails.
  struct stat st {};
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

bool write_file_atomic(const char* data_path, const void* data, size_t size) {
  if (!data_path || (!data && size > 0)) return false;
  const std::string target = native_path(data_path);
  const std::string temporary = target + ".tmp." + std::to_string(::getpid());

  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log_line("FILE", "cannot create %s: %s", temporary.c_str(), std::strerror(errno));
    return false;
  }
  const long long limit = g_write_limit.load();
  bool ok = false;
  if (limit >= 0 && static_cast<unsigned long long>(limit) < size) {
    write_all(fd, static_cast<const unsigned char*>(data), static_cast<size_t>(limit));
    errno = ENOSPC;
  } else {
    ok = write_all(fd, static_cast<const unsigned char*>(data), size) && ::fsync(fd) == 0;
  }
  int saved_errno = errno;
  ok = (::close(fd) == 0) && ok;
  if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
    saved_errno = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary.c_str());
    log_line("FILE", "cannot write %s: %s", target.c_str(), std::strerror(saved_errno));
    return false;
  }
  // The rename is durable only once the folder's entry is on disk too.
  size_t slash = target.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

void set_atomic_write_limit(long long bytes) { g_write_limit.store(bytes < 0 ? -1 : bytes); }

}  // namespace platform
