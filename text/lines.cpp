/*
 * Cuts, trims and wraps text, and hands out a buffer line by line. Lengths and widths count bytes,
 * which equal characters in a single-byte code page.
 */
#include "text/lines.h"

#include <algorithm>

namespace zw::text {

std::string Cut(std::string_view text, size_t length) { return std::string(text.substr(0, length)); }

std::string_view CutLine(std::string_view line, size_t length) {
  // Removed before the cut, so the carriage return does not use up a place; only one is taken.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.substr(0, length);
}

std::string_view TrimSpace(std::string_view text) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> Wrap(std::string_view text, size_t width) {
  // At width 0 the loop below would cut nothing off and never end.
  if (width == 0) width = 1;
  auto trimmed = [](std::string_view line) {
    size_t last = line.find_last_not_of(' ');
    return std::string(last == std::string_view::npos ? std::string_view{} : line.substr(0, last + 1));
  };
  size_t indent = text.find_first_not_of(' ');
  if (indent == std::string_view::npos) return {std::string()};
  // Half the width at most, so later lines keep room for text: an indent of 8 at width 10 becomes
  // 5.
  const std::string margin(std::min(indent, width / 2), ' ');
  std::vector<std::string> lines;
  std::string rest(text);
  while (rest.size() > width) {
    // Looking at index `width` itself lets a word fill the line: "abcd ef" at width 4 breaks into
    // "abcd" and "ef".
    size_t at = rest.rfind(' ', width);
    // A break counts only with text between the margin and the blank; otherwise the line would
    // come out empty.
    const bool words = at != std::string::npos && at > margin.size() && rest.find_first_not_of(' ', margin.size()) < at;
    if (!words) at = width;  // a word longer than a line
    lines.push_back(trimmed(std::string_view(rest).substr(0, at)));
    size_t next = rest.find_first_not_of(' ', at);
    if (next == std::string::npos) return lines;
    rest = margin + rest.substr(next);
  }
  lines.push_back(trimmed(rest));
  return lines;
}

std::string TextLines::NextLine() {
  if (AtEnd()) return {};
  size_t lf = Bytes_.find('\n', Pos_);
  size_t end = lf == std::string_view::npos ? Bytes_.size() : lf;
  std::string_view line = Bytes_.substr(Pos_, end - Pos_);
  Pos_ = lf == std::string_view::npos ? Bytes_.size() : lf + 1;
  return std::string(CutLine(line));
}

}  // namespace zw::text
