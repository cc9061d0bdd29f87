/*
 * Cuts text into lines and trims them for the tuning readers. The lines are views, so the caller's
 * text must outlive them; only lowerAscii returns characters of its own.
 */
#include "tuning/TextLines.h"

namespace vesk
{

std::vector<std::string_view> splitLines (std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;)
    {
        const auto end = text.find ('\n', start);
        if (end == std::string_view::npos)
        {
            // After a final line feed start equals the text size, which substr accepts and answers
            // with an empty view.
            lines.push_back (text.substr (start));
            return lines;
        }
        auto line = text.substr (start, end - start);
        if (! line.empty() && line.back() == '\r')
            line.remove_suffix (1);
        lines.push_back (line);
        start = end + 1;
    }
}

std::string_view trimText (std::string_view text) noexcept
{
    while (! text.empty() && isTextSpace (text.front()))
        text.remove_prefix (1);
    while (! text.empty() && isTextSpace (text.back()))
        text.remove_suffix (1);
    return text;
}

std::vector<std::string_view> trimmedLines (std::string_view text, std::string_view commentMarks, bool keepBlank)
{
    std::vector<std::string_view> lines;
    for (auto line : splitLines (text))
    {
        const auto trimmed = trimText (line);
        // Emptiness is tested first because front() on an empty view is undefined. Marks count
        // only at the start, so "5/4 ! x" stays whole.
        if (trimmed.empty() ? keepBlank : commentMarks.find (trimmed.front()) == std::string_view::npos)
            lines.push_back (trimmed);
    }
    return lines;
}

std::string lowerAscii (std::string_view text)
{
    std::string out (text);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char) (c - 'A' + 'a');
    return out;
}

} // namespace vesk
