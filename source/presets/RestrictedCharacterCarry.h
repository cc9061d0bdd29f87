#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace vesk
{

// The framework's XML writer escapes every character outside plain ASCII as a numeric reference,
// control characters too (a tuning file may hold a form feed or an old end-of-file mark), but
// XML 1.0, and so expat, refuses references to control characters, surrogates, U+FFFE and
// U+FFFF. Before parsing, each such reference, and the marker U+FDD0 itself (a noncharacter that
// no text holds), is written as the marker followed by the character moved up by 0x10000, both
// as UTF-8, which XML takes; attribute values are moved back after parsing.

// The text with those characters carried; false, with `rewritten` untouched, when it holds none.
bool carryRestrictedCharacters (const char* text, std::size_t bytes, std::string& rewritten);

// An attribute value as the parser decoded it, with the carried characters moved back.
std::string uncarryCharacters (const char* value, std::size_t bytes);

} // namespace vesk
