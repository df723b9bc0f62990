// Lines of text as both programs read them: a line ends at LF, a CR right
// before the LF is dropped (DOS files and Linux files read alike), and each
// line is cut to 255 characters, the most a string holds.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zw::text {

inline constexpr size_t kMaxLine = 255;

// The first `length` characters.
std::string Cut(std::string_view text, size_t length = kMaxLine);
// A line without its LF: the CR that ended it dropped, then cut.
std::string_view CutLine(std::string_view line, size_t length = kMaxLine);
// Without the white space at either end (blank, tab, LF, VT, FF, CR).
std::string_view TrimSpace(std::string_view text);

// The text as lines of at most `width` characters, broken at blanks (a word
// longer than a line is cut); lines after the first keep the first's indent.
// An empty text is one empty line.
std::vector<std::string> Wrap(std::string_view text, size_t width);

// Lines one after another; past the end every line is empty.
class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual std::string NextLine() = 0;
};

// The lines of a file already in memory.
class TextLines : public LineSource {
 public:
  explicit TextLines(std::string_view bytes) : Bytes_(bytes) {}
  std::string NextLine() override;
  // No line is left (an empty last line after a final LF is none).
  bool AtEnd() const { return Pos_ >= Bytes_.size(); }

 private:
  std::string_view Bytes_;
  size_t Pos_ = 0;
};

// The lines of a file reader with ReadLine(line, maxLength) that cuts and
// drops the CR the same way (platform::TextFile, which this library does not
// know of: it sits beside it at the bottom).
template <typename File>
class FileLines : public LineSource {
 public:
  explicit FileLines(File& file) : File_(file) {}
  std::string NextLine() override {
    std::string line;
    File_.ReadLine(line, kMaxLine);
    return line;
  }

 private:
  File& File_;
};

}  // namespace zw::text
