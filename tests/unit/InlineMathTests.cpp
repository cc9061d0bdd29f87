#include "engine/dsp/DspHelpers.h"
#include "engine/dsp/InlineMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// The inline sine, cosine and tanh against the library's. Sine and cosine: within one ulp over
// the whole reduced range, at the quadrant edges, at the ends of that range and past them.
namespace
{
double ulpsApart (double value, double reference)
{
    const double a = std::abs (reference);
    const double ulp = std::max (std::nextafter (a, std::numeric_limits<double>::infinity()) - a, DBL_TRUE_MIN);
    return std::abs (value - reference) / ulp;
}

void expectWithinAnUlp (double x)
{
    double s = 0.0, c = 0.0;
    vesk::dsp::sinCos (x, s, c);
    EXPECT_LE (ulpsApart (s, std::sin (x)), 1.0) << "sin " << x;
    EXPECT_LE (ulpsApart (c, std::cos (x)), 1.0) << "cos " << x;
}
} // namespace

TEST (SinCos, WithinAnUlpOfTheLibraryAcrossTheRange)
{
    std::uint32_t seed = 0x2468aceu;
    for (const double span : { 1.0, 8.0, 100.0, 0.999 * vesk::dsp::sinCosRange })
        for (int i = 0; i < 20000; ++i)
            expectWithinAnUlp (span * vesk::dsp::bipolar (seed));
}

TEST (SinCos, WithinAnUlpAtTheQuadrantEdges)
{
    // Each multiple of pi / 4 and the doubles either side: where the reduction picks the next
    // quarter turn or the result crosses zero.
    for (int k = -64; k <= 64; ++k)
    {
        const double edge = k * (vesk::dsp::pi / 4.0);
        double x = edge;
        for (int step = 0; step < 3; ++step)
            x = std::nextafter (x, -1.0e9);
        for (int step = 0; step < 7; ++step, x = std::nextafter (x, 1.0e9))
            expectWithinAnUlp (x);
    }
    for (const double x : { 0.0, -0.0, DBL_TRUE_MIN, -DBL_MIN, 1.0e-300 })
        expectWithinAnUlp (x);
}

TEST (SinCos, TheLibraryTakesOverAtAndPastTheRangeEnd)
{
    const double end = vesk::dsp::sinCosRange;
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : { std::nextafter (end, 0.0), -std::nextafter (end, 0.0), end, -end, 3.0e7, -1.0e300 })
    {
        double s = 0.0, c = 0.0;
        vesk::dsp::sinCos (x, s, c);
        EXPECT_LE (ulpsApart (s, std::sin (x)), 1.0) << x;
        EXPECT_LE (ulpsApart (c, std::cos (x)), 1.0) << x;
    }
    for (const double x : { inf, -inf, std::numeric_limits<double>::quiet_NaN() })
    {
        double s = 0.0, c = 0.0;
        vesk::dsp::sinCos (x, s, c);
        EXPECT_TRUE (std::isnan (s)) << x;
        EXPECT_TRUE (std::isnan (c)) << x;
    }
}

TEST (InlineTanh, WithinAFewUlpsOfTheLibraryAcrossTheRange)
{
    std::uint32_t seed = 0x1357bdfu;
    for (const double span : { 1.0e-6, 0.1, 1.0, 3.0, 25.0 })
        for (int i = 0; i < 20000; ++i)
        {
            const double x = span * vesk::dsp::bipolar (seed);
            EXPECT_LE (ulpsApart (vesk::dsp::inlineTanh (x), std::tanh (x)), 3.0) << x;
        }
}

TEST (InlineTanh, EdgesOfItsForms)
{
    // Either side of the switch between the two expm1 forms and of the saturation at 22, and
    // the values the library passes through.
    for (const double edge : { 1.0, -1.0, 22.0, -22.0 })
    {
        double x = edge;
        for (int step = 0; step < 3; ++step)
            x = std::nextafter (x, -100.0);
        for (int step = 0; step < 7; ++step, x = std::nextafter (x, 100.0))
            EXPECT_LE (ulpsApart (vesk::dsp::inlineTanh (x), std::tanh (x)), 3.0) << x;
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (const double x : { 0.0, -0.0, DBL_TRUE_MIN, -1.0e-300, 40.0, -1.0e300, inf, -inf })
    {
        EXPECT_EQ (vesk::dsp::inlineTanh (x), std::tanh (x)) << x;
        EXPECT_EQ (std::signbit (vesk::dsp::inlineTanh (x)), std::signbit (x)) << x;
    }
    EXPECT_TRUE (std::isnan (vesk::dsp::inlineTanh (std::numeric_limits<double>::quiet_NaN())));
}
