// The comparison itself, on made-up renders whose differences are known: it must pass rounding
// and catch a change of the sound, or the fingerprint tests would pass whatever happened.

#include "CaseClassFile.h"
#include "RenderFingerprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int frames = 120000; // 2.5 s

// Two decaying partials and a little noise on two channels.
double sound (int i, int ch)
{
    // The channel number shifts the phase of the 440 Hz partial by a radian, so the two channels
    // differ. The value depends on i and ch alone, so rendering again gives the same bits.
    const double t = i / rate;
    const double tone = std::sin (2.0 * M_PI * 440.0 * t + ch) * std::exp (-0.3 * t)
                      + 0.3 * std::sin (2.0 * M_PI * 1375.0 * t) * std::exp (-0.6 * t);
    return 0.4 * tone;
}

double rms()
{
    double sum = 0.0;
    // Covers the first two seconds of both channels: 96000 frames times 2 are the 192000 samples
    // divided by below.
    for (int i = 0; i < (int) (2.0 * rate); ++i)
        for (int ch = 0; ch < 2; ++ch)
            sum += sound (i, ch) * sound (i, ch);
    return std::sqrt (sum / (2.0 * 2.0 * rate));
}

vesktest::FingerprintBuilder builderOf (const std::function<double (int, int)>& signal, int length = frames)
{
    // A length below frames gives a shorter render. It must not exceed frames for a signal from
    // withNoise(), which has noise for that many frames only.
    vesktest::FingerprintBuilder builder (rate, 2);
    for (int i = 0; i < length; ++i)
    {
        const double frame[2] = { signal (i, 0), signal (i, 1) };
        builder.frame (frame);
    }
    return builder;
}

vesktest::RenderFingerprint fingerprintOf (const std::function<double (int, int)>& signal, int length = frames)
{
    return builderOf (signal, length).finish ("made up");
}

vesktest::SoundShape shapeOf (const std::function<double (int, int)>& signal)
{
    const auto builder = builderOf (signal);
    return vesktest::shapeOf (builder.channelSamples(), rate, builder.finish ("").bandLevels);
}

// The sound plus white noise at levelDb re the sound's RMS.
std::function<double (int, int)> withNoise (double levelDb)
{
    // At -115 dB the noise has about 1.8 millionths of the sound's RMS, at -90 dB about 32
    // millionths.
    const double sigma = rms() * std::pow (10.0, levelDb / 20.0);
    // std::function copies what it holds, so the 240000 values are shared between copies rather
    // than duplicated.
    auto noise = std::make_shared<std::vector<double>> (2 * (size_t) frames);
    // The fixed seed gives the same noise on every run, so a case near a limit cannot pass one
    // time and fail the next.
    std::mt19937_64 random (7);
    std::normal_distribution<double> normal (0.0, sigma);
    for (auto& n : *noise)
        n = normal (random);
    // The noise is interleaved: frame 10 of channel 1 reads element 21.
    return [noise] (int i, int ch) { return sound (i, ch) + (*noise)[2 * (size_t) i + (size_t) ch]; };
}

double louderEnd (int i, int ch)
{
    // From frame 96000 on the sound is 1.2 times as large, about 1.6 dB louder; everything before
    // keeps its exact bits.
    return sound (i, ch) * (i >= 2.0 * rate ? 1.2 : 1.0);
}

