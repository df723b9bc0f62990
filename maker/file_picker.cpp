// The directory picker of the Load command.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "maker/console.h"
#include "maker/file_picker.h"
#include "maker/message_box.h"
#include "platform/os/directory.h"
#include "platform/os/dosfs.h"
#include "text/case.h"
#include "text/number.h"

namespace zw::maker {

// A mask that ends in ".*" also matches names without a dot, as in DOS. For "*.*" and "README" the
// first try fails for want of a dot, and the second uses "*" alone, which matches.
bool MaskMatches(std::string_view mask, std::string_view name) {
  auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
  // Iterative glob: remember the last "*" and retry from one character further.
  auto glob = [&](std::string_view p, std::string_view n) {
    // star is the place of the last "*" in the mask and mark the place in the name where its match
    // currently ends. With "*.pz" and "a.b.pz" the first dot matches but "b" is not "p", so the
    // "*" takes one character more and the search goes on until ".pz" fits at the end.
    size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
      if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && lower(p[pi]) == lower(n[ni])))) {
        ++pi;
        ++ni;
      } else if (pi < p.size() && p[pi] == '*') {
        star = pi++;
        mark = ni;
      } else if (star != std::string_view::npos) {
        pi = star + 1;
        ni = ++mark;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // With the name used up, the mask may have nothing left but stars, which match the empty rest.
    return pi == p.size();
  };
  if (glob(mask, name)) return true;
  return mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos &&
         glob(mask.substr(0, mask.size() - 2), name);
}

