// Text between the crossword world (UTF-8, Windows-1252) and the door
// (code page 437 bytes a caller's terminal shows as they are).
#pragma once
#include <string>
#include <string_view>

namespace zw::formats {

// Bytes that are not UTF-8 become U+FFFD, one per byte.
std::u32string DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::u32string_view text);
bool IsUtf8(std::string_view bytes);
std::string Windows1252ToUtf8(std::string_view bytes);
// Valid UTF-8 is taken as it is, anything else as Windows-1252.
std::string GuessToUtf8(std::string_view bytes);

// For the door: every character code page 437 has, or has as a compatible
// form (the ohm sign as its omega), else a close plain form (straight
// quotes, "-" for dashes, a base letter for an accented one), else "?".
// Never a byte below 32, 127 or 255, so nothing a terminal acts on; runs of
// blanks and line ends become one blank, trimmed at both ends.
std::string ToDoorText(std::string_view utf8);
// The same, adding to lost the characters that became "?".
std::string ToDoorText(std::string_view utf8, size_t& lost);
std::string Cp437ToUtf8(std::string_view cp437);
// For .puz strings before version 2.0: the same rules with Windows-1252.
std::string ToWindows1252(std::string_view utf8);

// Characters that show, marks and joiners not counted.
size_t VisibleLength(std::string_view utf8);
// The letter a caller types for a square's solution: A to Z or 0 to 9, an
// accented letter as its base letter; 0 when there is none.
char AnswerLetter(std::u32string_view solution);

}  // namespace zw::formats
