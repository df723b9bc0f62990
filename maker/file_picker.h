// The maker's directory picker, drawn on the local screen layer, and the
// names and masks it works with.
#pragma once
#include <string>
#include <string_view>

#include "maker/maker.h"

namespace zw::maker {

struct PickResult {
  enum Status { kChosen = 0, kLeft = 1, kUnreadable = 2 };
  int Status = kLeft;
  std::string Path;  // absolute, at most kMaxPickedPath characters
};
constexpr size_t kMaxPickedPath = 255;

// Lists the subdirectories and the files matching the mask of a directory
// (the working one when none is given); the user moves through the list,
// enters directories, picks a file or types a name, or leaves with Esc.
PickResult PickFile(Maker& maker, std::string_view mask, std::string_view directory = {});

// Wildcards "*" and "?" without regard to case; "X.*" also matches a name
// without a point, as on DOS.
bool MaskMatches(std::string_view mask, std::string_view name);
// An absolute path with ".", ".." and repeated separators taken out.
std::string NormalisePath(std::string_view path);

}  // namespace zw::maker
