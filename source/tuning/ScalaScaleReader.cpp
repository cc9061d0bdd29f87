/*
 * Takes the first line as the name and the second as the note count, then turns one pitch per line
 * into a ratio until the count is reached. Any unreadable pitch refuses the whole text, and ratios
 * read before that stay in the discarded scale.
 */
#include "tuning/ScalaScaleReader.h"

#include "tuning/NumberText.h"
#include "tuning/TextLines.h"

#include <cmath>

namespace vesk
{

namespace
{
// Refusing values below 1 also keeps a zero out of the denominator in readPitch.
bool readWholeAtLeastOne (std::string_view text, double& value)
{
    long long n = 0;
    if (! readLeadingInteger (text, n) || n < 1)
        return false;
    value = (double) n;
    return true;
}

// One pitch token: cents when it has a ".", else a ratio a/b, else a whole-number ratio.
bool readPitch (std::string_view token, double& ratio)
{
    // The point is tested first, as it alone marks cents: "702.0" gives about 1.5, "3/2" gives 1.5
    // and "2" gives 2.
    if (token.find ('.') != std::string_view::npos)
    {
        double cents = 0.0;
        if (! readLeadingDouble (token, cents))
            return false;
        ratio = std::pow (2.0, cents / 1200.0);
    }
    else if (const auto slash = token.find ('/'); slash != std::string_view::npos)
    {
        double num = 0.0, den = 0.0;
        if (! readWholeAtLeastOne (token.substr (0, slash), num) || ! readWholeAtLeastOne (token.substr (slash + 1), den))
            return false;
        ratio = num / den;
    }
    else if (! readWholeAtLeastOne (token, ratio))
    {
        return false;
    }

    // Huge cents overflow to infinity and very negative ones reach 0: neither is a pitch.
    return std::isfinite (ratio) && ratio > 0.0;
}
} // namespace

bool parseScalaScale (std::string_view text, ScaleDefinition& scale)
{
    scale = ScaleDefinition {};

    // Blank lines stay: an empty description line is allowed.
    const auto lines = trimmedLines (text, "!", true);

    if (lines.size() < 2)
        return false;

    scale.name = std::string (lines[0]);

    long long count = 0;
    // The limit is checked before the count sizes the reserve below, so a huge count cannot demand
    // memory.
    if (! readLeadingInteger (lines[1], count) || count < 0 || count > maxScalaNoteCount)
        return false;

    scale.ratios.clear();
    scale.ratios.reserve ((std::size_t) count);
    // A scale without notes is accepted with an empty ratio list, so users of the ratios must
    // allow for no last element.
    if (count == 0)
    {
        scale.valid = true;
        return true;
    }

    for (std::size_t i = 2; i < lines.size(); ++i)
    {
        const auto line = lines[i];
        if (line.empty())
            continue;

        // Text after the first space or tab is ignored, so "5/4 third" reads as 5/4.
        const auto token = line.substr (0, line.find_first_of (" \t"));
        double ratio = 1.0;
        if (! readPitch (token, ratio))
            return false;

        scale.ratios.push_back (ratio);
        // Lines after the last counted pitch are never looked at.
        if ((long long) scale.ratios.size() == count)
        {
            scale.valid = true;
            return true;
        }
    }
    return false;
}

} // namespace vesk
