/*
 * Builds each scale from an equal division, a cents list or a fraction list, in the form
 * ScaleDefinition asks for: no root, period last. A static object runs every index through the
 * same builder once and keeps just the ratios. The lookup then returns pointers into that object,
 * so it must not be called before this file's static initialization has run.
 */
#include "tuning/BuiltInScales.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace vesk
{

namespace
{
ScaleDefinition named (const char* name)
{
    ScaleDefinition s;
    s.name = name;
    s.valid = true;
    return s;
}

// The ratios period^(k/steps), k = 1..steps.
ScaleDefinition equalDivision (const char* name, int steps, double period)
{
    // Starting at k = 1 leaves out the root, and k = steps gives the period itself. With 12 steps
    // of an octave, k = 7 gives 2^(7/12), about 1.4983.
    auto s = named (name);
    for (int k = 1; k <= steps; ++k)
        s.ratios.push_back (std::pow (period, (double) k / (double) steps));
    return s;
}

// 1200 cents double the frequency, so 240 cents become 2^0.2, about 1.1487.
ScaleDefinition fromCents (const char* name, std::initializer_list<double> cents)
{
    auto s = named (name);
    for (double c : cents)
        s.ratios.push_back (std::pow (2.0, c / 1200.0));
    return s;
}

ScaleDefinition fromFractions (const char* name, std::initializer_list<std::pair<double, double>> fractions)
{
    auto s = named (name);
    for (const auto& [num, den] : fractions)
        s.ratios.push_back (num / den);
    return s;
}
} // namespace

ScaleDefinition makeBuiltInScale (int index)
{
    switch (index)
    {
        case 2:
            return fromFractions ("Just Intonation (5-Limit)",
                                  { { 16, 15 }, { 9, 8 }, { 6, 5 }, { 5, 4 }, { 4, 3 }, { 45, 32 },
                                    { 3, 2 }, { 8, 5 }, { 5, 3 }, { 9, 5 }, { 15, 8 }, { 2, 1 } });
        case 3:
            return fromFractions ("Pythagorean (3-Limit)",
                                  { { 256, 243 }, { 9, 8 }, { 32, 27 }, { 81, 64 }, { 4, 3 }, { 729, 512 },
                                    { 3, 2 }, { 128, 81 }, { 27, 16 }, { 16, 9 }, { 243, 128 }, { 2, 1 } });
        case 4:
        {
            auto s = fromCents ("1/4-Comma Meantone", { 76.049, 193.157, 310.265, 386.314, 503.422, 579.471,
                                                        696.578, 772.627, 889.735, 1006.843, 1082.892 });
            // The cents list stops below the octave, so the period is added here; without it
            // 1082.892 cents would be taken as the period.
            s.ratios.push_back (2.0);
            return s;
        }
        case 5: return equalDivision ("19-EDO", 19, 2.0);
        case 6: return equalDivision ("24-EDO (Quarter-Tone)", 24, 2.0);
        case 7: return equalDivision ("31-EDO", 31, 2.0);
        case 8: return equalDivision ("53-EDO (Makam)", 53, 2.0);
        case 9: return fromCents ("Pelog (7-Tone Gamelan)", { 120, 270, 540, 670, 785, 955, 1200 });
        case 10: return fromCents ("Slendro (5-Tone Gamelan)", { 240, 480, 720, 960, 1200 });
        // The period is 3 instead of 2, so one step is 3^(1/13), about 146.3 cents.
        case 11: return equalDivision ("Bohlen-Pierce (13-Step Tritave 3:1)", 13, 3.0);
        // A lone ratio is both the step and the period, so the scale repeats every 78 cents and
        // need not meet an octave.
        case 12: return fromCents ("Carlos Alpha (78.0c)", { 78.0 });
        case 13: return fromCents ("Carlos Beta (63.8c)", { 63.8 });
        case 14: return fromCents ("Carlos Gamma (35.1c)", { 35.1 });
        case 15:
            // Harmonics 23, 25, 29 and 31 are left out, which gives twelve pitches per octave.
            return fromFractions ("Harmonic Series (16..32)",
                                  { { 17, 16 }, { 18, 16 }, { 19, 16 }, { 20, 16 }, { 21, 16 }, { 22, 16 },
                                    { 24, 16 }, { 26, 16 }, { 27, 16 }, { 28, 16 }, { 30, 16 }, { 32, 16 } });
        default:
            // Both names carry the same ratios: the 432 Hz shift is not part of the scale and has
            // to come from the reference frequency.
            return equalDivision (index == 1 ? "12-TET (432 Hz)" : "12-TET", 12, 2.0);
    }
}

namespace
{
struct BuiltInRatios
{
    BuiltInRatios()
    {
        for (int i = 0; i < numBuiltInScales; ++i)
            ratios[i] = makeBuiltInScale (i).ratios;
    }

    std::vector<double> ratios[numBuiltInScales];
};

// Being const, the vectors never reallocate, so pointers handed out stay good until the static
// object is destroyed.
const BuiltInRatios builtInRatios;
} // namespace

ScaleRatios builtInScaleRatios (int index) noexcept
{
    const auto& r = builtInRatios.ratios[index >= 0 && index < numBuiltInScales ? index : 0];
    return { r.data(), (int) r.size(), true };
}

} // namespace vesk
