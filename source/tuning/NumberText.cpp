/*
 * Wraps the C library's locale-taking number functions so that the process locale has no
 * influence. All readers share one locale object, made on first use and kept; if it cannot be
 * made, they report failure or return 0.
 */
#include "tuning/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace vesk
{

namespace
{
locale_t cLocale() noexcept
{
    static const locale_t loc = newlocale (LC_ALL_MASK, "C", (locale_t) 0);
    return loc;
}
} // namespace

bool readLeadingDouble (std::string_view text, double& value, std::size_t* consumed)
{
    const auto loc = cLocale();
    if (loc == (locale_t) 0)
        return false;

    // A view need not end in a null character, which strtod_l relies on to stop.
    const std::string copy (text);
    char* end = nullptr;
    const double v = strtod_l (copy.c_str(), &end, loc);
    if (end == copy.c_str() || ! std::isfinite (v))
        return false;

    value = v;
    if (consumed != nullptr)
        *consumed = (std::size_t) (end - copy.c_str());
    return true;
}

bool readLeadingInteger (std::string_view text, long long& value)
{
    const auto loc = cLocale();
    if (loc == (locale_t) 0)
        return false;

    const std::string copy (text);
    char* end = nullptr;
    // A number too large saturates at the long long limits and still counts as read, so callers
    // must check or clamp the range.
    const long long v = strtoll_l (copy.c_str(), &end, 10, loc);
    if (end == copy.c_str())
        return false;

    value = v;
    return true;
}

double readNumberOrZero (std::string_view text)
{
    const auto loc = cLocale();
    if (loc == (locale_t) 0)
        return 0.0;

    const std::string copy (text);
    const char* start = copy.c_str();
    // Whitespace and sign are passed by hand to expose a "0x" prefix, which strtod_l would read as
    // hexadecimal.
    while (*start == ' ' || (*start >= '\t' && *start <= '\r'))
        ++start;
    const char* digits = start + (*start == '+' || *start == '-' ? 1 : 0);
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return 0.0;

    char* end = nullptr;
    const double v = strtod_l (start, &end, loc);
    return end == start ? 0.0 : v;
}

} // namespace vesk
