// Where the runtime puts things on the 80 by 25 screens, named by what
// stands there; columns and rows count from 1.
#pragma once

namespace zw::door::position {

inline constexpr int kScreenColumns = 80, kScreenRows = 25;
// Everything but the status line goes in the window above it, on the
// sysop's screen; the caller's keeps the status line's row free.
inline constexpr int kWindowRows = 24;
inline constexpr int kStatusRow = 25;
inline constexpr int kStatusCentre = 40;      // the program's name and the node
inline constexpr int kStatusTimeColumn = 70;  // the time left
// The notice on the sysop's screen while the local screen is off.
inline constexpr int kScreenOffNameRow = 10;
inline constexpr int kScreenOffNoticeColumn = 26, kScreenOffNoticeRow = 12;

}  // namespace zw::door::position
