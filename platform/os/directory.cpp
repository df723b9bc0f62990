/*
 * Lists, finds and makes directories through direct system calls, and reports failure as an empty
 * optional or false.
 */
#include "platform/os/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace zw::platform {

std::optional<std::vector<DirectoryEntry>> ListDirectory(std::string_view path) {
  // An empty path means the working directory, which opendir would refuse as "".
  std::string dir(path.empty() ? "." : path);
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  int fd = dirfd(d);
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    DirectoryEntry entry;
    entry.Name = e->d_name;
    struct stat st {};
    // Looked up relative to the open directory, so no path need be joined. The flags of 0 follow
    // links, so a link gets the kind and size of its target.
    if (fstatat(fd, e->d_name, &st, 0) == 0) {
      entry.Directory = S_ISDIR(st.st_mode);
      entry.Size = static_cast<uint64_t>(st.st_size);
    } else {
      entry.Directory = e->d_type == DT_DIR;  // a dangling link stays a plain entry
    }
    entries.push_back(std::move(entry));
  }
  closedir(d);
  return entries;
}

std::optional<std::string> CurrentDirectory() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return std::nullopt;
  return std::string(buffer);
}

bool IsDirectory(std::string_view path) {
  struct stat st {};
  return stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirectory(std::string_view path) {
  if (::mkdir(std::string(path).c_str(), 0777) == 0) return true;
  // EEXIST also comes when a plain file has the name, so only a directory counts as success.
  return errno == EEXIST && IsDirectory(path);
}

}  // namespace zw::platform
