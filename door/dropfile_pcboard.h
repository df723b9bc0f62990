// The reader of PCBOARD.SYS, pure: one binary record in, session fields out,
// in the layout of PCBoard 12 or of PCBoard 14 and 15. False for a file
// shorter than its record.
#pragma once
#include <cstddef>
#include <string_view>

#include "door/session.h"

namespace zw::door {

// PCBOARD.SYS is one record of this size, in either layout.
inline constexpr size_t kPcboardRecordBytes = 128;

bool ParsePcboard14(std::string_view bytes, DoorSession& s);
bool ParsePcboard12(std::string_view bytes, DoorSession& s);

// A single-precision number in Microsoft Binary Format, four bytes from p.
double MbfSingle(const unsigned char* p);

}  // namespace zw::door
