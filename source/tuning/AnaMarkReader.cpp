/*
 * Parses the text line by line, with the last section heading deciding how each "key = value" line
 * is read. Cents are first gathered per key in two sets, one for exact tuning and one shared by
 * the tuning and functional sections, and become frequencies only after the last line. That lets a
 * base frequency stand after the notes it applies to, and lets exact values win wherever they
 * appear. The caller's table is assigned once, at the very end.
 */
#include "tuning/AnaMarkReader.h"

#include "tuning/NumberText.h"
#include "tuning/TextLines.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{
constexpr double note0Hz = 8.175798915643707;

enum class Section
{
    none,
    exact,
    tuning,
    functional
};

Section sectionNamed (std::string_view name)
{
    const auto lower = lowerAscii (trimText (name));
    if (lower == "exact tuning")
        return Section::exact;
    if (lower == "tuning")
        return Section::tuning;
    if (lower == "functional tuning")
        return Section::functional;
    return Section::none;
}

// The key of a "note N" line: N, or -1 when it is no note key or N is outside 0..127.
int noteOfKey (std::string_view key)
{
    // The caller has already trimmed and lowered the key, so one spelling of the prefix is enough.
    constexpr std::string_view prefix = "note ";
    if (key.substr (0, prefix.size()) != prefix)
        return -1;
    long long n = 0;
    if (! readLeadingInteger (key.substr (prefix.size()), n))
        n = 0;
    return n >= 0 && n <= 127 ? (int) n : -1;
}

double centsOrZero (std::string_view text)
{
    double cents = 0.0;
    return readLeadingDouble (text, cents) ? cents : 0.0;
}

// A formula (quoted, with references and operators) is no plain number and must not read as 0 cents.
bool readPlainNumber (std::string_view text, double& value)
{
    std::size_t used = 0;
    return readLeadingDouble (text, value, &used) && trimText (text.substr (used)).empty();
}

// The value may still carry marks after the first "=" was split off: "#=> 700" becomes "700",
// which the number reader can then take.
std::string_view skipTuningMarks (std::string_view value)
{
    while (! value.empty() && (value.front() == ' ' || value.front() == '#' || value.front() == '=' || value.front() == '>'))
        value.remove_prefix (1);
    return value;
}
} // namespace

bool parseAnaMarkTuning (std::string_view text, TuningTable& table)
{
    double exactCents[128] {}, tuningCents[128] {};
    bool hasExact[128] {}, hasTuning[128] {};
    bool anyNote = false;
    double baseHz = note0Hz;
    auto section = Section::none;

    for (const auto trimmed : trimmedLines (text, ";!", false))
    {
        if (trimmed.front() == '[')
        {
            // A heading without "]" leaves the current section in force, while an unknown name
            // sets none, so its lines are skipped.
            const auto close = trimmed.find (']');
            if (close != std::string_view::npos)
                section = sectionNamed (trimmed.substr (1, close - 1));
            continue;
        }

        const auto eq = trimmed.find ('=');
        if (eq == std::string_view::npos || section == Section::none)
            continue;

        const auto key = lowerAscii (trimText (trimmed.substr (0, eq)));
        const auto value = trimText (trimmed.substr (eq + 1));

        if (section == Section::exact)
        {
            if (key == "basefreq")
            {
                double hz = 0.0;
                if (readLeadingDouble (value, hz) && hz > 0.1)
                    baseHz = hz;
            }
            else if (const int n = noteOfKey (key); n >= 0)
            {
                exactCents[n] = centsOrZero (value);
                hasExact[n] = anyNote = true;
            }
            continue;
        }

        const int n = noteOfKey (key);
        if (n < 0)
            continue;

        double cents = 0.0;
        if (section == Section::functional)
        {
            // A skipped formula leaves the slot as it was, including a value from an earlier
            // tuning section.
            if (! readPlainNumber (value, cents))
                continue;
        }
        else
        {
            cents = centsOrZero (skipTuningMarks (value));
        }
        tuningCents[n] = cents;
        hasTuning[n] = anyNote = true;
    }

    if (! anyNote)
        return false;

    auto work = TuningTable::standard();
    for (int n = 0; n < 128; ++n)
    {
        if (hasExact[n])
        {
            // For example, 6900 cents over the default base is 8.1758 * 2^5.75, about 440 Hz.
            work.frequencies[n] = clampKeyFrequency (baseHz * std::pow (2.0, exactCents[n] / 1200.0));
        }
        else if (hasTuning[n])
        {
            // These cents count from note0Hz, whatever base frequency the text gave. Keys named in
            // no section keep their standard frequency.
            const double r = std::pow (2.0, tuningCents[n] / 1200.0);
            work.frequencies[n] = r < 0.9784976468406861 ? minKeyFrequency : std::min (note0Hz * r, maxKeyFrequency);
        }
    }

    const double f60 = work.frequencies[60], f72 = work.frequencies[72];
    // Keys 60 and 72 lie twelve steps apart, matching stepsPerPeriod. The guard avoids dividing by
    // a vanishing frequency and falls back to an octave.
    work.periodRatio = f60 > 1.0 && f72 > 1.0 ? clampOrLow (f72 / f60, 1.1, 4.0) : 2.0;
    work.stepsPerPeriod = 12;
    work.isStandard = 0;
    table = work;
    return true;
}

} // namespace vesk
