#include "platform/screen/renderer.h"

#include <algorithm>

#include "text/cp437.h"

namespace zw::platform {
namespace {
// PC colour number to ANSI colour index.
constexpr int kAnsiIndex[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void MoveTo(std::string& out, int column, int row) {
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
}
}  // namespace

std::string SgrForAttribute(uint8_t attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string((fg >= 8 ? 90 : 30) + kAnsiIndex[fg & 7]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiIndex[bg]);
  if (attr & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

void Renderer::SetSize(int columns, int rows) {
  Columns_ = std::max(1, columns);
  Rows_ = std::max(1, rows);
  Valid_ = false;
}

std::string Renderer::Frame(VideoMemory& video) {
  std::string out;
  int visibleColumns = std::min(Columns_, VideoMemory::kColumns);
  int visibleRows = std::min(Rows_, VideoMemory::kRows);
  if (!Valid_) {
    out += "\x1b[?7l\x1b[0m\x1b[H\x1b[2J";  // no autowrap: the last cell must not scroll
    ShownCursorColumn_ = -1;
  }
  int atColumn = -1, atRow = -1, attr = -1;
  for (int row = 0; row < visibleRows; ++row) {
    for (int column = 0; column < visibleColumns; ++column) {
      const Cell& cell = video.at(column, row);
      Cell& shown = Shown_[row * VideoMemory::kColumns + column];
      if (Valid_ && shown == cell) continue;
      if (atRow != row || atColumn != column) MoveTo(out, column, row);
      if (attr != cell.Attr) {
        out += SgrForAttribute(cell.Attr);
        attr = cell.Attr;
      }
      out += text::Cp437Utf8(cell.Ch);
      shown = cell;
      atColumn = column + 1;
      atRow = row;
    }
  }
  for (; video.PendingBells > 0; --video.PendingBells) out += '\a';
  int cursorColumn = std::min(video.CursorColumn, visibleColumns - 1);
  int cursorRow = std::min(video.CursorRow, visibleRows - 1);
  if (!out.empty() || cursorColumn != ShownCursorColumn_ || cursorRow != ShownCursorRow_) {
    MoveTo(out, cursorColumn, cursorRow);
    ShownCursorColumn_ = cursorColumn;
    ShownCursorRow_ = cursorRow;
  }
  if (!Valid_ || video.CursorVisible != ShownCursorVisible_) {
    out += video.CursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    ShownCursorVisible_ = video.CursorVisible;
  }
  Valid_ = true;
  return out;
}

std::string Renderer::Farewell(const VideoMemory& video) const {
  int lastRow = video.CursorRow;
  for (int row = VideoMemory::kRows - 1; row > lastRow; --row) {
    bool blank = true;
    for (int column = 0; column < VideoMemory::kColumns && blank; ++column) {
      const Cell& c = video.at(column, row);
      blank = (c.Ch == ' ' || c.Ch == 0) && (c.Attr & 0x70) == 0;
    }
    if (!blank) {
      lastRow = row;
      break;
    }
  }
  std::string out = "\x1b[0m\x1b[?7h\x1b[?25h";
  int row = std::min(lastRow + 1, std::min(Rows_, VideoMemory::kRows) - 1);
  if (lastRow + 1 >= std::min(Rows_, VideoMemory::kRows)) {
    out += "\x1b[" + std::to_string(std::min(Rows_, VideoMemory::kRows)) + ";1H\r\n";
  } else {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
  }
  return out;
}

}  // namespace zw::platform
