// The maker's window toolkit, drawn on the local screen layer: a framed
// one-line message box and a directory picker.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "maker/maker.h"
#include "platform/screen/video.h"

namespace zw::maker {

// What a window covers, put back when it closes.
struct SavedScreen {
  explicit SavedScreen(Maker& maker);
  void Restore();

 private:
  Maker& Maker_;
  std::array<uint8_t, platform::VideoMemory::kBytes> Cells_;
  int Column_, Row_;
  uint8_t Attribute_;
  bool CursorVisible_;
};

// Frame, text red on light grey, one key, then the screen as it was. A box
// that would not fit is moved left and its text cut to the screen's width.
void ShowMessageBox(Maker& maker, int column, int row, std::string_view text);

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
