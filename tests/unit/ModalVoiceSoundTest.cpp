#include "VoiceRig.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vesk;
using vesk::test::VoiceRig;

namespace
{
double equalTempered (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// A voice with the random variations and the doublet split out of the way.
VoiceRig plainRig (int profile)
{
    VoiceRig rig;
    rig.settings.profile = profile;
    rig.settings.humanize = 0.0;
    rig.settings.doubletSplit = 0.5;
    return rig;
}

// Magnitude of one frequency over a Hann-windowed stretch of samples.
double toneLevel (const std::vector<double>& x, size_t begin, size_t length, double hz)
{
    double re = 0.0, im = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) n / (double) length);
        const double ph = 2.0 * M_PI * hz * (double) (begin + n) / VoiceRig::rate;
        re += w * x[begin + n] * std::cos (ph);
        im -= w * x[begin + n] * std::sin (ph);
    }
    return std::sqrt (re * re + im * im);
}

// Mean frequency of mode 0 over [t0, t1) seconds from the upward zero crossings of its displacement.
double modeZeroFrequency (const std::vector<double>& x0, double t0, double t1)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t n = (size_t) (t0 * VoiceRig::rate) + 1; n < (size_t) (t1 * VoiceRig::rate); ++n)
        if (x0[n - 1] < 0.0 && x0[n] >= 0.0)
        {
            const double t = (double) (n - 1) + -x0[n - 1] / (x0[n] - x0[n - 1]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    return (crossings - 1) / ((last - first) / VoiceRig::rate);
}

double cents (double f, double reference)
{
    return 1200.0 * std::log2 (f / reference);
}
} // namespace

TEST (ModalVoiceSound, NeverStruckVoiceIsSilent)
{
    VoiceRig rig;
    EXPECT_EQ (rig.v().note, -1);
    for (int n = 0; n < 256; ++n)
    {
        const auto f = rig.render();
        ASSERT_EQ (f.centre, 0.0);
        ASSERT_EQ (f.left, 0.0);
        ASSERT_EQ (f.right, 0.0);
        ASSERT_EQ (f.low, 0.0);
        ASSERT_EQ (f.high, 0.0);
    }
    EXPECT_EQ (rig.v().analysisCounter, 0);
}

