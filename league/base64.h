// Bytes as base64 text (RFC 4648, with padding), for files carried inside
// JSON. Pure.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zw::league {

std::string ToBase64(std::string_view bytes);
// Nothing unless the text is base64 throughout, padded to whole groups.
std::optional<std::string> FromBase64(std::string_view text);

}  // namespace zw::league
