#include "text/lines.h"

namespace zw::text {

std::string Cut(std::string_view text, size_t length) { return std::string(text.substr(0, length)); }

std::string_view CutLine(std::string_view line, size_t length) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.substr(0, length);
}

std::string_view TrimSpace(std::string_view text) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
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