TEST (FingerprintComparison, PassesRoundingAndCatchesChangesOfTheSound)
{
    const auto reference = fingerprintOf (sound);

    struct Case
    {
        const char* what;
        vesktest::RenderFingerprint now;
        bool withinRounding;
    };
    const Case cases[] = {
        { "the same render", fingerprintOf (sound), true },
        { "noise 115 dB down", fingerprintOf (withNoise (-115.0)), true },
        { "noise 90 dB down", fingerprintOf (withNoise (-90.0)), false },
        { "one sample off by a millionth", fingerprintOf ([] (int i, int ch) { return sound (i, ch) * (i == 5000 ? 1.000001 : 1.0); }), true },
        // Beyond the first two seconds only the spectrum sees a change: 20 % louder there moves it by 0.2 dB.
        { "a louder end", fingerprintOf (louderEnd), false },
        { "a shorter render", fingerprintOf (sound, frames - 512), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto match = vesktest::compareFingerprints (reference, c.now);
        EXPECT_EQ (match.withinRounding(), c.withinRounding) << match.describe();
    }

    // The estimate of the difference is close to the true level; a change shows where it starts.
    const auto noisy = vesktest::compareFingerprints (reference, fingerprintOf (withNoise (-115.0)));
    EXPECT_NEAR (noisy.differenceDb, -115.0, 3.0);
    // The noise reaches every block, so none keeps its hash.
    EXPECT_EQ (noisy.identicalBlocks, 0);
    const auto late = vesktest::compareFingerprints (reference, fingerprintOf (louderEnd));
    // The blocks that end before the change at two seconds still match bit for bit, so their count
    // tells where it starts.
    EXPECT_EQ (late.identicalBlocks, 8);
    EXPECT_GT (late.largestBandChangeDb, 0.1);
    EXPECT_TRUE (vesktest::compareFingerprints (reference, reference).identical);
}

// A chaotic case's test: today's sound with its start moved by 0 to 8 samples sets the spread; a
// render inside it passes, a changed balance, level or decay does not.
TEST (ShapeSpreadComparison, PassesATimingChangeAndCatchesChangesOfTheSound)
{
    // The first frames are silent and the sound follows unchanged: delayed by 5, frame 5 plays
    // frame 0 of the sound. A delay of 0 is the sound itself.
    const auto delayed = [] (int by) { return [by] (int i, int ch) { return i >= by ? sound (i - by, ch) : 0.0; }; };
    vesktest::ShapeSpread spread;
    for (int shift = 0; shift <= 8; ++shift)
        spread.include (shapeOf (delayed (shift)));

    struct Case
    {
        const char* what;
        std::function<double (int, int)> signal;
        bool withinSpread;
    };
    const auto t = [] (int i) { return i / rate; };
    // The changes are sized from sound(): its upper partial has amplitude 0.4 * 0.3, and adding
    // 0.41 of that makes it 1.41 times as large, 3 dB. A gain of 1.26 is 2 dB, and 4800 samples
    // are a tenth of a second. Noise at -80 dB passes here although -90 dB already fails the
    // fingerprint comparison, since a spread is the looser test.
    const Case cases[] = {
        { "moved by 5 samples", delayed (5), true },
        { "noise 80 dB down", withNoise (-80.0), true },
        { "the upper partial 3 dB louder",
          [t] (int i, int ch) { return sound (i, ch) + 0.4 * 0.3 * 0.41 * std::sin (2.0 * M_PI * 1375.0 * t (i)) * std::exp (-0.6 * t (i)); },
          false },
        { "the whole sound 2 dB louder", [] (int i, int ch) { return 1.26 * sound (i, ch); }, false },
        { "a faster decay", [t] (int i, int ch) { return sound (i, ch) * std::exp (-0.3 * t (i)); }, false },
        { "a tenth of a second late", delayed (4800), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto match = vesktest::compareToSpread (spread, shapeOf (c.signal));
        EXPECT_EQ (match.withinSpread(), c.withinSpread) << match.describe();
    }
}

// A render that holds its score twice over folds to the envelope and decay of one phrase.
TEST (ShapeSpreadComparison, PhrasesFoldIntoOne)
{
    // Half the render: 60000 frames, or 1.25 s.
    const int phrase = frames / 2;
    const auto once = [phrase] (int i, int ch) { return i < phrase ? sound (i, ch) : 0.0; };
    // The remainder starts the sound again at frame 60000, so the second phrase repeats the first
    // exactly and folding should change nothing beyond rounding.
    const auto twice = [phrase] (int i, int ch) { return sound (i % phrase, ch); };
    const auto one = builderOf (once, phrase);
    const auto two = builderOf (twice);
    const auto single = vesktest::shapeOf (one.channelSamples(), rate, one.finish ("").bandLevels);
    const auto folded = vesktest::shapeOf (two.channelSamples(), rate, two.finish ("").bandLevels, 2);
    // Fatal, because the loop below indexes both envelopes by the size of one.
    ASSERT_EQ (folded.envelope.size(), single.envelope.size());
    for (size_t f = 0; f < single.envelope.size(); ++f)
        EXPECT_NEAR (folded.envelope[f], single.envelope[f], 1e-9) << "frame " << f;
    EXPECT_NEAR (folded.decaySeconds, single.decaySeconds, 1e-9);
    // With the limits here the decay must lie between 0.5 s and the phrase's 1.25 s, so the match
    // above cannot come from two values stuck at zero or at the end of the phrase.
    EXPECT_GT (single.decaySeconds, 0.5);
    EXPECT_LT (single.decaySeconds, phrase / rate);
}

TEST (ShapeSpreadComparison, TheClassFileKeepsTheSpread)
{
    vesktest::CaseClassFile written;
    written["stable one"].growthDb = -140.0;
    // The reference stays valid because a std::map does not move its entries when others are
    // added.
    auto& chaotic = written["preset 52"];
    chaotic.chaotic = true;
    chaotic.growthDb = -12.5;
    // Two different renders set the ends of the spread apart, so swapping low and high in the file
    // would not go unnoticed by construction.
    chaotic.spread.include (shapeOf (sound));
    chaotic.spread.include (shapeOf (withNoise (-30.0)));
    const std::string path = ::testing::TempDir() + "/classes-round-trip.txt";
    ASSERT_TRUE (vesktest::writeCaseClassFile (path, written, "# heading\n"));

    vesktest::CaseClassFile read;
    std::string error;
    ASSERT_TRUE (vesktest::readCaseClassFile (path, read, error)) << error;
    // Checked before the lookups below, because operator[] would quietly add a missing entry.
    ASSERT_EQ (read.size(), 2u);
    EXPECT_FALSE (read["stable one"].chaotic);
    EXPECT_TRUE (read["stable one"].spread.empty());
    const auto& back = read["preset 52"];
    EXPECT_TRUE (back.chaotic);
    EXPECT_DOUBLE_EQ (back.growthDb, -12.5);
    EXPECT_EQ (back.spread.low.envelope.size(), chaotic.spread.low.envelope.size());
    // The lists go through text with few digits, so the test asks whether the sound still fits the
    // spread that was read, not whether the numbers are equal.
    EXPECT_TRUE (vesktest::compareToSpread (back.spread, shapeOf (sound)).withinSpread());
    std::remove (path.c_str());
}

TEST (FingerprintComparison, TheFileKeepsEveryBit)
{
    vesktest::FingerprintFile written { { "a render, with spaces", fingerprintOf (withNoise (-60.0)) } };
    // Spaces and brackets in the label, and a comma in the name, check that the file's format does
    // not split them.
    written.begin()->second.label = "Steel Drum (Classic)";
    const std::string path = ::testing::TempDir() + "/fingerprints-round-trip.txt";
    ASSERT_TRUE (vesktest::writeFingerprintFile (path, written, "# heading\n"));

    vesktest::FingerprintFile read;
    std::string error;
    ASSERT_TRUE (vesktest::readFingerprintFile (path, read, error)) << error;
    ASSERT_EQ (read.size(), 1u);
    const auto& [name, f] = *read.begin();
    const auto& original = written.begin()->second;
    EXPECT_EQ (name, "a render, with spaces");
    EXPECT_EQ (f.label, original.label);
    // Compared for exact equality: a reference that lost bits in the file could no longer report
    // an unchanged render as identical.
    EXPECT_EQ (f.energy, original.energy);
    EXPECT_EQ (f.projections, original.projections);
    EXPECT_EQ (f.blockHashes, original.blockHashes);
    const auto match = vesktest::compareFingerprints (original, f);
    EXPECT_TRUE (match.identical);
    // Without any difference the level in decibels is minus infinity, so a finite value would mean
    // that something was lost.
    EXPECT_TRUE (std::isinf (match.differenceDb) && match.differenceDb < 0.0);
    EXPECT_LE (match.largestBandChangeDb, 1e-4); // bands are kept to four decimals
    std::remove (path.c_str());
}
} // namespace
