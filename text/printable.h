// Text that came from a caller and reaches other callers' terminals: its
// control bytes must not act there.
#pragma once
#include <string>
#include <string_view>

namespace zw::text {

// Bytes below 32 and 127 as points; every other byte as it is.
std::string Printable(std::string_view text);

}  // namespace zw::text
