// Upper case as the BBS world compares names and keys: a to z only, so code
// page 437 letters (accented ones too) stay as they are.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace zw::text {

std::string UpperCase(std::string_view text);
// One key or cell byte.
uint8_t UpperCase(uint8_t byte);

}  // namespace zw::text
