/*
 * Answers where the program, the current folder and the user's scratch folder are. The two path
 * queries retry with a doubled buffer, up to 1 MiB, and return an empty string on failure, whereas
 * GetTempFolder throws. The folder functions end a found path in a slash, so callers can append a
 * file name directly.
 */
#include "platform/core/Folders.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/')
    folder += '/';
  return folder;
}

} // namespace

std::string GetModuleFileName() {
  std::vector<char> buffer(4096);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0)
      return {};
    // readlink neither terminates the text nor reports truncation, so a completely filled buffer
    // counts as possibly cut short and is tried again at twice the size.
    if (static_cast<std::size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    if (buffer.size() >= (1u << 20))
      return {};
    buffer.resize(buffer.size() * 2);
  }
}

// Keeps the slash: "/usr/bin/app" gives "/usr/bin/". An empty module name gives an empty folder.
std::string GetModuleFolder() {
  std::string name = GetModuleFileName();
  auto slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

std::string GetCurrentFolder() {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() >= (1u << 20))
      return {};
    buffer.resize(buffer.size() * 2);
  }
  return WithSlash(buffer.data());
}

bool SetCurrentFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

std::string GetTempFolder() {
  const char* base = std::getenv("TMPDIR");
  // A TMPDIR that is set but empty counts as unset.
  std::string root = WithSlash(base && *base ? base : "/tmp");
  // Without the trailing slash, so that lstat sees a link rather than its target.
  std::string folder = root + "quorvane-" + std::to_string(::getuid());
  // EEXIST is not a failure here, because an earlier run may have made the folder; the checks
  // below decide whether it can be used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw std::system_error(errno, std::generic_category(), "cannot create " + folder);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot inspect " + folder);
  // Someone else's folder (or a link planted there) must not receive our files.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
    throw std::system_error(EPERM, std::generic_category(), folder + " is not ours");
  return folder + "/";
}

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}
