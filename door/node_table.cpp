/*
 * Lays out node reports as a text table with two spaces between columns. FormatNodeTable first
 * goes through the reports to find the widths and then again to write the rows, with Column doing
 * the cutting and padding. Names and activities stay in code page 437, one byte per glyph, until
 * Column has measured them; only then do they become UTF-8.
 */
#include "door/node_table.h"

#include <algorithm>
#include <cstdio>

#include "text/cp437.h"

namespace zw::door {
namespace {

// One byte may grow to several, 0x8E to C3 84 for instance, so the result's size no longer tells
// its width on screen.
std::string Utf8(std::string_view cp437) {
  std::string out;
  for (char c : cp437) out += text::Cp437Utf8(static_cast<uint8_t>(c));
  return out;
}

// Pads UTF-8 text of code page 437 origin (one glyph per byte) to width.
std::string Column(std::string_view cp437, size_t width, bool right = false) {
  // The cut comes first, which keeps width - cut.size() from going below zero.
  std::string_view cut = cp437.substr(0, width);
  std::string pad(width - cut.size(), ' ');
  return right ? pad + Utf8(cut) : Utf8(cut) + pad;
}

}  // namespace

// 3725 gives 1:02:05: 3725 / 3600 is 1, 3725 / 60 % 60 is 2 and 3725 % 60 is 5.
std::string FormatDuration(long seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  if (seconds >= 3600) {
    std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%ld:%02ld", seconds / 60, seconds % 60);
  }
  return buf;
}

std::string FormatNodeTable(const std::vector<platform::NodeReport>& reports) {
  // As wide as the longest entry needs, within these.
  constexpr size_t kMaxCaller = 30, kMaxDoing = 40;
  // The starting widths are the lengths of the headings, so a heading isn't cut when the entries
  // are shorter.
  size_t idWidth = 4, callerWidth = 6, doingWidth = 5;
  for (const auto& r : reports) {
    idWidth = std::max(idWidth, r.Id.size());
    // A silent node has only its id in the columns; its problem text runs free and mustn't widen
    // them.
    if (!r.Answered) continue;
    callerWidth = std::max(callerWidth, std::min(r.Status.Caller.size(), kMaxCaller));
    doingWidth = std::max(doingWidth, std::min(r.Status.Doing.size(), kMaxDoing));
  }
  std::string out = Column("Node", idWidth, true) + "  " + Column("Caller", callerWidth) + "  " +
                    Column("Left", 7, true) + "  " + Column("Doing", doingWidth) + "  Call\n";
  for (const auto& r : reports) {
    out += Column(r.Id, idWidth, true) + "  ";
    if (!r.Answered) {
      out += "(" + r.Problem + ")\n";
      continue;
    }
    const platform::NodeStatus& s = r.Status;
    out += Column(s.Caller, callerWidth) + "  ";
    // The sign is tested here because FormatDuration would turn a negative time into 0:00, as if
    // the time were up.
    out += Column(s.SecondsLeft < 0 ? "-" : FormatDuration(s.SecondsLeft), 7, true) + "  ";
    out += Column(s.Doing, doingWidth) + "  " + FormatDuration(s.CallSeconds) + "\n";
  }
  return out;
}

}  // namespace zw::door
