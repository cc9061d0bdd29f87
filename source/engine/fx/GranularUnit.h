#pragma once

#include "engine/dsp/SampleLine.h"

#include <cstdint>

namespace vesk
{

// The granular unit's controls, set once per control tick.
struct GranularSettings
{
    bool hq = true;           // up to 16 grains with cubic reads, else 6 with linear reads
    bool freeze = false;      // the ring stops recording and the grains play what it holds
    double amount = 0.0;      // the loop amount
    double pitchSemis = 12.0; // with its modulation offset
    double sizeMs = 165.0;
    double density = 0.65;
    double reverse = 0.62;    // share of grains read backwards
    double inject = 0.0;      // share fed back to the shell, with its modulation offset
    double spray = 0.55;
    double jitter = 0.0;
    double shape = 0.0;       // Hann window .. decaying window
};

// Records the instrument into a stereo ring and plays it back as up to 16 overlapping grains,
// through a smoothing filter and a saturating allpass; a band of it goes back to the shell.
class GranularUnit
{
public:
    static constexpr int ringLength = 131072;
    static constexpr std::uint32_t ringMask = ringLength - 1;
    static constexpr int maxSlots = 16;
    static constexpr int windowLength = 1024;

    struct Output
    {
        double left = 0.0;
        double right = 0.0;
        double inject = 0.0; // fed to the shell on the next sample
    };

    GranularUnit();

    // Sizes the rings, computes the rate's poles and the window tables, then reset().
    void prepare (double rate);

    // Clears the rings (at no cost whatever their length) and the filter states, puts the grain
    // slots back to their prepared values. The generator keeps its state.
    void reset();

    // Clears the rings and the filter states in place; the amount, the write position and the
    // grain slots carry on.
    void silence() noexcept;

    void setSettings (const GranularSettings& next) noexcept { settings = next; }

    Output process (double inLeft, double inRight) noexcept;

    // The recording step alone (no feedback, no grains): keeps the rings filled while the unit is off.
    void recordOnly (double inLeft, double inRight) noexcept;

    double sampleRate = 48000.0;
    double feedbackPole = 0.0;
    double outputPole = 0.0;
    double injectLowPole = 0.0;
    double injectHighPole = 0.0;

    SampleLine<float> ringLeft, ringRight;
    float windowHann[windowLength] {};
    float windowDecay[windowLength] {};
    std::int32_t writeIndex = 0;

    double phase[maxSlots] {};
    std::int32_t startIndex[maxSlots] {};
    double length[maxSlots] {};
    double increment[maxSlots] {}; // phase step 1 / max (512, length)
    double ratio[maxSlots] {};
    double direction[maxSlots] {};
    double pan[maxSlots] {};
    double grainActive[maxSlots] {};

    double diffuseLeft = 0.0, diffuseRight = 0.0;
    double smoothLeft = 0.0, smoothRight = 0.0;
    double feedbackLowLeft = 0.0, feedbackLowRight = 0.0;
    double injectLow = 0.0, injectBand = 0.0;
    double level = 0.0;
    double amount = 0.0;
    std::uint32_t noiseState = 0x9e3779b9u;
    GranularSettings settings;

private:
    void computeRateValues (double rate) noexcept;
    void resetSlots() noexcept;
    void startGrain (int i, bool freeze, int count, double previousInc, double baseLength,
                     double pitchSemis, double reverse, double spray, double jitter, double extra) noexcept;
    double windowAt (double grainPhase, double shape) const noexcept;
};

} // namespace vesk