// The strongest spectral peaks of a struck voice lie at the profile's ratios times the note.
TEST (ModalVoiceSound, StrongestPeaksAreProfileModes)
{
    struct Case
    {
        int profile;
        int note;
    };
    const Case cases[] = { { 0, 57 }, { 2, 50 }, { 5, 60 }, { 8, 64 }, { 11, 55 }, { 13, 52 }, { 15, 57 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("profile " + std::to_string (c.profile));
        VoiceRig rig = plainRig (c.profile);
        rig.settings.bloomQuad = 0.0; // no three-mode products: only the linear modes ring
        rig.strike (c.note, 0.55);
        rig.renderMono (2400); // past the strike transient
        const auto block = rig.renderMono (65536);
        const double bin = VoiceRig::rate / 65536.0;
        const auto peaks = vesk::test::strongestPeaks (vesk::test::magnitudeSpectrum (block), bin, 6);
        ASSERT_EQ (peaks.size(), 6u);

        const double f0 = equalTempered (c.note);
        const auto& row = kInstrumentProfiles[c.profile];
        for (const auto& p : peaks)
        {
            double nearest = 1e9;
            for (double ratio : row.ratio)
                nearest = std::min (nearest, std::abs (p.frequency - ratio * f0));
            EXPECT_LT (nearest, std::max (1.5, 0.003 * p.frequency)) << "peak at " << p.frequency << " Hz";
        }
    }
}

// The fundamental's ring time follows decaySec (through the register-dependent effective time).
TEST (ModalVoiceSound, DecayTimeFollowsDecaySec)
{
    for (double decaySec : { 1.0, 2.5, 5.0 })
    {
        SCOPED_TRACE ("decaySec " + std::to_string (decaySec));
        VoiceRig rig = plainRig (0);
        rig.settings.decaySec = decaySec;
        rig.settings.bloomQuad = 0.0; // keeps mode 0 from trading energy with the others
        rig.settings.pitchGlide = 0.0;
        const int note = 60;
        rig.strike (note, 0.5);
        const double r = (note - 55) / 29.0;
        const double effective = (1.22 - 0.44 * r) * decaySec;
        const double span = std::min (0.5 * effective, 2.5);
        const auto x = rig.renderMono ((int) ((0.3 + span) * VoiceRig::rate) + 4800);

        // Least-squares slope of the fundamental's level in dB over [0.3 s, 0.3 s + span].
        const size_t window = 4800;
        double st = 0, sl = 0, stt = 0, stl = 0;
        int count = 0;
        for (double t = 0.3; t + 0.1 <= 0.3 + span; t += 0.05)
        {
            const double level = 20.0 * std::log10 (toneLevel (x, (size_t) (t * VoiceRig::rate), window, equalTempered (note)));
            const double tc = t + 0.05;
            st += tc;
            sl += level;
            stt += tc * tc;
            stl += tc * level;
            ++count;
        }
        const double slope = (count * stl - st * sl) / (count * stt - st * st);
        const double t60 = -60.0 / slope;
        EXPECT_NEAR (t60 / effective, 1.0, 0.05) << "T60 " << t60 << " s";
    }
}

// Loud strikes on the first profile start sharp and glide down to the note; soft ones do not glide.
TEST (ModalVoiceSound, LoudStrikesGlideSoftOnesDoNot)
{
    struct Case
    {
        double velocity;
        double pitchGlide;
        double minEarlyCents, maxEarlyCents;
    };
    const Case cases[] = { { 1.0, 0.35, 25.0, 200.0 }, { 1.0, 1.0, 45.0, 300.0 }, { 0.05, 0.35, -1.0, 1.0 }, { 0.05, 1.0, -1.0, 1.0 } };
    double loudEarly[2] = {};

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("velocity " + std::to_string (c.velocity) + " glide " + std::to_string (c.pitchGlide));
        VoiceRig rig = plainRig (0);
        rig.settings.pitchGlide = c.pitchGlide;
        rig.strike (60, c.velocity);
        std::vector<double> x0;
        for (int n = 0; n < 2 * (int) VoiceRig::rate; ++n)
        {
            rig.render();
            x0.push_back (rig.v().modes.displacement[0]);
        }
        const double f0 = equalTempered (60);
        const double early = cents (modeZeroFrequency (x0, 0.01, 0.06), f0);
        const double mid = cents (modeZeroFrequency (x0, 0.2, 0.3), f0);
        const double late = cents (modeZeroFrequency (x0, 1.5, 1.9), f0);
        EXPECT_GT (early, c.minEarlyCents);
        EXPECT_LT (early, c.maxEarlyCents);
        EXPECT_NEAR (late, 0.0, 0.5);
        if (c.velocity > 0.5)
        {
            EXPECT_GT (early, mid);
            EXPECT_GT (mid, late);
            loudEarly[c.pitchGlide > 0.5 ? 1 : 0] = early;
        }
    }
    EXPECT_GT (loudEarly[1], loudEarly[0]); // more glide setting, more glide
}

// Two fresh voices fed the same strikes, settings and inputs render the same bits.
TEST (ModalVoiceSound, FreshVoicesRenderIdenticalBits)
{
    VoiceSettings s = defaultPatch;
    s.modalChaos = 0.5;
    s.modalOrbit = 0.7;
    s.crashShimmer = 0.6;
    s.modalFmDepth = 0.3;
    s.reverseSwell = 0.3;
    s.clapperMetal = 0.4;
    s.modalFreeze = 1.0;

    auto renderAll = [&] {
        VoiceRig rig;
        rig.settings = s;
        std::vector<double> out;
        rig.strike (62, 0.9);
        for (int n = 0; n < 30000; ++n)
        {
            if (n == 9000)
                rig.strike (62, 0.4); // soft re-strike
            if (n == 15000)
                rig.strike (69, 0.7); // full strike over a ringing voice
            if (n == 20000)
                rig.release();
            const auto f = rig.render (n % 100 == 0 ? 0.01 : 0.0, 0.0);
            out.insert (out.end(), { f.centre, f.left, f.right, f.low, f.high });
        }
        return out;
    };
    const auto a = renderAll();
    const auto b = renderAll();
    ASSERT_EQ (a.size(), b.size());
    EXPECT_EQ (std::memcmp (a.data(), b.data(), a.size() * sizeof (double)), 0);

    double energy = 0.0;
    for (double x : a)
        energy += x * x;
    EXPECT_GT (energy, 1.0);
}
