#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vesktest
{

// What a chaotic patch is held to in place of its waveform: there the last bit of any change grows
// into a different waveform, as does a timing change of a few samples that no one can hear, so
// the test asks only that a render be no more different than such a timing change.
// A render may hold its score several times over (phrases of equal length): one phrase of a
// chaotic patch can spread widely from one timing to the next, their average much less.
// - thirds: power in 1/3-octave bands over the whole render, in dB (the 1/12-octave bands, four
//   to a third; the first holds everything below 50 Hz);
// - envelope: the RMS over all channels in 50 ms frames of a phrase, averaged over the phrases, in dB;
// - decaySeconds: the time into a phrase by which all but 1 % of the averaged phrase's energy has
//   sounded (from the envelope, linear within a frame).
struct SoundShape
{
    static constexpr double envelopeSeconds = 0.05;
    static constexpr double decayRemainder = 0.01;

    std::vector<double> thirds;
    std::vector<double> envelope;
    double decaySeconds = 0.0;
};

SoundShape shapeOf (const std::vector<std::vector<double>>& channels, double rate,
                    const std::vector<double>& twelfthBandLevels, int phrases = 1);

// The range of each value of the shape over a set of renders.
struct ShapeSpread
{
    SoundShape low, high;

    void include (const SoundShape& s);
    bool empty() const noexcept { return low.thirds.empty(); }
};

// How far a shape lies outside a spread, and whether within the margins:
// - a band or an envelope frame may lie up to its margin in dB beyond the spread's range;
// - the decay time up to decayMargin (a fraction) beyond it.
// Levels more than floorDb below the loudest band or frame of the spread are raised to that
// floor first: there the shifted renders' own spread says nothing.
struct ShapeMatch
{
    static constexpr double bandMarginDb = 1.0;
    static constexpr double envelopeMarginDb = 1.5;
    static constexpr double decayMargin = 0.10;
    static constexpr double floorDb = 60.0;

    std::string shapeMismatch;
    double bandExcessDb = 0.0; // largest distance beyond the range, 0 inside it
    int worstBand = -1;
    double envelopeExcessDb = 0.0;
    int worstFrame = -1;
    double decayExcess = 0.0; // as a fraction of the range's nearer end
    int comparedBands = 0;
    int comparedFrames = 0;

    bool withinSpread() const noexcept
    {
        return shapeMismatch.empty() && bandExcessDb <= bandMarginDb && envelopeExcessDb <= envelopeMarginDb
               && decayExcess <= decayMargin;
    }
    std::string describe() const;
};

ShapeMatch compareToSpread (const ShapeSpread& spread, const SoundShape& now);

// How far a rounding-level perturbation grew: the largest energy of the difference of two renders
// in any one second, in dB re the reference's mean energy per second (-inf when they agree).
double perturbationGrowthDb (const std::vector<std::vector<double>>& reference,
                             const std::vector<std::vector<double>>& perturbed, double rate);

} // namespace vesktest
