#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk
{

// The lines of a text as views into it. A line feed ends a line and a carriage return right
// before it is dropped; a lone carriage return stays. A final line feed yields a last, empty
// line, and an empty text one empty line.
std::vector<std::string_view> splitLines (std::string_view text);

// Space, tab, line feed and carriage return.
constexpr bool isTextSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimText (std::string_view text) noexcept;

// The trimmed lines of a text without those that begin with one of the comment marks; blank
// lines are kept or dropped.
std::vector<std::string_view> trimmedLines (std::string_view text, std::string_view commentMarks, bool keepBlank);

// ASCII A-Z lowered, everything else as it is.
std::string lowerAscii (std::string_view text);

} // namespace vesk
