// Directory listings for the puzzle maker's file picker. Paths here are
// Linux paths as they stand, not DOS paths.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zw::platform {

struct DirectoryEntry {
  std::string Name;
  bool Directory = false;  // a symbolic link counts as what it points to
  uint64_t Size = 0;
};

// Every entry but "." and "..", in directory order; nothing when the
// directory cannot be read.
std::optional<std::vector<DirectoryEntry>> ListDirectory(std::string_view path);
// The absolute path of the working directory.
std::optional<std::string> CurrentDirectory();
bool IsDirectory(std::string_view path);
// Makes the directory unless it is there already; true when it is there now.
bool MakeDirectory(std::string_view path);

}  // namespace zw::platform