// Works on the text alone and always returns an absolute path: "/a/./b//../c" becomes "/a/c", and
// ".." at the root is dropped. A relative path would be taken from the root, so callers join it to
// a directory first.
std::string NormalisePath(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  auto flush = [&] {
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : path) {
    if (c == '/') flush();
    else part += c;
  }
  flush();
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

namespace {

constexpr int kLeft = 8, kRight = 73, kTop = 3, kBottom = 22;
// 73 - 8 - 1 = 64 characters between the side borders.
constexpr int kInner = kRight - kLeft - 1;
// The list starts at row 7 and has 22 - 3 - 7 = 12 rows, so it ends at row 18, above the lower
// rule.
constexpr int kListTop = kTop + 4, kListRows = kBottom - kTop - 7;
constexpr int kNameWidth = 50;
constexpr int kWindow = 0x1F, kDirectory = 0x1E, kSelected = 0x30;

// The picker's state between keys. Selected is an index into Entries, or 0 when that is empty, and
// Top is the first entry shown; Select keeps Selected within the 12 rows from Top.
struct Picker {
  maker::Maker& Maker;
  std::string Directory;
  std::string Mask;
  std::vector<platform::DirectoryEntry> Entries;
  int Selected = 0;
  int Top = 0;
  std::string Typed;
};

std::string Join(const std::string& dir, std::string_view name) { return NormalisePath(dir + "/" + std::string(name)); }

// Orders ".." first, then directories, then files, without regard to case. Names that differ in
// case alone are compared as they stand, so their order is fixed too.
bool Before(const platform::DirectoryEntry& a, const platform::DirectoryEntry& b) {
  if (a.Name == ".." || b.Name == "..") return a.Name == ".." && b.Name != "..";
  if (a.Directory != b.Directory) return a.Directory;
  std::string la = text::UpperCase(a.Name), lb = text::UpperCase(b.Name);
  return la != lb ? la < lb : a.Name < b.Name;
}

bool Enter(Picker& picker, const std::string& directory) {
  auto listed = platform::ListDirectory(directory);
  // Returns before the picker is changed, so a directory that cannot be listed leaves the old list
  // on the screen.
  if (!listed) return false;
  std::vector<platform::DirectoryEntry> shown;
  // The root has no parent to go up to.
  if (directory != "/") shown.push_back({"..", true, 0});
  for (platform::DirectoryEntry& e : *listed) {
    if (e.Name.empty() || e.Name[0] == '.') continue;  // hidden, temporary files among them
    // The mask filters files only; directories stay visible so the user can walk through them.
    if (e.Directory || MaskMatches(picker.Mask, e.Name)) shown.push_back(std::move(e));
  }
  std::sort(shown.begin(), shown.end(), Before);
  picker.Directory = directory;
  picker.Entries = std::move(shown);
  picker.Selected = picker.Top = 0;
  return true;
}

void Fill(Maker& maker, int row, int attribute, std::string_view text) {
  maker.Screen.set_attribute(static_cast<uint8_t>(attribute));
  maker.Screen.MoveCursor(kLeft + 1, row);
  std::string line(text.substr(0, kInner));
  // Padding to the full width wipes whatever a longer text left in the row.
  line.resize(kInner, ' ');
  for (char c : line) maker.Screen.WriteGlyph(static_cast<uint8_t>(c));
}

void Rule(Maker& maker, int row, char left, char right, std::string_view label = {}) {
  std::string line(kInner, '\xC4');
  // The label starts at the third character and is cut to 60 of the 64, so at least two rule
  // characters remain on either side.
  if (!label.empty()) line.replace(2, std::min(label.size(), line.size() - 4), label.substr(0, line.size() - 4));
  maker.Screen.set_attribute(kWindow);
  maker.Screen.MoveCursor(kLeft, row);
  maker.Screen.WriteGlyph(static_cast<uint8_t>(left));
  for (char c : line) maker.Screen.WriteGlyph(static_cast<uint8_t>(c));
  maker.Screen.WriteGlyph(static_cast<uint8_t>(right));
}

// The tail of a text that must fit in width characters.
std::string Tail(std::string_view text, size_t width) {
  if (text.size() <= width) return std::string(text);
  // Keeps the end of the text, where the last part of a path and the latest typing are. At width
  // 56 that is "..." and the last 53 characters; the width must be at least 3.
  return "..." + std::string(text.substr(text.size() - (width - 3)));
}

void Draw(Picker& picker) {
  Maker& maker = picker.Maker;
  Rule(maker, kTop, '\xDA', '\xBF', " Pick a file: " + picker.Mask + " ");
  for (int row = kTop + 1; row < kBottom; ++row) {
    maker.Screen.set_attribute(kWindow);
    maker.Screen.MoveCursor(kLeft, row);
    maker.Screen.WriteGlyph(0xB3);
    maker.Screen.MoveCursor(kRight, row);
    maker.Screen.WriteGlyph(0xB3);
  }
  Fill(maker, kTop + 1, kWindow, " Directory: " + Tail(picker.Directory, kInner - 13));
  Rule(maker, kTop + 3, '\xC3', '\xB4');
  for (int i = 0; i < kListRows; ++i) {
    int index = picker.Top + i;
    int row = kListTop + i;
    if (index >= static_cast<int>(picker.Entries.size())) {
      Fill(maker, row, kWindow, i == 0 && picker.Entries.empty() ? " (nothing matches " + picker.Mask + ")" : "");
      continue;
    }
    const platform::DirectoryEntry& e = picker.Entries[static_cast<size_t>(index)];
    std::string name = e.Name.substr(0, kNameWidth);
    name.resize(kNameWidth, ' ');
    std::string tag = e.Directory ? "<DIR>" : std::to_string(e.Size);
    // One blank, 50 for the name and 12 for the size or tag make 63 characters; Fill adds the last
    // one.
    std::string line = " " + name + text::PadLeft(tag, static_cast<size_t>(kInner - kNameWidth - 2));
    int attribute = index == picker.Selected ? kSelected : e.Directory ? kDirectory : kWindow;
    Fill(maker, row, attribute, line);
  }
  Rule(maker, kBottom - 2, '\xC3', '\xB4');
  Fill(maker, kBottom - 1, kWindow, " \x18\x19 PgUp PgDn Home End: move  Enter: open  Esc: leave");
  std::string count = picker.Entries.empty() ? std::string()
                                             : " " + std::to_string(picker.Selected + 1) + "/" +
                                                   std::to_string(picker.Entries.size()) + " ";
  Rule(maker, kBottom, '\xC0', '\xD9', count);
  // The name row is drawn last so that the cursor stays behind the typed text. " Name: " takes 7
  // columns from kLeft + 1, which puts the first typed character at kLeft + 8.
  std::string name = Tail(picker.Typed, kInner - 8);
  Fill(maker, kTop + 2, kWindow, " Name: " + name);
  maker.Screen.MoveCursor(kLeft + 8 + static_cast<int>(name.size()), kTop + 2);
}

void Select(Picker& picker, int index) {
  int last = static_cast<int>(picker.Entries.size()) - 1;
  // An empty list has last = -1, and the max turns that into index 0. The clamp also lets the
  // paging keys ask for places beyond either end.
  picker.Selected = std::clamp(index, 0, std::max(last, 0));
  if (picker.Selected < picker.Top) picker.Top = picker.Selected;
  // Scrolls just far enough: with Top at 0, selecting entry 12 moves Top to 12 - 12 + 1 = 1.
  if (picker.Selected >= picker.Top + kListRows) picker.Top = picker.Selected - kListRows + 1;
}

void Beep(Maker& maker) { maker.Screen.WriteChar(7); }

// A file to return, or a directory entered; false when nothing came of it.
bool Open(Picker& picker, PickResult& result, const std::string& path, bool directory) {
  // The length limit below concerns a path handed back to the caller, so entering a directory is
  // not held to it.
  if (directory) return Enter(picker, path);
  if (path.size() > kMaxPickedPath) return false;  // a cut path would name another file
  result = {PickResult::kChosen, path};
  return true;
}

bool OpenTyped(Picker& picker, PickResult& result) {
  const std::string typed = picker.Typed;
  // A wildcard without a slash is a new mask for the current directory; with a slash the text is
  // treated as a path. The caller has made sure that Typed is not empty.
  if (typed.find_first_of("*?") != std::string::npos && typed.find('/') == std::string::npos) {
    // Set before Enter, which filters the files by it.
    picker.Mask = typed;
    picker.Typed.clear();
    return Enter(picker, picker.Directory);
  }
  std::string path = typed[0] == '/' ? NormalisePath(typed) : Join(picker.Directory, typed);
  if (auto existing = platform::ResolveExisting(path)) path = NormalisePath(*existing);
  bool opened = Open(picker, result, path, platform::IsDirectory(path));
  // After a failure the text stays, so the user can correct it.
  if (opened) picker.Typed.clear();
  return opened;
}

}  // namespace

PickResult PickFile(Maker& maker, std::string_view mask, std::string_view directory) {
  PickResult result;
  Picker picker{maker, {}, std::string(mask), {}, 0, 0, {}};
  std::string start(directory);
  if (start.empty()) {
    auto cwd = platform::CurrentDirectory();
    if (!cwd) return {PickResult::kUnreadable, {}};
    start = *cwd;
  }
  // Tried before the screen is saved or drawn on, so an unreadable start returns with the screen
  // untouched.
  if (!Enter(picker, NormalisePath(start))) return {PickResult::kUnreadable, {}};
  SavedScreen saved(maker);
  maker.Screen.ShowCursor();
  for (;;) {
    Draw(picker);
    Key key = ReadKey(maker);
    if (key.extended()) {
      switch (key.Scan) {
        case platform::scan::kUp: Select(picker, picker.Selected - 1); break;
        case platform::scan::kDown: Select(picker, picker.Selected + 1); break;
        case platform::scan::kPgUp: Select(picker, picker.Selected - kListRows); break;
        case platform::scan::kPgDn: Select(picker, picker.Selected + kListRows); break;
        case platform::scan::kHome: Select(picker, 0); break;
        case platform::scan::kEnd: Select(picker, static_cast<int>(picker.Entries.size()) - 1); break;
        default: break;
      }
      continue;
    }
    if (key.Code == kEsc) break;
    if (key.Code == kEnter) {
      bool opened = false;
      // Typed text takes precedence over the highlighted entry.
      if (!picker.Typed.empty()) {
        opened = OpenTyped(picker, result);
      } else if (!picker.Entries.empty()) {
        const platform::DirectoryEntry& e = picker.Entries[static_cast<size_t>(picker.Selected)];
        opened = Open(picker, result, Join(picker.Directory, e.Name), e.Directory);
      }
      if (!opened) Beep(maker);
      // Entering a directory counts as opened but chooses no file, so the loop goes on with the
      // new list.
      if (result.Status == PickResult::kChosen) break;
    } else if (key.Code == kBackspace) {
      if (!picker.Typed.empty()) picker.Typed.pop_back();
    } else if (key.Code >= 32 && key.Code != 127 && picker.Typed.size() < kMaxPickedPath) {
      picker.Typed += static_cast<char>(key.Code);
    }
  }
  // Esc and a chosen file both leave the loop by break and so get here, where the caller's screen
  // is put back.
  saved.Restore();
  return result;
}

}  // namespace zw::maker
