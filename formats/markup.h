// Clue and title text as crossword files carry it: HTML-like markup (<i>,
// <b>, <br>) and character entities (&amp;, &eacute;, &#8217;).
#pragma once
#include <string>
#include <string_view>

namespace zw::formats {

// The text a reader sees: tags dropped (a line break or paragraph as a
// blank), entities as their characters; an unknown entity stays as it is.
std::string ReduceMarkup(std::string_view utf8);
// "&", "<" and ">" as entities, for formats whose text is markup.
std::string EscapeMarkup(std::string_view utf8);

}  // namespace zw::formats
